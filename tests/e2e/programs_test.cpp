// End to end: the built programs, started as a player would start them,
// under a private Xvfb server, driven with xdotool and looked at through
// screenshots.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <functional>
#include <optional>
#include <ostream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/e2e/uEndToEnd.h"
#include "tests/support/uExpected.h"

namespace {

using namespace std::chrono_literals;
using EndToEnd = TEndToEndTest;

// The floor (800 x 16 at y 492) is the first thing every program draws
// that a blank or half-made window lacks: seeing it means a frame is up.
bool FloorDrawn(const TScreen &screen) { return screen.Brightness(100, 494, 800, 10) > 40; }

// The window's pointer, away from everything the tests look at.
constexpr const char *kPointerAway = "mousemove 900 700";

TEST_F(EndToEnd, WithoutItsEngineLibraryAProgramSaysSoAndEndsWithStatusOne) {
  for (const char *program : {"proto_a", "proto_b", "proto_c"}) {
    SCOPED_TRACE(program);
    TProgram child(Install(program, false), FDir, BareEnv());  // no DISPLAY: no message box
    EXPECT_EQ(child.Wait(kEffectLimit), 1);
    EXPECT_NE(child.Stderr().find("Error while loading ZenGL"), std::string::npos)
        << child.Stderr();
  }
}

// With a display, the same failure shows SDL's message box as well: a
// window titled "Error" (SDL draws it in a child process, which names no
// process on the window) that Return closes, after which the program ends
// with status 1. No window of the program opens meanwhile.
TEST_F(EndToEnd, WithADisplayAMissingEngineLibraryShowsTheErrorBoxThatReturnCloses) {
  const std::string &display = TXvfb::Display();
  std::set<unsigned long> before;
  for (const TXWindow &window : VisibleWindows(display)) before.insert(window.Id);
  const auto opened = [&] {
    std::vector<TXWindow> windows;
    for (const TXWindow &window : VisibleWindows(display)) {
      if (before.count(window.Id) == 0) windows.push_back(window);
    }
    return windows;
  };
  // The box belongs to a process of its own, which outlives a program that
  // is killed: whatever opened is closed when the test ends, also on a
  // failure.
  struct TCloser {
    std::function<std::vector<TXWindow>()> Opened;
    ~TCloser() {
      for (const TXWindow &window : Opened())
        RunXdo(TXvfb::Display(), "windowkill " + window.XdoId());
    }
  } closer{opened};

  TProgram child(Install("proto_c", false), FDir, DisplayEnv());
  std::vector<TXWindow> windows;
  Eventually([&] { return !(windows = opened()).empty() || !child.Running(); }, kStartLimit);
  std::string titles;
  for (const TXWindow &window : windows) titles += " \"" + window.Title + "\"";
  ASSERT_EQ(windows.size(), 1u) << "windows opened:" << titles << "; the program "
                                << (child.Running() ? "still runs" : "ended") << " and wrote:\n"
                                << child.Stderr();
  const TXWindow box = windows.front();
  EXPECT_EQ(box.Title, "Error");
  EXPECT_NE(box.Pid, child.Pid()) << "a window of the program itself";
  EXPECT_TRUE(child.Running()) << "the box is modal: the program waits in it";
  // No window manager gives the box the focus: the test does, then presses
  // Return as a keyboard would.
  ASSERT_TRUE(Xdo("windowfocus --sync " + box.XdoId()));
  ASSERT_TRUE(Xdo("key Return"));
  EXPECT_EQ(child.Wait(kEffectLimit), 1) << child.Stderr();
  EXPECT_NE(child.Stderr().find("Error while loading ZenGL"), std::string::npos) << child.Stderr();
  EXPECT_TRUE(Eventually([&] { return opened().empty(); }, kEffectLimit)) << "the box is still up";
}

// proto_b and proto_c share their title: with proto_b's window up, the
// window Launch waits for is still proto_c's own.
TEST_F(EndToEnd, LaunchWaitsForTheNewProgramsWindowNotAnotherOfTheSameTitle) {
  ASSERT_STREQ(Expected("proto_b").Caption, Expected("proto_c").Caption);
  TProgram other(Install("proto_b", true, "other"), FDir / "other", DisplayEnv());
  std::optional<TXWindow> otherWindow;
  ASSERT_TRUE(Eventually(
      [&] {
        return (otherWindow = WindowOf(TXvfb::Display(), other.Pid(), Expected("proto_b").Caption))
            .has_value();
      },
      kStartLimit))
      << other.Stderr();
  ASSERT_TRUE(Launch("proto_c", Expected("proto_c").Caption));
  EXPECT_EQ(ProgramWindow().Pid, Program().Pid());
  EXPECT_NE(ProgramWindow().Id, otherWindow->Id);
  EXPECT_EQ(End(), 0) << Program().Stderr();
  other.Signal(SIGTERM);
  EXPECT_EQ(other.Wait(kEffectLimit), 0) << other.Stderr();
}

TEST_F(EndToEnd, CopiedProgramRunsDrawsAndEndsOnSigterm) {
  ASSERT_TRUE(Launch("proto_b", Expected("proto_b").Caption));
  ASSERT_TRUE(Xdo(kPointerAway));
  EXPECT_TRUE(WaitForScreen("the floor, and black below it", [](const TScreen &screen) {
    if (!FloorDrawn(screen) || screen.Brightness(0, 600, 1024, 160) >= 5) return false;
    KeepForDocs(screen, "proto_b.png");
    return true;
  }));
  EXPECT_EQ(End(), 0) << Program().Stderr();
}

TEST_F(EndToEnd, ProtoADropsABoxWhereClickedAndMiddleClickClearsIt) {
  ASSERT_TRUE(Launch("proto_a", Expected("proto_a").Caption));
  // A box dropped at (200, 480) lands on the floor left of the seesaw,
  // centred at (175, 467).
  const auto box = [](const TScreen &screen) { return screen.Brightness(160, 452, 30, 30); };
  ASSERT_TRUE(Xdo(kPointerAway));
  ASSERT_TRUE(
      WaitForScreen("the level with nothing left of the seesaw",
                    [&](const TScreen &screen) { return FloorDrawn(screen) && box(screen) < 5; }));
  ASSERT_TRUE(Xdo("mousemove 200 480 click 1"));
  // The game reads the pointer on the tick after the click: it stays until
  // the box is seen.
  ASSERT_TRUE(WaitForScreen("the crate where it was dropped", [&](const TScreen &screen) {
    if (box(screen) <= 40) return false;
    KeepForDocs(screen, "proto_a.png");
    return true;
  }));
  ASSERT_TRUE(Xdo(std::string(kPointerAway) + " click 2"));
  EXPECT_TRUE(WaitForScreen("the new level, without the box",
                            [&](const TScreen &screen) { return box(screen) < 5; }));
  EXPECT_EQ(End(), 0) << Program().Stderr();
}

// The lines of one reset: three per body, numbered from 1.
std::string ResetLines(int bodies) {
  std::string lines;
  for (int n = 1; n <= bodies; ++n) {
    lines += "Me " + std::to_string(n) + "\nMe FREE\ndbody " + std::to_string(n) + "\n";
  }
  return lines;
}

// Standard output cut into resets: a reset starts at each "Me 1" line.
std::vector<std::string> Resets(const std::string &out) {
  std::vector<std::string> resets;
  std::istringstream lines(out);
  for (std::string line; std::getline(lines, line);) {
    if (line == "Me 1" || resets.empty()) resets.emplace_back();
    resets.back() += line + "\n";
  }
  return resets;
}

TEST_F(EndToEnd, ProtoCWritesItsResetLinesOnAMiddleClick) {
  ASSERT_TRUE(Launch("proto_c", Expected("proto_c").Caption));
  // From here on the beam bounces off the floor out to the right and never
  // reaches a rope (a unit test keeps that true), so a level built after
  // the first reset keeps all its bodies, the rope segments too.
  const TExpectedProgram &expected = Expected("proto_c");
  const int levelBodies = static_cast<int>(expected.LevelBodies);
  const int fullLevel = static_cast<int>(expected.LevelBodies + expected.RopeSegments);
  ASSERT_TRUE(Xdo(kPointerAway));
  ASSERT_TRUE(WaitForScreen("the floor", FloorDrawn));
  ASSERT_TRUE(Xdo("click 2"));
  ASSERT_TRUE(WaitForOutput("a first reset", [](const std::string &out) {
    return out.find("dbody 1\n") != std::string::npos;
  }));
  ASSERT_TRUE(Xdo("click 2"));
  const std::string fresh = ResetLines(fullLevel);
  ASSERT_TRUE(WaitForOutput("a second reset of the whole level", [&fresh](const std::string &out) {
    const std::vector<std::string> resets = Resets(out);
    return resets.size() >= 2 && resets[1].size() >= fresh.size();
  }));
  EXPECT_EQ(End(), 0) << Program().Stderr();

  // Ended, the program has written everything: nothing follows the second
  // reset, and the first is whole, of whatever the beam had left before
  // the pointer moved.
  const std::vector<std::string> resets = Resets(Program().Stdout());
  ASSERT_EQ(resets.size(), 2u) << Program().Stdout();
  EXPECT_EQ(resets[1], fresh);
  const int bodies = static_cast<int>(std::count(resets[0].begin(), resets[0].end(), '\n') / 3);
  EXPECT_GE(bodies, levelBodies);
  EXPECT_LE(bodies, fullLevel);
  EXPECT_EQ(resets[0], ResetLines(bodies));
}

// proto_c whose standard output cannot be written: piped into a program
// that has ended (`proto_c | head -c0`), or sent to a full disk. The
// reset's lines are lost; the game goes on, and ends as asked.
struct TLostOutput {
  const char *Name;
  const char *File;  // the program's standard output, or nullptr: a pipe closed once it runs
};

void PrintTo(const TLostOutput &output, std::ostream *os) { *os << output.Name; }

class ProtoCWithoutItsOutput : public TEndToEndTest,
                               public ::testing::WithParamInterface<TLostOutput> {};

TEST_P(ProtoCWithoutItsOutput, LosesTheResetLinesAndPlaysOn) {
  const char *file = GetParam().File;
  ASSERT_TRUE(Launch("proto_c", Expected("proto_c").Caption,
                     file != nullptr ? fs::path(file) : fs::path()));
  if (file == nullptr) Program().CloseStdout();
  // As in ProtoADropsABoxWhereClickedAndMiddleClickClearsIt: a box at
  // (200, 480) lands left of the seesaw.
  const auto box = [](const TScreen &screen) { return screen.Brightness(160, 452, 30, 30); };
  ASSERT_TRUE(Xdo(kPointerAway));
  ASSERT_TRUE(WaitForScreen("the floor", FloorDrawn));
  for (int round = 1; round <= 2; ++round) {
    SCOPED_TRACE("reset " + std::to_string(round));
    ASSERT_TRUE(Xdo("mousemove 200 480 click 1"));
    ASSERT_TRUE(
        WaitForScreen("the crate", [&](const TScreen &screen) { return box(screen) > 40; }));
    // The reset writes its lines, which fail, in the tick that clears
    // the world.
    ASSERT_TRUE(Xdo(std::string(kPointerAway) + " click 2"));
    ASSERT_TRUE(WaitForScreen("the new level, without the crate",
                              [&](const TScreen &screen) { return box(screen) < 5; }));
  }
  EXPECT_TRUE(Program().Running());
  EXPECT_EQ(End(), 0) << Program().Stderr();
}

INSTANTIATE_TEST_SUITE_P(Outputs, ProtoCWithoutItsOutput,
                         ::testing::Values(TLostOutput{"PipeWhoseReaderHasGone", nullptr},
                                           TLostOutput{"FullDisk", "/dev/full"}),
                         [](const ::testing::TestParamInfo<TLostOutput> &info) {
                           return std::string(info.param.Name);
                         });

// Closing the terminal of a program started from it (SIGHUP) ends it as
// SIGTERM does: the loop ends, the exit handler runs, status 0.
TEST_F(EndToEnd, ProtoCEndsCleanlyWhenItsTerminalCloses) {
  ASSERT_TRUE(Launch("proto_c", Expected("proto_c").Caption));
  ASSERT_TRUE(Xdo(kPointerAway));
  ASSERT_TRUE(WaitForScreen("the floor", FloorDrawn));
  Program().Signal(SIGHUP);
  EXPECT_EQ(Program().Wait(kEffectLimit), 0) << Program().Stderr();
}

// ------------------------------------------------------------ proto_c's menus

// The counter box's number, as drawn: compared whole between screens.
std::vector<uint32_t> Counter(const TScreen &screen) {
  std::vector<uint32_t> pixels;
  for (int y = 9; y < 43; ++y) {
    for (int x = 480; x < 544; ++x) pixels.push_back(screen.Pixel(x, y));
  }
  return pixels;
}

// How much bluer than red a rectangle is, on average: the buttons' glow is
// cyan, and nothing else on the menus is (grey, white, black).
double Blueness(const TScreen &screen, int x, int y, int w, int h) {
  double sum = 0;
  for (int row = y; row < y + h; ++row) {
    for (int column = x; column < x + w; ++column) {
      const uint32_t pixel = screen.Pixel(column, row);
      sum += static_cast<int>(pixel & 0xFF) - static_cast<int>(pixel >> 16);
    }
  }
  return sum / (w * h);
}

// The band just above a 256 x 128 button's visible part, where its glow
// shows while the pointer is over it, against the same band beside the
// button: lit only once the scene's tick runs, which is what input needs
// (a fade reads none).
TScreenCheck Lit(int centreY) {
  return [=](const TScreen &screen) {
    const int y = centreY - 25;
    return Blueness(screen, 440, y, 144, 4) > Blueness(screen, 330, y, 40, 4) + 20;
  };
}

// The main menu: the logo over the buttons, and no playfield under them.
bool MainMenuShown(const TScreen &screen) {
  return screen.Brightness(350, 140, 320, 70) > 30 && !FloorDrawn(screen) &&
         screen.Brightness(440, kNewGameY - 10, 144, 20) > 15 &&
         screen.Brightness(440, kExitY - 10, 144, 20) > 15;
}

// The author page: a grey box, x 272..752, y 256..536, over black.
bool AuthorPageShown(const TScreen &screen) {
  const double box = screen.Brightness(280, 270, 100, 40);
  return box > 100 && box < 180 && screen.Brightness(0, 600, 200, 100) < 5;
}

class ProtoCMenus : public TEndToEndTest {
 protected:
  // Moves the pointer onto a button, waits until its glow shows that the
  // scene reads input, and clicks it.
  ::testing::AssertionResult Press(const std::string &what, int centreY) {
    if (auto moved = Xdo("mousemove " + std::to_string(kButtonX) + " " + std::to_string(centreY));
        !moved) {
      return moved;
    }
    if (auto lit = WaitForScreen(what + " lit under the pointer",
                                 [&](const TScreen &screen) {
                                   if (!Lit(centreY)(screen)) return false;
                                   if (!FKeepAs.empty()) KeepForDocs(screen, FKeepAs);
                                   return true;
                                 });
        !lit) {
      return lit;
    }
    FKeepAs.clear();
    return Xdo("click 1");
  }

  // The name of the picture for the docs that the next Press keeps.
  std::string FKeepAs;
};

TEST_F(ProtoCMenus, EscapeOpensTheMenuWhoseButtonsActAndContinueKeepsTheLevel) {
  ASSERT_TRUE(Launch("proto_c", Expected("proto_c").Caption));
  ASSERT_TRUE(Xdo(kPointerAway));
  std::vector<uint32_t> six;
  ASSERT_TRUE(WaitForScreen("the level", [&six](const TScreen &screen) {
    six = Counter(screen);
    return FloorDrawn(screen);
  }));
  ASSERT_TRUE(Xdo("mousemove 200 480 click 1"));
  std::vector<uint32_t> seven;
  ASSERT_TRUE(WaitForScreen("a count other than the fresh level's", [&](const TScreen &screen) {
    seven = Counter(screen);
    if (seven == six) return false;
    KeepForDocs(screen, "proto_c.png");
    return true;
  }));
  // The laser follows the pointer: the game's tick runs, and reads keys.
  ASSERT_TRUE(Xdo(kPointerAway));
  ASSERT_TRUE(Xdo("key Escape"));
  ASSERT_TRUE(WaitForScreen("the main menu: logo and four buttons", MainMenuShown));

  FKeepAs = "proto_c_menu.png";
  ASSERT_TRUE(Press("\"Автор\"", kAuthorY));
  ASSERT_TRUE(WaitForScreen("the author page", AuthorPageShown));
  FKeepAs = "proto_c_author.png";
  ASSERT_TRUE(Press("its \"ОК\"", kAuthorOkY));
  ASSERT_TRUE(WaitForScreen("the main menu again", MainMenuShown));

  ASSERT_TRUE(Press("\"Продолжить\"", kContinueY));
  EXPECT_TRUE(WaitForScreen("the game with the count it had", [&seven](const TScreen &screen) {
    return FloorDrawn(screen) && Counter(screen) == seven;
  }));

  ASSERT_TRUE(Xdo(kPointerAway));
  // Escape is read by the game's tick only once the fade back has ended:
  // keep pressing until the menu shows.
  ASSERT_TRUE(WaitForScreen("the main menu once more", [this](const TScreen &screen) {
    if (MainMenuShown(screen)) return true;
    if (FloorDrawn(screen)) (void)Xdo("key Escape");
    return false;
  }));
  ASSERT_TRUE(Press("\"Выход\"", kExitY));
  EXPECT_EQ(Program().Wait(kEffectLimit), 0) << Program().Stderr();
}

// ---- proto_a in a resized window ----

struct TArea {
  int left, top, right, bottom;  // inclusive
};

// The pixels of a screenshot in an area that pass a test, and the box they
// fill.
struct TFound {
  int count = 0;
  int left = INT_MAX, top = INT_MAX, right = -1, bottom = -1;
};

std::ostream &operator<<(std::ostream &os, const TFound &f) {
  return os << f.count << " pixels in [" << f.left << ".." << f.right << "] x [" << f.top << ".."
            << f.bottom << "]";
}

// The floor's wood and the crate's planks: brown, red well above blue.
bool Wooden(uint32_t rgb) { return (rgb >> 16) > 80 && (rgb >> 16) > (rgb & 0xFF) + 40; }

TFound FindWood(const TScreen &screen, const TArea &area) {
  TFound found;
  for (int y = area.top; y <= area.bottom; ++y) {
    for (int x = area.left; x <= area.right; ++x) {
      if (!Wooden(screen.Pixel(x, y))) continue;
      ++found.count;
      found.left = std::min(found.left, x);
      found.right = std::max(found.right, x);
      found.top = std::min(found.top, y);
      found.bottom = std::max(found.bottom, y);
    }
  }
  return found;
}

// proto_a's canvas (1024 x 768) in its window resized to 1600 x 900 shows
// at 1200 x 900 from x = 200, every canvas length times 1.171875, between
// black bars; the window's centre (800, 450) shows canvas pixel (512, 384).
// A server of its own, whose screen holds the larger window.
TEST_F(EndToEnd, ProtoAResizedShowsItsPlayScreenScaledAndCentredAndDropsABoxWhereClicked) {
  TXServer wide;
  ASSERT_TRUE(wide.Start("1600x900x24"));
  UseServer(wide);
  ASSERT_TRUE(Launch("proto_a", Expected("proto_a").Caption));
  // With no window manager the window stays where it is put: at the top
  // left, screen and window coordinates are the same.
  ASSERT_TRUE(Xdo("windowmove --sync " + ProgramWindow().XdoId() + " 0 0"));

  TFound opening;
  ASSERT_TRUE(WaitForScreen("the floor at the opening size", [&](const TScreen &screen) {
    opening = FindWood(screen, {0, 470, 1023, 560});
    return opening.count > 5000;
  })) << opening;

  ASSERT_TRUE(Xdo("windowsize --sync " + ProgramWindow().XdoId() + " 1600 900"));
  const double scale = 1.171875;
  const TFound expected{0, static_cast<int>(200 + opening.left * scale),
                        static_cast<int>(opening.top * scale),
                        static_cast<int>(200 + (opening.right + 1) * scale) - 1,
                        static_cast<int>((opening.bottom + 1) * scale) - 1};
  TFound floor;
  double leftBar = -1, rightBar = -1;
  EXPECT_TRUE(WaitForScreen("the floor scaled and centred",
                            [&](const TScreen &screen) {
                              floor = FindWood(screen, {0, 540, 1599, 680});
                              leftBar = screen.Brightness(0, 0, 200, 900);
                              rightBar = screen.Brightness(1400, 0, 200, 900);
                              return std::abs(floor.left - expected.left) <= 3 &&
                                     std::abs(floor.right - expected.right) <= 3 &&
                                     std::abs(floor.top - expected.top) <= 3 &&
                                     std::abs(floor.bottom - expected.bottom) <= 3 &&
                                     leftBar == 0 && rightBar == 0;
                            }))
      << "floor at the opening size " << opening << ", expected scaled in [" << expected.left
      << ".." << expected.right << "] x [" << expected.top << ".." << expected.bottom << "], found "
      << floor << "; mean brightness of the bars " << leftBar << " and " << rightBar;

  // The crate drops centred 25 canvas pixels up and left of canvas
  // (512, 384): window x 741 .. 800 from y 391 down, falling onto the
  // seesaw's pivot just below. The game reads the click on its next tick:
  // the pointer stays until the crate is seen.
  const TArea dropArea{650, 330, 900, 460};
  ASSERT_TRUE(Xdo("mousemove 800 450"));
  ASSERT_TRUE(WaitForScreen("no wood where the crate will drop", [&](const TScreen &screen) {
    return FindWood(screen, dropArea).count < 50;
  }));
  ASSERT_TRUE(Xdo("click 1"));
  TFound crate;
  ASSERT_TRUE(WaitForScreen("a crate near the canvas's centre", [&](const TScreen &screen) {
    crate = FindWood(screen, dropArea);
    return crate.count > 800;
  })) << crate;
  EXPECT_NEAR((crate.left + crate.right) / 2.0, 770.5, 10) << crate;
  EXPECT_GE(crate.top, 386) << crate;
  EXPECT_LE(crate.top, 420) << crate;
  EXPECT_EQ(End(), 0) << Program().Stderr();
}

// ---- the player's own screen and folder ----

// Where a program's window is now (it may be placed again once it shows).
TXWindow CurrentWindow(const std::string &display, const TXWindow &window) {
  for (const TXWindow &now : VisibleWindows(display)) {
    if (now.Id == window.Id) return now;
  }
  return window;
}

std::string Size(const TXWindow &w) {
  return std::to_string(w.W) + " x " + std::to_string(w.H) + " at (" + std::to_string(w.X) + ", " +
         std::to_string(w.Y) + ")";
}

// On an 800 x 600 screen (no panels, no window manager: no frame) the
// window opens as large as fits, 800 x 600, and shows the whole canvas
// scaled by 800 / 1024: the frame rate and help lines at the top left, the
// counter box at the top, the floor; a click on the scaled picture drops a
// box where it was clicked.
TEST_F(EndToEnd, OnAScreenSmallerThanTheCanvasTheWholePictureShowsAndClicksLandWhereAimed) {
  TXServer small;
  ASSERT_TRUE(small.Start("800x600x24"));
  UseServer(small);
  ASSERT_TRUE(Launch("proto_a", Expected("proto_a").Caption));
  ASSERT_TRUE(Xdo("mousemove 700 550"));
  const double s = 800.0 / 1024;
  const auto at = [s](const TScreen &screen, int x, int y, int w, int h) {
    return screen.Brightness(int(x * s), int(y * s), int(w * s), int(h * s));
  };
  double help = 0, counter = 0, fps = 0;
  ASSERT_TRUE(WaitForScreen("the frame rate, the help lines, the counter box and the floor",
                            [&](const TScreen &screen) {
                              fps = at(screen, 10, 10, 60, 16);
                              help = at(screen, 10, 30, 400, 66);
                              counter = at(screen, 420, 8, 180, 14);
                              return fps > 15 && help > 12 && counter > 25 &&
                                     FindWood(screen, {0, 380, 799, 400}).count > 4000;
                            }))
      << "mean brightness of the frame rate " << fps << ", the help lines " << help
      << ", the counter box " << counter;
  const TXWindow window = CurrentWindow(small.Display(), ProgramWindow());
  EXPECT_EQ(Size(window), "800 x 600 at (0, 0)");

  // Canvas (200, 480) is window (156, 375); the crate drops centred at
  // canvas (175, 467), window x 117 .. 156, resting on the floor.
  const TArea dropArea{100, 330, 175, 382};
  ASSERT_TRUE(WaitForScreen("no wood where the crate will drop", [&](const TScreen &screen) {
    return FindWood(screen, dropArea).count < 50;
  }));
  ASSERT_TRUE(Xdo("mousemove 156 375 click 1"));
  TFound crate;
  ASSERT_TRUE(WaitForScreen("the crate where it was dropped", [&](const TScreen &screen) {
    crate = FindWood(screen, dropArea);
    return crate.count > 700;
  })) << crate;
  EXPECT_NEAR((crate.left + crate.right) / 2.0, 136.5, 6) << crate;
  EXPECT_EQ(End(), 0) << Program().Stderr();
}

// The desktop's scale (X11's Xft.dpi, which GNOME, KDE and Xfce set) times
// the canvas, within the screen: 2 at 192 DPI, 1.25 at 120; a scale of 0
// counts as 1, and one of 10 gives the largest window that fits.
TEST_F(EndToEnd, TheWindowOpensAtTheCanvasTimesTheDesktopsScaleWithinTheScreen) {
  TXServer large;
  ASSERT_TRUE(large.Start("2400x1800x24"));
  UseServer(large);
  struct TCase {
    const char *Resources;  // the root window's RESOURCE_MANAGER
    const char *Expected;
  };
  const TCase cases[] = {
      {"", "1024 x 768 at (688, 516)"},
      {"Xft.dpi:\t192\n", "2048 x 1536 at (176, 132)"},
      {"Xft.antialias:\t1\nXft.dpi:\t120\n", "1280 x 960 at (560, 420)"},
      {"Xft.dpi:\t0\n", "1024 x 768 at (688, 516)"},
      {"Xft.dpi:\t960\n", "2400 x 1800 at (0, 0)"},
  };
  int n = 0;
  for (const TCase &c : cases) {
    SCOPED_TRACE(std::string("RESOURCE_MANAGER \"") + c.Resources + "\"");
    const TShellRun set = Shell("DISPLAY=" + large.Display() +
                                " xprop -root -f RESOURCE_MANAGER 8s -set RESOURCE_MANAGER " +
                                "\"$(printf '" + c.Resources + "')\" 2>&1");
    ASSERT_EQ(set.Exit, 0) << set.Out;
    // A folder a run: the one before may not have let go of its files yet.
    ASSERT_TRUE(
        Start(Install("proto_b", true, std::to_string(++n)), FDir, Expected("proto_b").Caption));
    std::string size;
    EXPECT_TRUE(Eventually(
        [&] {
          return (size = Size(CurrentWindow(large.Display(), ProgramWindow()))) == c.Expected;
        },
        kEffectLimit))
        << size;
    EXPECT_EQ(End(), 0) << Program().Stderr();
  }
}

// A program finds its Data folder beside itself when started from another
// folder: build/bin/proto_a from the repository's root, and a copy in a
// folder named with Cyrillic, spaces and quotes started from the folder
// above it, as a shortcut or a desktop entry with another working folder
// would. Each shows its play screen and loads every file.
TEST_F(EndToEnd, StartedFromAnotherFolderAProgramFindsItsDataBesideItself) {
  struct TCase {
    const char *What;
    fs::path Executable;
    fs::path Folder;
  };
  const TCase cases[] = {
      {"build/bin/proto_a from the repository's root", fs::path(TARVO_BIN_DIR) / "proto_a",
       TARVO_SOURCE_DIR},
      {"a copy in a Cyrillic folder", Install("proto_a", true, "Игры \"Тарво\" 'один'"), FDir},
  };
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.What);
    ASSERT_FALSE(fs::exists(c.Folder / "Data")) << "the working folder must not have the data";
    ASSERT_TRUE(Start(c.Executable, c.Folder, Expected("proto_a").Caption));
    ASSERT_TRUE(Xdo(kPointerAway));
    EXPECT_TRUE(
        WaitForScreen("the floor, the help lines and the counter box", [](const TScreen &screen) {
          return FloorDrawn(screen) && screen.Brightness(10, 30, 400, 66) > 12 &&
                 screen.Brightness(420, 8, 180, 14) > 25;
        }));
    EXPECT_EQ(End(), 0);
    EXPECT_EQ(Program().Stderr(), "") << "a data file did not load";
  }
}

// With no Data folder in the working folder nor beside the program, each
// file the program loads is one line on standard error, and the program
// runs on (without pictures or text).
TEST_F(EndToEnd, WithoutItsDataFolderAProgramSaysSoOnceAFileAndRuns) {
  const fs::path executable = Install("proto_c", true, "nodata");
  fs::remove_all(executable.parent_path() / "Data");
  ASSERT_TRUE(Start(executable, FDir, Expected("proto_c").Caption));
  ASSERT_TRUE(WaitForScreen("a frame", [](const TScreen &) { return true; }));
  ASSERT_TRUE(Eventually([&] { return Program().Stderr().find("font_1.zfi") != std::string::npos; },
                         kEffectLimit));
  EXPECT_TRUE(Program().Running());
  EXPECT_EQ(End(), 0);
  std::istringstream lines(Program().Stderr());
  std::set<std::string> named;
  int count = 0;
  for (std::string line; std::getline(lines, line); ++count) {
    const size_t open = line.find("\"Data\\"), close = line.find('"', open + 1);
    ASSERT_NE(open, std::string::npos) << line;
    named.insert(line.substr(open + 1, close - open - 1));
  }
  EXPECT_EQ(named.size(), size_t(count)) << "one line a file:\n" << Program().Stderr();
  EXPECT_TRUE(named.count("Data\\font_1.zfi")) << Program().Stderr();
  EXPECT_TRUE(named.count("Data\\box.PNG")) << Program().Stderr();
}

// The window carries the game's icon, as the package's 64 pixel picture
// has it, in _NET_WM_ICON: width, height, then one ARGB value a pixel.
TEST_F(EndToEnd, TheWindowCarriesTheGamesIcon) {
  ASSERT_TRUE(Launch("proto_a", Expected("proto_a").Caption));
  const TShellRun read = Shell("DISPLAY=" + TXvfb::Display() + " xprop -id " +
                               ProgramWindow().XdoId() + " -f _NET_WM_ICON 32c _NET_WM_ICON");
  ASSERT_EQ(read.Exit, 0);
  const size_t equals = read.Out.find(" = ");
  ASSERT_NE(equals, std::string::npos) << read.Out;
  std::vector<uint32_t> values;
  std::istringstream numbers(read.Out.substr(equals + 3));
  for (std::string number; std::getline(numbers, number, ',');) {
    values.push_back(static_cast<uint32_t>(std::stoul(number)));
  }
  ASSERT_GE(values.size(), 2u) << read.Out.substr(0, 200);
  EXPECT_EQ(values[0], 64u);
  EXPECT_EQ(values[1], 64u);

  SDL_Surface *png = IMG_Load(TARVO_PACKAGE_ICON);
  ASSERT_NE(png, nullptr) << IMG_GetError();
  SDL_Surface *argb = SDL_ConvertSurfaceFormat(png, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(png);
  ASSERT_NE(argb, nullptr);
  std::vector<uint32_t> expected = {uint32_t(argb->w), uint32_t(argb->h)};
  for (int y = 0; y < argb->h; ++y) {
    const auto *row = reinterpret_cast<const uint32_t *>(
        static_cast<const uint8_t *>(argb->pixels) + y * argb->pitch);
    expected.insert(expected.end(), row, row + argb->w);
  }
  SDL_FreeSurface(argb);
  EXPECT_TRUE(values == expected) << "the window's icon differs from " << TARVO_PACKAGE_ICON;
  EXPECT_EQ(End(), 0);
}

}  // namespace
