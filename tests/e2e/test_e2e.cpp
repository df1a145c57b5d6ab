// End to end: the built programs, started as a player would start them,
// under a private Xvfb server, driven with xdotool and looked at through
// screenshots.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "tests/e2e/uEndToEnd.h"

namespace {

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

TEST_F(EndToEnd, CopiedProgramRunsDrawsAndEndsOnSigterm) {
  ASSERT_TRUE(Launch("proto_b", "Tarvo"));
  ASSERT_TRUE(Xdo(kPointerAway));
  EXPECT_TRUE(WaitForScreen("the floor, and black below it", [](const TScreen &screen) {
    return FloorDrawn(screen) && screen.Brightness(0, 600, 1024, 160) < 5;
  }));
  EXPECT_EQ(End(), 0) << Program().Stderr();
}

TEST_F(EndToEnd, ProtoADropsABoxWhereClickedAndMiddleClickClearsIt) {
  ASSERT_TRUE(Launch("proto_a", "Plinkwell"));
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
  ASSERT_TRUE(WaitForScreen("the crate where it was dropped",
                            [&](const TScreen &screen) { return box(screen) > 40; }));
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
  ASSERT_TRUE(Launch("proto_c", "Tarvo"));
  // From here on the beam bounces off the floor out to the right and never
  // reaches a rope (a unit test keeps that true), so a level built after
  // the first reset keeps all its 6 + 32 bodies.
  ASSERT_TRUE(Xdo(kPointerAway));
  ASSERT_TRUE(WaitForScreen("the floor", FloorDrawn));
  ASSERT_TRUE(Xdo("click 2"));
  ASSERT_TRUE(WaitForOutput("a first reset", [](const std::string &out) {
    return out.find("dbody 1\n") != std::string::npos;
  }));
  ASSERT_TRUE(Xdo("click 2"));
  const std::string fresh = ResetLines(38);
  ASSERT_TRUE(WaitForOutput("a second reset of 38 bodies", [&fresh](const std::string &out) {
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
  const size_t bodies = std::count(resets[0].begin(), resets[0].end(), '\n') / 3;
  EXPECT_GE(bodies, 6u);
  EXPECT_LE(bodies, 38u);
  EXPECT_EQ(resets[0], ResetLines(static_cast<int>(bodies)));
}

}  // namespace
