// The play screen through the whole program: level, clicks and what they
// add, the world under them, and a soak of random input, for each of the
// three programs.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "tests/support/uHeap.h"
#include "tests/support/uProgramFixture.h"

namespace {

using ::testing::Contains;

using PlayScreen = TEachProgram;

TEST_P(PlayScreen, FreshLevelHoldsTheProgramsBodies) {
  ASSERT_TRUE(Start());
  EXPECT_EQ(BodyCount(), Expect().LevelBodies);
}

TEST_P(PlayScreen, EachClickAddsOneBodyAndMiddleClickBuildsTheLevelAnew) {
  ASSERT_TRUE(Start());
  const size_t base = BodyCount();
  engine.ClickAt(300, 200, M_BLEFT);
  engine.Tick();
  engine.ClickAt(600, 200, M_BRIGHT);
  engine.Tick();
  EXPECT_EQ(BodyCount(), base + 2);
  engine.ClickAt(100, 100, M_BMIDDLE);
  engine.Tick();
  EXPECT_EQ(BodyCount(), base);
}

TEST_P(PlayScreen, NewGameReplacesTheLevelInsteadOfAddingASecondCopy) {
  ASSERT_TRUE(Start());
  const int32 bodies = World().FPhysics->GetBodyCount();
  const int32 joints = World().FPhysics->GetJointCount();
  engine.ClickAt(300, 200, M_BLEFT);
  engine.Tick(3);
  Game().Start(0);  // what a new game from the menu does at the fade's midpoint
  EXPECT_EQ(BodyCount(), Expect().LevelBodies);
  EXPECT_EQ(World().FPhysics->GetBodyCount(), bodies);
  EXPECT_EQ(World().FPhysics->GetJointCount(), joints);
}

TEST_P(PlayScreen, NewBoxAndBallAreDrawnWhereThePointerWas) {
  ASSERT_TRUE(Start());
  engine.MoveMouse(300, 200);
  engine.Click(M_BLEFT);
  engine.Click(M_BRIGHT);
  engine.Tick();
  EXPECT_EQ(BodyCount(), Expect().LevelBodies + 2);
  engine.ClearCalls();
  engine.Draw();
  const TCalls sprites = engine.CallsTo("ssprite2d_Draw");
  ASSERT_GE(sprites.size(), 2u);
  // Newest first: the ball (right click) was added after the box.
  EXPECT_EQ(sprites[0], "ssprite2d_Draw(PBT_g, 250, 150, 100, 100, 1, 255, 0x100000)");
  EXPECT_EQ(sprites[1], "ssprite2d_Draw(box, 250, 150, 50, 50, 0, 255, 0x100000)");
}

TEST_P(PlayScreen, MiddleClickInTheSameTickClearsWhatTheOtherButtonsAdded) {
  ASSERT_TRUE(Start());
  engine.MoveMouse(300, 200);
  engine.Click(M_BLEFT);
  engine.Click(M_BRIGHT);
  engine.Click(M_BMIDDLE);
  engine.Tick();
  EXPECT_EQ(BodyCount(), Expect().LevelBodies);
  EXPECT_THAT(engine.CallsTo("mouse_Click"),
              Contains("mouse_Click(0)").Times(2))  // the game's test, then the map's
      << "left, right and middle are tested one by one";
}

TEST_P(PlayScreen, PivotIsDrawnTurnedByItsTwentyFiveDegrees) {
  ASSERT_TRUE(Start());
  engine.Draw();
  // 25 degrees to radians by 0.017453292 and back by 57.29578049, each
  // result a single: a hair under 25 (pi / 180 would give 25 exactly).
  EXPECT_THAT(engine.Draws(),
              Contains("ssprite2d_Draw(PBT_g, 480, 380, 40, 40, 24.9999981, 255, 0x100000)"));
}

TEST_P(PlayScreen, LaserReadsThePointerBeforeTheClickDropsABody) {
  ASSERT_TRUE(Start());
  engine.ClickAt(520, 330, M_BLEFT);  // the box will cover the beam's way
  engine.Tick();
  ASSERT_EQ(World().FLaserPath.size(), 1u);
  EXPECT_DOUBLE_EQ(World().FLaserPath[0].y, 330) << "the new box was not in this tick's beam";
  engine.Tick();
  EXPECT_NEAR(World().FLaserPath[0].y, 280, 1) << "the next tick's beam meets the box's top";
}

TEST_P(PlayScreen, FallingBodiesMoveAtMostTwoPixelsPerStep) {
  ASSERT_TRUE(Start());
  World().AddBox(true, 950, -3000, 50, 50, 0);  // beyond the floor's end: falls for ever
  World().AddBall(true, 50, -3000, 25, 0);
  b2Body *box = World().FBodies[World().FBodies.size() - 2];
  b2Body *ball = World().FBodies.back();
  float lastBox = box->GetPosition().y;
  float lastBall = ball->GetPosition().y;
  float fastest = 0;
  for (int tick = 0; tick < 2000; ++tick) {
    engine.Tick();
    fastest = std::max({fastest, box->GetPosition().y - lastBox, ball->GetPosition().y - lastBall});
    lastBox = box->GetPosition().y;
    lastBall = ball->GetPosition().y;
  }
  EXPECT_GT(fastest, 3.9f) << "the bodies reached the speed limit";
  EXPECT_LE(fastest, 4.0f + 1e-3f) << "two steps of at most 2 pixels each per tick";
  EXPECT_EQ(BodyCount(), Expect().LevelBodies + 2) << "fallen bodies still count";
}

// 20,000 ticks of random input, with a frame every fourth tick, in
// stretches of 1,000 ticks of two kinds. Building up: the player drops
// boxes and balls, up to 300 in the world, and never clears the level.
// Roaming: the pointer mostly lands on what can be clicked (the menus'
// buttons, the back buttons, the result pages' OK), any button may be
// clicked, the keys include Escape and Enter, and now and then a result
// page is shown. proto_c's Escape opens its menus; its "Выход" ends the
// program, and the soak starts it again.
//
// Memory is sampled right after a reset at each quarter, so the bodies the
// player added are gone and what is left is what the program keeps: the
// high-water marks of Box2D's block allocator, of vectors and of the
// captured console, which rise while the body count reaches new maxima
// (mostly early: every build-up stops at the same count) and never come
// back down. A steady leak instead grows every quarter alike, so the second
// half grows twice what the second quarter did; legitimate growth does not.
// The slack is four times below what a leak of 200 bytes a frame adds in a
// quarter (1,250 frames, 250 KB).
TEST_P(PlayScreen, SoakOfRandomInputKeepsRunningWithFlatMemory) {
  const TVariant &program = *GetParam();
  uint32_t seed = 2024;
  ASSERT_TRUE(Start(seed));
  engine.SetRecording(false);
  std::mt19937 rng(7);
  const auto chance = [&rng](int perMille) { return static_cast<int>(rng() % 1000) < perMille; };
  const uint8_t keys[] = {K_ESCAPE, K_ENTER, 0x39, 0x1E, 0x10};
  // Main menu, author page's "ОК", how-to's "Меню", name entry's "ОК",
  // result pages' "OK".
  const int32_t buttonYs[] = {kNewGameY,  kContinueY,  kAuthorY, kExitY,
                              kAuthorOkY, kHowToMenuY, kNameOkY, kResultOkY};
  // Back in the game, whatever the last stretch left: a program that asked
  // to end starts again, a fade runs out, the game scene is shown.
  const auto settle = [&] {
    if (engine.ExitRequested()) {
      Stop();
      ASSERT_TRUE(Start(++seed));
      engine.SetRecording(false);
    }
    // No input reaches a fade: the one running ends within its 104 ticks,
    // and one that does not fails here instead of hanging the run.
    for (int fadeTicks = 0; App->FInTransition; ++fadeTicks) {
      ASSERT_LT(fadeTicks, 2 * kFadeTicks) << "a fade that does not end";
      engine.Tick();
    }
    App->FGame->Activate();
  };
  constexpr int kTicks = 20000;
  constexpr int kQuarter = kTicks / 4;
  constexpr int kStretch = 1000;
  constexpr size_t kMostBodies = 300;
  std::vector<size_t> heap;  // at 1/4, 1/2, 3/4 and the end
  size_t mostBodies = 0;
  int pagesShown = 0, menuTicks = 0, restarts = 0;
  for (int tick = 1; tick <= kTicks; ++tick) {
    const bool buildingUp = (tick - 1) / kStretch % 2 == 0;
    if ((tick - 1) % kStretch == 0) {
      ASSERT_NO_FATAL_FAILURE(settle());
    }
    if (buildingUp) {
      if (BodyCount() < kMostBodies && chance(400)) {
        engine.ClickAt(150 + static_cast<int32_t>(rng() % 700),
                       50 + static_cast<int32_t>(rng() % 350), chance(500) ? M_BLEFT : M_BRIGHT);
      }
    } else {
      if (chance(200)) {
        engine.MoveMouse(kButtonX - 10 + static_cast<int32_t>(rng() % 20), buttonYs[rng() % 8]);
      } else if (chance(100)) {
        engine.MoveMouse(static_cast<int32_t>(rng() % 1100) - 40,
                         static_cast<int32_t>(rng() % 850) - 40);
      }
      if (chance(80)) engine.Click(static_cast<uint8_t>(rng() % 3));
      if (chance(30)) engine.Press(keys[rng() % 5]);
      if (chance(3)) Game().FMap->FWon = true;
      if (chance(2)) Game().FLosePage->Show();
    }
    const bool shown = Game().FWinPage->FShown || Game().FLosePage->FShown;
    engine.Tick();
    if (engine.ExitRequested()) {  // "Выход": the loop ends, no frame follows
      ++restarts;
      ASSERT_NO_FATAL_FAILURE(settle());
    } else {
      Game().FMap->FWon = false;  // one tick's win: the page shows once
      if (!shown && (Game().FWinPage->FShown || Game().FLosePage->FShown)) ++pagesShown;
      if (App->FScene != App->FGame.get()) ++menuTicks;
      if (tick % 4 == 0) engine.Draw();
      if (tick % 7 == 0) engine.Update(15);
    }
    TakeConsole();  // proto_c's reset lines would pile up in the capture
    mostBodies = std::max(mostBodies, BodyCount());
    if (tick % kQuarter == 0) {
      ASSERT_NO_FATAL_FAILURE(settle());
      Game().Reset();
      ASSERT_EQ(BodyCount(), Expect().LevelBodies) << "tick " << tick;
      heap.push_back(HeapInUse());
    }
  }
  ASSERT_EQ(heap.size(), 4u);
  const auto growth = [&heap](size_t from, size_t to) {
    return static_cast<long long>(heap[to]) - static_cast<long long>(heap[from]);
  };
  constexpr long long kSlack = 64 * 1024;
  EXPECT_LE(growth(1, 3), growth(0, 1) + kSlack)
      << "bytes in use at each quarter: " << heap[0] << ", " << heap[1] << ", " << heap[2] << ", "
      << heap[3];
  // The soak reached what it is for.
  EXPECT_GE(mostBodies, kMostBodies);
  EXPECT_GT(pagesShown, 0);
  if (&program == &ProtoC) {
    EXPECT_GT(menuTicks, 0);
    EXPECT_GT(restarts, 0);
  } else {
    EXPECT_EQ(menuTicks, 0);
  }
}

INSTANTIATE_FOR_EACH_PROGRAM(PlayScreen);

}  // namespace
