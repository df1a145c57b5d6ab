// Linux: dlopen and dlsym (once uElfImage.h has found the file loadable),
// the executable found through /proc/self/exe, the message box drawn by SDL
// where an X11 or Wayland display is set, and CLOCK_MONOTONIC for the tick
// count. File names are bytes, as the system keeps them.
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

std::string MissingDependency(const std::string &path) {
  // A file the loader must not be handed (a copy cut short) needs nothing:
  // what is wrong is the file itself.
  if (access(path.c_str(), F_OK) != 0 || !ElfLoadProblem(path).empty()) return {};
  void *library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (library != nullptr) {
    dlclose(library);
    return {};
  }
  // glibc names the file it could not open first, whichever library
  // needed it: "libSDL2-2.0.so.0: cannot open shared object file: ...".
  const std::string error = dlerror();
  const size_t end = error.find(": cannot open shared object file");
  if (end == std::string::npos || error.compare(0, end, path) == 0) return {};
  return error.substr(0, end);
}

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
  bool display = false;
  for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
    const char *value = std::getenv(name);
    display = display || (value != nullptr && value[0] != '\0');
  }
  if (!display) return;
  // SDL is opened here rather than linked: a program whose SDL is missing
  // still starts, and says so on standard error (without a box then).
  void *sdl = dlopen("libSDL2-2.0.so.0", RTLD_NOW | RTLD_LOCAL);
  if (sdl == nullptr) return;
  using TShowBox = int (*)(Uint32, const char *, const char *, SDL_Window *);
  if (auto show = reinterpret_cast<TShowBox>(dlsym(sdl, "SDL_ShowSimpleMessageBox"))) {
    show(SDL_MESSAGEBOX_ERROR, title, text, nullptr);
  }
  dlclose(sdl);
}

uint32_t TickCountMs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<uint32_t>(static_cast<uint64_t>(now.tv_sec) * 1000u +
                               static_cast<uint64_t>(now.tv_nsec) / 1000000u);
}

}  // namespace Platform
