// End to end on Windows: the programs of the Windows zip, unzipped, run
// under Wine on a private Xvfb server, driven with xdotool and looked at
// through screenshots (tests/wine/uWine.h says what the run provides).
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <optional>
#include <sstream>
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

// The Windows programs: each one's executable and the title of its window.
struct TWindowsProgram {
  const char *Exe;
  const char *Title;
};
const TWindowsProgram kPrograms[] = {
    {"proto_a.exe", Expected("proto_a").Caption},
    {"proto_b.exe", Expected("proto_b").Caption},
    {"proto_c.exe", Expected("proto_c").Caption},
};

TEST_F(WineEndToEnd, EveryProgramShowsItsPlayScreenAndEndsWithStatusZeroWhenAskedToClose) {
  for (const TWindowsProgram &p : kPrograms) {
    TWineProgram program(FDir, p.Exe, true);
    TWindow window;
    ASSERT_TRUE(WaitForPlayScreen(program, p.Title, window)) << p.Exe;
    AskToClose(p.Exe);
    EXPECT_EQ(program.Wait(20s), 0) << p.Exe << " wrote:\n" << program.Stderr();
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
  ASSERT_TRUE(before.Capture(WineDisplay()));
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
  for (const TWindowsProgram &p : kPrograms) {
    TWineProgram program(FDir, p.Exe, true);
    // The box is modal: the program waits in it until it is closed.
    const TShellRun found = Shell(WineCommand("wine '" + probe.string() + "' 30000"));
    ASSERT_EQ(found.Exit, 0) << p.Exe << ": " << found.Out << program.Stderr();
    EXPECT_EQ(found.Out, "owner none\r\nicon\r\ntext Error while loading ZenGL\r\n") << p.Exe;
    std::optional<TWindow> box;
    ASSERT_TRUE(Eventually([&] { return (box = FindWindow("Error")).has_value(); }, 10s, kWinePoll))
        << p.Exe;
    // The icon is the error one: red.
    TScreen shot;
    ASSERT_TRUE(shot.Capture(WineDisplay()));
    int red = 0;
    for (int y = std::max(box->Y, 0); y < std::min(box->Y + box->H, shot.FHeight); ++y) {
      for (int x = std::max(box->X, 0); x < std::min(box->X + box->W, shot.FWidth); ++x) {
        const uint32_t px = shot.Pixel(x, y);
        red += ((px >> 16) & 0xFF) > 180 && ((px >> 8) & 0xFF) < 90 && (px & 0xFF) < 90;
      }
    }
    EXPECT_GT(red, 100) << p.Exe << ": red pixels of the error icon";
    EXPECT_FALSE(FindWindow(p.Title)) << p.Exe << ": no game window opens";
    EXPECT_TRUE(program.Running()) << p.Exe << " waits in its box";
    // No window manager gives the box the focus: the test does, then
    // presses Return through the X server as a keyboard would (a key sent
    // to the window instead leaves the next box of the same server closing
    // itself at once).
    ASSERT_TRUE(Xdo("windowfocus --sync " + box->Id)) << p.Exe;
    ASSERT_TRUE(Xdo("key Return")) << p.Exe;
    EXPECT_EQ(program.Wait(20s), 1) << p.Exe;
    EXPECT_NE(program.Stderr().find("Error while loading ZenGL"), std::string::npos)
        << p.Exe << " wrote:\n"
        << program.Stderr();
    WaitForWine();
  }
}

// ------------------------------------------------ folders, libraries, displays

// The prefix's 8-bit code page (ACP), as its registry holds it.
std::string AnsiCodePage() {
  const TShellRun run =
      RunWine("reg", "query 'HKLM\\System\\CurrentControlSet\\Control\\Nls\\CodePage' /v ACP");
  const size_t at = run.Out.find("REG_SZ");
  std::string page;
  if (at != std::string::npos) std::istringstream(run.Out.substr(at + 6)) >> page;
  return page;
}

// Unzipped into a folder named in Cyrillic on a Windows whose code page,
// 1252, cannot spell that name (its 8-bit functions see "????\?????"):
// every program binds its engine and reads its data, started in its own
// folder as its shortcut starts it, and from another folder.
TEST_F(WineEndToEnd, FromAFolderItsCodePageCannotSpellEveryProgramPlays) {
  ASSERT_EQ(AnsiCodePage(), "1252") << "the test needs a code page without Cyrillic";
  const fs::path folder = FDir / "Игры" / "Тарво";
  const fs::path elsewhere = FDir / "elsewhere";
  fs::create_directories(folder);
  fs::create_directories(elsewhere);
  fs::copy(Env("TARVO_WIN_FOLDER"), folder, fs::copy_options::recursive);
  struct TStart {
    const TWindowsProgram &Program;
    bool FromElsewhere;
  };
  const TStart starts[] = {
      {kPrograms[0], false}, {kPrograms[1], false}, {kPrograms[2], false}, {kPrograms[0], true}};
  for (const TStart &start : starts) {
    const char *exe = start.Program.Exe;
    SCOPED_TRACE(std::string(exe) + (start.FromElsewhere ? " from another folder" : ""));
    TWineProgram program(start.FromElsewhere ? elsewhere : folder,
                         start.FromElsewhere ? WindowsPath(folder / exe) : exe, true);
    TWindow window;
    ASSERT_TRUE(WaitForPlayScreen(program, start.Program.Title, window));
    AskToClose(exe);
    EXPECT_EQ(program.Wait(20s), 0) << program.Stderr();
    EXPECT_EQ(program.Stderr(), "") << "a data file did not load";
    WaitForWine();
  }
}

// ZenGL.dll is there but a DLL it needs is not: the box and standard error
// say "Error while loading ZenGL" and then which DLL is missing, where
// Windows' own words would blame ZenGL.dll ("Module not found").
TEST_F(WineEndToEnd, WithoutADllTheEngineNeedsTheMessageNamesThatDll) {
  struct TCase {
    const char *Removed;
    const TWindowsProgram &Program;
  };
  const TCase cases[] = {{"SDL2.dll", kPrograms[0]},
                         {"SDL2.dll", kPrograms[1]},
                         {"SDL2.dll", kPrograms[2]},
                         {"SDL2_image.dll", kPrograms[0]}};
  const fs::path probe = Probe("errorbox_probe.exe");
  int n = 0;
  for (const TCase &c : cases) {
    const std::string what = std::string(c.Program.Exe) + " without " + c.Removed;
    SCOPED_TRACE(what);
    const fs::path folder = FDir / std::to_string(++n);
    fs::copy(Env("TARVO_WIN_FOLDER"), folder, fs::copy_options::recursive);
    ASSERT_TRUE(fs::remove(folder / c.Removed));
    TWineProgram program(folder, c.Program.Exe, true);
    const std::string reason =
        WindowsPath(folder / "ZenGL.dll") + " needs " + c.Removed + ", which cannot be found";
    const TShellRun found = RunWine(probe.string(), "30000");
    ASSERT_EQ(found.Exit, 0) << found.Out << program.Stderr();
    EXPECT_EQ(found.Out, "owner none\nicon\ntext Error while loading ZenGL\n\n" + reason + "\n");
    std::optional<TWindow> box;
    ASSERT_TRUE(
        Eventually([&] { return (box = FindWindow("Error")).has_value(); }, 10s, kWinePoll));
    EXPECT_FALSE(FindWindow(c.Program.Title)) << "no game window opens";
    ASSERT_TRUE(Xdo("windowfocus --sync " + box->Id));
    ASSERT_TRUE(Xdo("key Return"));
    EXPECT_EQ(program.Wait(20s), 1);
    EXPECT_EQ(program.Stderr(), "Error while loading ZenGL\r\n  " + reason + "\r\n");
    WaitForWine();
  }
}

// On an 800 x 600 screen the window with its frame fits the screen, and the
// whole picture shows in it, scaled down: the help lines, the counter box
// and the floor, where the canvas has them.
TEST_F(WineEndToEnd, OnAScreenSmallerThanTheCanvasTheWholeWindowShows) {
  ASSERT_TRUE(UseServer("800x600x24"));
  TWineProgram program(FDir, "proto_a.exe", true);
  std::optional<TWindow> found;
  ASSERT_TRUE(
      Eventually([&] { return (found = FindWindow(kPrograms[0].Title)) || !program.Running(); },
                 60s, kWinePoll) &&
      found)
      << program.Stderr();
  const TWindow window = *found;
  EXPECT_GE(window.X, 0);
  EXPECT_GE(window.Y, 0);
  EXPECT_LE(window.X + window.W, 800);
  EXPECT_LE(window.Y + window.H, 600);
  EXPECT_GE(window.H, 590) << "as large as fits";
  // The frame's sides and bottom are equally wide, its top holds the
  // caption: the canvas, 4 : 3, fills the rest.
  const auto seen = [&](const TScreen &screen) {
    for (int border = 0; border < 12; ++border) {
      const int w = window.W - 2 * border, h = w * 3 / 4;
      const int x = window.X + border, y = window.Y + window.H - border - h;
      const double s = w / 1024.0;
      const auto at = [&](int cx, int cy, int cw, int ch) {
        const int sx = x + int(cx * s), sy = y + int(cy * s), sw = int(cw * s), sh = int(ch * s);
        return screen.Contains(sx, sy, sw, sh) ? screen.Brightness(sx, sy, sw, sh) : -1.0;
      };
      // Help lines (text on black), the counter box (grey), the floor
      // (wood), and black below it.
      if (at(10, 30, 300, 60) > 12 && at(420, 8, 180, 14) > 25 && at(100, 494, 800, 10) > 40 &&
          at(0, 600, 1024, 160) >= 0 && at(0, 600, 1024, 160) < 5) {
        return true;
      }
    }
    return false;
  };
  EXPECT_TRUE(WaitForScreen(program, "the whole picture, scaled into the window", seen, 30s));
  AskToClose("proto_a.exe");
  EXPECT_EQ(program.Wait(20s), 0) << program.Stderr();
}

// Windows' display scaling for the length of a test: the prefix's DPI
// (192 is 200 %), put back as it was at the end.
class TDpiSetting {
 public:
  explicit TDpiSetting(int dpi) {
    const TShellRun before = RunWine("reg", "query " + Quoted(kKey) + " /v LogPixels");
    FHad = before.Exit == 0 && before.Out.find("LogPixels") != std::string::npos;
    if (FHad) {
      const size_t at = before.Out.find("0x");
      FBefore = at != std::string::npos ? std::stoi(before.Out.substr(at), nullptr, 16) : 96;
    }
    Set(dpi);
  }
  ~TDpiSetting() {
    if (FHad) {
      Set(FBefore);
    } else {
      RunWine("reg", "delete " + Quoted(kKey) + " /v LogPixels /f");
    }
    WaitForWine();
  }
  TDpiSetting(const TDpiSetting &) = delete;
  TDpiSetting &operator=(const TDpiSetting &) = delete;

 private:
  static constexpr const char *kKey = "HKCU\\Control Panel\\Desktop";
  void Set(int dpi) {
    RunWine("reg",
            "add " + Quoted(kKey) + " /v LogPixels /t REG_DWORD /d " + std::to_string(dpi) + " /f");
    // Read by each program as it starts: none of the old ones may linger.
    WaitForWine();
  }
  bool FHad = false;
  int FBefore = 96;
};

// At 200 % the window opens at twice the canvas, 2048 x 1536 pixels, and
// the picture is drawn at those pixels: the counter box's one-pixel top
// edge is two rows of the same light grey between black above and the
// box's grey below, where a picture that Windows stretched would fade over
// four rows; a click lands where the player points.
TEST_F(WineEndToEnd, OnADisplayScaledTo200PercentTheWindowIsTwiceTheCanvasAndDrawnSharp) {
  ASSERT_TRUE(UseServer("2400x1800x24"));
  TDpiSetting dpi(192);
  TWineProgram program(FDir, "proto_a.exe", true);
  TWindow window;
  ASSERT_TRUE(WaitForPlayScreen(program, kPrograms[0].Title, window, 2));
  // What lies around 2048 x 1536 is the frame: a few pixels at the sides
  // and the bottom, the caption above.
  EXPECT_GT(window.Border(), 0) << window.W << " x " << window.H;
  EXPECT_LT(window.Border(), 24) << window.W << " x " << window.H;
  EXPECT_GT(window.Caption(), 20) << window.W << " x " << window.H;
  EXPECT_LT(window.Caption(), 100) << window.W << " x " << window.H;

  ASSERT_TRUE(Xdo("mousemove " + std::to_string(window.ScreenX(900)) + " " +
                  std::to_string(window.ScreenY(700))));
  TScreen shot;
  ASSERT_TRUE(shot.Capture(WineDisplay()));
  const auto grey = [&](int x, int y) { return double((shot.Pixel(x, y) >> 8) & 0xFF); };
  // Columns of the edge's left part, clear of the count's digits.
  for (int cx = 420; cx < 480; cx += 7) {
    const int x = window.ScreenX(cx), top = window.ScreenY(5);
    SCOPED_TRACE(::testing::Message()
                 << "canvas column " << cx << ", rows from " << top - 1 << ": " << grey(x, top - 1)
                 << " " << grey(x, top) << " " << grey(x, top + 1) << " " << grey(x, top + 2)
                 << ", inside " << grey(x, top + 6));
    EXPECT_LE(grey(x, top - 1), 20);
    EXPECT_GE(grey(x, top), 180);
    EXPECT_NEAR(grey(x, top + 1), grey(x, top), 8);
    EXPECT_NEAR(grey(x, top + 2), grey(x, top + 6), 10);
  }

  // A box dropped at canvas (200, 480) lands centred at (175, 467).
  const auto box = [&](const TScreen &screen) {
    return window.Brightness(screen, 160, 452, 30, 30);
  };
  EXPECT_LT(box(shot), 5) << "no box before the click";
  ASSERT_TRUE(Xdo("mousemove " + std::to_string(window.ScreenX(200) + 1) + " " +
                  std::to_string(window.ScreenY(480) + 1) + " click 1"));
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

}  // namespace
