#include "engine/uZenGL.h"

#include <SDL2/SDL_messagebox.h>
#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

TEngineApi Engine;

namespace {

constexpr const char *kLoadError = "Error while loading ZenGL";

bool DisplayAvailable() {
  for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
    const char *value = std::getenv(name);
    if (value != nullptr && value[0] != '\0') return true;
  }
  return false;
}

}  // namespace

bool BindEngine(const std::string &path, std::string *error) {
  // The handle is kept for the whole run: the bound operations live in it.
  void *library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) {
    if (error != nullptr) *error = dlerror();
    return false;
  }
  TEngineApi bound;
  std::string missing;
#define ZGL_BIND(ret, name, params, args)                                     \
  bound.name = reinterpret_cast<decltype(bound.name)>(dlsym(library, #name)); \
  if (bound.name == nullptr && missing.empty()) missing = #name;
  ZGL_OPERATIONS(ZGL_BIND)
#undef ZGL_BIND
  if (!missing.empty()) {
    if (error != nullptr) *error = path + " lacks " + missing;
    dlclose(library);
    return false;
  }
  Engine = bound;
  return true;
}

std::string EngineLibraryBesideExecutable() {
  std::vector<char> buffer(4096);
  ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
  if (length <= 0) return "libZenGL.so";
  std::string exe(buffer.data(), static_cast<size_t>(length));
  return exe.substr(0, exe.rfind('/') + 1) + "libZenGL.so";
}

bool BindEngineBesideExecutable(std::string *error) {
  return BindEngine(EngineLibraryBesideExecutable(), error);
}

void ReportEngineLoadFailure(const std::string &reason) {
  std::fprintf(stderr, "%s\n", kLoadError);
  if (!reason.empty()) std::fprintf(stderr, "  %s\n", reason.c_str());
  std::fflush(stderr);
  // Without a display SDL could not show the box; with one, a failure to
  // show it changes nothing: the message is already on standard error.
  if (DisplayAvailable()) {
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Error", kLoadError, nullptr);
  }
}
