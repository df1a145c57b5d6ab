// The conversion of the game's UTF-8 texts to the Windows-1251 bytes the
// engine draws.
#include <gtest/gtest.h>

#include <string>

#include "engine/uCodePage.h"
#include "tests/support/uCalls.h"

namespace {

TEST(CodePage, ConvertsUtf8ToWindows1251) {
  struct Case {
    const char *utf8;
    std::string cp1251;
  };
  const Case cases[] = {
      {"OK", "OK"},
      {"Меню", "\xCC\xE5\xED\xFE"},
      {"ЁёЎў№", "\xA8\xB8\xA1\xA2\xB9"},
      {"a€b",
       "a\x88"
       "b"},
      {"日本", "??"},         // not in the code page
      {"x\xC3(", "x?("},      // malformed: a lead byte without its continuation
      {"\xED\xA0\x80", "?"},  // an encoded surrogate
      {"\xC0\xAF", "?"},      // overlong
  };
  for (const Case &c : cases) {
    EXPECT_EQ(Text{Utf8ToCp1251(c.utf8)}, Text{c.cp1251}) << c.utf8;
  }
}

}  // namespace
