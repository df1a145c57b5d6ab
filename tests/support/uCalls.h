// Engine calls as text: `ssprite2d_Draw(box, 250, 150, 50, 50, 0, 255, 0x100000)`.
// The test engine records every call in this form and tests build their
// expectations with the same formatting, so that a comparison is exact and
// a failure reads as two lists of calls.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

// A colour or flag word, written in hexadecimal (0 stays 0).
struct Hex {
  uint32_t Value;
};

// A text argument, written quoted with bytes outside printable ASCII as \xNN.
// Also a Windows-1251 text to compare: a failure prints its bytes and,
// beside them, the text they stand for, in UTF-8.
struct Text {
  std::string Bytes;
  friend bool operator==(const Text &, const Text &) = default;
};
void PrintTo(const Text &text, std::ostream *os);

// Windows-1251 bytes as UTF-8 ("\xC2\xFB\xF5\xEE\xE4" is "Выход"); the one
// byte the code page leaves unassigned becomes U+FFFD.
std::string Cp1251ToUtf8(std::string_view bytes);

std::string FormatFloat(double value);
std::string FormatArg(Hex value);
std::string FormatArg(const Text &value);
// A bare token, such as a texture's name.
std::string FormatArg(const char *token);
inline std::string FormatArg(const std::string &token) { return token; }
inline std::string FormatArg(bool value) { return value ? "true" : "false"; }

template <class T>
requires std::is_arithmetic_v<T> std::string FormatArg(T value) {
  if constexpr (std::is_floating_point_v<T>) {
    return FormatFloat(static_cast<double>(static_cast<float>(value)));
  } else {
    return std::to_string(value);
  }
}

template <class... Args>
std::string Call(std::string_view name, const Args &...args) {
  std::string text(name);
  text += '(';
  bool first = true;
  ((text += (first ? "" : ", ") + FormatArg(args), first = false), ...);
  text += ')';
  return text;
}

using TCalls = std::vector<std::string>;

// Passes when the two lists are equal; otherwise lists both side by side
// and marks the lines that differ. A call whose texts hold Windows-1251
// letters shows them in UTF-8 beside it.
::testing::AssertionResult SameCalls(const TCalls &expected, const TCalls &actual);

// As SameCalls, but numbers may differ by up to `tolerance`: for positions
// that come out of the simulation or of trigonometry. A NaN or an infinity
// matches nothing, not even itself.
::testing::AssertionResult NearCalls(const TCalls &expected, const TCalls &actual,
                                     double tolerance);

#define EXPECT_CALLS(actual, ...) EXPECT_TRUE(SameCalls(TCalls(__VA_ARGS__), (actual)))
#define EXPECT_CALLS_NEAR(actual, tolerance, ...) \
  EXPECT_TRUE(NearCalls(TCalls(__VA_ARGS__), (actual), (tolerance)))
