// The information pages through the whole program: the author page and
// its lines, the how-to page and its picture, and the way back from each
// (the name page's too) to the main menu.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/uCodePage.h"
#include "engine/uPlatform.h"
#include "engine/uZenGL.h"
#include "tests/ui/uMenuFixture.h"
#include "ui/uMenuI.h"

namespace {

std::string Cp(const char *utf8) { return Utf8ToCp1251(utf8); }

class InformationPages : public TMenuTest {};

TEST_F(InformationPages, EveryInformationPageGoesBackToTheMainMenu) {
  ASSERT_TRUE(Start(ProtoC));
  struct Case {
    const char *name;
    tScene *scene;
    int32_t backY;  // its back button's centre
  };
  const Case cases[] = {
      {"author", App->FMenuI.get(), kAuthorOkY},
      {"how-to", App->FMenuHow.get(), kHowToMenuY},
      {"player", App->FMenuPlayer.get(), kNameOkY},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    for (const bool escape : {false, true}) {
      Show(c.scene);
      if (escape) {
        engine.Press(K_ESCAPE);
        engine.Tick();
      } else {
        ClickAt(kButtonX, c.backY);
      }
      EXPECT_TRUE(App->FInTransition);
      EXPECT_EQ(App->FNextScene, MainMenu());
      engine.Tick(kFadeTicks);
      EXPECT_EQ(Current(), MainMenu());
    }
  }
}

// "ОК", the Cyrillic letters.
const std::string kOk = "\xCE\xCA";

TEST_F(InformationPages, AuthorPageDrawsItsBoxButtonAndFourCentredLines) {
  ASSERT_TRUE(Start(ProtoC));
  Show(App->FMenuI.get());
  engine.Draw();
  EXPECT_CALLS(engine.Draws(), {
                                   "pr2d_Rect(256, 240, 512, 312, 0xAAAAAA, 128, 0x10000)",
                                   "pr2d_Rect(272, 256, 480, 280, 0xAAAAAA, 160, 0x10000)",
                                   "ssprite2d_Draw(PBT1, 384, 432, 256, 128, 0, 255, 0x100000)",
                                   "ssprite2d_Draw(PBT1_g, 384, 432, 256, 128, 0, 0, 0x100000)",
                                   Call("text_DrawEx", "font_1", 512, 496, 1, 0, Text{kOk}, 252,
                                        Hex{0xFFFFFF}, Hex{0x22}),
                                   Call("text_DrawEx", "font_1", 512, 280, 0.98f, 0, Text{"Tarvo"},
                                        230, Hex{0x000055}, Hex{2}),
                                   Call("text_DrawEx", "font_1", 512, 336, 0.8f, 0,
                                        Text{Cp(CreditLines[1])}, 200, Hex{0x111111}, Hex{2}),
                                   Call("text_DrawEx", "font_1", 512, 376, 0.8f, 0,
                                        Text{Cp(CreditLines[2])}, 200, Hex{0x111111}, Hex{2}),
                                   Call("text_DrawEx", "font_1", 512, 416, 0.8f, 0,
                                        Text{Cp(CreditLines[3])}, 200, Hex{0x111111}, Hex{2}),
                               });
}

class HowToPage : public TEachProgram {};

TEST_P(HowToPage, ShowsThePictureOnlyInProtoC) {
  ASSERT_TRUE(Start());
  App->FMenuHow->Activate();
  engine.Draw();
  TCalls expected = {
      "pr2d_Rect(234, 64, 556, 632, 0xAAAAAA, 128, 0x10000)",
      "pr2d_Rect(250, 80, 524, 600, 0xAAAAAA, 160, 0x10000)",
      "ssprite2d_Draw(PBT1, 384, 576, 256, 128, 0, 255, 0x100000)",
      "ssprite2d_Draw(PBT1_g, 384, 576, 256, 128, 0, 0, 0x100000)",
      Call("text_DrawEx", "font_1", 512, 640, 1, 0, Text{"\xCC\xE5\xED\xFE"}, 252, Hex{0xFFFFFF},
           Hex{0x22}),
  };
  if (GetParam() == &ProtoC) {
    expected.push_back("ssprite2d_Draw(HowTo, 256, 86, 512, 512, 0, 255, 0x100000)");
  }
  EXPECT_CALLS(engine.Draws(), expected);
}

INSTANTIATE_TEST_SUITE_P(Programs, HowToPage, ::testing::Values(&ProtoB, &ProtoC), ProgramName);

// Measured with the engine library and the font that ship: the test
// engine's stand-in font says nothing about real widths.
TEST(CreditLines, FitTheAuthorBoxWithTheShippedFont) {
  TTestEngine::Install();
  TBindError error;
  ASSERT_TRUE(BindEngine(std::string(TARVO_BIN_DIR "/") + Platform::EngineLibraryName, &error))
      << error.Reason;
  EngineFont *font = font_LoadFromFile(TARVO_BIN_DIR "/Data/font_1.zfi");
  ASSERT_NE(font, nullptr);
  const float scales[] = {0.98f, 0.8f, 0.8f, 0.8f};
  for (size_t i = 0; i < CreditLines.size(); ++i) {
    const float width = text_GetWidth(font, Cp(CreditLines[i]).c_str(), 0) * scales[i];
    EXPECT_GT(width, 0) << CreditLines[i];
    EXPECT_LE(width, 480) << CreditLines[i];
  }
  TTestEngine::Install();
}

}  // namespace
