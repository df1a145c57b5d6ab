// The test support itself: a helper that cannot fail hides the faults of
// every test built on it.
#include <gmock/gmock.h>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/support/uProgramFixture.h"

namespace {

using ::testing::HasSubstr;

TEST(NearCalls, NumbersMayDifferUpToTheToleranceAndNothingElseMay) {
  struct Case {
    const char *expected;
    const char *recorded;
    bool same;
  };
  const Case cases[] = {
      {"pr2d_Line(1, 2, 3, 4, 0xFFFFFF, 255, 0)", "pr2d_Line(1, 2, 3, 4, 0xFFFFFF, 255, 0)", true},
      {"pr2d_Line(1, 2, 3, 4, 0xFFFFFF, 255, 0)",
       "pr2d_Line(1.0009, 2, 3, 3.9991, 0xFFFFFF, 255, 0)", true},
      {"pr2d_Line(1, 2, 3, 4, 0xFFFFFF, 255, 0)", "pr2d_Line(1.0011, 2, 3, 4, 0xFFFFFF, 255, 0)",
       false},
      {"pr2d_Line(1, 2, 3, 4, 0xFFFFFF, 255, 0)", "pr2d_Line(1, 2, 3, 4, 0xFFFFFE, 255, 0)", false},
      // Not a number is never near one, nor near itself, and neither is an
      // infinity: a position that came out so is a fault.
      {"pr2d_Line(1, 2, 3, 4, 0xFFFFFF, 255, 0)", "pr2d_Line(nan, 2, 3, 4, 0xFFFFFF, 255, 0)",
       false},
      {"pr2d_Line(1, 2, 3, 4, 0xFFFFFF, 255, 0)", "pr2d_Line(1, -nan, 3, 4, 0xFFFFFF, 255, 0)",
       false},
      {"pr2d_Line(nan, 2, 3, 4, 0xFFFFFF, 255, 0)", "pr2d_Line(1, 2, 3, 4, 0xFFFFFF, 255, 0)",
       false},
      {"pr2d_Line(nan, 2, 3, 4, 0xFFFFFF, 255, 0)", "pr2d_Line(nan, 2, 3, 4, 0xFFFFFF, 255, 0)",
       false},
      {"pr2d_Line(1, 2, 3, 4, 0xFFFFFF, 255, 0)", "pr2d_Line(1, 2, inf, 4, 0xFFFFFF, 255, 0)",
       false},
      {"pr2d_Line(1, 2, inf, 4, 0xFFFFFF, 255, 0)", "pr2d_Line(1, 2, inf, 4, 0xFFFFFF, 255, 0)",
       false},
      {"pr2d_Rect(1, 2, 3, 4, 0xFFFFFF, 255, 0)", "pr2d_Line(1, 2, 3, 4, 0xFFFFFF, 255, 0)", false},
      {"pr2d_Line(1, 2, 3, 4, 0xFFFFFF, 255)", "pr2d_Line(1, 2, 3, 4, 0xFFFFFF, 255, 0)", false},
      {"pr2d_Line(1, 2, 3, 4, 0xFFFFFF, 255, 0)", "pr2d_Line(1, 2, 3, 4, 0xFFFFFF, 255)", false},
      {R"(text_Draw(font_1, 10, 5, "1", 0))", R"(text_Draw(font_1, 10, 5, "1.0001", 0))", false},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(static_cast<bool>(NearCalls({c.expected}, {c.recorded}, 1e-3)), c.same)
        << c.expected << " against " << c.recorded;
  }
  EXPECT_FALSE(NearCalls({"batch2d_Begin()"}, {"batch2d_Begin()", "batch2d_End()"}, 1e-3));
}

TEST(NearCalls, ReportShowsBothListsAndMarksTheLinesThatDiffer) {
  const ::testing::AssertionResult result =
      NearCalls({"a(1)", "b(2)"}, {"a(1.0001)", "b(nan)", "c()"}, 1e-3);
  ASSERT_FALSE(result);
  EXPECT_THAT(result.message(), HasSubstr("\n   a(1)     | a(1.0001)\n"));
  EXPECT_THAT(result.message(), HasSubstr("\n!! b(2)     | b(nan)\n"));
  EXPECT_THAT(result.message(), HasSubstr("\n!! -        | c()\n"));
}

TEST(NearCalls, ReportShowsWindows1251TextsInUtf8BesideTheirBytes) {
  const std::string exit = Call("text_Draw", "font_1", 0, 0, Text{"\xC2\xFB\xF5\xEE\xE4"}, 0);
  const std::string menu = Call("text_Draw", "font_1", 0, 0, Text{"\xCC\xE5\xED\xFE"}, 0);
  const ::testing::AssertionResult result = SameCalls({exit, "a()"}, {menu, "b()"});
  ASSERT_FALSE(result);
  EXPECT_THAT(result.message(),
              HasSubstr("\n!! text_Draw(font_1, 0, 0, \"\\xC2\\xFB\\xF5\\xEE\\xE4\", 0)  = "
                        "\"Выход\" | text_Draw(font_1, 0, 0, \"\\xCC\\xE5\\xED\\xFE\", 0)  = "
                        "\"Меню\"\n"));
  EXPECT_THAT(result.message(), HasSubstr("\n!! a()"));
  EXPECT_THAT(result.message(), HasSubstr(" | b()\n"));
  // The columns line up by characters, not by bytes.
  const auto columnsBeforeTheBar = [&result](const std::string &start) {
    const std::string &message = result.message();
    const size_t row = message.find(start);
    const std::string before = message.substr(row, message.find(" | ", row) - row);
    return std::count_if(before.begin(), before.end(),
                         [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; });
  };
  EXPECT_EQ(columnsBeforeTheBar("\n!! text_Draw"), columnsBeforeTheBar("\n!! a()"))
      << result.message();
}

TEST(Text, PrintsItsBytesAndBesideThemItsUtf8) {
  struct Case {
    std::string bytes;
    const char *printed;
  };
  const Case cases[] = {
      {"OK", "\"OK\""},
      {"\xCE\xCA", "\"\\xCE\\xCA\" (\"ОК\")"},
      {"\xB9 1\n\"\x98", "\"\\xB9 1\\x0A\\x22\\x98\" (\"№ 1\\x0A\\x22\uFFFD\")"},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(::testing::PrintToString(Text{c.bytes}), c.printed);
  }
  EXPECT_EQ(Cp1251ToUtf8("\xC0\xFF\xA8\xB8 a"), "АяЁё a");
}

class ProgramFixture : public TProgramTest {};

TEST_F(ProgramFixture, FailureNamesAProgramByItsName) {
  EXPECT_EQ(::testing::PrintToString(&ProtoB), "proto_b");
  static const TVariant *const program = &ProtoC;
  EXPECT_NONFATAL_FAILURE(EXPECT_EQ(program, &ProtoA), "Which is: proto_c");
}

TEST_F(ProgramFixture, RefusesASecondProgramInOneTest) {
  ASSERT_TRUE(Start(ProtoA));
  const ::testing::AssertionResult second = Start(ProtoB);
  EXPECT_FALSE(second);
  EXPECT_THAT(second.message(), HasSubstr("already runs"));
  ASSERT_EQ(engine.FTimers.size(), 1u) << "the refused program registered nothing";
  engine.ClickAt(300, 200, M_BLEFT);
  engine.Tick();
  EXPECT_EQ(BodyCount(), Expected("proto_a").LevelBodies + 1) << "proto_a still runs, alone";
}

}  // namespace
