// libFuzzer target for the font decoder. Besides memory safety (ASan/UBSan),
// it checks what the engine relies on in every font the decoder accepts:
// each glyph's picture lies in the atlas, the atlas is the file's tail, and
// the header limits hold.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "zengl/zfi.h"

// Keeps the atlas reads from being optimised away.
static volatile unsigned sink;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  char err[96];
  ZfiFont *font = zfi_decode(data, size, err, sizeof err);
  if (font == nullptr) {
    if (std::memchr(err, '\0', sizeof err) == nullptr || err[0] == '\0') {
      std::abort();  // a rejection must come with a terminated, non-empty reason
    }
    return 0;
  }
  size_t atlasSize = size_t{font->atlas_w} * font->atlas_h;
  size_t glyphs = 0;
  unsigned sum = 0;
  for (int code = 0; code < 256; code++) {
    const ZfiGlyph &g = font->glyphs[code];
    if (!g.present) {
      continue;
    }
    glyphs++;
    if (code < 0x20 || g.x + g.w > font->atlas_w || g.y + g.h > font->atlas_h) {
      std::abort();
    }
    // Reading the whole picture lets ASan catch an atlas shorter than claimed.
    for (int y = 0; y < g.h; y++) {
      for (int x = 0; x < g.w; x++) {
        sum += font->atlas[(g.y + y) * font->atlas_w + g.x + x];
      }
    }
  }
  if (font->line_height < 1 || font->line_height > 255 || font->ascent > font->line_height ||
      glyphs > 224 || size != 16 + 12 * glyphs + atlasSize ||
      std::memcmp(font->atlas, data + size - atlasSize, atlasSize) != 0) {
    std::abort();
  }
  zfi_free(font);
  sink = sum;
  return 0;
}
