// The sky: clouds placed from the program's random generator, their drift,
// growth, fading and return at the left edge, and the shared growth phase.
#include <gtest/gtest.h>

#include <string>

#include "effects/uSky.h"
#include "shell/uRandom.h"
#include "tests/support/uProgramFixture.h"

namespace {

class Sky : public ::testing::Test {
 protected:
  // The phase is one per process; every test starts from its first value.
  void SetUp() override { Phase = 5.0f; }
};

// The process starts with the phase at 5 (read before any test runs:
// the phase is one per process, and the tests set it).
const float kPhaseAtStart = Phase;

TEST_F(Sky, PhaseStartsAtFive) { EXPECT_EQ(kPhaseAtStart, 5.0f); }

TEST_F(Sky, EveryCloudTakesItsFieldsFromTheGeneratorInOrder) {
  Randomize(77);
  const TSky sky(50, &Random);
  ASSERT_EQ(sky.FLast, 49);
  ASSERT_EQ(sky.FClouds.size(), 50u);
  Randomize(77);
  const uint32_t tints[] = {0xFFFFFF, 0xFFFFFF, 0xE4DED1};
  int tinted[3] = {0, 0, 0};
  for (size_t i = 0; i < sky.FClouds.size(); ++i) {
    SCOPED_TRACE("cloud " + std::to_string(i));
    const int32_t x = Random(1024), y = Random(256), frame = Random(8), width = Random(128),
                  height = Random(64), speedX = Random(10), speedY = Random(10), alpha = Random(75),
                  tint = Random(3);
    const TClouds &cloud = *sky.FClouds[i];
    EXPECT_EQ(cloud.FFrame, frame + 1);
    EXPECT_EQ(cloud.FWidth, width + 128);
    EXPECT_EQ(cloud.FHeight, height + 64);
    EXPECT_EQ(cloud.FX, static_cast<float>(x - (width + 128)));
    EXPECT_EQ(cloud.FY, static_cast<float>(y - (height + 64)));
    EXPECT_EQ(cloud.FSpeedX, static_cast<float>(0.25 + speedX * 0.005));
    EXPECT_EQ(cloud.FSpeedY, static_cast<float>(-0.02 - speedY * 0.001));
    EXPECT_EQ(cloud.FAlpha, alpha + 75);
    EXPECT_EQ(cloud.FColor, tints[tint]);
    ++tinted[tint];
  }
  for (int tint = 0; tint < 3; ++tint) EXPECT_GT(tinted[tint], 0) << "tint " << tint << " drawn";
}

TEST_F(Sky, EveryCloudStartsWithinItsRanges) {
  Randomize(5);
  const TSky sky(500, &Random);
  for (const auto &cloud : sky.FClouds) {
    EXPECT_GE(cloud->FX, -255);
    EXPECT_LE(cloud->FX, 895);
    EXPECT_GE(cloud->FY, -127);
    EXPECT_LE(cloud->FY, 191);
    EXPECT_GE(cloud->FSpeedX, 0.25f);
    EXPECT_LE(cloud->FSpeedX, 0.2951f);
    EXPECT_LE(cloud->FSpeedY, -0.02f);
    EXPECT_GE(cloud->FSpeedY, -0.0291f);
    EXPECT_GE(cloud->FFrame, 1);
    EXPECT_LE(cloud->FFrame, 8);
    EXPECT_GE(cloud->FAlpha, 75);
    EXPECT_LE(cloud->FAlpha, 149);
    EXPECT_TRUE(cloud->FColor == 0xFFFFFF || cloud->FColor == 0xE4DED1);
  }
}

TEST_F(Sky, PhaseStepGivesItsPointByTheRoundedPhaseAndWraps) {
  struct Case {
    float phase;
    int32_t dir;
    float result;
    float phaseAfter;
  };
  const Case cases[] = {
      {1.0f, +1, 0.017f, 1.2f},
      {2.0f, +1, static_cast<float>(0.017f + (0.07f - 0.017f) * 0.2), 2.2f},
      {3.2f, -1, static_cast<float>(0.017f + (0.07f - 0.017f) * 0.5), 3.0f},
      {3.8f, +1, static_cast<float>(0.017f + (0.07f - 0.017f) * 0.7), 4.0f},
      {5.0f, -1, 0.07f, 4.8f},
      {1.0f, -1, 0.017f, 5.0f},  // below 1: back to 5
      {5.0f, +1, 0.07f, 1.0f},   // beyond 5: back to 1
      {1.2f, -1, 0.017f, 1.0f},  // onto 1 itself: stays
      {4.8f, +1, 0.07f, 5.0f},   // onto 5 itself: stays
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.phase);
    Phase = c.phase;
    EXPECT_FLOAT_EQ(PhaseStep(c.dir, 0.017f, 0.07f), c.result);
    EXPECT_FLOAT_EQ(Phase, c.phaseAfter);
  }
}

TEST_F(Sky, PairsOfPhaseStepsSwingBetweenFiveAndFourPointEightGivingHi) {
  for (int i = 0; i < 1000; ++i) {
    ASSERT_EQ(PhaseStep(-1, 0.017f, 0.07f), 0.07f);
    ASSERT_EQ(PhaseStep(+1, 0.017f, 0.07f), 0.07f);
    ASSERT_EQ(Phase, 5.0f);
  }
}

TEST_F(Sky, CloudDriftsGrowsAndComesBackWithItsRightEdgeAtTheLeft) {
  Randomize(9);
  TClouds cloud(&Random);
  const float x = cloud.FX, y = cloud.FY, w = cloud.FWidth, h = cloud.FHeight;
  cloud.Update();
  EXPECT_EQ(cloud.FX, x + cloud.FSpeedX);
  EXPECT_EQ(cloud.FY, y + cloud.FSpeedY);
  EXPECT_EQ(cloud.FWidth, w + 0.07f);
  EXPECT_EQ(cloud.FHeight, h + 0.07f);

  cloud.FX = 1020 + cloud.FWidth;  // its left edge not yet 1024 past the right one
  cloud.Update();
  ASSERT_GT(cloud.FX, 1024);
  cloud.FX = 1030 + cloud.FWidth;
  Randomize(31);  // the draws of the return, replayed below
  cloud.Update();
  Randomize(31);
  const int32_t newY = Random(256), frame = Random(8), width = Random(128), height = Random(64),
                speedX = Random(10), speedY = Random(10), alpha = Random(75), tint = Random(3);
  EXPECT_EQ(cloud.FFrame, frame + 1);
  EXPECT_EQ(cloud.FWidth, width + 128);
  EXPECT_EQ(cloud.FHeight, height + 64);
  EXPECT_EQ(cloud.FX, static_cast<float>(-(width + 128))) << "its right edge at the left";
  EXPECT_EQ(cloud.FY, static_cast<float>(newY - (height + 64)));
  EXPECT_EQ(cloud.FSpeedX, static_cast<float>(0.25 + speedX * 0.005));
  EXPECT_EQ(cloud.FSpeedY, static_cast<float>(-0.02 - speedY * 0.001));
  EXPECT_EQ(cloud.FAlpha, alpha + 75);
  const uint32_t tints[] = {0xFFFFFF, 0xFFFFFF, 0xE4DED1};
  EXPECT_EQ(cloud.FColor, tints[tint]);
}

// Its left edge exactly 1024 past the right one is not yet beyond. (A
// width this large takes the step's growth of 0.07 as nothing, and with no
// drift the edge stays exactly there.)
TEST_F(Sky, CloudExactlyAScreenPastItsWidthStaysWhereItIs) {
  Randomize(9);
  TClouds cloud(&Random);
  cloud.FWidth = 16777216;
  cloud.FX = 16777216 + 1024;
  cloud.FSpeedX = 0;
  cloud.Update();
  EXPECT_EQ(cloud.FX, 16777216 + 1024);
  EXPECT_EQ(cloud.FWidth, 16777216);
}

TEST_F(Sky, OpacityFallsToJustBelowTenAndStays) {
  Randomize(11);
  TClouds cloud(&Random);
  cloud.FAlpha = 75;
  cloud.FX = -10000;  // far enough left not to come back within the test
  for (int step = 1; step <= 2599; ++step) cloud.Update();
  EXPECT_GT(cloud.FAlpha, 10);
  cloud.Update();
  EXPECT_LE(cloud.FAlpha, 10);
  EXPECT_GT(cloud.FAlpha, 9.98f);
  const float last = cloud.FAlpha;
  for (int step = 0; step < 1000; ++step) cloud.Update();
  EXPECT_EQ(cloud.FAlpha, last);
  cloud.FAlpha = 10;  // exactly 10 is not above 10
  cloud.Update();
  EXPECT_EQ(cloud.FAlpha, 10);
}

class SkyOfEachProgram : public TEachProgram {
 protected:
  void SetUp() override { Phase = 5.0f; }
};

TEST_P(SkyOfEachProgram, GameSceneHasFiftyCloudsFromTheProgramsGenerator) {
  ASSERT_TRUE(Start(/*seed=*/42));
  const TSky &sky = *Game().FSky;
  ASSERT_EQ(sky.FClouds.size(), 50u);
  Randomize(42);
  const TSky fresh(50, &Random);
  for (size_t i = 0; i < 50; ++i) {
    EXPECT_EQ(sky.FClouds[i]->FX, fresh.FClouds[i]->FX);
    EXPECT_EQ(sky.FClouds[i]->FAlpha, fresh.FClouds[i]->FAlpha);
  }
}

TEST_P(SkyOfEachProgram, OnlyProtoCAdvancesTheClouds) {
  ASSERT_TRUE(Start());
  std::vector<float> before;
  for (const auto &cloud : Game().FSky->FClouds) before.push_back(cloud->FX);
  engine.Tick(100);
  engine.Click(M_BMIDDLE);  // a new level does not reset the sky
  engine.Tick();
  for (size_t i = 0; i < before.size(); ++i) {
    if (GetParam() == &ProtoC) {
      EXPECT_GT(Game().FSky->FClouds[i]->FX, before[i] + 101 * 0.25f - 0.01f) << i;
    } else {
      EXPECT_EQ(Game().FSky->FClouds[i]->FX, before[i]) << i;
    }
  }
}

INSTANTIATE_FOR_EACH_PROGRAM(SkyOfEachProgram);

}  // namespace
