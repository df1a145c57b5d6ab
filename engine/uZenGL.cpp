#include "engine/uZenGL.h"

#include <cstdio>

#include "engine/uPlatform.h"

TEngineApi Engine;

namespace {

constexpr const char *kLoadError = "Error while loading ZenGL";

}  // namespace

bool BindEngine(const std::string &path, std::string *error) {
  std::string reason;
  // Kept open for the whole run once bound: the operations live in it.
  Platform::TLibrary library = Platform::OpenLibrary(path, reason);
  if (library == nullptr) {
    if (error != nullptr) *error = reason;
    return false;
  }
  TEngineApi bound;
  std::string missing;
#define ZGL_OPERATION(ret, name, params, args)                                             \
  bound.name = reinterpret_cast<decltype(bound.name)>(Platform::FindProc(library, #name)); \
  if (bound.name == nullptr && missing.empty()) missing = #name;
#include "abi/zgl_operations.def"
  if (!missing.empty()) {
    if (error != nullptr) *error = path + " lacks " + missing;
    Platform::CloseLibrary(library);
    return false;
  }
  Engine = bound;
  return true;
}

std::string EngineLibraryBesideExecutable() {
  return Platform::ExecutableDir() + Platform::EngineLibraryName;
}

bool BindEngineBesideExecutable(std::string *error) {
  return BindEngine(EngineLibraryBesideExecutable(), error);
}

void ReportEngineLoadFailure(const std::string &reason) {
  std::fprintf(stderr, "%s\n", kLoadError);
  if (!reason.empty()) std::fprintf(stderr, "  %s\n", reason.c_str());
  std::fflush(stderr);
  Platform::ShowErrorBox("Error", kLoadError);
}
