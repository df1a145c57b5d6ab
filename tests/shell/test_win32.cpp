// What only the Windows build has: whether a program is a console program
// is written into its executable by the linker, apart from the program's
// description; the two must agree.
#include <gtest/gtest.h>
#include <windows.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "programs/uPrograms.h"

namespace {

// The subsystem field of a PE executable's optional header; 0 when the
// file is not one.
WORD Subsystem(const std::string &path) {
  std::ifstream file(path, std::ios::binary);
  const std::vector<char> bytes{std::istreambuf_iterator<char>(file), {}};
  if (bytes.size() < sizeof(IMAGE_DOS_HEADER)) return 0;
  const auto *dos = reinterpret_cast<const IMAGE_DOS_HEADER *>(bytes.data());
  if (dos->e_magic != IMAGE_DOS_SIGNATURE || dos->e_lfanew < 0 ||
      bytes.size() < static_cast<size_t>(dos->e_lfanew) + sizeof(IMAGE_NT_HEADERS64)) {
    return 0;
  }
  const auto *nt = reinterpret_cast<const IMAGE_NT_HEADERS64 *>(bytes.data() + dos->e_lfanew);
  if (nt->Signature != IMAGE_NT_SIGNATURE) return 0;
  return nt->OptionalHeader.Subsystem;
}

TEST(Executables, AreConsoleProgramsExactlyWhereTheDescriptionSaysConsole) {
  for (const TVariant *variant : {&ProtoA, &ProtoB, &ProtoC}) {
    const std::string exe = std::string(TARVO_BIN_DIR) + "/" + variant->Name + ".exe";
    EXPECT_EQ(Subsystem(exe),
              variant->Console ? IMAGE_SUBSYSTEM_WINDOWS_CUI : IMAGE_SUBSYSTEM_WINDOWS_GUI)
        << exe;
  }
}

}  // namespace
