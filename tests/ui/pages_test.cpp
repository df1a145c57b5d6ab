// Pages and page buttons on their own: geometry, hit testing, glow, clicks
// and drawing, with the resources of a program loaded on the test engine.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/uZenGL.h"
#include "resources/uResources.h"
#include "programs/uPrograms.h"
#include "tests/support/uTestEngine.h"
#include "ui/uPage.h"

namespace {

// A button that logs its clicks under its name.
class TLogButton : public TPageButton {
 public:
  TLogButton(std::string name, std::vector<std::string> &log, int32_t x, int32_t y,
             bool enabled = true)
      : TPageButton(x, y, 256, 128, 184, 40, name, enabled), FName(std::move(name)), FLog(log) {}
  void OnClick() override { FLog.push_back(FName); }
  std::string FName;
  std::vector<std::string> &FLog;
};

class Pages : public ::testing::Test {
 protected:
  void SetUp() override { LoadResources(ProtoC.Resources); }

  // A page anchored at (512, 64) with one button at (0, 256) on it: on
  // screen, sprite x 384..640, y 256..384, hit rectangle x 420..604, y
  // 300..340 (edges excluded), as the main menu's first button.
  TLogButton *AddLogButton(TPage &page, const std::string &name, int32_t y = 256,
                           bool enabled = true) {
    return page.AddButton(std::make_unique<TLogButton>(name, log, 0, y, enabled));
  }

  // Places the pointer, clicks the left button if asked, and processes the
  // page once, as a tick would; the click is forgotten after the tick.
  void Tick(TPage &page, int32_t x, int32_t y, bool click = false) {
    engine.MoveMouse(x, y);
    if (click) engine.Click(M_BLEFT);
    page.Process();
    mouse_ClearState();
  }

  TTestEngine &engine = TTestEngine::Install();
  std::vector<std::string> log;
};

TEST_F(Pages, AnchorIsTheOffsetFromTheReferencePoint) {
  TPage free(30, 40, nullptr);
  EXPECT_EQ(free.FX, 30);
  EXPECT_EQ(free.FY, 40);
  EXPECT_EQ(free.FRefX, &ZeroOrigin);

  tSceneMng mng;
  tScene scene(&mng);
  TPage owned(30, 40, &scene);
  scene.FX = 100;
  scene.FY = -5;
  EXPECT_EQ(owned.FX, 30) << "Draw uses the anchor of the last Process";
  owned.Process();
  EXPECT_EQ(owned.FX, 130);
  EXPECT_EQ(owned.FY, 35);
}

TEST_F(Pages, BoxedPageHangsItsBoxFromTheAnchorInsideAHalo) {
  TPage page(512, 100, 512, 300, 0x123456, nullptr);
  page.Draw();
  EXPECT_CALLS(engine.Draws(), {
                                   "pr2d_Rect(240, 84, 544, 332, 0x123456, 128, 0x10000)",
                                   "pr2d_Rect(256, 100, 512, 300, 0x123456, 160, 0x10000)",
                               });
}

TEST_F(Pages, PageWithoutBoxDrawsOnlyItsEnabledButtonsInOrder) {
  TPage page(512, 64, nullptr);
  AddLogButton(page, "one");
  AddLogButton(page, "hidden", 316, false);
  TLogButton *two = AddLogButton(page, "two", 376);
  two->FGlow = 70;
  page.Draw();
  EXPECT_CALLS(engine.Draws(),
               {
                   "ssprite2d_Draw(PBT1, 384, 256, 256, 128, 0, 255, 0x100000)",
                   "ssprite2d_Draw(PBT1_g, 384, 256, 256, 128, 0, 0, 0x100000)",
                   R"(text_DrawEx(font_1, 512, 320, 1, 0, "one", 252, 0xFFFFFF, 0x22))",
                   "ssprite2d_Draw(PBT1, 384, 376, 256, 128, 0, 255, 0x100000)",
                   "ssprite2d_Draw(PBT1_g, 384, 376, 256, 128, 0, 70, 0x100000)",
                   R"(text_DrawEx(font_1, 512, 440, 1, 0, "two", 252, 0xFFFFFF, 0x22))",
               });
}

TEST_F(Pages, HitRectangleExcludesItsEdges) {
  struct Case {
    int32_t x, y;
    bool inside;
  };
  const Case cases[] =
      {
          {420, 320, false}, {421, 320, true}, {604, 320, false}, {603, 320, true},
          {512, 300, false}, {512, 301, true}, {512, 340, false}, {512, 339, true},
          {421, 301, true},  {603, 339, true}, {420, 300, false}, {604, 340, false},
          {512, 290, false},  // over the sprite, 30 pixels above the centre
          {512, 380, false},  // over the sprite's lower half
      };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::to_string(c.x) + ", " + std::to_string(c.y));
    TPage page(512, 64, nullptr);
    TLogButton *button = AddLogButton(page, "b");
    log.clear();
    Tick(page, c.x, c.y, /*click=*/true);
    EXPECT_EQ(button->FGlow, c.inside ? 7 : 0);
    EXPECT_EQ(log, c.inside ? std::vector<std::string>{"b"} : std::vector<std::string>{});
  }
}

TEST_F(Pages, OnlyTheLeftButtonClicks) {
  TPage page(512, 64, nullptr);
  AddLogButton(page, "b");
  for (uint8_t button : {M_BRIGHT, M_BMIDDLE}) {
    engine.ClickAt(512, 320, button);
    page.Process();
    mouse_ClearState();
  }
  EXPECT_TRUE(log.empty());
  Tick(page, 512, 320, true);
  EXPECT_EQ(log, std::vector<std::string>{"b"});
}

TEST_F(Pages, GlowTakes36TicksToFullAnd37ToNone) {
  TPage page(512, 64, nullptr);
  TLogButton *button = AddLogButton(page, "b");
  for (int tick = 1; tick <= 35; ++tick) Tick(page, 512, 320);
  EXPECT_EQ(button->FGlow, 245);
  Tick(page, 512, 320);
  EXPECT_EQ(button->FGlow, 255);
  Tick(page, 512, 320);
  EXPECT_EQ(button->FGlow, 255) << "stays full";
  for (int tick = 1; tick <= 36; ++tick) Tick(page, 0, 0);
  EXPECT_EQ(button->FGlow, 3);
  Tick(page, 0, 0);
  EXPECT_EQ(button->FGlow, 0);
  Tick(page, 0, 0);
  EXPECT_EQ(button->FGlow, 0);
}

TEST_F(Pages, DisabledButtonNeitherLightsNorClicksNorDraws) {
  TPage page(512, 64, nullptr);
  TLogButton *button = AddLogButton(page, "b", 256, false);
  button->FGlow = 100;
  Tick(page, 512, 320, true);
  EXPECT_EQ(button->FGlow, 100);
  EXPECT_TRUE(log.empty());
  engine.ClearCalls();
  page.Draw();
  EXPECT_TRUE(engine.Draws().empty());
}

TEST_F(Pages, OneClickReachesEveryButtonUnderThePointerInListOrder) {
  TPage page(512, 64, nullptr);
  AddLogButton(page, "first");
  AddLogButton(page, "elsewhere", 316);
  AddLogButton(page, "second", 266);  // its hit rectangle overlaps the first's
  Tick(page, 512, 315, true);
  EXPECT_EQ(log, (std::vector<std::string>{"first", "second"}));
  EXPECT_EQ(page.FButtons[1]->FGlow, 0);
}

TEST_F(Pages, ClickTakenOnceWhenTheEngineForgetsItAfterTheTick) {
  TPage page(512, 64, nullptr);
  AddLogButton(page, "b");
  engine.ClickAt(512, 320, M_BLEFT);
  page.Process();
  mouse_ClearState();
  page.Process();
  EXPECT_EQ(log, std::vector<std::string>{"b"});
}

}  // namespace
