// The menu scenes through the whole program: the main menu and its buttons,
// the author, how-to-play and name-entry pages, Escape, and proto_c's way
// into the menu from the game.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <random>

#include "engine/uCodePage.h"
#include "engine/uPlatform.h"
#include "engine/uZenGL.h"
#include "tests/support/uProgramFixture.h"
#include "ui/uMainMenu.h"
#include "ui/uMenuI.h"
#include "ui/uMenuPlayer.h"

namespace {

using ::testing::Contains;
using ::testing::Not;

// A whole fade through white, in ticks.
constexpr int kFade = 104;

// The main menu's button centres on screen, in the order of the page.
constexpr int32_t kMenuX = 512;
// Each centre is the sprite's top plus 64, as in MenuButtonDraws(): 256 + 64 = 320, and the next
// buttons follow 60 lower each.
constexpr int32_t kNewGameY = 320;
constexpr int32_t kContinueY = 380;
constexpr int32_t kAuthorY = 440;
constexpr int32_t kExitY = 500;

std::string Cp(const char *utf8) { return Utf8ToCp1251(utf8); }

class MenuTest : public TProgramTest {
 protected:
  TMyApp &Application() { return *App; }
  tScene *Current() { return App->FScene; }
  tScene *MainMenu() { return App->FMainMenu.get(); }

  // proto_c's way into the menu: Escape in the game, then the whole fade.
  void EscapeToTheMainMenu() {
    // The first tick only sees the key and starts the transition; the fade's own ticks are counted
    // after it.
    engine.Press(K_ESCAPE);
    engine.Tick();
    engine.Tick(kFade);
    ASSERT_EQ(Current(), MainMenu());
    ASSERT_FALSE(App->FInTransition);
  }

  // A left click at (x, y) seen by the next tick.
  void ClickAt(int32_t x, int32_t y) {
    engine.ClickAt(x, y, M_BLEFT);
    engine.Tick();
  }

  // Makes `scene` current at once and clears what was recorded.
  void Show(tScene *scene) {
    scene->Activate();
    engine.ClearCalls();
  }
};

// ------------------------------------------------------------ main menu

class MainMenuOfEachProgram : public TEachProgram {};

// What the main menu draws for its four buttons in page order: the sprite, the glow over it, the
// caption. The glow is drawn even at alpha 0; glowFirst is the alpha expected for the first
// button. For the third button the top is 256 + 120 = 376 and the caption lies at 440, the centre
// a click aims at.
std::vector<std::string> MenuButtonDraws(int glowFirst = 0) {
  std::vector<std::string> draws;
  const char *captions[] = {"Новая игра", "Продолжить", "Автор", "Выход"};
  for (int i = 0; i < 4; ++i) {
    const int top = 256 + 60 * i;
    draws.push_back(Call("ssprite2d_Draw", "PBT1", 384, top, 256, 128, 0, 255, Hex{0x100000}));
    draws.push_back(Call("ssprite2d_Draw", "PBT1_g", 384, top, 256, 128, 0, i == 0 ? glowFirst : 0,
                         Hex{0x100000}));
    draws.push_back(Call("text_DrawEx", "font_1", 512, top + 64, 1, 0, Text{Cp(captions[i])}, 252,
                         Hex{0xFFFFFF}, Hex{0x22}));
  }
  return draws;
}

TEST_P(MainMenuOfEachProgram, DrawsAsTheProgramWants) {
  ASSERT_TRUE(Start());
  App->FMainMenu->Activate();
  engine.Draw();
  TCalls expected;
  // proto_a's page draws nothing: its expected list stays empty, and a single draw call fails the
  // test.
  if (GetParam() != &ProtoA) expected = MenuButtonDraws();
  if (GetParam() == &ProtoC) {
    // The logo over the page: y 116 to 244, above the first sprite's top.
    expected.push_back("ssprite2d_Draw(Name, 128, 116, 1024, 128, 0, 255, 0x100000)");
  }
  EXPECT_CALLS(engine.Draws(), expected);
}

TEST_P(MainMenuOfEachProgram, CaptionsAreWindows1251Bytes) {
  ASSERT_TRUE(Start());
  const TPage &page = *static_cast<TMenu &>(*App->FMainMenu).FPage;
  ASSERT_EQ(page.FButtons.size(), 4u);
  // Spelt out as bytes instead of through Cp(), so that a wrong conversion in Utf8ToCp1251()
  // cannot slip into the expectation too.
  EXPECT_EQ(page.FButtons[0]->FCaption, "\xCD\xEE\xE2\xE0\xFF \xE8\xE3\xF0\xE0");
  EXPECT_EQ(page.FButtons[1]->FCaption, "\xCF\xF0\xEE\xE4\xEE\xEB\xE6\xE8\xF2\xFC");
  EXPECT_EQ(page.FButtons[2]->FCaption, "\xC0\xE2\xF2\xEE\xF0");
  EXPECT_EQ(page.FButtons[3]->FCaption, "\xC2\xFB\xF5\xEE\xE4");
}

TEST_P(MainMenuOfEachProgram, ProgramHasItsScenes) {
  ASSERT_TRUE(Start());
  EXPECT_NE(App->FMainMenu, nullptr);
  EXPECT_NE(App->FGame, nullptr);
  // proto_a has no information pages and their pointers stay null; tests that use them must leave
  // it out, as HowToPage does.
  const bool info = GetParam() != &ProtoA;
  EXPECT_EQ(App->FMenuI != nullptr, info);
  EXPECT_EQ(App->FMenuHow != nullptr, info);
  EXPECT_EQ(App->FMenuPlayer != nullptr, info);
}

INSTANTIATE_FOR_EACH_PROGRAM(MainMenuOfEachProgram);

class Menus : public MenuTest {};

TEST_F(Menus, EscapeInProtoCsGameFadesToTheMenuAndLeavesTheLevelAlone) {
  ASSERT_TRUE(Start(ProtoC));
  engine.ClickAt(300, 200, M_BLEFT);
  engine.Tick();
  // A fresh level has 6 bodies, as the new-game test below shows; the click dropped a box, the
  // seventh.
  ASSERT_EQ(BodyCount(), 7u);
  engine.Press(K_ESCAPE);
  engine.Tick();
  EXPECT_TRUE(App->FInTransition);
  EXPECT_EQ(App->FNextScene, MainMenu());
  EXPECT_FALSE(App->FPassParam);
  // 51 ticks stop just short of the midpoint. The 52nd switches the scene, and the other 52 of the
  // 104 finish the fade.
  engine.Tick(51);
  EXPECT_EQ(Current(), App->FGame.get());
  engine.Tick();
  EXPECT_EQ(Current(), MainMenu());
  engine.Tick(kFade - 52);
  EXPECT_FALSE(App->FInTransition);
  EXPECT_EQ(BodyCount(), 7u);
}

TEST_F(Menus, ProtoCsMenuIsNotTickedDuringTheFade) {
  ASSERT_TRUE(Start(ProtoC));
  engine.Press(K_ESCAPE);
  engine.Tick();
  for (int tick = 1; tick <= kFade; ++tick) {
    // The pointer rests on the exit button and clicks on every tick of the fade; neither an exit
    // nor any glow may come of it.
    engine.ClickAt(kMenuX, kExitY, M_BLEFT);
    engine.Tick();
  }
  EXPECT_THAT(engine.Calls(), Not(Contains("zgl_Exit()")));
  EXPECT_EQ(static_cast<TMenu &>(*App->FMainMenu).FPage->FButtons[3]->FGlow, 0);
  // The same click now works, which shows that the fade alone held it back.
  ClickAt(kMenuX, kExitY);
  EXPECT_THAT(engine.Calls(), Contains("zgl_Exit()"));
}

TEST_F(Menus, NewGameBuildsOneFreshLevelAtTheFadesMidpoint) {
  ASSERT_TRUE(Start(ProtoC));
  // Counted from the physics world itself: FBodies could hold 6 again while bodies of the old
  // level lived on beside the new ones.
  const int32 freshBodies = World().FPhysics->GetBodyCount();
  const int32 freshJoints = World().FPhysics->GetJointCount();
  engine.MoveMouse(1000, 700);  // keeps the beam off the ropes
  engine.ClickAt(300, 200, M_BLEFT);
  engine.Tick();
  EscapeToTheMainMenu();
  ClickAt(kMenuX, kNewGameY);
  EXPECT_EQ(App->FNextScene, App->FGame.get());
  EXPECT_TRUE(App->FPassParam);
  engine.Tick(51);
  EXPECT_EQ(BodyCount(), 7u) << "nothing is built before the midpoint";
  engine.Tick();
  EXPECT_EQ(Current(), App->FGame.get());
  // The dropped box is gone with the old level. BodyCount() looks the world up through App each
  // time, so it holds even if the world was replaced.
  EXPECT_EQ(BodyCount(), 6u);
  EXPECT_EQ(World().FPhysics->GetBodyCount(), freshBodies) << "one level, not a second copy";
  EXPECT_EQ(World().FPhysics->GetJointCount(), freshJoints);
}

TEST_F(Menus, ContinueReturnsToTheGameExactlyAsItWasLeft) {
  ASSERT_TRUE(Start(ProtoC));
  engine.MoveMouse(1000, 700);
  engine.ClickAt(300, 200, M_BLEFT);
  engine.Tick(20);  // the box is falling
  engine.Press(K_ESCAPE);
  engine.Tick();  // the game's last tick
  // Taken after the tick that saw Escape, as the game still ran in it. From here on neither the
  // fades nor the menu may step the world, and the positions are compared without a tolerance.
  std::vector<b2Vec2> before;
  for (const b2Body *body : World().FBodies) before.push_back(body->GetPosition());
  engine.Tick(kFade);
  ASSERT_EQ(Current(), MainMenu());
  ClickAt(kMenuX, kContinueY);
  EXPECT_FALSE(App->FPassParam);
  engine.Tick(kFade);
  ASSERT_EQ(Current(), App->FGame.get());
  ASSERT_EQ(World().FBodies.size(), before.size());
  for (size_t i = 0; i < before.size(); ++i) {
    EXPECT_EQ(World().FBodies[i]->GetPosition(), before[i]) << "body " << i;
  }
}

TEST_F(Menus, AuthorOpensTheAuthorPageAndItsOkComesBack) {
  ASSERT_TRUE(Start(ProtoC));
  EscapeToTheMainMenu();
  ClickAt(kMenuX, kAuthorY);
  engine.Tick(kFade);
  ASSERT_EQ(Current(), App->FMenuI.get());
  ClickAt(512, 496);
  EXPECT_EQ(App->FNextScene, MainMenu());
  engine.Tick(kFade);
  EXPECT_EQ(Current(), MainMenu());
}

TEST_F(Menus, ExitEndsTheProgramWithoutAFade) {
  ASSERT_TRUE(Start(ProtoC));
  EscapeToTheMainMenu();
  ClickAt(kMenuX, kExitY);
  EXPECT_TRUE(engine.ExitRequested());
  EXPECT_FALSE(App->FInTransition);
  // zgl_Exit() only asks for the end; the test plays the exit event itself, and its handler lets
  // go of the game while App still exists.
  engine.Exit();
  EXPECT_EQ(App->FGame, nullptr);
}

TEST_F(Menus, GapBetweenButtonsAndTheSpriteAboveAHitRectangleReachNothing) {
  ASSERT_TRUE(Start(ProtoC));
  EscapeToTheMainMenu();
  // Every point lies on a button's sprite but in no hit rectangle. The sprites are 128 high and
  // only 60 apart, so they overlap: 290 is on the first (256 to 384), 400 on the second (316 to
  // 444) and the third (376 to 504).
  for (int32_t y : {350, 290, 359, 400}) {
    ClickAt(kMenuX, y);
    EXPECT_FALSE(App->FInTransition) << "y " << y;
    EXPECT_FALSE(engine.ExitRequested()) << "y " << y;
  }
}

TEST_F(Menus, EscapeInTheMainMenuFadesBackIntoIt) {
  ASSERT_TRUE(Start(ProtoC));
  EscapeToTheMainMenu();
  engine.Press(K_ESCAPE);
  engine.Tick();
  EXPECT_TRUE(App->FInTransition);
  EXPECT_EQ(App->FNextScene, MainMenu());
  engine.Tick(kFade);
  EXPECT_EQ(Current(), MainMenu());
}

TEST_F(Menus, EscapeInTheSameTickReplacesAClicksScene) {
  ASSERT_TRUE(Start(ProtoC));
  EscapeToTheMainMenu();
  // Both inputs wait for one tick. The click alone would lead to the author page; Escape has the
  // last word on the next scene.
  engine.ClickAt(kMenuX, kAuthorY, M_BLEFT);
  engine.Press(K_ESCAPE);
  engine.Tick();
  EXPECT_EQ(App->FNextScene, MainMenu());
  engine.Tick(kFade);
  EXPECT_EQ(Current(), MainMenu());
}

TEST_F(Menus, ExitWithEscapeInTheSameTickStillEndsTheProgram) {
  ASSERT_TRUE(Start(ProtoC));
  EscapeToTheMainMenu();
  engine.ClickAt(kMenuX, kExitY, M_BLEFT);
  engine.Press(K_ESCAPE);
  engine.Tick();
  EXPECT_TRUE(engine.ExitRequested());
}

TEST_F(Menus, ButtonClickedToLeaveIsStillLitWhenTheMenuComesBack) {
  ASSERT_TRUE(Start(ProtoC));
  EscapeToTheMainMenu();
  engine.MoveMouse(kMenuX, kAuthorY);
  engine.Tick(40);
  // Held across both fades: the page must live on while another scene is current.
  TPageButton &author = *static_cast<TMenu &>(*App->FMainMenu).FPage->FButtons[2];
  ASSERT_EQ(author.FGlow, 255);
  ClickAt(kMenuX, kAuthorY);
  engine.Tick(kFade);
  engine.MoveMouse(0, 0);
  engine.Tick(30);  // on the author page: the main menu is not processed
  EXPECT_EQ(author.FGlow, 255);
  engine.Press(K_ESCAPE);
  engine.Tick();
  engine.Tick(kFade);
  engine.Tick();
  // One tick dims by 7, from 255 to 248. Had the menu been processed during the 30 ticks away, 210
  // would be gone and 45 left.
  EXPECT_EQ(author.FGlow, 248) << "dims from where it was";
}

TEST_F(Menus, ProtoBsButtonsActOnItsScenesToo) {
  ASSERT_TRUE(Start(ProtoB));
  Show(MainMenu());
  ClickAt(kMenuX, kAuthorY);
  EXPECT_EQ(App->FNextScene, App->FMenuI.get());
}

// proto_a and proto_b have no way out of the game, whatever the input.
class GameOnly : public TEachProgram {};

TEST_P(GameOnly, NeverLeavesTheGameWhateverTheInput) {
  ASSERT_TRUE(Start());
  // Recording is off so that 3000 ticks do not pile up call texts. The generator's fixed seed
  // gives the same input on each run, so a failing tick can be reached again.
  engine.SetRecording(false);
  std::mt19937 rng(3);
  const uint8_t keys[] = {K_ESCAPE, K_ENTER, 0x39};
  // These include the buttons of the main menu, the author page and the name page, so a menu
  // processed behind the game would react to a click.
  const int32_t ys[] = {kNewGameY, kContinueY, kAuthorY, kExitY, 496, 416, 550};
  for (int tick = 0; tick < 3000; ++tick) {
    engine.MoveMouse(kMenuX, ys[rng() % 7]);
    if (rng() % 3 == 0) engine.Click(static_cast<uint8_t>(rng() % 3));
    if (rng() % 3 == 0) engine.Press(keys[rng() % 3]);
    engine.Tick();
    ASSERT_EQ(App->FScene, App->FGame.get()) << "tick " << tick;
    ASSERT_FALSE(App->FInTransition) << "tick " << tick;
    ASSERT_FALSE(engine.ExitRequested());
  }
}

// proto_c is left out because Escape leads from its game to the menu.
INSTANTIATE_TEST_SUITE_P(Programs, GameOnly, ::testing::Values(&ProtoA, &ProtoB), ProgramName);

// ------------------------------------------------------------ information pages

TEST_F(Menus, EveryInformationPageGoesBackToTheMainMenu) {
  ASSERT_TRUE(Start(ProtoC));
  struct Case {
    const char *name;
    tScene *scene;
    int32_t backY;  // its back button's centre
  };
  const Case cases[] = {
      {"author", App->FMenuI.get(), 496},
      {"how-to", App->FMenuHow.get(), 640},
      {"player", App->FMenuPlayer.get(), 416},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // Each page is left once by its button and once by Escape. Every round ends in the main menu,
    // so Show() brings the page back for the next.
    for (const bool escape : {false, true}) {
      Show(c.scene);
      if (escape) {
        engine.Press(K_ESCAPE);
        engine.Tick();
      } else {
        ClickAt(512, c.backY);
      }
      EXPECT_TRUE(App->FInTransition);
      EXPECT_EQ(App->FNextScene, MainMenu());
      engine.Tick(kFade);
      EXPECT_EQ(Current(), MainMenu());
    }
  }
}

// "ОК", the Cyrillic letters.
const std::string kOk = "\xCE\xCA";

TEST_F(Menus, AuthorPageDrawsItsBoxButtonAndFourCentredLines) {
  ASSERT_TRUE(Start(ProtoC));
  Show(App->FMenuI.get());
  engine.Draw();
  // The order counts: the two rectangles first, then the button, then the text. The outer
  // rectangle reaches 16 pixels past the inner one on each side: 272 - 256 = 16 and 512 - 480 = 2
  // * 16.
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
    // Drawn last, over the button: the picture ends at 86 + 512 = 598, and the button's sprite
    // begins at 576.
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

// ------------------------------------------------------------ name entry

class NameEntry : public MenuTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(Start(ProtoC));
    Show(App->FMenuPlayer.get());
  }
  TPagePlayer &Page() {
    // static_cast checks nothing: this holds only while FMenuPlayer is a TMenu whose page is a
    // TPagePlayer.
    return static_cast<TPagePlayer &>(*static_cast<TMenu &>(*App->FMenuPlayer).FPage);
  }
};

TEST_F(NameEntry, ReadingStartsAtLoadFromAnEmptyTextOfAtMostTwentySymbols) {
  // Type() drops input while nothing is being read, so the typing tests below depend on this
  // state. The limit is in bytes, one per letter in Windows-1251.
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
  // The typed bytes add up from step to step, and the last step types nothing to show that the
  // name stays. Calls are cleared after typing, so the counts below belong to one tick.
  for (const auto &step : steps) {
    engine.Type(step.typed);
    engine.ClearCalls();
    engine.Tick();
    EXPECT_EQ(Page().FName, step.name);
    EXPECT_EQ(engine.CallsTo("key_GetText").size(), 1u);
    EXPECT_EQ(engine.CallsTo("zgl_FreeMem").size(), 1u) << "each copy is released once";
  }
  engine.FText = "x";  // the engine's own editing (Backspace) is followed too
  engine.Tick();
  EXPECT_EQ(Page().FName, "x");
}

TEST_F(NameEntry, DrawsPromptNameAndCaretAtTheNamesRightEnd) {
  engine.Type("Abc");
  // The caret's phase grows by 8 a tick: 17 * 8 = 136, the first phase that shows it.
  engine.Tick(17);  // phase 136: the caret shows
  engine.ClearCalls();
  engine.Draw();
  // The name is 30 wide and centred on 512, so it ends at 512 + 15 = 527, where the caret goes.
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
    // The page alone draws two rectangles, so a third is the caret. 64 ticks cover the cycle
    // twice, which also checks the wrap from 248 to 0.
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
    // Set directly, since Type() would append to the name of the case before. The tick below
    // copies it into the page.
    engine.FText = c.name;
    Page().FCaretPhase = 128;  // the tick below makes it 136: the caret shows
    engine.Tick();
    engine.ClearCalls();
    engine.Draw();
    const TCalls rects = engine.CallsTo("pr2d_Rect");
    ASSERT_EQ(rects.size(), 3u) << "the halo, the box and the caret";
    // The caret is drawn last. In the second case the width is 4 * 10.3 = 41.2, the sum 1065.2 is
    // cut to 1065 and its whole half is 532.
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
    // The pointer leaves the button for Enter alone, so that the key is shown to work without it.
    const bool away = c.enter && !c.click;
    engine.MoveMouse(away ? 100 : 512, away ? 700 : 416);
    if (c.click) engine.Click(M_BLEFT);
    if (c.enter) engine.Press(K_ENTER);
    engine.Tick();
    const bool leaves = c.enter || c.click;
    EXPECT_EQ(App->FInTransition, leaves);
    if (!leaves) continue;
    EXPECT_EQ(App->FNextScene, MainMenu());
    engine.Tick(kFade);
    EXPECT_EQ(Current(), MainMenu());
    EXPECT_EQ(Page().FName, "Ann") << "leaving keeps the name";
    // The engine's text survives as well; the page reads its name from there on each of its ticks.
    EXPECT_EQ(engine.FText, "Ann");
  }
}

}  // namespace

// The clouds' picture is loaded and never drawn, in any scene: the pages
// store it as a single transparent pixel, which shows exactly as much.
TEST_F(Menus, NoSceneOfProtoCDrawsTheCloudsPicture) {
  ASSERT_TRUE(Start(ProtoC));
  std::vector<std::string> draws;
  for (tScene *scene : {static_cast<tScene *>(App->FGame.get()), MainMenu(), App->FMenuI.get(),
                        App->FMenuHow.get(), App->FMenuPlayer.get()}) {
    ASSERT_NE(scene, nullptr);
    Show(scene);
    for (int frame = 0; frame < 200; ++frame) {
      if (frame % 20 == 0) engine.ClickAt(200 + frame, 300, M_BLEFT);
      engine.Tick();
      engine.Draw();
    }
    for (const std::string &call : engine.Calls()) {
      if (call.starts_with("ssprite2d_Draw(")) draws.push_back(call);
    }
  }
  EXPECT_THAT(draws, Contains(::testing::StartsWith("ssprite2d_Draw(box,")))
      << "the game drew nothing";
  EXPECT_THAT(draws, Contains(::testing::StartsWith("ssprite2d_Draw(PBT1,")))
      << "the menu drew nothing";
  EXPECT_THAT(draws, Not(Contains(::testing::HasSubstr("sky_m"))));
}
