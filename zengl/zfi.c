/* Decoder of the ZFI font file (docs/font-format.md): validates every field
 * of an untrusted file image before anything is allocated or copied, so a
 * corrupt file costs a NULL and a reason, never a stray read. Pure C11, no
 * SDL and no I/O. */
#include "zfi.h"

#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

/* Decoding runs front to back over the image: a 16-byte header, then count records of 12 bytes,
   then one atlas byte per pixel. The header fields and the exact total size are checked first, so
   the record loop and the final atlas copy need no bounds checks of their own. Each record is
   checked just before it is stored, and a bad one discards the partly filled font. The caller owns
   the result, which keeps no pointer into the input, and releases it with zfi_free. */
enum {
  ZFI_HEADER_SIZE = 16,
  ZFI_RECORD_SIZE = 12,
  ZFI_MAX_SIDE = 4096,
  ZFI_MAX_GLYPHS = 224,
  ZFI_FIRST_CODE = 0x20,
};

/* Low byte first, whatever the host's byte order, and p needs no alignment: bytes 0x34 0x12 give
   0x1234. */
static uint16_t ReadU16(const uint8_t *p) { return (uint16_t)(p[0] | (p[1] << 8)); }

static void SetError(char *err, size_t errlen, const char *fmt, ...) {
  if (err == NULL || errlen == 0) {
    return;
  }
  va_list args;
  va_start(args, fmt);
  vsnprintf(err, errlen, fmt, args);
  va_end(args);
}

ZfiFont *zfi_decode(const uint8_t *data, size_t size, char *err, size_t errlen) {
  if (data == NULL || size < ZFI_HEADER_SIZE) {
    SetError(err, errlen, "file too short for a header (%zu bytes)", data == NULL ? 0 : size);
    return NULL;
  }
  if (memcmp(data, "ZFI1", 4) != 0) {
    SetError(err, errlen, "bad magic");
    return NULL;
  }
  uint16_t atlasW = ReadU16(data + 4);
  uint16_t atlasH = ReadU16(data + 6);
  uint16_t lineHeight = ReadU16(data + 8);
  uint16_t ascent = ReadU16(data + 10);
  uint16_t count = ReadU16(data + 12);
  if (atlasW < 1 || atlasW > ZFI_MAX_SIDE || atlasH < 1 || atlasH > ZFI_MAX_SIDE) {
    SetError(err, errlen, "atlas size %ux%u out of range", atlasW, atlasH);
    return NULL;
  }
  if (lineHeight < 1 || lineHeight > 255) {
    SetError(err, errlen, "line height %u out of range", lineHeight);
    return NULL;
  }
  if (ascent > lineHeight) {
    SetError(err, errlen, "ascent %u above line height %u", ascent, lineHeight);
    return NULL;
  }
  if (count > ZFI_MAX_GLYPHS) {
    SetError(err, errlen, "glyph count %u above %d", count, ZFI_MAX_GLYPHS);
    return NULL;
  }
  if (ReadU16(data + 14) != 0) {
    SetError(err, errlen, "reserved header field not 0");
    return NULL;
  }
  /* Every factor is bounded above, so this cannot overflow a size_t. */
  size_t atlasSize = (size_t)atlasW * atlasH;
  /* A 64x32 atlas with 2 glyphs needs 16 + 24 + 2048 = 2088 bytes. Surplus bytes are refused just
     like missing ones. */
  size_t expected = ZFI_HEADER_SIZE + (size_t)count * ZFI_RECORD_SIZE + atlasSize;
  if (size != expected) {
    SetError(err, errlen, "file is %zu bytes, header says %zu", size, expected);
    return NULL;
  }

  /* Zeroing leaves present at 0 for codes without a record; the duplicate test below depends on
     that. */
  ZfiFont *font = calloc(1, sizeof *font);
  if (font == NULL) {
    SetError(err, errlen, "out of memory");
    return NULL;
  }
  font->atlas_w = atlasW;
  font->atlas_h = atlasH;
  font->line_height = lineHeight;
  font->ascent = ascent;

  const uint8_t *rec = data + ZFI_HEADER_SIZE;
  for (unsigned i = 0; i < count; i++, rec += ZFI_RECORD_SIZE) {
    uint8_t code = rec[0];
    ZfiGlyph g = {
        .present = 1,
        .x = ReadU16(rec + 2),
        .y = ReadU16(rec + 4),
        .w = rec[6],
        .h = rec[7],
        .xoff = (int8_t)rec[8],
        .yoff = (int8_t)rec[9],
        .advance64 = ReadU16(rec + 10),
    };
    const char *problem = NULL;
    if (code < ZFI_FIRST_CODE) {
      problem = "code below 0x20";
    } else if (rec[1] != 0) {
      problem = "reserved field not 0";
    } else if (font->glyphs[code].present) {
      /* Touching the edge is allowed: in an atlas 64 wide, x = 60 with w = 4 passes and w = 5
         fails. */
      problem = "duplicate code";
    } else if ((uint32_t)g.x + g.w > atlasW || (uint32_t)g.y + g.h > atlasH) {
      problem = "picture outside the atlas";
    }
    if (problem != NULL) {
      SetError(err, errlen, "glyph %u (code 0x%02X): %s", i, code, problem);
      /* The atlas is not allocated yet, so freeing the struct alone is enough. */
      free(font);
      return NULL;
    }
    font->glyphs[code] = g;
  }

  font->atlas = malloc(atlasSize);
  if (font->atlas == NULL) {
    SetError(err, errlen, "out of memory");
    free(font);
    return NULL;
  }
  /* The loop has left rec just past the last record, at the first atlas byte; with count 0 that is
     right after the header. */
  memcpy(font->atlas, rec, atlasSize);
  return font;
}

void zfi_free(ZfiFont *font) {
  if (font == NULL) {
    return;
  }
  /* The atlas goes first, because its pointer is stored in the struct freed next. */
  free(font->atlas);
  free(font);
}
