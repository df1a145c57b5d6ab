#include "tests/support/uCalls.h"

#include <algorithm>
#include <cstdio>

std::string FormatFloat(double value) {
  if (value == 0)
    return "0";  // -0 and 0 are the same position
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.9g", value);
  return buffer;
}

std::string FormatArg(Hex value) {
  if (value.Value == 0)
    return "0";
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "0x%X", value.Value);
  return buffer;
}

std::string FormatArg(const Text &value) {
  std::string out = "\"";
  for (unsigned char c : value.Bytes) {
    if (c >= 0x20 && c < 0x7F && c != '"' && c != '\\') {
      out += static_cast<char>(c);
    } else {
      char buffer[8];
      std::snprintf(buffer, sizeof buffer, "\\x%02X", c);
      out += buffer;
    }
  }
  return out + "\"";
}

std::string FormatArg(const char *token) {
  return token == nullptr ? "NULL" : token;
}

::testing::AssertionResult SameCalls(const TCalls &expected, const TCalls &actual) {
  if (expected == actual)
    return ::testing::AssertionSuccess();
  size_t width = 8;
  for (const std::string &call : expected)
    width = std::max(width, call.size());
  std::string report = "engine calls differ (expected | recorded):\n";
  const size_t rows = std::max(expected.size(), actual.size());
  for (size_t i = 0; i < rows; ++i) {
    const std::string left = i < expected.size() ? expected[i] : "-";
    const std::string right = i < actual.size() ? actual[i] : "-";
    const bool same = i < expected.size() && i < actual.size() && left == right;
    report += (same ? "   " : "!! ") + left + std::string(width - left.size(), ' ') + " | " +
              right + "\n";
  }
  return ::testing::AssertionFailure() << report;
}
