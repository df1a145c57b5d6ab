// What the play screen holds over its map: the win and lose pages with
// their slide and OK buttons, the particle object and the sky, and the
// order in which the game scene ticks and draws them.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>

#include "tests/support/uProgramFixture.h"

namespace {

using ::testing::Contains;
using ::testing::HasSubstr;
using ::testing::Not;

// The vertical slide offset after each Step from Show: 92 % of the last,
// truncated toward zero, with 3 pixels or less snapping to 0.
std::vector<int32_t> SlideSequence() {
  std::vector<int32_t> offsets = {-1000};
  while (offsets.back() != 0) {
    const long double last = offsets.back();
    offsets.push_back(std::fabs(last) <= 3 ? 0 : static_cast<int32_t>(std::trunc(last * 0.92L)));
  }
  return offsets;
}

class ResultPages : public TEachProgram {
 protected:
  // The page and its OK button's hit rectangle centre on screen at rest:
  // (kButtonX, kResultOkY).
  void ShowAndRest(TGamePage &page) {
    page.Show();
    engine.MoveMouse(900, 700);
    engine.Tick(58);
  }
};

TEST_P(ResultPages, StepOnAHiddenPageReturnsTrueAndChangesNothing) {
  ASSERT_TRUE(Start());
  for (TGamePage *page : {static_cast<TGamePage *>(Game().FWinPage.get()),
                          static_cast<TGamePage *>(Game().FLosePage.get())}) {
    page->FSlideY = -77;  // a hidden page keeps whatever offsets it had
    engine.ClearCalls();
    EXPECT_TRUE(page->Step());
    EXPECT_EQ(page->FSlideY, -77);
    EXPECT_EQ(page->FX, 0) << "never processed: the anchor is still (0, 0)";
    EXPECT_EQ(page->FY, 0);
    EXPECT_TRUE(engine.Calls().empty());
  }
}

TEST_P(ResultPages, ShownPageSlidesInFromAboveAndRestsAfter58Steps) {
  ASSERT_TRUE(Start());
  TWinPage &page = *Game().FWinPage;
  const std::vector<int32_t> expected = SlideSequence();
  ASSERT_EQ(expected.size(), 59u);
  // A few values as they are known to run.
  EXPECT_EQ(expected[1], -920);
  EXPECT_EQ(expected[19], -200);
  EXPECT_EQ(expected[20], -184);
  EXPECT_EQ(expected[28], -92);
  EXPECT_EQ(expected[57], -3);
  page.Show();
  EXPECT_TRUE(page.FShown);
  EXPECT_EQ(page.FY, 102 - 1000) << "Show processes the page at once";
  for (size_t step = 1; step < expected.size(); ++step) {
    ASSERT_FALSE(page.Step());
    ASSERT_EQ(page.FSlideY, expected[step]) << "step " << step;
    ASSERT_EQ(page.FY, 102 + expected[step]);
    ASSERT_EQ(page.FSlideX, 0);
  }
  EXPECT_EQ(page.FX, 512);
  page.Step();
  EXPECT_EQ(page.FY, 102) << "stays at rest";
}

TEST_P(ResultPages, EachPageAtRestDrawsBoxButtonAndTextInPlace) {
  ASSERT_TRUE(Start());
  struct Case {
    TGamePage *page;
    uint32_t color;
    std::string text;
    uint32_t textColor;
  };
  const Case cases[] = {
      {Game().FWinPage.get(), 0xFFCCCC, "\xC2\xFB \xE2\xFB\xE8\xE3\xF0\xE0\xEB\xE8", 0x000000},
      {Game().FLosePage.get(), 0x303030, "\xC2\xFB \xEF\xF0\xEE\xE8\xE3\xF0\xE0\xEB\xE8", 0xFFFFFF},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.text);
    Game().Reset();
    ShowAndRest(*c.page);
    engine.ClearCalls();
    c.page->Draw();
    EXPECT_CALLS(engine.Draws(),
                 {
                     Call("pr2d_Rect", 240, 86, 544, 544, Hex{c.color}, 128, Hex{0x10000}),
                     Call("pr2d_Rect", 256, 102, 512, 512, Hex{c.color}, 160, Hex{0x10000}),
                     "ssprite2d_Draw(PBT1, 448, 518, 128, 64, 0, 255, 0x100000)",
                     "ssprite2d_Draw(PBT1_g, 448, 518, 128, 64, 0, 0, 0x100000)",
                     R"(text_DrawEx(font_1, 512, 550, 1, 0, "OK", 252, 0xFFFFFF, 0x22))",
                     Call("text_DrawEx", "font_1", 512, 358, 1, 1, Text{c.text}, 250,
                          Hex{c.textColor}, Hex{2}),
                 });
  }
}

TEST_P(ResultPages, PageShownAgainAtRestJumpsBackAndSlidesAgain) {
  ASSERT_TRUE(Start());
  TWinPage &page = *Game().FWinPage;
  ShowAndRest(page);
  ASSERT_EQ(page.FY, 102);
  page.Show();
  EXPECT_EQ(page.FSlideY, -1000);
  EXPECT_EQ(page.FY, -898);
  engine.Tick();
  EXPECT_EQ(page.FSlideY, -920);
}

TEST_P(ResultPages, ClickOnOkDuringTheSlideCountsWhereTheButtonIsAtThatTick) {
  const std::vector<int32_t> slide = SlideSequence();
  // At tick 21 of the slide the button's centre is at y 102 + 448 +
  // slide[21] = 381; y 405 is inside its hit rectangle then, but below it
  // at tick 20 (centre 366).
  ASSERT_EQ(102 + 448 + slide[21], 381);
  ASSERT_TRUE(Start());
  TWinPage &page = *Game().FWinPage;
  page.Show();
  engine.MoveMouse(900, 700);
  engine.Tick(19);
  engine.ClickAt(512, 405, M_BLEFT);
  engine.Tick();  // the 20th step: the button is still above the pointer
  EXPECT_TRUE(page.FShown);
  engine.ClickAt(512, 405, M_BLEFT);
  engine.Tick();
  EXPECT_FALSE(page.FShown);
}

TEST_P(ResultPages, OkHidesThePageAndRebuildsTheLevelInTheSameTick) {
  ASSERT_TRUE(Start());
  const size_t base = Expect().LevelBodies;
  const int32 freshBodies = World().FPhysics->GetBodyCount();
  const int32 freshJoints = World().FPhysics->GetJointCount();
  struct Case {
    const char *name;
    TGamePage *page;
  };
  const Case cases[] = {{"lose", Game().FLosePage.get()}, {"win", Game().FWinPage.get()}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // Each page's OK finds a world that is not a fresh level: only its own
    // rebuild can bring the count back.
    World().AddBox(true, 700, 100, 50, 50, 0);
    ASSERT_EQ(BodyCount(), base + 1);
    ShowAndRest(*c.page);
    engine.ClickAt(kButtonX, kResultOkY, M_BLEFT);
    engine.Tick();
    EXPECT_FALSE(c.page->FShown);
    EXPECT_EQ(BodyCount(), base) << "a fresh level, and the click dropped nothing on it";
    EXPECT_EQ(World().FPhysics->GetBodyCount(), freshBodies) << "one level, not a second copy";
    EXPECT_EQ(World().FPhysics->GetJointCount(), freshJoints);
    EXPECT_FALSE(App->FInTransition) << "no fade";
    engine.ClearCalls();
    engine.Draw();
    EXPECT_THAT(engine.Draws(), Not(Contains(HasSubstr("PBT1"))));
  }
}

TEST_P(ResultPages, ShownPageTakesThePlayfieldsClicksWhileTheWorldGoesOn) {
  ASSERT_TRUE(Start());
  const size_t base = Expect().LevelBodies;
  engine.MoveMouse(1000, 700);
  World().AddBox(true, 700, 100, 50, 50, 0);
  b2Body *box = World().FBodies.back();
  Game().FWinPage->Show();
  const float y = box->GetPosition().y;
  for (uint8_t button : {M_BLEFT, M_BRIGHT, M_BMIDDLE}) {
    engine.ClickAt(200, 300, button);
    engine.Tick();
  }
  EXPECT_EQ(BodyCount(), base + 1) << "no body added, no level rebuilt";
  EXPECT_GT(box->GetPosition().y, y) << "the world is advanced under the page";
  engine.ClearCalls();
  engine.Draw();
  EXPECT_THAT(engine.Draws(), Contains(HasSubstr("box, ")));
}

TEST_P(ResultPages, AfterResetNeitherPageIsDrawnAndTheFirstTickTakesClicks) {
  ASSERT_TRUE(Start());
  Game().FWinPage->Show();
  Game().FLosePage->Show();
  Game().Reset();
  EXPECT_FALSE(Game().FWinPage->FShown);
  EXPECT_FALSE(Game().FLosePage->FShown);
  engine.Draw();
  EXPECT_THAT(engine.Draws(), Not(Contains(HasSubstr("PBT1"))));
  engine.ClickAt(300, 200, M_BLEFT);
  engine.Tick();
  EXPECT_EQ(BodyCount(), Expect().LevelBodies + 1);
}

TEST_P(ResultPages, WonFlagShowsTheWinPage) {
  ASSERT_TRUE(Start());
  Game().FMap->FWon = true;
  engine.ClickAt(300, 200, M_BLEFT);
  engine.Tick();
  EXPECT_TRUE(Game().FWinPage->FShown);
  EXPECT_EQ(Game().FWinPage->FSlideY, -1000);
  EXPECT_EQ(BodyCount(), Expect().LevelBodies + 1) << "the tick that shows it still takes clicks";
}

// Run sanitized, this is where a page that outlived its game, or a button
// freed twice, would show.
TEST_P(ResultPages, ShownPagesGoWithTheGameSceneAtExit) {
  ASSERT_TRUE(Start());
  Game().FWinPage->Show();
  Game().FLosePage->Show();
  engine.Tick(10);
  engine.Exit();
  EXPECT_EQ(App->FGame, nullptr);
}

INSTANTIATE_FOR_EACH_PROGRAM(ResultPages);

// ------------------------------------------------------------ order

class SceneOrder : public TEachProgram {};

TEST_P(SceneOrder, DrawsTheMapThenTheLoseAndWinPagesThenTheCounter) {
  ASSERT_TRUE(Start());
  Game().FWinPage->Show();
  Game().FLosePage->Show();
  engine.Draw();
  const TCalls draws = engine.Draws();
  const auto at = [&draws](const std::string &text) {
    return std::find_if(
               draws.begin(), draws.end(),
               [&text](const std::string &call) { return call.find(text) != std::string::npos; }) -
           draws.begin();
  };
  const auto mapEnd = at("batch2d_End");
  const auto lose = at("0x303030, 128");
  const auto win = at("0xFFCCCC, 128");
  const auto counter = at("0x353535");
  EXPECT_LT(mapEnd, lose);
  EXPECT_EQ(lose + 6, win) << "the lose page's six draws, then the win page";
  EXPECT_EQ(win + 6, counter);
}

TEST_P(SceneOrder, TickReadsInputAfterTheWorldAndSkipsItUnderAShownPage) {
  ASSERT_TRUE(Start());
  const bool protoC = GetParam() == &ProtoC;
  engine.MoveMouse(900, 700);
  engine.ClearCalls();
  engine.Tick();
  TCalls expected = {"mouse_X()", "mouse_Y()", "mouse_Click(0)", "mouse_Click(2)",
                     "mouse_Click(1)"};
  if (protoC) expected.push_back("key_Press(1)");
  expected.insert(expected.end(), {"key_ClearState()", "mouse_ClearState()"});
  EXPECT_CALLS(engine.Calls(), expected);

  Game().FLosePage->Show();
  engine.ClearCalls();
  engine.Tick();
  // The laser's pointer, then the lose page's: the win page is hidden.
  expected = {"mouse_X()", "mouse_Y()", "mouse_X()", "mouse_Y()"};
  if (protoC) expected.push_back("key_Press(1)");
  expected.insert(expected.end(), {"key_ClearState()", "mouse_ClearState()"});
  EXPECT_CALLS(engine.Calls(), expected);

  Game().FWinPage->Show();
  engine.ClearCalls();
  engine.Tick();
  // The win page's step ends the input before the lose page is stepped.
  EXPECT_CALLS(engine.Calls(), expected);
  const int32_t loseSlide = Game().FLosePage->FSlideY;
  engine.Tick();
  EXPECT_EQ(Game().FLosePage->FSlideY, loseSlide) << "not stepped under the shown win page";
}

INSTANTIATE_FOR_EACH_PROGRAM(SceneOrder);

class ProtoCOverlays : public TProgramTest {};

TEST_F(ProtoCOverlays, EscapeAndTheSkyGoOnUnderAShownPage) {
  ASSERT_TRUE(Start(ProtoC));
  Game().FLosePage->Show();
  const float x = Game().FSky->FClouds[0]->FX;
  engine.Press(K_ESCAPE);
  engine.Tick();
  EXPECT_NE(Game().FSky->FClouds[0]->FX, x);
  EXPECT_TRUE(App->FInTransition);
  EXPECT_EQ(App->FNextScene, App->FMainMenu.get());
}

}  // namespace
