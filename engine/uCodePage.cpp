#include "engine/uCodePage.h"

#include <cstdint>

#include "engine/cp1251.h"

namespace {

// Decodes one UTF-8 character at `pos` and advances past it. Returns -1 for
// a malformed sequence (after skipping its first byte) and for overlong or
// surrogate encodings.
int32_t NextCodePoint(std::string_view s, size_t &pos) {
  const auto byte = [&](size_t i) { return static_cast<uint8_t>(s[i]); };
  const uint8_t lead = byte(pos++);
  if (lead < 0x80) return lead;
  int extra;
  uint32_t cp;
  uint32_t min;
  if ((lead & 0xE0) == 0xC0) {
    extra = 1, cp = lead & 0x1F, min = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    extra = 2, cp = lead & 0x0F, min = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    extra = 3, cp = lead & 0x07, min = 0x10000;
  } else {
    return -1;
  }
  for (int i = 0; i < extra; ++i) {
    if (pos >= s.size() || (byte(pos) & 0xC0) != 0x80) return -1;
    cp = (cp << 6) | (byte(pos++) & 0x3F);
  }
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return -1;
  return static_cast<int32_t>(cp);
}

}  // namespace

std::string Utf8ToCp1251(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  size_t pos = 0;
  while (pos < utf8.size()) {
    const int32_t cp = NextCodePoint(utf8, pos);
    const int byte = cp < 0 ? -1 : cp1251_from_unicode(static_cast<uint32_t>(cp));
    out.push_back(byte < 0 ? '?' : static_cast<char>(byte));
  }
  return out;
}
