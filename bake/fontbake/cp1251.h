// The font baker's view of the Windows-1251 code page: the Unicode code
// point of every printable byte.
#ifndef TARVO_FONTBAKE_CP1251_H
#define TARVO_FONTBAKE_CP1251_H

#include <cstdint>

#include "abi/cp1251.h"

// The code point of a Windows-1251 byte, or 0 when the byte is not printable
// (a control character, or 0x98, which the code page leaves unassigned).
inline uint32_t Cp1251CodePoint(int byte) {
  if (byte < 0x20 || byte == 0x7F || byte > 0xFF) return 0;
  return cp1251_to_unicode(static_cast<uint8_t>(byte));
}

#endif
