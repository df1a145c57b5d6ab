// What the binding and the program shell need of the operating system: the
// engine library's file and its exports, the executable's folder, the
// message box of a failed binding and the tick count that seeds the random
// generator. Paths and texts here are the system's bytes on Linux and UTF-8
// on Windows, where every call takes their UTF-16 form, so that a folder of
// any name works whatever the system's code page. One implementation per
// system, chosen by the build:
// uPlatformPosix.cpp (Linux), uPlatformWin32.cpp (Windows) and
// uPlatformWeb.cpp (the browser, which has no run-time loading: its library
// calls look the operations up in a table linked into the program, under
// the same names).
#pragma once

#include <cstdint>
#include <string>

namespace Platform {

// The engine library's file name on this system.
extern const char *const EngineLibraryName;

// An opened library; it stays loaded for the whole run once bound.
using TLibrary = void *;
// Any exported function, to be cast to its real type by the caller.
using TProc = void (*)();

// nullptr when the file cannot be opened; `error` then says why.
TLibrary OpenLibrary(const std::string &path, std::string &error);
// nullptr when the library has no export of that name.
TProc FindProc(TLibrary library, const char *name);
void CloseLibrary(TLibrary library);

// When the library file at `path` exists but cannot be opened because a
// library it needs, directly or through another, cannot be found: that
// library's file name (SDL2.dll, libSDL2-2.0.so.0). Empty otherwise.
std::string MissingDependency(const std::string &path);

// The folder of the running executable (not the working directory),
// ending in the system's separator; empty when the system cannot tell.
std::string ExecutableDir();

// A modal message box with an error icon and no owner window. Returns when
// it is closed, or at once where no display is available.
void ShowErrorBox(const char *title, const char *text);

// Milliseconds since the system started, wrapping at 2^32.
uint32_t TickCountMs();

}  // namespace Platform
