/* Reading UTF-8, the one reader of both sides of the interface: the game
 * keeps its Russian texts as UTF-8 in the source, and the system hands the
 * engine library typed text as UTF-8. Both become Windows-1251 bytes
 * (cp1251.h) before they cross the interface. */
#ifndef TARVO_UTF8_H
#define TARVO_UTF8_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Decodes the character that starts at text[*pos] (the text holds `size`
 * bytes, and *pos < size) and moves *pos past it. Returns its code point,
 * or -1 for a sequence that is malformed (*pos then stands after its lead
 * byte and the continuation bytes read before the fault), overlong, a
 * surrogate or beyond U+10FFFF. */
static inline int32_t utf8_next(const char *text, size_t size, size_t *pos) {
  const unsigned char *s = (const unsigned char *)text;
  const uint32_t lead = s[(*pos)++];
  if (lead < 0x80) {
    return (int32_t)lead;
  }
  int extra;
  uint32_t cp, min;
  if ((lead & 0xE0) == 0xC0) {
    extra = 1, cp = lead & 0x1F, min = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    extra = 2, cp = lead & 0x0F, min = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    extra = 3, cp = lead & 0x07, min = 0x10000;
  } else {
    return -1;
  }
  for (int i = 0; i < extra; i++) {
    if (*pos >= size || (s[*pos] & 0xC0) != 0x80) {
      return -1;
    }
    cp = (cp << 6) | (s[(*pos)++] & 0x3F);
  }
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
    return -1;
  }
  return (int32_t)cp;
}

#ifdef __cplusplus
}
#endif

#endif
