/* The Windows-1251 code page of the interface's texts (codepage.c), on the
 * library's side: typed text arrives from SDL as UTF-8 and is stored as
 * these bytes; captions go the other way. */
#ifndef TARVO_ZGL_CODEPAGE_H
#define TARVO_ZGL_CODEPAGE_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* The Windows-1251 byte for a Unicode code point, 0 when the code page
 * has none (code points below 0x80 map to themselves). */
uint8_t zgl_cp1251_from_unicode(uint32_t code_point);

/* The code point for a Windows-1251 byte, 0 for the one unassigned byte. */
uint32_t zgl_cp1251_to_unicode(uint8_t byte);

/* A malloc'd UTF-8 copy of a Windows-1251 text (unassigned bytes dropped);
 * NULL only when out of memory. */
char *zgl_cp1251_to_utf8(const char *text);

#ifdef __cplusplus
}
#endif

#endif
