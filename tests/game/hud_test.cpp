// The head-up display and the counter box over the play screen: each
// program's lines, where and how they are drawn, and the count of boxes and
// balls.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "tests/support/uProgramFixture.h"

namespace {

using ::testing::Contains;

// The draws from the first text of the head-up display to the end.
TCalls HudAndCounter(const TCalls &draws) {
  const auto first = std::find_if(draws.begin(), draws.end(), [](const std::string &call) {
    return call.starts_with("text_Draw");
  });
  return TCalls(first, draws.end());
}

// The counter's number for a fresh level of the program and `added` bodies.
std::string Count(const TVariant &program, size_t added = 0) {
  return std::to_string(Expected(program.Name).LevelBodies + added);
}

class HeadUpDisplay : public TProgramTest {};

TEST_F(HeadUpDisplay, ProtoAShowsFourLinesAndACentredCount) {
  ASSERT_TRUE(Start(ProtoA));
  engine.SetFps(60);
  engine.Draw();
  EXPECT_CALLS(
      HudAndCounter(engine.Draws()),
      {
          R"(text_Draw(font_1, 10, 10, "FPS: 60", 0))",
          R"(text_Draw(font_1, 10, 30, "Left mouse button click - box, right mouse button click - ball", 0))",
          R"(text_Draw(font_1, 10, 54, "Middle mouse button click - reset", 0))",
          R"(text_Draw(font_1, 10, 78, "The laser can cut the ropes", 0))",
          "batch2d_End()",
          "pr2d_Rect(412, 5, 200, 20, 0x353535, 200, 0x10000)",
          "pr2d_Rect(412, 5, 200, 20, 0xFFFFFF, 200, 0)",
          Call("text_Draw", "font_1", 512, 15, Text{Count(ProtoA)}, Hex{0x22}),
      });
  EXPECT_THAT(engine.Calls(), Contains("zgl_Get(700)"));
}

TEST_F(HeadUpDisplay, ProtoBDrawsItsRussianHelpLineInWindows1251) {
  ASSERT_TRUE(Start(ProtoB));
  engine.SetFps(7);
  engine.Draw();
  EXPECT_CALLS(HudAndCounter(engine.Draws()),
               {
                   R"(text_DrawEx(font_1, 10, 25, 1, 0, "FPS: 7", 255, 0xFFFFFF, 0))",
                   Call("text_DrawEx", "font_1", 10, 50, 1, 0,
                        Text{"\xCB\xCA\xCC - \xFF\xF9\xE8\xEA, \xCF\xCA\xCC - \xF8\xE0\xF0, "
                             "\xD1\xF0\xE5\xE4\xED\xFF\xFF \xEA\xED\xEE\xEF\xEA\xE0 - "
                             "\xF1\xE1\xF0\xEE\xF1 \xF3\xF0\xEE\xE2\xED\xFF"},
                        255, Hex{0xFFFFFF}, 0),
                   "batch2d_End()",
                   "pr2d_Rect(312, 7, 400, 38, 0x353535, 200, 0x10000)",
                   "pr2d_Rect(312, 7, 400, 38, 0xFFFFFF, 200, 0)",
                   Call("text_Draw", "font_1", 512, 15, Text{Count(ProtoB)}, Hex{0x2}),
               });
}

TEST_F(HeadUpDisplay, ProtoCShowsTwoLinesAndATopAlignedCount) {
  ASSERT_TRUE(Start(ProtoC));
  engine.SetFps(1234);
  engine.Draw();
  EXPECT_CALLS(
      HudAndCounter(engine.Draws()),
      {
          R"(text_Draw(font_1, 10, 5, "FPS: 1234", 0))",
          R"(text_Draw(font_1, 10, 25, "Use your mouse: Left Click - box, Right Click - ball", 0))",
          "batch2d_End()",
          "pr2d_Rect(312, 7, 400, 38, 0x353535, 200, 0x10000)",
          "pr2d_Rect(312, 7, 400, 38, 0xFFFFFF, 200, 0)",
          Call("text_Draw", "font_1", 512, 15, Text{Count(ProtoC)}, Hex{0x2}),
      });
}

TEST_F(HeadUpDisplay, CounterFollowsClicksAndTextsTakeNoInput) {
  ASSERT_TRUE(Start(ProtoA));
  engine.ClickAt(20, 15, M_BLEFT);  // over the frame rate's text
  engine.Tick();
  engine.ClearCalls();
  engine.Draw();
  EXPECT_EQ(HudAndCounter(engine.Draws()).back(),
            Call("text_Draw", "font_1", 512, 15, Text{Count(ProtoA, 1)}, Hex{0x22}));
}

}  // namespace
