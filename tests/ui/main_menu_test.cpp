// The main menu through the whole program: what each program draws of it,
// its buttons, Escape, proto_c's way into it from the game and back, and
// the programs that never leave the game.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <random>

#include "engine/uCodePage.h"
#include "tests/ui/uMenuFixture.h"
#include "ui/uMainMenu.h"

namespace {

using ::testing::Contains;
using ::testing::Not;

std::string Cp(const char *utf8) { return Utf8ToCp1251(utf8); }

class MainMenuOfEachProgram : public TEachProgram {};

std::vector<std::string> MenuButtonDraws(int glowFirst = 0) {
  std::vector<std::string> draws;
  const char *captions[] = {"Новая игра", "Продолжить", "Автор", "Выход"};
  for (int i = 0; i < 4; ++i) {
    const int32_t top = kMainMenuButtonYs[i] - 64;
    draws.push_back(Call("ssprite2d_Draw", "PBT1", 384, top, 256, 128, 0, 255, Hex{0x100000}));
    draws.push_back(Call("ssprite2d_Draw", "PBT1_g", 384, top, 256, 128, 0, i == 0 ? glowFirst : 0,
                         Hex{0x100000}));
    draws.push_back(Call("text_DrawEx", "font_1", 512, kMainMenuButtonYs[i], 1, 0,
                         Text{Cp(captions[i])}, 252, Hex{0xFFFFFF}, Hex{0x22}));
  }
  return draws;
}

TEST_P(MainMenuOfEachProgram, DrawsAsTheProgramWants) {
  ASSERT_TRUE(Start());
  App->FMainMenu->Activate();
  engine.Draw();
  TCalls expected;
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
  EXPECT_EQ(Text{page.FButtons[0]->FCaption}, Text{"\xCD\xEE\xE2\xE0\xFF \xE8\xE3\xF0\xE0"});
  EXPECT_EQ(Text{page.FButtons[1]->FCaption}, Text{"\xCF\xF0\xEE\xE4\xEE\xEB\xE6\xE8\xF2\xFC"});
  EXPECT_EQ(Text{page.FButtons[2]->FCaption}, Text{"\xC0\xE2\xF2\xEE\xF0"});
  EXPECT_EQ(Text{page.FButtons[3]->FCaption}, Text{"\xC2\xFB\xF5\xEE\xE4"});
}

TEST_P(MainMenuOfEachProgram, ProgramHasItsScenes) {
  ASSERT_TRUE(Start());
  EXPECT_NE(App->FMainMenu, nullptr);
  EXPECT_NE(App->FGame, nullptr);
  const bool info = GetParam() != &ProtoA;
  EXPECT_EQ(App->FMenuI != nullptr, info);
  EXPECT_EQ(App->FMenuHow != nullptr, info);
  EXPECT_EQ(App->FMenuPlayer != nullptr, info);
}

INSTANTIATE_FOR_EACH_PROGRAM(MainMenuOfEachProgram);

class Menus : public TMenuTest {};

TEST_F(Menus, EscapeInProtoCsGameFadesToTheMenuAndLeavesTheLevelAlone) {
  ASSERT_TRUE(Start(ProtoC));
  const size_t withABox = Expected("proto_c").LevelBodies + 1;
  engine.ClickAt(300, 200, M_BLEFT);
  engine.Tick();
  ASSERT_EQ(BodyCount(), withABox);
  engine.Press(K_ESCAPE);
  engine.Tick();
  EXPECT_TRUE(App->FInTransition);
  EXPECT_EQ(App->FNextScene, MainMenu());
  EXPECT_FALSE(App->FPassParam);
  engine.Tick(51);
  EXPECT_EQ(Current(), App->FGame.get());
  engine.Tick();
  EXPECT_EQ(Current(), MainMenu());
  engine.Tick(kFadeTicks - 52);
  EXPECT_FALSE(App->FInTransition);
  EXPECT_EQ(BodyCount(), withABox);
}

TEST_F(Menus, ProtoCsMenuIsNotTickedDuringTheFade) {
  ASSERT_TRUE(Start(ProtoC));
  engine.Press(K_ESCAPE);
  engine.Tick();
  for (int tick = 1; tick <= kFadeTicks; ++tick) {
    engine.ClickAt(kButtonX, kExitY, M_BLEFT);
    engine.Tick();
  }
  EXPECT_THAT(engine.Calls(), Not(Contains("zgl_Exit()")));
  EXPECT_EQ(static_cast<TMenu &>(*App->FMainMenu).FPage->FButtons[3]->FGlow, 0);
  ClickAt(kButtonX, kExitY);
  EXPECT_THAT(engine.Calls(), Contains("zgl_Exit()"));
}

TEST_F(Menus, NewGameBuildsOneFreshLevelAtTheFadesMidpoint) {
  ASSERT_TRUE(Start(ProtoC));
  const int32 freshBodies = World().FPhysics->GetBodyCount();
  const int32 freshJoints = World().FPhysics->GetJointCount();
  engine.MoveMouse(1000, 700);  // keeps the beam off the ropes
  engine.ClickAt(300, 200, M_BLEFT);
  engine.Tick();
  EscapeToTheMainMenu();
  ClickAt(kButtonX, kNewGameY);
  EXPECT_EQ(App->FNextScene, App->FGame.get());
  EXPECT_TRUE(App->FPassParam);
  engine.Tick(51);
  EXPECT_EQ(BodyCount(), Expected("proto_c").LevelBodies + 1)
      << "nothing is built before the midpoint";
  engine.Tick();
  EXPECT_EQ(Current(), App->FGame.get());
  EXPECT_EQ(BodyCount(), Expected("proto_c").LevelBodies);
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
  std::vector<b2Vec2> before;
  for (const b2Body *body : World().FBodies) before.push_back(body->GetPosition());
  engine.Tick(kFadeTicks);
  ASSERT_EQ(Current(), MainMenu());
  ClickAt(kButtonX, kContinueY);
  EXPECT_FALSE(App->FPassParam);
  engine.Tick(kFadeTicks);
  ASSERT_EQ(Current(), App->FGame.get());
  ASSERT_EQ(World().FBodies.size(), before.size());
  for (size_t i = 0; i < before.size(); ++i) {
    EXPECT_EQ(World().FBodies[i]->GetPosition(), before[i]) << "body " << i;
  }
}

TEST_F(Menus, AuthorOpensTheAuthorPageAndItsOkComesBack) {
  ASSERT_TRUE(Start(ProtoC));
  EscapeToTheMainMenu();
  ClickAt(kButtonX, kAuthorY);
  engine.Tick(kFadeTicks);
  ASSERT_EQ(Current(), App->FMenuI.get());
  ClickAt(kButtonX, kAuthorOkY);
  EXPECT_EQ(App->FNextScene, MainMenu());
  engine.Tick(kFadeTicks);
  EXPECT_EQ(Current(), MainMenu());
}

TEST_F(Menus, ExitEndsTheProgramWithoutAFade) {
  ASSERT_TRUE(Start(ProtoC));
  EscapeToTheMainMenu();
  ClickAt(kButtonX, kExitY);
  EXPECT_TRUE(engine.ExitRequested());
  EXPECT_FALSE(App->FInTransition);
  engine.Exit();
  EXPECT_EQ(App->FGame, nullptr);
}

TEST_F(Menus, GapBetweenButtonsAndTheSpriteAboveAHitRectangleReachNothing) {
  ASSERT_TRUE(Start(ProtoC));
  EscapeToTheMainMenu();
  for (int32_t y : {350, 290, 359, 400}) {
    ClickAt(kButtonX, y);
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
  engine.Tick(kFadeTicks);
  EXPECT_EQ(Current(), MainMenu());
}

TEST_F(Menus, EscapeInTheSameTickReplacesAClicksScene) {
  ASSERT_TRUE(Start(ProtoC));
  EscapeToTheMainMenu();
  engine.ClickAt(kButtonX, kAuthorY, M_BLEFT);
  engine.Press(K_ESCAPE);
  engine.Tick();
  EXPECT_EQ(App->FNextScene, MainMenu());
  engine.Tick(kFadeTicks);
  EXPECT_EQ(Current(), MainMenu());
}

TEST_F(Menus, ExitWithEscapeInTheSameTickStillEndsTheProgram) {
  ASSERT_TRUE(Start(ProtoC));
  EscapeToTheMainMenu();
  engine.ClickAt(kButtonX, kExitY, M_BLEFT);
  engine.Press(K_ESCAPE);
  engine.Tick();
  EXPECT_TRUE(engine.ExitRequested());
}

TEST_F(Menus, ButtonClickedToLeaveIsStillLitWhenTheMenuComesBack) {
  ASSERT_TRUE(Start(ProtoC));
  EscapeToTheMainMenu();
  engine.MoveMouse(kButtonX, kAuthorY);
  engine.Tick(40);
  TPageButton &author = *static_cast<TMenu &>(*App->FMainMenu).FPage->FButtons[2];
  ASSERT_EQ(author.FGlow, 255);
  ClickAt(kButtonX, kAuthorY);
  engine.Tick(kFadeTicks);
  engine.MoveMouse(0, 0);
  engine.Tick(30);  // on the author page: the main menu is not processed
  EXPECT_EQ(author.FGlow, 255);
  engine.Press(K_ESCAPE);
  engine.Tick();
  engine.Tick(kFadeTicks);
  engine.Tick();
  EXPECT_EQ(author.FGlow, 248) << "dims from where it was";
}

TEST_F(Menus, ProtoBsButtonsActOnItsScenesToo) {
  ASSERT_TRUE(Start(ProtoB));
  Show(MainMenu());
  ClickAt(kButtonX, kAuthorY);
  EXPECT_EQ(App->FNextScene, App->FMenuI.get());
}

// proto_a and proto_b have no way out of the game, whatever the input.
class GameOnly : public TEachProgram {};

TEST_P(GameOnly, NeverLeavesTheGameWhateverTheInput) {
  ASSERT_TRUE(Start());
  engine.SetRecording(false);
  std::mt19937 rng(3);
  const uint8_t keys[] = {K_ESCAPE, K_ENTER, 0x39};
  const int32_t ys[] = {kNewGameY, kContinueY, kAuthorY, kExitY, kAuthorOkY, kNameOkY, kResultOkY};
  for (int tick = 0; tick < 3000; ++tick) {
    engine.MoveMouse(kButtonX, ys[rng() % 7]);
    if (rng() % 3 == 0) engine.Click(static_cast<uint8_t>(rng() % 3));
    if (rng() % 3 == 0) engine.Press(keys[rng() % 3]);
    engine.Tick();
    ASSERT_EQ(App->FScene, App->FGame.get()) << "tick " << tick;
    ASSERT_FALSE(App->FInTransition) << "tick " << tick;
    ASSERT_FALSE(engine.ExitRequested());
  }
}

INSTANTIATE_TEST_SUITE_P(Programs, GameOnly, ::testing::Values(&ProtoA, &ProtoB), ProgramName);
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

}  // namespace
