// Linux: dlopen and dlsym (once uElfImage.h has found the file loadable),
// the executable found through /proc/self/exe, the message box drawn by SDL
// where an X11 or Wayland display is set, and CLOCK_MONOTONIC for the tick
// count.
#include <SDL2/SDL_messagebox.h>
#include <dlfcn.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <vector>

#include "engine/uElfImage.h"
#include "engine/uPlatform.h"

namespace Platform {

const char *const EngineLibraryName = "libZenGL.so";

TLibrary OpenLibrary(const std::string &path, std::string &error) {
  error = ElfLoadProblem(path);
  if (!error.empty()) return nullptr;
  void *library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) error = dlerror();
  return library;
}

TProc FindProc(TLibrary library, const char *name) {
  return reinterpret_cast<TProc>(dlsym(library, name));
}

void CloseLibrary(TLibrary library) { dlclose(library); }

std::string ExecutableDir() {
  std::vector<char> buffer(4096);
  const ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
  if (length <= 0) return {};
  const std::string exe(buffer.data(), static_cast<size_t>(length));
  return exe.substr(0, exe.rfind('/') + 1);
}

void ShowErrorBox(const char *title, const char *text) {
  // Without a display SDL could not show the box, and a failure to show it
  // changes nothing for the caller.
  for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
    const char *value = std::getenv(name);
    if (value != nullptr && value[0] != '\0') {
      SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title, text, nullptr);
      return;
    }
  }
}

uint32_t TickCountMs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<uint32_t>(static_cast<uint64_t>(now.tv_sec) * 1000u +
                               static_cast<uint64_t>(now.tv_nsec) / 1000000u);
}

}  // namespace Platform
