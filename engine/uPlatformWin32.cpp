// Windows: LoadLibraryW and GetProcAddress, the executable found through
// GetModuleFileNameW, MessageBoxW and GetTickCount. Paths and texts are
// UTF-8 here and UTF-16 in every call: the system's 8-bit code page cannot
// spell every folder name (C:\Игры on a Windows set to code page 1252).
#include <windows.h>

#include <vector>

#include "engine/uPlatform.h"

namespace Platform {

namespace {

std::wstring Wide(const std::string &utf8) {
  const int n =
      MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring wide(static_cast<size_t>(n > 0 ? n : 0), L'\0');
  if (n > 0) {
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), n);
  }
  return wide;
}

std::string Utf8(const std::wstring &wide) {
  const int n = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr,
                                    0, nullptr, nullptr);
  std::string utf8(static_cast<size_t>(n > 0 ? n : 0), '\0');
  if (n > 0) {
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), utf8.data(), n,
                        nullptr, nullptr);
  }
  return utf8;
}

// The system's words for an error code, without the line break they end in.
std::string SystemMessage(DWORD code) {
  wchar_t text[512] = L"";
  FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0, text,
                 static_cast<DWORD>(std::size(text)), nullptr);
  std::string reason = Utf8(text);
  while (!reason.empty() && (reason.back() == '\n' || reason.back() == '\r')) reason.pop_back();
  return reason.empty() ? "error " + std::to_string(code) : reason;
}

// The names of the DLLs that a module mapped without its imports resolved
// imports, read from its import directory.
std::vector<std::string> ImportedDlls(HMODULE module) {
  const auto *base = reinterpret_cast<const BYTE *>(module);
  const auto *dos = reinterpret_cast<const IMAGE_DOS_HEADER *>(base);
  if (dos->e_magic != IMAGE_DOS_SIGNATURE) return {};
  const auto *nt = reinterpret_cast<const IMAGE_NT_HEADERS *>(base + dos->e_lfanew);
  if (nt->Signature != IMAGE_NT_SIGNATURE) return {};
  const IMAGE_DATA_DIRECTORY &directory =
      nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
  if (directory.VirtualAddress == 0 || directory.Size == 0) return {};
  std::vector<std::string> names;
  for (const auto *entry =
           reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR *>(base + directory.VirtualAddress);
       entry->Name != 0; ++entry) {
    names.emplace_back(reinterpret_cast<const char *>(base + entry->Name));
  }
  return names;
}

// The first DLL that the file at `path` needs, directly or through one it
// needs, which the system's search for DLLs does not find. Each one is
// looked for as the loader looks for it when the engine library is opened
// from the program's folder (that folder first), and those that are found
// but do not load are looked into in turn, `depth` levels at most.
std::string FirstMissing(const std::wstring &path, int depth) {
  // Mapped as an image without loading what it imports: nothing of it runs.
  HMODULE image = LoadLibraryExW(path.c_str(), nullptr, DONT_RESOLVE_DLL_REFERENCES);
  if (image == nullptr) return {};
  const std::vector<std::string> imports = ImportedDlls(image);
  FreeLibrary(image);
  for (const std::string &name : imports) {
    const std::wstring wideName = Wide(name);
    HMODULE loaded = LoadLibraryW(wideName.c_str());
    if (loaded != nullptr) {
      FreeLibrary(loaded);
      continue;
    }
    if (GetLastError() != ERROR_MOD_NOT_FOUND) continue;
    wchar_t found[MAX_PATH * 4];
    const DWORD length = SearchPathW(nullptr, wideName.c_str(), nullptr,
                                     static_cast<DWORD>(std::size(found)), found, nullptr);
    if (length == 0 || length >= std::size(found)) return name;  // not there at all
    if (depth > 0) {
      const std::string deeper = FirstMissing(found, depth - 1);
      if (!deeper.empty()) return deeper;
    }
  }
  return {};
}

}  // namespace

const char *const EngineLibraryName = "ZenGL.dll";

TLibrary OpenLibrary(const std::string &path, std::string &error) {
  // No "cannot find the DLL" dialog of the system's own: the caller reports.
  const UINT oldMode = SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
  HMODULE library = LoadLibraryW(Wide(path).c_str());
  const DWORD code = GetLastError();
  SetErrorMode(oldMode);
  if (library == nullptr) error = path + ": " + SystemMessage(code);
  return library;
}

TProc FindProc(TLibrary library, const char *name) {
  return reinterpret_cast<TProc>(GetProcAddress(static_cast<HMODULE>(library), name));
}

void CloseLibrary(TLibrary library) { FreeLibrary(static_cast<HMODULE>(library)); }

std::string MissingDependency(const std::string &path) {
  const std::wstring file = Wide(path);
  const DWORD attributes = GetFileAttributesW(file.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY)) return {};
  const UINT oldMode = SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
  const std::string missing = FirstMissing(file, 4);
  SetErrorMode(oldMode);
  return missing;
}

std::string ExecutableDir() {
  std::vector<wchar_t> buffer(MAX_PATH);
  for (;;) {
    const DWORD length =
        GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (length == 0) return {};
    if (length < buffer.size()) {
      const std::string exe = Utf8(std::wstring(buffer.data(), length));
      return exe.substr(0, exe.find_last_of("\\/") + 1);
    }
    buffer.resize(buffer.size() * 2);  // the path was cut: ask again with room
  }
}

void ShowErrorBox(const char *title, const char *text) {
  MessageBoxW(nullptr, Wide(text).c_str(), Wide(title).c_str(), MB_OK | MB_ICONERROR);
}

uint32_t TickCountMs() { return GetTickCount(); }

}  // namespace Platform
