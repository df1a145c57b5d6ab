// Windows: LoadLibraryA and GetProcAddress, the executable found through
// GetModuleFileNameA, MessageBoxA and GetTickCount. Paths are the system's
// 8-bit (ANSI) ones, as LoadLibraryA takes them.
#include <windows.h>

#include <vector>

#include "engine/uPlatform.h"

namespace Platform {

const char *const EngineLibraryName = "ZenGL.dll";

TLibrary OpenLibrary(const std::string &path, std::string &error) {
  // No "cannot find the DLL" dialog of the system's own: the caller reports.
  const UINT oldMode = SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
  HMODULE library = LoadLibraryA(path.c_str());
  const DWORD code = GetLastError();
  SetErrorMode(oldMode);
  if (library == nullptr) {
    char text[256] = "";
    FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0,
                   text, sizeof text, nullptr);
    std::string reason = text;
    while (!reason.empty() && (reason.back() == '\n' || reason.back() == '\r')) reason.pop_back();
    error = path + ": " + (reason.empty() ? "error " + std::to_string(code) : reason);
  }
  return library;
}

TProc FindProc(TLibrary library, const char *name) {
  return reinterpret_cast<TProc>(GetProcAddress(static_cast<HMODULE>(library), name));
}

void CloseLibrary(TLibrary library) { FreeLibrary(static_cast<HMODULE>(library)); }

std::string ExecutableDir() {
  std::vector<char> buffer(MAX_PATH);
  for (;;) {
    const DWORD length =
        GetModuleFileNameA(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (length == 0) return {};
    if (length < buffer.size()) {
      const std::string exe(buffer.data(), length);
      return exe.substr(0, exe.find_last_of("\\/") + 1);
    }
    buffer.resize(buffer.size() * 2);  // the path was cut: ask again with room
  }
}

void ShowErrorBox(const char *title, const char *text) {
  MessageBoxA(nullptr, text, title, MB_OK | MB_ICONERROR);
}

uint32_t TickCountMs() { return GetTickCount(); }

}  // namespace Platform
