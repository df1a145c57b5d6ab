#include "tests/support/uCalls.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "abi/cp1251.h"

std::string FormatFloat(double value) {
  if (value == 0) return "0";  // -0 and 0 are the same position
  char buffer[32];
  // Nine significant digits are enough to tell any two different floats apart, while short values
  // stay short: 17.5 is written as 17.5.
  std::snprintf(buffer, sizeof buffer, "%.9g", value);
  return buffer;
}

std::string FormatArg(Hex value) {
  if (value.Value == 0) return "0";
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "0x%X", value.Value);
  return buffer;
}

std::string FormatArg(const Text &value) {
  std::string out = "\"";
  for (unsigned char c : value.Bytes) {
    // Quotes, backslashes and bytes outside printable ASCII are escaped, so byte 0xCC becomes
    // \xCC. A bare quote in a recorded call thus marks only the start or end of a text.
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

// Written without quotes, which keeps a token such as font_1 distinct from a Text argument.
std::string FormatArg(const char *token) { return token == nullptr ? "NULL" : token; }

std::string Cp1251ToUtf8(std::string_view bytes) {
  std::string utf8;
  for (unsigned char byte : bytes) {
    uint32_t code = cp1251_to_unicode(byte);
    if (code == 0 && byte != 0) code = 0xFFFD;
    if (code < 0x80) {
      utf8 += static_cast<char>(code);
    } else if (code < 0x800) {
      utf8 += static_cast<char>(0xC0 | code >> 6);
      utf8 += static_cast<char>(0x80 | (code & 0x3F));
    } else {
      utf8 += static_cast<char>(0xE0 | code >> 12);
      utf8 += static_cast<char>(0x80 | (code >> 6 & 0x3F));
      utf8 += static_cast<char>(0x80 | (code & 0x3F));
    }
  }
  return utf8;
}

namespace {

bool HasUpperHalf(std::string_view bytes) {
  for (unsigned char byte : bytes) {
    if (byte >= 0x80) return true;
  }
  return false;
}

// Printable UTF-8 between quotes: the control bytes and the quotes stay
// escaped as in the calls.
std::string QuotedUtf8(std::string_view bytes) {
  std::string printable;
  for (unsigned char byte : bytes) {
    if (byte < 0x20 || byte == 0x7F || byte == '"' || byte == '\\') {
      char buffer[8];
      std::snprintf(buffer, sizeof buffer, "\\x%02X", byte);
      printable += buffer;
    } else {
      printable += static_cast<char>(byte);
    }
  }
  std::string quoted(1, '"');
  quoted += Cp1251ToUtf8(printable);
  quoted += '"';
  return quoted;
}

}  // namespace

void PrintTo(const Text &text, std::ostream *os) {
  *os << FormatArg(text);
  if (HasUpperHalf(text.Bytes)) *os << " (" << QuotedUtf8(text.Bytes) << ")";
}

namespace {

// The name and the arguments of a recorded call. A comma inside a quoted
// text does not split it; a text's own quotes are written as \x22.
std::vector<std::string> Split(const std::string &call) {
  std::vector<std::string> parts;
  const size_t open = call.find('(');
  parts.push_back(call.substr(0, open));
  if (open == std::string::npos) return parts;
  std::string current;
  bool quoted = false;
  // Stops before the last character, taken to be the closing parenthesis. A call without
  // arguments, such as batch2d_Begin(), yields its name and one empty part.
  for (size_t i = open + 1; i + 1 < call.size(); ++i) {
    const char c = call[i];
    if (c == '"') quoted = !quoted;
    if (c == ',' && !quoted) {
      parts.push_back(current);
      current.clear();
      if (call[i + 1] == ' ') ++i;
    } else {
      current += c;
    }
  }
  parts.push_back(current);
  return parts;
}

bool Number(const std::string &text, double &value) {
  // strtod would also read hexadecimal, so colours are turned away here and get compared as text.
  if (text.empty() || text.starts_with("0x")) return false;
  char *end = nullptr;
  value = std::strtod(text.c_str(), &end);
  // The whole text must be consumed, which rules out names and quoted texts; "nan" and "inf" do
  // count as numbers.
  return end == text.c_str() + text.size();
}

// The unused tolerance gives this the same signature as Near, so that Compare can take either.
bool Equal(const std::string &expected, const std::string &actual, double) {
  return expected == actual;
}

bool Near(const std::string &expected, const std::string &actual, double tolerance) {
  const std::vector<std::string> a = Split(expected);
  const std::vector<std::string> b = Split(actual);
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    double x = 0;
    double y = 0;
    // Two infinities do not match even when equal: their difference is NaN, and no comparison with
    // NaN holds.
    if (Number(a[i], x) && Number(b[i], y)) {
      // Written so that a NaN or an infinity on either side is a mismatch.
      if (!(std::fabs(x - y) <= tolerance)) return false;
    } else if (a[i] != b[i]) {
      return false;
    }
  }
  return true;
}

// The texts of a recorded call back as bytes, each \xNN one byte.
std::vector<std::string> Texts(const std::string &call) {
  std::vector<std::string> texts;
  for (size_t i = call.find('"'); i != std::string::npos; i = call.find('"', i + 1)) {
    std::string bytes;
    for (++i; i < call.size() && call[i] != '"'; ++i) {
      if (call[i] == '\\' && i + 3 < call.size() && call[i + 1] == 'x') {
        bytes += static_cast<char>(std::stoi(call.substr(i + 2, 2), nullptr, 16));
        i += 3;
      } else {
        bytes += call[i];
      }
    }
    texts.push_back(bytes);
  }
  return texts;
}

// The call as the report shows it: as recorded, with the texts that hold
// Windows-1251 letters beside it in UTF-8.
std::string Shown(const std::string &call) {
  std::string shown = call;
  bool first = true;
  for (const std::string &text : Texts(call)) {
    if (!HasUpperHalf(text)) continue;
    shown += (first ? "  = " : ", ") + QuotedUtf8(text);
    first = false;
  }
  return shown;
}

// The width a text takes on a terminal: one column per UTF-8 character.
size_t Columns(const std::string &text) {
  return static_cast<size_t>(std::count_if(text.begin(), text.end(), [](char c) {
    return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  }));
}

using TSame = bool (*)(const std::string &, const std::string &, double);

::testing::AssertionResult Compare(const TCalls &expected, const TCalls &actual, TSame same,
                                   double tolerance) {
  bool equal = expected.size() == actual.size();
  for (size_t i = 0; equal && i < expected.size(); ++i) {
    equal = same(expected[i], actual[i], tolerance);
  }
  if (equal) return ::testing::AssertionSuccess();
  size_t width = 8;
  for (const std::string &call : expected) width = std::max(width, Columns(Shown(call)));
  std::string report = "engine calls differ (expected | recorded):\n";
  const size_t rows = std::max(expected.size(), actual.size());
  for (size_t i = 0; i < rows; ++i) {
    const std::string left = i < expected.size() ? expected[i] : "-";
    const std::string right = i < actual.size() ? actual[i] : "-";
    const bool match = i < expected.size() && i < actual.size() && same(left, right, tolerance);
    const std::string shown = Shown(left);
    report += (match ? "   " : "!! ") + shown + std::string(width - Columns(shown), ' ') + " | " +
              Shown(right) + "\n";
  }
  return ::testing::AssertionFailure() << report;
}

}  // namespace

::testing::AssertionResult SameCalls(const TCalls &expected, const TCalls &actual) {
  return Compare(expected, actual, &Equal, 0);
}

::testing::AssertionResult NearCalls(const TCalls &expected, const TCalls &actual,
                                     double tolerance) {
  return Compare(expected, actual, &Near, tolerance);
}
