// The name-entry page through the whole program: the text the engine
// reads, the prompt, the name and its blinking caret, and Enter or "ОК"
// back to the main menu.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/ui/uMenuFixture.h"
#include "ui/uMenuPlayer.h"

namespace {

using ::testing::Contains;

// "ОК", the Cyrillic letters.
const std::string kOk = "\xCE\xCA";

class NameEntry : public TMenuTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(Start(ProtoC));
    Show(App->FMenuPlayer.get());
  }
  TPagePlayer &Page() {
    return static_cast<TPagePlayer &>(*static_cast<TMenu &>(*App->FMenuPlayer).FPage);
  }
};

TEST_F(NameEntry, ReadingStartsAtLoadFromAnEmptyTextOfAtMostTwentySymbols) {
  EXPECT_TRUE(engine.FReadingText);
  EXPECT_EQ(engine.FTextMax, 20u);
  EXPECT_EQ(engine.FText, "");
}

TEST_F(NameEntry, NameHoldsExactlyWhatTheEngineReturnedThatTick) {
  const struct {
    const char *typed;
    const char *name;
  } steps[] = {
      {"Ann", "Ann"},
      {" \xC8\xE2\xE0\xED", "Ann \xC8\xE2\xE0\xED"},  // Cyrillic "Иван", as the engine reads it
      {"", "Ann \xC8\xE2\xE0\xED"},
  };
  for (const auto &step : steps) {
    engine.Type(step.typed);
    engine.ClearCalls();
    engine.Tick();
    EXPECT_EQ(Text{Page().FName}, Text{step.name});
    EXPECT_EQ(engine.CallsTo("key_GetText").size(), 1u);
    EXPECT_EQ(engine.CallsTo("zgl_FreeMem").size(), 1u) << "each copy is released once";
  }
  engine.FText = "x";  // the engine's own editing (Backspace) is followed too
  engine.Tick();
  EXPECT_EQ(Page().FName, "x");
}

TEST_F(NameEntry, DrawsPromptNameAndCaretAtTheNamesRightEnd) {
  engine.Type("Abc");
  engine.Tick(17);  // phase 136: the caret shows
  engine.ClearCalls();
  engine.Draw();
  EXPECT_CALLS(
      engine.Draws(),
      {
          "pr2d_Rect(296, 240, 432, 232, 0xAAAAAA, 128, 0x10000)",
          "pr2d_Rect(312, 256, 400, 200, 0xAAAAAA, 160, 0x10000)",
          "ssprite2d_Draw(PBT1, 384, 352, 256, 128, 0, 255, 0x100000)",
          "ssprite2d_Draw(PBT1_g, 384, 352, 256, 128, 0, 0, 0x100000)",
          Call("text_DrawEx", "font_1", 512, 416, 1, 0, Text{kOk}, 252, Hex{0xFFFFFF}, Hex{0x22}),
          Call("text_DrawEx", "font_1", 512, 272, 1, 0,
               Text{"\xC2\xE2\xE5\xE4\xE8\xF2\xE5 \xF1\xE2\xEE\xE5 \xE8\xEC\xFF:"}, 240,
               Hex{0x551111}, Hex{2}),
          R"(text_DrawEx(font_1, 512, 320, 1, 0, "Abc", 235, 0x772222, 0x2))",
          // the test engine's font is 10 pixels a byte: (30 + 1024) / 2
          "pr2d_Rect(527, 320, 10, 30, 0x992222, 119, 0x10000)",
      });
  EXPECT_THAT(engine.Calls(), Contains(R"(text_GetWidth(font_1, "Abc", 0))"));
}

TEST_F(NameEntry, EmptyNamePutsTheCaretAtTheScreensCentre) {
  engine.Tick(17);
  engine.ClearCalls();
  engine.Draw();
  EXPECT_THAT(engine.Draws(), Contains("pr2d_Rect(512, 320, 10, 30, 0x992222, 119, 0x10000)"));
}

TEST_F(NameEntry, CaretShowsForFifteenOfEveryThirtyTwoTicks) {
  std::string shown;
  for (int tick = 1; tick <= 64; ++tick) {
    engine.Tick();
    engine.ClearCalls();
    engine.Draw();
    shown += engine.CallsTo("pr2d_Rect").size() == 3 ? '#' : '.';
  }
  // Phases 8, 16, ... 128 hidden; 136 to 248 shown; 0 hidden.
  const std::string cycle = std::string(16, '.') + std::string(15, '#') + ".";
  EXPECT_EQ(shown, cycle + cycle);
}

TEST_F(NameEntry, CaretSitsAtTheHalfOfTheWidthTruncatedTwice) {
  // x = trunc(w + 1024) / 2 in whole numbers; a width with a fraction tells
  // that apart from (w + 1024) / 2 and from trunc(w + 1024) / 2.0.
  struct Case {
    float glyphWidth;
    const char *name;
    int32_t x;
  };
  const Case cases[] = {
      {10.5f, "Abc", 527},   // 1055.5: 527.75 untruncated, 527.5 halved as a real
      {10.3f, "Abcd", 532},  // 1065.2: 532.6 untruncated, 532.5 halved as a real
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    engine.SetGlyphWidth(c.glyphWidth);
    engine.FText = c.name;
    Page().FCaretPhase = 128;  // the tick below makes it 136: the caret shows
    engine.Tick();
    engine.ClearCalls();
    engine.Draw();
    const TCalls rects = engine.CallsTo("pr2d_Rect");
    ASSERT_EQ(rects.size(), 3u) << "the halo, the box and the caret";
    EXPECT_EQ(rects.back(), Call("pr2d_Rect", c.x, 320, 10, 30, Hex{0x992222}, 119, Hex{0x10000}));
  }
}

TEST_F(NameEntry, EnterOrOkOrBothGoToTheMainMenuKeepingTheName) {
  engine.Type("Ann");
  struct Case {
    const char *name;
    bool enter;
    bool click;
  };
  const Case cases[] = {
      {"neither: the pointer on the button, no click", false, false},
      {"Enter alone, the pointer away from the button", true, false},
      {"a click on the button alone", false, true},
      {"both in one tick", true, true},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    Show(App->FMenuPlayer.get());
    const bool away = c.enter && !c.click;
    engine.MoveMouse(away ? 100 : kButtonX, away ? 700 : kNameOkY);
    if (c.click) engine.Click(M_BLEFT);
    if (c.enter) engine.Press(K_ENTER);
    engine.Tick();
    const bool leaves = c.enter || c.click;
    EXPECT_EQ(App->FInTransition, leaves);
    if (!leaves) continue;
    EXPECT_EQ(App->FNextScene, MainMenu());
    engine.Tick(kFadeTicks);
    EXPECT_EQ(Current(), MainMenu());
    EXPECT_EQ(Page().FName, "Ann") << "leaving keeps the name";
    EXPECT_EQ(engine.FText, "Ann");
  }
}

}  // namespace
