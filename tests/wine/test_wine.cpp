// End to end on Windows: the programs of the Windows zip, unzipped, run
// under Wine on a private Xvfb server, driven with xdotool and looked at
// through screenshots. Runs on the Linux host (tools/test-windows.sh):
//
//   TARVO_WIN_FOLDER  the unzipped folder (proto_a.exe, ZenGL.dll, Data/, ...)
//   TARVO_WIN_PROBE   errorbox_probe.exe, which reads a message box's texts
//   WINEPREFIX        a Wine prefix made for this run
//
// The X server, the programs' output, the screenshots, xdotool and the
// polls are the end-to-end tests' (tests/e2e/uEndToEnd.h); what is Wine's
// own is here: the programs run through `wine`, their windows have a frame
// that Wine draws and lie wherever Wine puts them, and Wine takes from one
// to several seconds to start a program, so the polls here look every
// 100 ms and leave the cores to it (the screen waits, which read the
// server in-process, look every 25 ms).
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "tests/e2e/uEndToEnd.h"

using namespace std::chrono_literals;

namespace {

constexpr milliseconds kWinePoll = 100ms;

std::string Env(const char *name) {
  const char *value = std::getenv(name);
  return value != nullptr ? value : "";
}

// The environment Wine runs the programs in: the end-to-end tests' bare
// one (PATH, HOME) with the run's prefix, no Mono or Gecko installers, no
// WINEPATH (the folder must hold all a program needs).
std::vector<std::string> WineEnv(bool withDisplay) {
  std::vector<std::string> env = withDisplay ? DisplayEnv() : BareEnv();
  env.insert(env.end(), {"WINEDEBUG=-all",
                         "WINEDLLOVERRIDES=mscoree,mshtml=", "WINEPREFIX=" + Env("WINEPREFIX")});
  return env;
}

std::string WineCommand(const std::string &tail) {
  std::string command = "env -i";
  for (const std::string &entry : WineEnv(true)) command += " '" + entry + "'";
  return command + " " + tail;
}

// Runs xdotool on the test display. A move, click, focus or key that
// fails says so here, with xdotool's own words, instead of showing up later
// as a wait that timed out.
::testing::AssertionResult Xdo(const std::string &args) {
  const TShellRun run = Shell("DISPLAY=" + TXvfb::Display() + " xdotool " + args + " 2>&1");
  if (run.Exit == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << "xdotool " << args << " failed with status " << run.Exit << ": " << run.Out;
}

// A Windows program started with `wine` in its folder, its standard output
// and error read through pipes (Windows ends lines with CR LF).
class TWineProgram : public TProgram {
 public:
  TWineProgram(const fs::path &folder, const std::string &exe, bool withDisplay)
      : TProgram("/usr/bin/wine", folder, WineEnv(withDisplay), {exe}) {}
};

// The canvas is 1024 x 768; the program's window is the canvas plus the
// frame that Wine draws itself when no window manager runs.
constexpr int kCanvasW = 1024;
constexpr int kCanvasH = 768;

// A top-level window of the test display, found by its exact title.
struct TWindow {
  std::string Id;
  int X = 0, Y = 0, W = 0, H = 0;
  // Where the canvas's top left is on the screen: the frame's left, right
  // and bottom edges are equally wide, its top holds the caption too.
  int CanvasX() const { return X + (W - kCanvasW) / 2; }
  int CanvasY() const { return Y + H - kCanvasH - (W - kCanvasW) / 2; }
  // Mean brightness (0 to 255) of a rectangle of the canvas as `screen`
  // shows it; -1 when the rectangle leaves the screen: where the window
  // lies is Wine's choice.
  double Brightness(const TScreen &screen, int x, int y, int w, int h) const {
    x += CanvasX();
    y += CanvasY();
    return screen.Contains(x, y, w, h) ? screen.Brightness(x, y, w, h) : -1;
  }
};

std::optional<TWindow> FindWindow(const std::string &title) {
  const TShellRun search =
      RunXdo(TXvfb::Display(), "search --onlyvisible --name '^" + title + "$'");
  if (search.Exit != 0 || search.Out.empty()) return std::nullopt;
  TWindow window;
  window.Id = search.Out.substr(0, search.Out.find('\n'));
  const TShellRun geometry = RunXdo(TXvfb::Display(), "getwindowgeometry --shell " + window.Id);
  std::istringstream lines(geometry.Out);
  for (std::string line; std::getline(lines, line);) {
    const auto eq = line.find('=');
    if (eq == std::string::npos) continue;
    const std::string key = line.substr(0, eq);
    const int value = std::atoi(line.c_str() + eq + 1);
    if (key == "X") window.X = value;
    if (key == "Y") window.Y = value;
    if (key == "WIDTH") window.W = value;
    if (key == "HEIGHT") window.H = value;
  }
  if (geometry.Exit != 0 || window.W <= 0) return std::nullopt;
  return window;
}

// Asks a program to close as the system does when its window is closed:
// a close message to each of its top-level windows (taskkill without /F).
void AskToClose(const std::string &exe) { Shell(WineCommand("wine taskkill /IM " + exe)); }

class WineEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    const fs::path unzipped = Env("TARVO_WIN_FOLDER");
    ASSERT_TRUE(fs::is_regular_file(unzipped / "proto_a.exe"))
        << "TARVO_WIN_FOLDER must name the unzipped folder; it is '" << unzipped.string() << "'";
    ASSERT_FALSE(Env("WINEPREFIX").empty()) << "WINEPREFIX must name the run's Wine prefix";
    FDir = fs::temp_directory_path() /
           ("tarvo-wine-" + std::to_string(getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(FDir);
    fs::copy(unzipped, FDir, fs::copy_options::recursive);
  }
  void TearDown() override {
    // The next program starts on a settled Wine; after a failure nothing
    // of this test may linger in it.
    Shell(WineCommand(HasFailure() ? "wineserver -k" : "timeout 30 wineserver -w"));
    if (!HasFailure()) fs::remove_all(FDir);
  }

  // Polls screenshots until `check` holds; the last one is kept in the
  // test's folder when it does not.
  ::testing::AssertionResult WaitForScreen(TProgram &program, const std::string &what,
                                           const TScreenCheck &check, milliseconds limit) {
    return ::WaitForScreen(TXvfb::Display(), &program, what, check, limit,
                           FDir / ("failed-" + std::to_string(++FShots) + ".png"));
  }

  // Waits for the program's window and for its play screen: the floor drawn
  // and the screen below it black. Fails early when the program ends.
  ::testing::AssertionResult WaitForPlayScreen(TProgram &program, const std::string &title,
                                               TWindow &window) {
    std::optional<TWindow> found;
    if (!Eventually([&] { return (found = FindWindow(title)) || !program.Running(); }, 60s,
                    kWinePoll) ||
        !found) {
      return ::testing::AssertionFailure()
             << "no window titled '" << title << "' (the program "
             << (program.Running() ? "still runs" : "ended") << "); it wrote:\n"
             << program.Stderr();
    }
    window = *found;
    double floor = 0;
    double below = 0;
    ::testing::AssertionResult shown = WaitForScreen(
        program, "the play screen",
        [&](const TScreen &screen) {
          floor = window.Brightness(screen, 100, 494, 800, 10);
          below = window.Brightness(screen, 0, 600, kCanvasW, 160);
          return floor > 40 && below < 5;
        },
        30s);
    if (!shown) shown << ": floor brightness " << floor << ", below the floor " << below;
    return shown;
  }

  fs::path FDir;

 private:
  int FShots = 0;
};

struct TWindowsProgram {
  const char *Exe;
  const char *Title;
};
const TWindowsProgram kPrograms[] = {
    {"proto_a.exe", "Plinkwell - prototype 1"},
    {"proto_b.exe", "Tarvo"},
    {"proto_c.exe", "Tarvo"},
};

TEST_F(WineEndToEnd, EveryProgramShowsItsPlayScreenAndEndsWithStatusZeroWhenAskedToClose) {
  for (const TWindowsProgram &p : kPrograms) {
    TWineProgram program(FDir, p.Exe, true);
    TWindow window;
    ASSERT_TRUE(WaitForPlayScreen(program, p.Title, window)) << p.Exe;
    AskToClose(p.Exe);
    EXPECT_EQ(program.Wait(20s), 0) << p.Exe << " wrote:\n" << program.Stderr();
    Shell(WineCommand("timeout 30 wineserver -w"));
  }
}

TEST_F(WineEndToEnd, ProtoALeftClickDropsABox) {
  TWineProgram program(FDir, "proto_a.exe", true);
  TWindow window;
  ASSERT_TRUE(WaitForPlayScreen(program, "Plinkwell - prototype 1", window));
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
  ASSERT_TRUE(WaitForPlayScreen(program, "Tarvo", window));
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
  // Three lines per body; the level has 6 bodies and up to 32 rope
  // segments (the beam may have cut some).
  std::string expected;
  int n = 1;
  for (; expected.size() < lines.size(); ++n) {
    expected += "Me " + std::to_string(n) + "\nMe FREE\ndbody " + std::to_string(n) + "\n";
  }
  EXPECT_EQ(lines, expected);
  EXPECT_GE(n - 1, 6);
  EXPECT_LE(n - 1, 38);
  AskToClose("proto_c.exe");
  EXPECT_EQ(program.Wait(20s), 0) << program.Stderr();
}

TEST_F(WineEndToEnd, WithoutZenGLDllEachProgramShowsTheErrorBoxAndEndsWithStatusOne) {
  fs::remove(FDir / "ZenGL.dll");
  const fs::path probe = Env("TARVO_WIN_PROBE");
  ASSERT_TRUE(fs::is_regular_file(probe)) << "TARVO_WIN_PROBE must name errorbox_probe.exe";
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
    ASSERT_TRUE(shot.Capture(TXvfb::Display()));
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
    Shell(WineCommand("timeout 30 wineserver -w"));
  }
}

}  // namespace

int main(int argc, char **argv) {
  ::testing::InitGoogleTest(&argc, argv);
  // gtest owns it. The X server is up within 10 s or the run fails.
  ::testing::AddGlobalTestEnvironment(std::make_unique<TXvfb>(10s).release());
  return RUN_ALL_TESTS();
}
