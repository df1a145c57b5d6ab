/* Decoder of the engine's font file (the ZFI format, docs/font-format.md).
 * Pure: bytes in, checked glyph table and atlas out; no SDL, no I/O, so the
 * fuzz target can drive it directly. */
#ifndef TARVO_ZFI_H
#define TARVO_ZFI_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct ZfiGlyph {
  uint8_t present; /* 0: the font has no glyph for this byte */
  uint16_t x, y;   /* picture in the atlas */
  uint8_t w, h;
  int8_t xoff, yoff;
  uint16_t advance64; /* pen advance, 1/64 pixel */
} ZfiGlyph;

typedef struct ZfiFont {
  uint16_t atlas_w, atlas_h;
  uint16_t line_height, ascent;
  ZfiGlyph glyphs[256]; /* indexed by Windows-1251 byte */
  uint8_t *atlas;       /* atlas_w * atlas_h coverage bytes, owned */
} ZfiFont;

/* Decodes a whole file image. On failure returns NULL and, when err is not
 * NULL, writes a short reason (NUL-terminated, at most errlen bytes). */
ZfiFont *zfi_decode(const uint8_t *data, size_t size, char *err, size_t errlen);
void zfi_free(ZfiFont *font);

#ifdef __cplusplus
}
#endif

#endif
