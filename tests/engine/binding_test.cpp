// The engine binding: the library bound by name beside the executable,
// all or nothing, and what the program says and does when it cannot be.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>

#include "engine/uPlatform.h"
#include "engine/uZenGL.h"
#include "tests/support/uProgramFixture.h"

#ifndef _WIN32
#include <elf.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#endif

namespace {

namespace fs = std::filesystem;

#ifdef _WIN32
// Windows shows the message box whatever the environment holds; the Windows
// suite runs where no display can show it (tools/test-windows.sh).
class TNoDisplay {};
#else
// Takes DISPLAY and WAYLAND_DISPLAY away for its lifetime and puts them
// back after. Where a display is set, the engine-load failure shows a
// modal message box, and a test run from a desktop would wait for a click.
class TNoDisplay {
 public:
  TNoDisplay() {
    for (size_t i = 0; i < std::size(kNames); ++i) {
      if (const char *value = std::getenv(kNames[i])) FSaved[i] = value;
      unsetenv(kNames[i]);
    }
  }
  ~TNoDisplay() {
    for (size_t i = 0; i < std::size(kNames); ++i) {
      if (FSaved[i]) setenv(kNames[i], FSaved[i]->c_str(), 1);
    }
  }
  TNoDisplay(const TNoDisplay &) = delete;
  TNoDisplay &operator=(const TNoDisplay &) = delete;

 private:
  static constexpr const char *kNames[] = {"DISPLAY", "WAYLAND_DISPLAY"};
  std::optional<std::string> FSaved[std::size(kNames)];
};
#endif

// The engine binding and what follows when it fails.
class Binding : public ::testing::Test {
  TNoDisplay FNoDisplay;
};

// The message goes to standard error, the reason (when the binder gave
// one) on a line of its own under it.
TEST_F(Binding, FailureRegistersNothingAndEndsWithStatusOne) {
  struct Case {
    const char *reason;
    const char *said;
  };
  static const Case cases[] = {
      {"no engine here", "Error while loading ZenGL\n  no engine here\n"},
      {"", "Error while loading ZenGL\n"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.reason);
    static const Case *current;
    current = &c;
    TTestEngine &engine = TTestEngine::Install();
    App.reset();
    testing::internal::CaptureStderr();
    const int status = RunProgram(ProtoA, [](TBindError *error) {
      error->Reason = current->reason;
      return false;
    });
    const std::string stderrText = testing::internal::GetCapturedStderr();
    EXPECT_EQ(status, 1);
    EXPECT_TRUE(engine.Calls().empty());
    EXPECT_EQ(App, nullptr);
    EXPECT_EQ(stderrText, c.said);
  }
}

TEST_F(Binding, MissingFileIsReportedAndLeavesTheTableAlone) {
  TTestEngine::Install();
  const TEngineApi before = Engine;
  TBindError error;
  EXPECT_FALSE(BindEngine("/nonexistent/libZenGL.so", &error));
  EXPECT_THAT(error.Reason, ::testing::HasSubstr("/nonexistent/libZenGL.so"));
  EXPECT_EQ(error.MissingLibrary, "") << "the file itself is what is missing";
  EXPECT_EQ(Engine.pr2d_Rect, before.pr2d_Rect);
}

TEST_F(Binding, LibraryLackingAnOperationIsRefusedByName) {
  TTestEngine::Install();
  const TEngineApi before = Engine;
  TBindError error;
  EXPECT_FALSE(BindEngine(TARVO_INCOMPLETE_ENGINE, &error));
  EXPECT_EQ(error.Reason, TARVO_INCOMPLETE_ENGINE " lacks mouse_ClearState")
      << "the file and the operation";
  EXPECT_EQ(Engine.zgl_Reg, before.zgl_Reg) << "binding is all or nothing";
  EXPECT_FALSE(BindEngine(TARVO_ENGINE_LACKING_TWO, &error));
  EXPECT_EQ(error.Reason, TARVO_ENGINE_LACKING_TWO " lacks pr2d_Line")
      << "the first in the interface's order";
}

// An engine library that is there but needs a library that is not (built
// beside the test, its dependency kept in a folder no search looks in):
// the failure names the missing library, not the engine library, and says
// so on standard error under the first line.
TEST_F(Binding, AMissingLibraryTheEngineNeedsIsNamed) {
  TTestEngine &engine = TTestEngine::Install();
  TBindError error;
  EXPECT_FALSE(BindEngine(TARVO_NEEDY_ENGINE, &error));
  EXPECT_EQ(error.MissingLibrary, TARVO_ABSENT_LIBRARY) << error.Reason;
  EXPECT_THAT(error.Reason, ::testing::HasSubstr(std::string("needs ") + TARVO_ABSENT_LIBRARY));

  App.reset();
  testing::internal::CaptureStderr();
  const int status =
      RunProgram(ProtoA, [](TBindError *error) { return BindEngine(TARVO_NEEDY_ENGINE, error); });
  const std::string stderrText = testing::internal::GetCapturedStderr();
  EXPECT_EQ(status, 1);
  EXPECT_TRUE(engine.Calls().empty());
  EXPECT_EQ(stderrText, "Error while loading ZenGL\n  " + error.Reason + "\n");
}

TEST_F(Binding, LooksBesideTheExecutableNotInTheWorkingDirectory) {
  const fs::path cwd = fs::current_path();
  fs::current_path(fs::temp_directory_path());
  const fs::path path = EngineLibraryBesideExecutable();
  fs::current_path(cwd);
  EXPECT_EQ(path.filename(), Platform::EngineLibraryName);
  EXPECT_TRUE(path.is_absolute()) << path;
  EXPECT_TRUE(fs::equivalent(path.parent_path(), TARVO_TEST_BINARY_DIR)) << path;
}

#ifndef _WIN32
// Damaged copies of the engine library that ships. The system's loader maps
// a file's segments without checking them against its length, and touching
// a page past the end of a cut file is SIGBUS: the binding refuses such a
// copy first. Each case runs the program in a child process, where a crash
// fails the case rather than the suite.
struct TDamage {
  const char *Name;
  std::function<void(std::string &bytes)> Damage;
  const char *Reason;  // what the line under "Error while loading ZenGL" says
};

void PrintTo(const TDamage &damage, std::ostream *os) { *os << damage.Name; }

class DamagedLibrary : public ::testing::TestWithParam<TDamage> {
 protected:
  static std::string Shipped() {
    std::ifstream in(fs::path(TARVO_BIN_DIR) / Platform::EngineLibraryName, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  TNoDisplay FNoDisplay;
};

const auto CutTo = [](size_t size) {
  return [size](std::string &bytes) { bytes.resize(std::min(size, bytes.size())); };
};
// Where the part the loader maps ends: the end of the last loaded segment.
// What follows (symbols, debug information: most of a sanitized build's
// library) is never mapped, so cutting there breaks nothing.
size_t LoadedEnd(const std::string &bytes) {
  Elf64_Ehdr header;
  std::memcpy(&header, bytes.data(), sizeof header);
  size_t end = 0;
  for (size_t i = 0; i < header.e_phnum; ++i) {
    Elf64_Phdr segment;
    std::memcpy(&segment, bytes.data() + header.e_phoff + i * sizeof segment, sizeof segment);
    if (segment.p_type == PT_LOAD) end = std::max<size_t>(end, segment.p_offset + segment.p_filesz);
  }
  return end;
}
// Cut to a part of the loaded extent, or `back` bytes short of its end.
const auto CutToPart = [](size_t numerator, size_t denominator) {
  return [=](std::string &bytes) { bytes.resize(LoadedEnd(bytes) * numerator / denominator); };
};
const auto CutShortOfTheEnd = [](size_t back) {
  return [=](std::string &bytes) { bytes.resize(LoadedEnd(bytes) - back); };
};
// The ELF header's machine field or its class byte (ELFCLASS32 is 1), as
// another architecture's library has them. The other machine is arm64's
// (EM_AARCH64, 183), or amd64's (EM_X86_64, 62) where the library is
// arm64's own.
const auto AnotherMachine = [](std::string &bytes) {
  const uint16_t own = static_cast<uint8_t>(bytes[18]) | static_cast<uint8_t>(bytes[19]) << 8;
  const uint16_t machine = own == 183 ? 62 : 183;
  bytes[18] = static_cast<char>(machine & 0xFF);
  bytes[19] = static_cast<char>(machine >> 8);
};
const auto ThirtyTwoBit = [](std::string &bytes) {
  bytes[4] = 1;
  bytes[18] = 3;  // EM_386
  bytes[19] = 0;
};

TEST_P(DamagedLibrary, IsRefusedWithTheReasonAndStatusOne) {
  std::string bytes = Shipped();
  ASSERT_GT(bytes.size(), 10000u) << "the shipped library was not found in " << TARVO_BIN_DIR;
  GetParam().Damage(bytes);
  const fs::path folder = fs::temp_directory_path() /
                          ("tarvo-damaged-" + std::to_string(getpid()) + "-" + GetParam().Name);
  fs::create_directories(folder);
  static std::string path;
  path = (folder / Platform::EngineLibraryName).string();
  std::ofstream(path, std::ios::binary) << bytes;

  EXPECT_EXIT(
      std::exit(RunProgram(ProtoA, [](TBindError *error) { return BindEngine(path, error); })),
      ::testing::ExitedWithCode(1),
      "^Error while loading ZenGL\n  [^\n]*libZenGL\\.so: [^\n]*" + std::string(GetParam().Reason) +
          "[^\n]*\n$");
  fs::remove_all(folder);
}

INSTANTIATE_TEST_SUITE_P(
    Copies, DamagedLibrary,
    ::testing::Values(TDamage{"Empty", CutTo(0), "too short"},
                      TDamage{"HeaderOnly", CutTo(64), "cut short"},
                      TDamage{"CutAt1000Bytes", CutTo(1000), "cut short"},
                      TDamage{"CutToAQuarter", CutToPart(1, 4), "cut short"},
                      TDamage{"CutInHalf", CutToPart(1, 2), "cut short"},
                      TDamage{"CutToThreeQuarters", CutToPart(3, 4), "cut short"},
                      TDamage{"LastLoadedByteMissing", CutShortOfTheEnd(1), "cut short"},
                      TDamage{"NoElfHeader", [](std::string &bytes) { bytes[1] = 'X'; },
                              "no ELF header"},
                      TDamage{"ForAnotherMachine", AnotherMachine, "another kind of machine"},
                      TDamage{"ThirtyTwoBit", ThirtyTwoBit, "another kind of machine"}),
    [](const ::testing::TestParamInfo<TDamage> &info) { return std::string(info.param.Name); });
#endif

}  // namespace
