// What only the Windows build has, read from the built files themselves:
// whether a program is a console program is written into its executable by
// the linker, apart from the program's description, and the two must
// agree; ZenGL.dll exports the interface's operations and nothing else; the
// programs take their sine and cosine from Windows' C runtime.
#include <gtest/gtest.h>
#include <windows.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "abi/zgl_abi.h"
#include "programs/uPrograms.h"

namespace {

std::vector<char> ReadFile(const std::string &path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), {}};
}

// The NT headers of a 64-bit PE file; nullptr when the bytes are not one.
const IMAGE_NT_HEADERS64 *NtHeaders(const std::vector<char> &bytes) {
  if (bytes.size() < sizeof(IMAGE_DOS_HEADER)) return nullptr;
  const auto *dos = reinterpret_cast<const IMAGE_DOS_HEADER *>(bytes.data());
  if (dos->e_magic != IMAGE_DOS_SIGNATURE || dos->e_lfanew < 0 ||
      bytes.size() < static_cast<size_t>(dos->e_lfanew) + sizeof(IMAGE_NT_HEADERS64)) {
    return nullptr;
  }
  const auto *nt = reinterpret_cast<const IMAGE_NT_HEADERS64 *>(bytes.data() + dos->e_lfanew);
  return nt->Signature == IMAGE_NT_SIGNATURE ? nt : nullptr;
}

// The subsystem field of an executable's optional header; 0 when the file
// is not one.
WORD Subsystem(const std::string &path) {
  const std::vector<char> bytes = ReadFile(path);
  const IMAGE_NT_HEADERS64 *nt = NtHeaders(bytes);
  return nt != nullptr ? nt->OptionalHeader.Subsystem : 0;
}

// The file offset of an address in the loaded image, or 0 when no section
// holds it.
size_t FileOffset(const IMAGE_NT_HEADERS64 *nt, DWORD rva) {
  const IMAGE_SECTION_HEADER *sections = IMAGE_FIRST_SECTION(nt);
  for (WORD i = 0; i < nt->FileHeader.NumberOfSections; ++i) {
    const IMAGE_SECTION_HEADER &section = sections[i];
    if (rva >= section.VirtualAddress && rva < section.VirtualAddress + section.SizeOfRawData) {
      return rva - section.VirtualAddress + section.PointerToRawData;
    }
  }
  return 0;
}

// The NUL-terminated string at a file offset, cut at the file's end.
std::string StringAt(const std::vector<char> &bytes, size_t at) {
  if (at == 0 || at >= bytes.size()) return {};
  return std::string(bytes.data() + at, strnlen(bytes.data() + at, bytes.size() - at));
}

// The names a DLL exports, read from its export directory in the file.
std::set<std::string> ExportedNames(const std::string &path) {
  const std::vector<char> bytes = ReadFile(path);
  const IMAGE_NT_HEADERS64 *nt = NtHeaders(bytes);
  if (nt == nullptr) return {};
  const auto offset = [&](DWORD rva) { return FileOffset(nt, rva); };
  const IMAGE_DATA_DIRECTORY &entry =
      nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_EXPORT];
  const size_t at = offset(entry.VirtualAddress);
  if (entry.Size == 0 || at == 0 || at + sizeof(IMAGE_EXPORT_DIRECTORY) > bytes.size()) return {};
  const auto *exports = reinterpret_cast<const IMAGE_EXPORT_DIRECTORY *>(bytes.data() + at);
  const size_t namesAt = offset(exports->AddressOfNames);
  std::set<std::string> names;
  for (DWORD i = 0; i < exports->NumberOfNames; ++i) {
    const size_t slot = namesAt + i * sizeof(DWORD);
    if (namesAt == 0 || slot + sizeof(DWORD) > bytes.size()) return {};
    DWORD nameRva;
    std::memcpy(&nameRva, bytes.data() + slot, sizeof nameRva);
    const std::string name = StringAt(bytes, offset(nameRva));
    if (name.empty()) return {};
    names.insert(name);
  }
  return names;
}

// The functions an executable imports by name from one DLL (named in lower
// case), read from its import directory in the file.
std::set<std::string> ImportedNames(const std::string &path, const std::string &dll) {
  const std::vector<char> bytes = ReadFile(path);
  const IMAGE_NT_HEADERS64 *nt = NtHeaders(bytes);
  if (nt == nullptr) return {};
  const IMAGE_DATA_DIRECTORY &entry =
      nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
  std::set<std::string> names;
  for (size_t at = FileOffset(nt, entry.VirtualAddress);
       at != 0 && at + sizeof(IMAGE_IMPORT_DESCRIPTOR) <= bytes.size();
       at += sizeof(IMAGE_IMPORT_DESCRIPTOR)) {
    IMAGE_IMPORT_DESCRIPTOR import;
    std::memcpy(&import, bytes.data() + at, sizeof import);
    if (import.Name == 0) break;
    std::string name = StringAt(bytes, FileOffset(nt, import.Name));
    for (char &c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (name != dll) continue;
    const DWORD thunks =
        import.OriginalFirstThunk != 0 ? import.OriginalFirstThunk : import.FirstThunk;
    for (size_t slot = FileOffset(nt, thunks);
         slot != 0 && slot + sizeof(ULONGLONG) <= bytes.size(); slot += sizeof(ULONGLONG)) {
      ULONGLONG thunk;
      std::memcpy(&thunk, bytes.data() + slot, sizeof thunk);
      if (thunk == 0) break;
      if (IMAGE_SNAP_BY_ORDINAL64(thunk)) continue;
      // IMAGE_IMPORT_BY_NAME: a two-byte hint, then the name.
      const size_t byName = FileOffset(nt, static_cast<DWORD>(thunk));
      if (byName != 0) names.insert(StringAt(bytes, byName + sizeof(WORD)));
    }
  }
  return names;
}

TEST(Executables, AreConsoleProgramsExactlyWhereTheDescriptionSaysConsole) {
  for (const TVariant *variant : {&ProtoA, &ProtoB, &ProtoC}) {
    const std::string exe = std::string(TARVO_BIN_DIR) + "/" + variant->Name + ".exe";
    EXPECT_EQ(Subsystem(exe),
              variant->Console ? IMAGE_SUBSYSTEM_WINDOWS_CUI : IMAGE_SUBSYSTEM_WINDOWS_GUI)
        << exe;
  }
}

TEST(EngineLibrary, ExportsTheOperationsAndNothingElse) {
  const std::set<std::string> operations = {
#define ZGL_OPERATION(ret, name, params, args) #name,
#include "abi/zgl_operations.def"
  };
  EXPECT_EQ(ExportedNames(std::string(TARVO_BIN_DIR) + "/ZenGL.dll"), operations);
}

// MinGW's own sinf, cosf and sincosf run the x87 unit and made the tick
// 1.8 times as slow as on Linux; every program takes Windows' ones instead.
TEST(Executables, TakeSineAndCosineFromWindowsCRuntime) {
  for (const TVariant *variant : {&ProtoA, &ProtoB, &ProtoC}) {
    const std::string exe = std::string(TARVO_BIN_DIR) + "/" + variant->Name + ".exe";
    const std::set<std::string> imports = ImportedNames(exe, "msvcrt.dll");
    for (const char *function : {"sinf", "cosf"}) {
      EXPECT_EQ(imports.count(function), 1u) << exe << " does not import " << function;
    }
  }
}

// The replacements answer as the functions they stand for: each of a sine
// and cosine pair (also when GCC merges them into sincosf) is the right one
// and as exact as a float can be.
TEST(Win32Math, SineAndCosineAreRightAndExact) {
  const float angles[] = {0.0f, 0.5f, -1.25f, 3.1415927f, 100.0f, -1234.5f};
  for (const float angle : angles) {
    volatile float read = angle;  // keeps GCC from folding the calls away
    const float x = read;         // one value: GCC merges the pair into sincosf
    const float s = std::sin(x);
    const float c = std::cos(x);
    EXPECT_NEAR(s, std::sin(static_cast<double>(angle)), 2e-7) << angle;
    EXPECT_NEAR(c, std::cos(static_cast<double>(angle)), 2e-7) << angle;
    const double y = read;
    EXPECT_NEAR(std::sin(y), std::sin(static_cast<long double>(angle)), 1e-15) << angle;
    EXPECT_NEAR(std::cos(y), std::cos(static_cast<long double>(angle)), 1e-15) << angle;
  }
}

}  // namespace
