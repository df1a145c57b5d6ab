#include "engine/uZenGL.h"

#include <cstdio>

#include "engine/uPlatform.h"

TEngineApi Engine;

namespace {

constexpr const char *kLoadError = "Error while loading ZenGL";

}  // namespace

bool BindEngine(const std::string &path, TBindError *error) {
  std::string reason;
  // Kept open for the whole run once bound: the operations live in it.
  Platform::TLibrary library = Platform::OpenLibrary(path, reason);
  if (library == nullptr) {
    if (error != nullptr) {
      // The system's own words blame the engine library itself (Windows:
      // "module not found") when what is missing is a library it needs.
      error->MissingLibrary = Platform::MissingDependency(path);
      error->Reason = error->MissingLibrary.empty()
                          ? reason
                          : path + " needs " + error->MissingLibrary + ", which cannot be found";
    }
    return false;
  }
  TEngineApi bound;
  std::string missing;
#define ZGL_OPERATION(ret, name, params, args)                                             \
  bound.name = reinterpret_cast<decltype(bound.name)>(Platform::FindProc(library, #name)); \
  if (bound.name == nullptr && missing.empty()) missing = #name;
#include "abi/zgl_operations.def"
  if (!missing.empty()) {
    if (error != nullptr) *error = {path + " lacks " + missing, ""};
    Platform::CloseLibrary(library);
    return false;
  }
  Engine = bound;
  return true;
}

std::string EngineLibraryBesideExecutable() {
  // Where the folder is unknown, this is the bare file name.
  return Platform::ExecutableDir() + Platform::EngineLibraryName;
}

bool BindEngineBesideExecutable(TBindError *error) {
  return BindEngine(EngineLibraryBesideExecutable(), error);
}

void ReportEngineLoadFailure(const TBindError &error) {
  std::fprintf(stderr, "%s\n", kLoadError);
  if (!error.Reason.empty()) std::fprintf(stderr, "  %s\n", error.Reason.c_str());
  std::fflush(stderr);
  const std::string box = error.MissingLibrary.empty()
                              ? std::string(kLoadError)
                              : std::string(kLoadError) + "\n\n" + error.Reason;
  Platform::ShowErrorBox("Error", box.c_str());
}
