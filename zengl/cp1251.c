/* The Windows-1251 code page of the interface's texts: typed text arrives
 * from SDL as UTF-8 and is stored as these bytes; captions go the other
 * way. ASCII maps to itself. */
#include <stdlib.h>
#include <string.h>

#include "zgl_internal.h"

/* 0x80..0xBF; 0xC0..0xFF are U+0410..U+044F in order. 0x98 is unassigned. */
static const uint16_t kHighHalf[64] = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021,  // 0x80
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F,  // 0x88
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 0x90
    0x0000, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F,  // 0x98
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7,  // 0xA0
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,  // 0xA8
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7,  // 0xB0
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,  // 0xB8
};

uint32_t zgl_cp1251_to_unicode(uint8_t byte) {
  if (byte < 0x80) {
    return byte;
  }
  if (byte >= 0xC0) {
    return 0x0410u + (byte - 0xC0u);
  }
  return kHighHalf[byte - 0x80];
}

uint8_t zgl_cp1251_from_unicode(uint32_t code_point) {
  if (code_point < 0x80) {
    return (uint8_t)code_point;
  }
  if (code_point >= 0x0410 && code_point <= 0x044F) {
    return (uint8_t)(0xC0 + (code_point - 0x0410));
  }
  for (unsigned i = 0; i < 64; i++) {
    if (kHighHalf[i] != 0 && kHighHalf[i] == code_point) {
      return (uint8_t)(0x80 + i);
    }
  }
  return 0;
}

static size_t EncodeUtf8(uint32_t cp, char *out) {
  if (cp < 0x80) {
    out[0] = (char)cp;
    return 1;
  }
  if (cp < 0x800) {
    out[0] = (char)(0xC0 | (cp >> 6));
    out[1] = (char)(0x80 | (cp & 0x3F));
    return 2;
  }
  out[0] = (char)(0xE0 | (cp >> 12));
  out[1] = (char)(0x80 | ((cp >> 6) & 0x3F));
  out[2] = (char)(0x80 | (cp & 0x3F));
  return 3;
}

char *zgl_cp1251_to_utf8(const char *text) {
  if (text == NULL) {
    text = "";
  }
  /* Every code point of the page fits in three UTF-8 bytes. */
  char *utf8 = malloc(strlen(text) * 3 + 1);
  if (utf8 == NULL) {
    return NULL;
  }
  size_t len = 0;
  for (const unsigned char *p = (const unsigned char *)text; *p != 0; p++) {
    uint32_t cp = zgl_cp1251_to_unicode(*p);
    if (cp != 0) {
      len += EncodeUtf8(cp, utf8 + len);
    }
  }
  utf8[len] = 0;
  return utf8;
}
