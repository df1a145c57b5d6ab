// The program shell: start-up order, handlers, the seeding of the random
// generator, the timer's clearing of input, and the game scene's end at
// the engine's exit event.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <vector>

#include "engine/uPlatform.h"
#include "shell/uRandom.h"
#include "tests/support/uProgramFixture.h"

namespace {

TEST_P(TEachProgram, StartsUpInOrderWithItsCaption) {
  ASSERT_EQ(RunProgram(*GetParam(), &TTestEngine::Bind), 0);
  EXPECT_CALLS(engine.Calls(), {
                                   "zgl_Reg(3, handler)",
                                   "zgl_Reg(4, handler)",
                                   "zgl_Reg(6, handler)",
                                   "zgl_Reg(5, handler)",
                                   "timer_Add(handler, 15)",
                                   "scr_SetOptions(1024, 768, 0, false, true)",
                                   "wnd_ShowCursor(true)",
                                   Call("wnd_SetCaption", Text{Expect().Caption}),
                                   "zgl_Init(0, 0)",
                               });
  EXPECT_NE(App, nullptr);
  EXPECT_EQ(App->FScene, nullptr) << "no scene exists before the engine's load event";
}

TEST(Captions, AreThePrograms) {
  for (const TVariant *program : {&ProtoA, &ProtoB, &ProtoC}) {
    EXPECT_STREQ(program->Caption, Expected(program->Name).Caption) << program->Name;
  }
}

TEST_P(TEachProgram, LoadMakesTheFreshGameCurrentWithoutAFade) {
  ASSERT_TRUE(Start());
  EXPECT_EQ(App->FScene, App->FGame.get());
  EXPECT_FALSE(App->FInTransition);
  engine.Draw();
  const TCalls draws = engine.Draws();
  ASSERT_FALSE(draws.empty());
  EXPECT_EQ(draws.front(), "batch2d_Begin()") << "the first frame is the game, not a fade";
  EXPECT_THAT(draws, ::testing::Not(
                         ::testing::Contains("pr2d_Rect(0, 0, 1024, 768, 0xFFFFFF, 0, 0x10000)")));
}

TEST_P(TEachProgram, TimerClearsKeysAndClicksAfterTheTick) {
  ASSERT_TRUE(Start());
  engine.ClickAt(300, 200, M_BLEFT);
  engine.Press(K_ESCAPE);
  engine.Tick();
  const TCalls calls = engine.Calls();
  ASSERT_GE(calls.size(), 2u);
  EXPECT_EQ(calls[calls.size() - 2], "key_ClearState()");
  EXPECT_EQ(calls.back(), "mouse_ClearState()");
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
  App->FMainMenu->Activate();
  App->ChangeSceneParam(App->FGame.get(), 0);
  engine.Tick(10);  // fading out of the menu, the game still to come
  ASSERT_EQ(App->FNextScene, App->FGame.get());
  engine.Exit();
  EXPECT_EQ(App->FGame, nullptr);
  EXPECT_EQ(App->FNextScene, nullptr);
  EXPECT_EQ(App->FScene, App->FMainMenu.get()) << "the scene that stays is left alone";
}

INSTANTIATE_FOR_EACH_PROGRAM(TEachProgram);

// The program seeds its generator once, as it starts, with the system's
// millisecond count, so that every run differs. The platform's clock read
// just before and just after the start says which seeds the program may
// have used; the generator's next draws tell which one it did. (The
// fixture's Start seeds it again, to replay a run: not here.)
TEST(Seeding, ProgramSeedsItsGeneratorWithTheClocksMillisecondsAtItsStart) {
  for (const TVariant *program : {&ProtoA, &ProtoB, &ProtoC}) {
    SCOPED_TRACE(program->Name);
    TTestEngine::Install();
    const uint32_t before = Platform::TickCountMs();
    ASSERT_EQ(RunProgram(*program, &TTestEngine::Bind), 0);
    const uint32_t after = Platform::TickCountMs();
    const auto draws = [] {
      std::vector<int32_t> drawn;
      for (int i = 0; i < 8; ++i) drawn.push_back(Random(1 << 30));
      return drawn;
    };
    const std::vector<int32_t> drawn = draws();
    std::vector<uint32_t> seeds;
    for (uint32_t clock = before;; ++clock) {
      Randomize(clock);
      if (draws() == drawn) seeds.push_back(clock);
      if (clock == after) break;
    }
    EXPECT_EQ(seeds.size(), 1u) << "the clock read " << before << " before the start and " << after
                                << " after it";
    App.reset();
  }
}

// The seed's clock counts milliseconds: over a stretch that the test's own
// steady clock measures, it moves on as much, give or take the coarsest
// tick a system has (Windows' count moves in steps of about 16 ms).
TEST(Seeding, ClockCountsMilliseconds) {
  using namespace std::chrono;
  const auto start = steady_clock::now();
  const uint32_t first = Platform::TickCountMs();
  while (steady_clock::now() - start < milliseconds(200)) {
  }
  const uint32_t last = Platform::TickCountMs();
  const auto elapsed = duration_cast<milliseconds>(steady_clock::now() - start).count();
  EXPECT_NEAR(static_cast<double>(last - first), static_cast<double>(elapsed), 20);
}

}  // namespace
