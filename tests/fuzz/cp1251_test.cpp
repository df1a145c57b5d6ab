// The Windows-1251 table that the font baker, the engine and the game share,
// checked byte by byte against the C library's own converter (glibc's iconv
// "CP1251"), an independent source.
#include "bake/fontbake/cp1251.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <cstdint>
#include <cstring>

namespace {

// The code point iconv gives for one byte, or 0 when it has none.
uint32_t IconvCodePoint(iconv_t cd, uint8_t byte) {
  char in[1] = {static_cast<char>(byte)};
  char out[8] = {};
  char *inPtr = in, *outPtr = out;
  size_t inLeft = 1, outLeft = sizeof out;
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  if (iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<size_t>(-1) || inLeft != 0) {
    return 0;
  }
  uint32_t cp;
  std::memcpy(&cp, out, sizeof cp);
  return cp;
}

TEST(Cp1251Table, EveryPrintableByteMapsAsIconvSays) {
  iconv_t cd = iconv_open("UTF-32LE", "CP1251");
  // glibc's converters come with libc6: without CP1251 the machine is
  // broken, and skipping would hide that the table goes unchecked.
  ASSERT_NE(cd, reinterpret_cast<iconv_t>(-1)) << "iconv has no CP1251 here";
  int printable = 0;
  for (int byte = 0; byte < 256; byte++) {
    uint32_t expected = IconvCodePoint(cd, static_cast<uint8_t>(byte));
    // Control characters (C0, DEL) have code points but nothing to draw.
    if (expected < 0x20 || expected == 0x7F) {
      expected = 0;
    }
    EXPECT_EQ(Cp1251CodePoint(byte), expected) << "byte 0x" << std::hex << byte;
    printable += Cp1251CodePoint(byte) != 0;
  }
  iconv_close(cd);
  EXPECT_EQ(printable, 222);  // 95 ASCII + 127 upper, 0x98 unassigned
}

}  // namespace
