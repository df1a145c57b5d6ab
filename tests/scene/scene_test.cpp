// The scene manager: routing to the current scene and the fade through white.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "programs/uPrograms.h"
#include "scene/uScene.h"
#include "shell/uMyApp.h"
#include "tests/support/uExpected.h"
#include "tests/support/uTestEngine.h"

namespace {

// A scene that writes what happens to it into a shared log and draws its
// name, so that recorded draws show which scene was on screen.
class TLogScene : public tScene {
 public:
  TLogScene(tSceneMng *owner, std::string name, std::vector<std::string> &log)
      : tScene(owner), FName(std::move(name)), FLog(log) {}
  void Draw() override { text_Draw(nullptr, 0, 0, FName.c_str(), 0); }
  void Timer() override { FLog.push_back(FName + ".Timer"); }
  void Update(double dt) override { FLog.push_back(FName + ".Update " + FormatFloat(dt)); }
  void Start(int32_t param) override {
    FLog.push_back(FName + ".Start " + std::to_string(param));
    FStartAlpha = static_cast<tSceneMng *>(FOwner)->FFadeAlpha;
  }
  std::string FName;
  std::vector<std::string> &FLog;
  int32_t FStartAlpha = -1;
};

std::string SceneDraw(const char *name) { return Call("text_Draw", "NULL", 0, 0, Text{name}, 0); }

std::string Overlay(int alpha) {
  return Call("pr2d_Rect", 0, 0, 1024, 768, Hex{0xFFFFFF}, alpha, Hex{0x10000});
}

class SceneManager : public ::testing::Test {
 protected:
  TTestEngine &engine = TTestEngine::Install();
  tSceneMng mng;
  std::vector<std::string> log;
  TLogScene a{&mng, "A", log};
  TLogScene b{&mng, "B", log};
  TLogScene c{&mng, "C", log};
};

TEST_F(SceneManager, WithoutASceneDrawAndTimerDoNothing) {
  mng.Draw();
  mng.Timer();
  EXPECT_TRUE(engine.Draws().empty());
  EXPECT_FALSE(mng.FInTransition);
}

TEST_F(SceneManager, RoutesDrawAndTimerToTheCurrentScene) {
  a.Activate();
  mng.Timer();
  mng.Draw();
  EXPECT_EQ(log, std::vector<std::string>{"A.Timer"});
  EXPECT_CALLS(engine.Draws(), {SceneDraw("A")});
}

TEST_F(SceneManager, FadeFollowsItsTableOfTicks) {
  a.Activate();
  mng.ChangeSceneParam(&b, 7);
  struct Row {
    int tick;
    int alpha;
    tScene *current;
    bool inTransition;
  };
  // Ticks counted after the one that made the request.
  const Row rows[] = {
      {1, 5, &a, true},    {2, 10, &a, true},          {50, 250, &a, true}, {51, 255, &a, true},
      {52, 255, &b, true}, {53, 250, &b, true},        {54, 245, &b, true}, {102, 5, &b, true},
      {103, 0, &b, true},  {kFadeTicks, 0, &b, false},
  };
  int ticks = 0;
  for (const Row &row : rows) {
    for (; ticks < row.tick; ++ticks) mng.Timer();
    SCOPED_TRACE("tick " + std::to_string(row.tick));
    EXPECT_EQ(mng.FFadeAlpha, row.alpha);
    EXPECT_EQ(mng.FScene, row.current);
    EXPECT_EQ(mng.FInTransition, row.inTransition);
  }
  EXPECT_EQ(b.FStartAlpha, 255) << "Start runs while the screen is fully white";
  log.clear();
  mng.Timer();  // tick 105
  EXPECT_EQ(log, std::vector<std::string>{"B.Timer"});
}

TEST_F(SceneManager, NoSceneIsTickedDuringTheFadeAndStartRunsOnceOnTheNewScene) {
  a.Activate();
  mng.ChangeSceneParam(&b, 7);
  for (int tick = 1; tick <= kFadeTicks; ++tick) mng.Timer();
  EXPECT_EQ(log, std::vector<std::string>{"B.Start 7"});
}

TEST_F(SceneManager, ChangeSceneWithoutParameterCallsNoStart) {
  a.Activate();
  mng.ChangeScene(&b);
  for (int tick = 1; tick <= 105; ++tick) mng.Timer();
  EXPECT_EQ(log, std::vector<std::string>{"B.Timer"});
  EXPECT_EQ(mng.FScene, &b);
}

TEST_F(SceneManager, DrawShowsTheOldSceneThenTheNewOneUnderTheOverlay) {
  a.Activate();
  mng.ChangeScene(&b);
  mng.Draw();  // before any fade tick
  for (int tick = 1; tick <= 51; ++tick) mng.Timer();
  mng.Draw();
  mng.Timer();  // midpoint
  mng.Draw();
  for (int tick = 53; tick <= 103; ++tick) mng.Timer();
  mng.Draw();  // alpha 0, still fading: the overlay is drawn all the same
  mng.Timer();
  mng.Draw();  // idle
  EXPECT_CALLS(engine.Draws(),
               {SceneDraw("A"), Overlay(0), SceneDraw("A"), Overlay(255), SceneDraw("B"),
                Overlay(255), SceneDraw("B"), Overlay(0), SceneDraw("B")});
}

TEST_F(SceneManager, SecondRequestMidFadeRestartsTowardsTheNewTarget) {
  a.Activate();
  mng.ChangeSceneParam(&b, 1);
  for (int tick = 1; tick <= 60; ++tick) mng.Timer();  // past the midpoint: B is current
  ASSERT_EQ(mng.FScene, &b);
  mng.ChangeSceneParam(&c, 2);
  EXPECT_EQ(mng.FFadeAlpha, 0);
  EXPECT_TRUE(mng.FFirstHalf);
  for (int tick = 1; tick <= 51; ++tick) mng.Timer();
  EXPECT_EQ(mng.FScene, &b) << "the scene switched to stays until the new midpoint";
  mng.Timer();
  EXPECT_EQ(mng.FScene, &c);
  for (int tick = 53; tick <= 105; ++tick) mng.Timer();
  EXPECT_EQ(log, (std::vector<std::string>{"B.Start 1", "C.Start 2", "C.Timer"}));
}

TEST_F(SceneManager, RequestForTheCurrentSceneFadesOutAndInOverIt) {
  a.Activate();
  mng.ChangeSceneParam(&a, 3);
  for (int tick = 1; tick <= 105; ++tick) mng.Timer();
  EXPECT_EQ(log, (std::vector<std::string>{"A.Start 3", "A.Timer"}));
}

TEST_F(SceneManager, EmptyTargetFadesToNothing) {
  a.Activate();
  mng.ChangeSceneParam(nullptr, 1);
  for (int tick = 1; tick <= 52; ++tick) mng.Timer();
  EXPECT_EQ(mng.FScene, nullptr);
  engine.ClearCalls();
  mng.Draw();
  EXPECT_CALLS(engine.Draws(), {Overlay(255)});
  for (int tick = 53; tick <= 200; ++tick) mng.Timer();
  EXPECT_FALSE(mng.FInTransition);
  EXPECT_TRUE(log.empty()) << "no scene is started or ticked";
}

TEST_F(SceneManager, ActivateLeavesARunningFadeAlone) {
  a.Activate();
  mng.ChangeScene(&b);
  for (int tick = 1; tick <= 10; ++tick) mng.Timer();
  c.Activate();
  EXPECT_EQ(mng.FScene, &c);
  EXPECT_TRUE(mng.FInTransition);
  EXPECT_EQ(mng.FFadeAlpha, 50);
  EXPECT_EQ(mng.FNextScene, &b);
}

TEST(Application, ForwardsUpdateToTheCurrentSceneAlsoDuringAFade) {
  TTestEngine::Install();
  TMyApp app(ProtoA);
  std::vector<std::string> log;
  app.Update(16);  // no scene yet: nothing to forward to
  app.FMainMenu = std::make_unique<TLogScene>(&app, "M", log);
  app.FMainMenu->Activate();
  app.Update(16);
  app.ChangeScene(nullptr);
  app.Timer();
  app.Update(17.5);
  EXPECT_EQ(log, (std::vector<std::string>{"M.Update 16", "M.Update 17.5"}));
}

}  // namespace
