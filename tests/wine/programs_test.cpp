// End to end on Windows: the programs of the Windows zip, unzipped, run
// under Wine on a private Xvfb server, driven with xdotool and looked at
// through screenshots (tests/wine/uWine.h says what the run provides).
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>

#include "tests/support/uExpected.h"
#include "tests/wine/uWine.h"

using namespace std::chrono_literals;

namespace {

// Each test runs the programs in a copy of the unzipped folder of its own.
class WineEndToEnd : public TWineTest {
 protected:
  void SetUp() override {
    const fs::path unzipped = Env("TARVO_WIN_FOLDER");
    ASSERT_TRUE(fs::is_regular_file(unzipped / "proto_a.exe"))
        << "TARVO_WIN_FOLDER must name the unzipped folder; it is '" << unzipped.string() << "'";
    TWineTest::SetUp();
    fs::copy(unzipped, FDir, fs::copy_options::recursive);
  }
};

TEST_F(WineEndToEnd, EveryProgramShowsItsPlayScreenAndEndsWithStatusZeroWhenAskedToClose) {
  for (const TExpectedProgram &p : kExpectedPrograms) {
    const std::string exe = std::string(p.Name) + ".exe";
    TWineProgram program(FDir, exe, true);
    TWindow window;
    ASSERT_TRUE(WaitForPlayScreen(program, p.Caption, window)) << exe;
    AskToClose(exe);
    EXPECT_EQ(program.Wait(20s), 0) << exe << " wrote:\n" << program.Stderr();
    WaitForWine();
  }
}

TEST_F(WineEndToEnd, ProtoALeftClickDropsABox) {
  TWineProgram program(FDir, "proto_a.exe", true);
  TWindow window;
  ASSERT_TRUE(WaitForPlayScreen(program, Expected("proto_a").Caption, window));
  const auto at = [&](int x, int y) {
    return std::to_string(window.CanvasX() + x) + " " + std::to_string(window.CanvasY() + y);
  };
  // A box dropped at (200, 480) lands on the floor left of the seesaw,
  // centred at (175, 467). The pointer waits away from there, so that the
  // beam aimed at it crosses nothing of that place.
  const auto box = [&](const TScreen &screen) {
    return window.Brightness(screen, 160, 452, 30, 30);
  };
  ASSERT_TRUE(Xdo("mousemove " + at(900, 700)));
  TScreen before;
  ASSERT_TRUE(before.Capture(TXvfb::Display()));
  EXPECT_LT(box(before), 5) << "no box before the click";
  ASSERT_TRUE(Xdo("mousemove " + at(200, 480) + " click 1"));
  double seen = 0;
  EXPECT_TRUE(WaitForScreen(
      program, "the crate where it was dropped",
      [&](const TScreen &screen) {
        seen = box(screen);
        return seen > 40;
      },
      10s))
      << "brightness " << seen;
  AskToClose("proto_a.exe");
  EXPECT_EQ(program.Wait(20s), 0) << program.Stderr();
}

TEST_F(WineEndToEnd, ProtoCWritesItsResetLinesToItsConsoleOnAMiddleClick) {
  TWineProgram program(FDir, "proto_c.exe", true);
  TWindow window;
  ASSERT_TRUE(WaitForPlayScreen(program, Expected("proto_c").Caption, window));
  EXPECT_EQ(program.Stdout(), "") << "nothing before the reset";
  ASSERT_TRUE(Xdo("mousemove " + std::to_string(window.CanvasX() + 500) + " " +
                  std::to_string(window.CanvasY() + 700) + " click 2"));
  // Each line is flushed as it is written: wait until they stop coming
  // (ten looks, a second, without a new one).
  std::string last;
  int quiet = 0;
  Eventually(
      [&] {
        const std::string &now = program.Stdout();
        quiet = now == last && !last.empty() ? quiet + 1 : 0;
        last = now;
        return quiet >= 10;
      },
      20s, kWinePoll);
  // The console's text mode ends every line with CR LF.
  std::string lines;
  for (size_t i = 0; i < last.size(); ++i) {
    if (last[i] == '\r') {
      EXPECT_EQ(last.substr(i, 2), "\r\n") << "a CR only before LF, at byte " << i;
      continue;
    }
    lines += last[i];
  }
  EXPECT_EQ(std::count(last.begin(), last.end(), '\n'), std::count(last.begin(), last.end(), '\r'));
  // Three lines per body: the level's bodies and up to all its rope
  // segments (the beam may have cut some).
  std::string expected;
  int n = 1;
  for (; expected.size() < lines.size(); ++n) {
    expected += "Me " + std::to_string(n) + "\nMe FREE\ndbody " + std::to_string(n) + "\n";
  }
  EXPECT_EQ(lines, expected);
  const TExpectedProgram &level = Expected("proto_c");
  EXPECT_GE(n - 1, static_cast<int>(level.LevelBodies));
  EXPECT_LE(n - 1, static_cast<int>(level.LevelBodies + level.RopeSegments));
  AskToClose("proto_c.exe");
  EXPECT_EQ(program.Wait(20s), 0) << program.Stderr();
}

TEST_F(WineEndToEnd, WithoutZenGLDllEachProgramShowsTheErrorBoxAndEndsWithStatusOne) {
  fs::remove(FDir / "ZenGL.dll");
  const fs::path probe = Probe("errorbox_probe.exe");
  ASSERT_TRUE(fs::is_regular_file(probe)) << "TARVO_WIN_TESTS must name the folder of " << probe;
  for (const TExpectedProgram &p : kExpectedPrograms) {
    const std::string exe = std::string(p.Name) + ".exe";
    TWineProgram program(FDir, exe, true);
    // The box is modal: the program waits in it until it is closed.
    const TShellRun found = Shell(WineCommand("wine '" + probe.string() + "' 30000"));
    ASSERT_EQ(found.Exit, 0) << exe << ": " << found.Out << program.Stderr();
    EXPECT_EQ(found.Out, "owner none\r\nicon\r\ntext Error while loading ZenGL\r\n") << exe;
    std::optional<TWindow> box;
    ASSERT_TRUE(Eventually([&] { return (box = FindWindow("Error")).has_value(); }, 10s, kWinePoll))
        << exe;
    // The icon is the error one: red.
    TScreen shot;
    ASSERT_TRUE(shot.Capture(TXvfb::Display()));
    int red = 0;
    for (int y = std::max(box->Y, 0); y < std::min(box->Y + box->H, shot.FHeight); ++y) {
      for (int x = std::max(box->X, 0); x < std::min(box->X + box->W, shot.FWidth); ++x) {
        const uint32_t px = shot.Pixel(x, y);
        red += ((px >> 16) & 0xFF) > 180 && ((px >> 8) & 0xFF) < 90 && (px & 0xFF) < 90;
      }
    }
    EXPECT_GT(red, 100) << exe << ": red pixels of the error icon";
    EXPECT_FALSE(FindWindow(p.Caption)) << exe << ": no game window opens";
    EXPECT_TRUE(program.Running()) << exe << " waits in its box";
    // No window manager gives the box the focus: the test does, then
    // presses Return through the X server as a keyboard would (a key sent
    // to the window instead leaves the next box of the same server closing
    // itself at once).
    ASSERT_TRUE(Xdo("windowfocus --sync " + box->Id)) << exe;
    ASSERT_TRUE(Xdo("key Return")) << exe;
    EXPECT_EQ(program.Wait(20s), 1) << exe;
    EXPECT_NE(program.Stderr().find("Error while loading ZenGL"), std::string::npos)
        << exe << " wrote:\n"
        << program.Stderr();
    WaitForWine();
  }
}

}  // namespace
