// fontbake: rasterises a TrueType font with FreeType into the engine's ZFI
// font file (docs/font-format.md), one antialiased glyph for every printable
// Windows-1251 byte. Runs at build time only; the engine just decodes.
//
//   fontbake <font.ttf> <pixel size> <out.zfi>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "cp1251.h"

namespace {

struct Glyph {
  int code;
  int w, h;
  int left, top;  // FreeType's bitmap_left and bitmap_top: from the pen, y up
  int advance64;
  std::vector<uint8_t> coverage;  // w * h, rows top to bottom
  int atlasX = 0, atlasY = 0;
};

[[noreturn]] void Fail(const std::string &what) {
  std::fprintf(stderr, "fontbake: %s\n", what.c_str());
  std::exit(1);
}

// Shelf packing, tallest glyphs first, with a blank pixel between pictures so
// that a scaled, filtered draw never picks up a neighbour's edge.
int Pack(std::vector<Glyph> &glyphs, int atlasW) {
  std::vector<Glyph *> order;
  for (Glyph &g : glyphs) {
    if (g.w > 0 && g.h > 0) {
      order.push_back(&g);
    }
  }
  std::stable_sort(order.begin(), order.end(),
                   [](const Glyph *a, const Glyph *b) { return a->h > b->h; });
  int x = 1, y = 1, shelf = 0;
  for (Glyph *g : order) {
    if (x + g->w + 1 > atlasW) {
      x = 1;
      y += shelf + 1;
      shelf = 0;
    }
    g->atlasX = x;
    g->atlasY = y;
    x += g->w + 1;
    shelf = std::max(shelf, g->h);
  }
  return y + shelf + 1;
}

void PutU16(std::vector<uint8_t> &out, int v) {
  out.push_back(static_cast<uint8_t>(v & 0xFF));
  out.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
}

}  // namespace

int main(int argc, char **argv) {
  if (argc != 4) {
    Fail("usage: fontbake <font.ttf> <pixel size> <out.zfi>");
  }
  int pixelSize = std::atoi(argv[2]);
  if (pixelSize < 6 || pixelSize > 64) {
    Fail("pixel size must be 6 to 64");
  }

  FT_Library library;
  FT_Face face;
  if (FT_Init_FreeType(&library) != 0) {
    Fail("cannot initialise FreeType");
  }
  if (FT_New_Face(library, argv[1], 0, &face) != 0) {
    Fail(std::string("cannot open font ") + argv[1]);
  }
  if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixelSize)) != 0) {
    Fail("cannot set the pixel size");
  }

  // Light hinting snaps only vertically: crisp baselines and x-heights at
  // 14 to 20 pixels while keeping the design's proportions, and the advance
  // FreeType reports is the one the bitmap was laid out for.
  std::vector<Glyph> glyphs;
  for (int code = 0x20; code <= 0xFF; code++) {
    uint32_t cp = Cp1251CodePoint(code);
    if (cp == 0) {
      continue;
    }
    FT_UInt index = FT_Get_Char_Index(face, cp);
    if (index == 0) {
      Fail("the font has no glyph for U+" + std::to_string(cp));
    }
    if (FT_Load_Glyph(face, index, FT_LOAD_RENDER | FT_LOAD_TARGET_LIGHT) != 0) {
      Fail("cannot render U+" + std::to_string(cp));
    }
    FT_GlyphSlot slot = face->glyph;
    const FT_Bitmap &bm = slot->bitmap;
    if (bm.pixel_mode != FT_PIXEL_MODE_GRAY && bm.rows > 0) {
      Fail("unexpected bitmap mode");
    }
    Glyph g{code,
            static_cast<int>(bm.width),
            static_cast<int>(bm.rows),
            slot->bitmap_left,
            slot->bitmap_top,
            static_cast<int>(slot->advance.x),
            {}};
    bool ink = false;
    for (int y = 0; y < g.h; y++) {
      const uint8_t *row = bm.buffer + static_cast<ptrdiff_t>(y) * bm.pitch;
      g.coverage.insert(g.coverage.end(), row, row + g.w);
      ink = ink || std::any_of(row, row + g.w, [](uint8_t c) { return c != 0; });
    }
    if (!ink) {
      // Spaces: no picture at all rather than an empty rectangle.
      g.w = g.h = 0;
      g.left = g.top = 0;
      g.coverage.clear();
    }
    if (g.w > 255 || g.h > 255 || g.left < -128 || g.left > 127 || g.advance64 <= 0 ||
        g.advance64 > 0xFFFF) {
      Fail("glyph metrics out of the file's range for byte " + std::to_string(code));
    }
    glyphs.push_back(std::move(g));
  }

  // The line box holds the font's own ascender and descender and, should a
  // glyph reach further (accents on capitals), that glyph too, so that text
  // centred on its line height never spills out of it.
  int ascent = static_cast<int>((face->size->metrics.ascender + 63) / 64);
  int descent = static_cast<int>((-face->size->metrics.descender + 63) / 64);
  for (const Glyph &g : glyphs) {
    if (g.h > 0) {
      ascent = std::max(ascent, g.top);
      descent = std::max(descent, g.h - g.top);
    }
  }
  int lineHeight = ascent + descent;
  // Every picture's top then lies between 0 and the line height, which must
  // fit the signed byte of the y offset.
  if (lineHeight > 127) {
    Fail("line height out of the file's range");
  }

  const int atlasW = 256;
  int atlasH = Pack(glyphs, atlasW);
  if (atlasH > 4096) {
    Fail("atlas too tall");
  }
  std::vector<uint8_t> atlas(static_cast<size_t>(atlasW) * atlasH, 0);
  for (const Glyph &g : glyphs) {
    for (int y = 0; y < g.h; y++) {
      std::copy_n(g.coverage.begin() + y * g.w, g.w,
                  atlas.begin() + (g.atlasY + y) * atlasW + g.atlasX);
    }
  }

  std::vector<uint8_t> out = {'Z', 'F', 'I', '1'};
  PutU16(out, atlasW);
  PutU16(out, atlasH);
  PutU16(out, lineHeight);
  PutU16(out, ascent);
  PutU16(out, static_cast<int>(glyphs.size()));
  PutU16(out, 0);
  for (const Glyph &g : glyphs) {
    out.push_back(static_cast<uint8_t>(g.code));
    out.push_back(0);
    PutU16(out, g.atlasX);
    PutU16(out, g.atlasY);
    out.push_back(static_cast<uint8_t>(g.w));
    out.push_back(static_cast<uint8_t>(g.h));
    out.push_back(static_cast<uint8_t>(static_cast<int8_t>(g.left)));
    out.push_back(static_cast<uint8_t>(static_cast<int8_t>(g.h > 0 ? ascent - g.top : 0)));
    PutU16(out, g.advance64);
  }
  out.insert(out.end(), atlas.begin(), atlas.end());

  FT_Done_Face(face);
  FT_Done_FreeType(library);

  // Written under a temporary name and renamed, so that an interrupted bake
  // never leaves a half file that the build would take as up to date.
  std::string tmp = std::string(argv[3]) + ".tmp";
  FILE *f = std::fopen(tmp.c_str(), "wb");
  if (f == nullptr) {
    Fail("cannot write " + tmp + ": " + std::strerror(errno));
  }
  bool ok = std::fwrite(out.data(), 1, out.size(), f) == out.size();
  ok = (std::fclose(f) == 0) && ok;
  if (!ok || std::rename(tmp.c_str(), argv[3]) != 0) {
    std::remove(tmp.c_str());
    Fail(std::string("cannot write ") + argv[3]);
  }
  std::printf("fontbake: %s: %zu glyphs, line height %d, ascent %d, atlas %dx%d\n", argv[3],
              glyphs.size(), lineHeight, ascent, atlasW, atlasH);
  return 0;
}
