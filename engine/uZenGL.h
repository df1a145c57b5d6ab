// The game's side of the engine library: one table of operations, bound by
// name from the library file (libZenGL.so, ZenGL.dll; see uPlatform.h) or
// installed by a test engine, and the engine's operations under their own
// names (`pr2d_Rect(...)`) calling through it.
#pragma once

#include <string>

#include "abi/zgl_abi.h"

struct TEngineApi {
#define ZGL_OPERATION(ret, name, params, args) ret(*name) params = nullptr;
#include "abi/zgl_operations.def"
};

// The bound operations. Empty until BindEngine or a test installs a table.
extern TEngineApi Engine;

#define ZGL_OPERATION(ret, name, params, args) \
  inline ret name params { return Engine.name args; }
#include "abi/zgl_operations.def"

// Opens the library file at `path` and binds every operation by its export
// name. Binds all or nothing: on failure `Engine` is left as it was and
// `error` (when given) names the file or the first missing operation.
bool BindEngine(const std::string &path, std::string *error = nullptr);

// The engine library's path: its file (Platform::EngineLibraryName) in the
// running executable's own directory (not the working directory).
std::string EngineLibraryBesideExecutable();

// Binds the library beside the executable; the program shell's default.
bool BindEngineBesideExecutable(std::string *error);

// Tells the user that the engine library could not be loaded: the message
// (and the reason, on a line of its own) on standard error, and a message
// box where a display is available.
void ReportEngineLoadFailure(const std::string &reason);
