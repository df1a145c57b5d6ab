// The program shell: start-up order, handlers, the timer's clearing of
// input, the engine binding and its failure.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>

#include "engine/uCodePage.h"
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
using ::testing::ElementsAre;

TEST_P(TEachProgram, StartsUpInOrderWithItsCaption) {
  // The test engine's Bind takes the place of loading the real library, so each engine call that
  // follows is recorded and can be compared in order.
  ASSERT_EQ(RunProgram(*GetParam(), &TTestEngine::Bind), 0);
  EXPECT_CALLS(engine.Calls(), {
                                   "zgl_Reg(3, handler)",
                                   "zgl_Reg(4, handler)",
                                   "zgl_Reg(6, handler)",
                                   "zgl_Reg(5, handler)",
                                   "timer_Add(handler, 15)",
                                   "scr_SetOptions(1024, 768, 0, false, true)",
                                   "wnd_ShowCursor(true)",
                                   Call("wnd_SetCaption", Text{GetParam()->Caption}),
                                   "zgl_Init(0, 0)",
                               });
  EXPECT_NE(App, nullptr);
  EXPECT_EQ(App->FScene, nullptr) << "no scene exists before the engine's load event";
}

// The captions are spelled out here because the start-up test takes its expected caption from the
// same description the program uses, and would accept a changed one.
TEST(Captions, AreThePrograms) {
  EXPECT_STREQ(ProtoA.Caption, "Plinkwell - prototype 1");
  EXPECT_STREQ(ProtoB.Caption, "Tarvo");
  EXPECT_STREQ(ProtoC.Caption, "Tarvo");
}

TEST_P(TEachProgram, LoadMakesTheFreshGameCurrentWithoutAFade) {
  ASSERT_TRUE(Start());
  EXPECT_EQ(App->FScene, App->FGame.get());
  EXPECT_FALSE(App->FInTransition);
  engine.Draw();
  const TCalls draws = engine.Draws();
  ASSERT_FALSE(draws.empty());
  EXPECT_EQ(draws.front(), "batch2d_Begin()") << "the first frame is the game, not a fade";
  // A running fade draws its overlay even at alpha 0, so a fade that had only just begun would
  // show up in this list.
  EXPECT_THAT(draws, ::testing::Not(
                         ::testing::Contains("pr2d_Rect(0, 0, 1024, 768, 0xFFFFFF, 0, 0x10000)")));
}

TEST_P(TEachProgram, TimerClearsKeysAndClicksAfterTheTick) {
  ASSERT_TRUE(Start());
  engine.ClickAt(300, 200, M_BLEFT);
  engine.Press(K_ESCAPE);
  engine.Tick();
  const TCalls calls = engine.Calls();
  // Guards the index below: with fewer than two calls, size() - 2 would wrap around.
  ASSERT_GE(calls.size(), 2u);
  EXPECT_EQ(calls[calls.size() - 2], "key_ClearState()");
  EXPECT_EQ(calls.back(), "mouse_ClearState()");
  // Counted after the first tick has handled the click, so a click that survived into the second
  // tick would show as a further body.
  const size_t bodies = BodyCount();
  engine.Tick();
  EXPECT_EQ(BodyCount(), bodies) << "a click is seen by one tick only";
}

TEST_P(TEachProgram, ExitDestroysTheGameScene) {
  ASSERT_TRUE(Start());
  engine.Exit();
  EXPECT_EQ(App->FGame, nullptr);
  EXPECT_EQ(App->FScene, nullptr);
}

TEST_P(TEachProgram, ExitDuringAFadeToTheGameLeavesNoWayToTheDestroyedScene) {
  ASSERT_TRUE(Start());
  // Makes the menu current at once, without a fade, so that the game is only the target of the
  // fade and not the scene on screen.
  App->FMainMenu->Activate();
  App->ChangeSceneParam(App->FGame.get(), 0);
  // Ten ticks stay well short of the scene change at tick 52, so the game is still held in
  // FNextScene alone.
  engine.Tick(10);  // fading out of the menu, the game still to come
  ASSERT_EQ(App->FNextScene, App->FGame.get());
  engine.Exit();
  EXPECT_EQ(App->FGame, nullptr);
  // A pointer left here would lead to a destroyed scene, which later ticks would make current at
  // the fade's midpoint.
  EXPECT_EQ(App->FNextScene, nullptr);
  EXPECT_EQ(App->FScene, App->FMainMenu.get()) << "the scene that stays is left alone";
}

// Runs the TEST_P cases above for the programs; without an instantiation they would have no
// parameter to run with.
INSTANTIATE_FOR_EACH_PROGRAM(TEachProgram);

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
      // The value is copied before unsetenv, as the pointer from getenv need not stay valid after
      // it. A variable that was not set leaves its slot empty.
      if (const char *value = std::getenv(kNames[i])) FSaved[i] = value;
      unsetenv(kNames[i]);
    }
  }
  ~TNoDisplay() {
    for (size_t i = 0; i < std::size(kNames); ++i) {
      // An empty slot means the variable did not exist, so it stays absent; one that was set to an
      // empty text comes back as an empty text.
      if (FSaved[i]) setenv(kNames[i], FSaved[i]->c_str(), 1);
    }
  }
  // A copy would restore the environment a second time, when its own lifetime ends.
  TNoDisplay(const TNoDisplay &) = delete;
  TNoDisplay &operator=(const TNoDisplay &) = delete;

 private:
  static constexpr const char *kNames[] = {"DISPLAY", "WAYLAND_DISPLAY"};
  std::optional<std::string> FSaved[std::size(kNames)];
};
#endif

// The engine binding and what follows when it fails.
class Binding : public ::testing::Test {
  // As a fixture member it is built before the test body and destroyed after it, so each Binding
  // test runs without a display.
  TNoDisplay FNoDisplay;
};

TEST_F(Binding, FailureRegistersNothingAndEndsWithStatusOne) {
  TTestEngine &engine = TTestEngine::Install();
  App.reset();
  testing::internal::CaptureStderr();
  const int status = RunProgram(ProtoA, [](TBindError *error) {
    error->Reason = "no engine here";
    return false;
  });
  const std::string stderrText = testing::internal::GetCapturedStderr();
  EXPECT_EQ(status, 1);
  EXPECT_TRUE(engine.Calls().empty());
  EXPECT_EQ(App, nullptr);
  EXPECT_EQ(stderrText, "Error while loading ZenGL\n  no engine here\n");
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
  EXPECT_THAT(error.Reason, ::testing::HasSubstr("lacks mouse_ClearState"));
  EXPECT_EQ(Engine.zgl_Reg, before.zgl_Reg) << "binding is all or nothing";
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

TEST(CodePage, ConvertsUtf8ToWindows1251) {
  struct Case {
    const char *utf8;
    std::string cp1251;
  };
  // Each bad sequence gives one question mark: the three surrogate bytes become a single "?", and
  // after a lone lead byte the "(" is kept. The euro case is split into two literals because
  // "\x88b" would be read as one longer hex escape.
  const Case cases[] = {
      {"OK", "OK"},
      {"Меню", "\xCC\xE5\xED\xFE"},
      {"ЁёЎў№", "\xA8\xB8\xA1\xA2\xB9"},
      {"a€b",
       "a\x88"
       "b"},
      {"日本", "??"},         // not in the code page
      {"x\xC3(", "x?("},      // malformed: a lead byte without its continuation
      {"\xED\xA0\x80", "?"},  // an encoded surrogate
      {"\xC0\xAF", "?"},      // overlong
  };
  for (const Case &c : cases) {
    EXPECT_EQ(Utf8ToCp1251(c.utf8), c.cp1251) << c.utf8;
  }
}

}  // namespace
