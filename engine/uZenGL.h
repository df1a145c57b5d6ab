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

// Why binding failed: the reason, which names the file, the first missing
// operation or the missing library; and, when the engine library is there
// but a library it needs is not (SDL's), that library's file name.
struct TBindError {
  std::string Reason;
  std::string MissingLibrary;
};

// Opens the library file at `path` and binds every operation by its export
// name. Binds all or nothing: on failure `Engine` is left as it was and
// `error` (when given) says why.
bool BindEngine(const std::string &path, TBindError *error = nullptr);

// The engine library's path: its file (Platform::EngineLibraryName) in the
// running executable's own directory (not the working directory).
std::string EngineLibraryBesideExecutable();

// Binds the library beside the executable; the program shell's default.
bool BindEngineBesideExecutable(TBindError *error);

// Tells the user that the engine library could not be loaded: the message
// and the reason, on a line of its own, on standard error, and a message
// box where a display is available, which gives the reason too when a
// library the engine needs is missing (the file itself missing, or an
// operation, leaves the box at its one line).
void ReportEngineLoadFailure(const TBindError &error);
