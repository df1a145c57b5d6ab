// What only the Windows build has, read from the built files themselves:
// whether a program is a console program is written into its executable by
// the linker, apart from the program's description, and the two must
// agree; ZenGL.dll exports the interface's operations and nothing else.
#include <gtest/gtest.h>
#include <windows.h>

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

// The names a DLL exports, read from its export directory in the file.
std::set<std::string> ExportedNames(const std::string &path) {
  const std::vector<char> bytes = ReadFile(path);
  const IMAGE_NT_HEADERS64 *nt = NtHeaders(bytes);
  if (nt == nullptr) return {};
  const IMAGE_SECTION_HEADER *sections = IMAGE_FIRST_SECTION(nt);
  // File offset of an address in the loaded image, or 0 when no section
  // holds it.
  const auto offset = [&](DWORD rva) -> size_t {
    for (WORD i = 0; i < nt->FileHeader.NumberOfSections; ++i) {
      const IMAGE_SECTION_HEADER &section = sections[i];
      if (rva >= section.VirtualAddress && rva < section.VirtualAddress + section.SizeOfRawData) {
        return rva - section.VirtualAddress + section.PointerToRawData;
      }
    }
    return 0;
  };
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
    const size_t nameAt = offset(nameRva);
    if (nameAt == 0 || nameAt >= bytes.size()) return {};
    names.insert(
        std::string(bytes.data() + nameAt, strnlen(bytes.data() + nameAt, bytes.size() - nameAt)));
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
#define ZGL_NAME(ret, name, params, args) #name,
  const std::set<std::string> operations = {ZGL_OPERATIONS(ZGL_NAME)};
#undef ZGL_NAME
  EXPECT_EQ(ExportedNames(std::string(TARVO_BIN_DIR) + "/ZenGL.dll"), operations);
}

}  // namespace
