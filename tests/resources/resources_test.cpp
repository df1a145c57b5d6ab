// The resources each program loads at its start, in its order, and a game
// that goes on when files are missing.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/support/uProgramFixture.h"

namespace {

using ::testing::Contains;

std::string LoadTex(const char *path) {
  return Call("tex_LoadFromFile", Text{path}, Hex{0xFF000000}, Hex{0x432});
}

TEST(Resources, LoadInEachProgramsOrder) {
  const TCalls common = {LoadTex("Data\\PBT.PNG"), LoadTex("Data\\PBT_g.PNG"),
                         LoadTex("Data\\PBT1.PNG"), LoadTex("Data\\PBT1_g.PNG"),
                         LoadTex("Data\\box.PNG")};
  struct Case {
    const TVariant *program;
    TCalls expected;
  };
  TCalls ab = {Call("font_LoadFromFile", Text{"Data\\font_1.zfi"})};
  ab.insert(ab.end(), common.begin(), common.end());
  TCalls c = {LoadTex("Data\\Name.PNG"), Call("font_LoadFromFile", Text{"Data\\font_1.zfi"})};
  c.insert(c.end(), common.begin(), common.end());
  c.insert(c.end(), {LoadTex("Data\\particle1.PNG"), LoadTex("Data\\particle2.PNG"),
                     "tex_SetFrameSize(particle1, 64, 64)", "tex_SetFrameSize(particle2, 64, 64)",
                     LoadTex("Data\\sky_m.PNG"), "tex_SetFrameSize(sky_m, 512, 256)",
                     LoadTex("Data\\bg.PNG"), LoadTex("Data\\HowTo.PNG")});
  for (const Case &test : {Case{&ProtoA, ab}, Case{&ProtoB, ab}, Case{&ProtoC, c}}) {
    SCOPED_TRACE(test.program->Name);
    TTestEngine &engine = TTestEngine::Install();
    ASSERT_EQ(RunProgram(*test.program, &TTestEngine::Bind), 0);
    engine.ClearCalls();
    engine.Load();
    TCalls loads;
    for (const std::string &call : engine.Calls()) {
      if (call.starts_with("tex_") || call.starts_with("font_")) loads.push_back(call);
    }
    EXPECT_CALLS(loads, test.expected);
    App.reset();
  }
}

TEST(Resources, MissingFilesLeaveTheGameRunning) {
  TTestEngine &engine = TTestEngine::Install();
  for (const char *path : {"Data\\font_1.zfi", "Data\\box.PNG", "Data\\PBT_g.PNG"}) {
    engine.FailLoading(path);
  }
  ASSERT_EQ(RunProgram(ProtoA, &TTestEngine::Bind), 0);
  engine.Load();
  engine.ClickAt(300, 200, M_BLEFT);
  engine.Tick();
  engine.ClearCalls();
  engine.Draw();
  EXPECT_THAT(engine.Draws(), Contains("ssprite2d_Draw(NULL, 250, 150, 50, 50, 0, 255, 0x100000)"));
  const std::string count = std::to_string(Expected("proto_a").LevelBodies + 1);
  EXPECT_THAT(engine.Draws(), Contains(Call("text_Draw", "NULL", 512, 15, Text{count}, Hex{0x22})));
  App.reset();
}

}  // namespace
