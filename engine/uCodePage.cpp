/*
 * Decodes one code point at a time and appends one byte for each; a failed decode and an unmapped
 * character both give '?'.
 */
#include "engine/uCodePage.h"

#include <cstdint>

#include "abi/cp1251.h"
#include "abi/utf8.h"

std::string Utf8ToCp1251(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  size_t pos = 0;
  while (pos < utf8.size()) {
    const int32_t cp = utf8_next(utf8.data(), utf8.size(), &pos);
    const int byte = cp < 0 ? -1 : cp1251_from_unicode(static_cast<uint32_t>(cp));
    out.push_back(byte < 0 ? '?' : static_cast<char>(byte));
  }
  return out;
}
