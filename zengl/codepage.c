/* The Windows-1251 code page of the interface's texts: typed text arrives
 * from SDL as UTF-8 and is stored as these bytes; captions go the other
 * way. ASCII maps to itself. */
#include "codepage.h"

#include <stdlib.h>
#include <string.h>

#include "abi/cp1251.h"

uint32_t zgl_cp1251_to_unicode(uint8_t byte) { return cp1251_to_unicode(byte); }

uint8_t zgl_cp1251_from_unicode(uint32_t code_point) {
  int byte = cp1251_from_unicode(code_point);
  return byte < 0 ? 0 : (uint8_t)byte;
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
