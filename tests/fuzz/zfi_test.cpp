// Unit tests of the ZFI font decoder: a hand-made font through every rule of
// docs/font-format.md, and the font file the build bakes.
#include "zengl/zfi.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

// Builds font files in memory, passes them to zfi_decode and checks either the decoded font or the
// reason for the refusal. FontImage starts as a valid font, a case edits it, Bytes turns it into a
// file, and Decode runs the decoder and returns a FontPtr that frees the font through this
// deleter. The tables of good and bad cases share that path, and each case starts from a fresh
// image, so edits do not add up. Two further groups, compiled only when their macros are defined,
// send files from disk through the same Decode.
struct FontDeleter {
  void operator()(ZfiFont *font) const { zfi_free(font); }
};
using FontPtr = std::unique_ptr<ZfiFont, FontDeleter>;

// One glyph record, 12 bytes in the file. The cases fill it by position in brace lists, so
// reordering members would silently change what they test.
struct Record {
  uint8_t code;
  uint8_t reserved;
  uint16_t x, y;
  uint8_t w, h;
  int8_t xoff, yoff;
  uint16_t advance64;
};

// Writes a file image field by field, so that a case can break exactly one
// rule and leave the rest of the file consistent.
struct FontImage {
  // Four separate characters, without the terminator a string literal would add.
  char magic[4] = {'Z', 'F', 'I', '1'};
  uint16_t atlasW = 8, atlasH = 4;
  uint16_t lineHeight = 20, ascent = 15;
  // Lets the header disagree with the records: 4 over three records claims 12 bytes that the file
  // lacks.
  int countOverride = -1;  // header glyph count; -1 writes records.size()
  uint16_t reserved = 0;
  // The bad cases pick these records by index, so their order matters: 0 has a picture, 1 is
  // empty, and 2 ends exactly at 5 + 3 = 8 and 1 + 3 = 4. The extreme offsets and advance of the
  // last one show a lost sign or a field read too narrow.
  std::vector<Record> records = {
      {'A', 0, 0, 0, 3, 4, 1, -2, 320},
      {0x20, 0, 0, 0, 0, 0, 0, 0, 256},
      // Touches the right and bottom edges of the atlas exactly.
      {0xC0, 0, 5, 1, 3, 3, -128, 127, 0xFFFF},
  };
  // This size does not follow atlasW and atlasH. A case that changes them must resize the atlas
  // too, or the file length will be wrong as well.
  std::vector<uint8_t> atlas = std::vector<uint8_t>(8 * 4);

  FontImage() {
    for (size_t i = 0; i < atlas.size(); i++) {
      // Gives 32 different non-zero values, 1 to 218, so an atlas read from the wrong offset
      // cannot compare equal.
      atlas[i] = static_cast<uint8_t>(i * 7 + 1);
    }
  }

  // Writes a 16-byte header, 12 bytes for each record and then the atlas; the unedited image takes
  // 16 + 36 + 32 = 84 bytes. Nothing is checked here, so broken values reach the decoder as they
  // are.
  std::vector<uint8_t> Bytes() const {
    std::vector<uint8_t> out(magic, magic + 4);
    // Low byte first, whatever the byte order of the machine: 320 is written as 0x40, 0x01.
    auto u16 = [&out](unsigned v) {
      out.push_back(static_cast<uint8_t>(v & 0xFF));
      out.push_back(static_cast<uint8_t>(v >> 8));
    };
    u16(atlasW);
    u16(atlasH);
    u16(lineHeight);
    u16(ascent);
    u16(countOverride >= 0 ? static_cast<unsigned>(countOverride) : records.size());
    u16(reserved);
    for (const Record &r : records) {
      out.push_back(r.code);
      out.push_back(r.reserved);
      u16(r.x);
      u16(r.y);
      out.push_back(r.w);
      out.push_back(r.h);
      // The cast keeps the bit pattern of a negative offset, so -2 is written as 0xFE.
      out.push_back(static_cast<uint8_t>(r.xoff));
      out.push_back(static_cast<uint8_t>(r.yoff));
      u16(r.advance64);
    }
    out.insert(out.end(), atlas.begin(), atlas.end());
    return out;
  }
};

// Runs the decoder on the bytes and hands back the font, or null with the decoder's message in
// reason. The input copy is freed on return, so tests that read the atlas afterwards also depend
// on the font not pointing into its input.
FontPtr Decode(const std::vector<uint8_t> &bytes, std::string *reason = nullptr) {
  char err[128] = "";
  // A copy of exactly the right size, so that ASan sees any read past the end.
  std::unique_ptr<uint8_t[]> exact(new uint8_t[bytes.size() + (bytes.empty() ? 1 : 0)]);
  // The data pointer of an empty vector may be null, which memcpy does not allow even for zero
  // bytes. The decoder still gets a valid pointer, to a one-byte buffer with size 0.
  if (!bytes.empty()) {
    std::memcpy(exact.get(), bytes.data(), bytes.size());
  }
  FontPtr font(zfi_decode(exact.get(), bytes.size(), err, sizeof err));
  if (reason != nullptr) {
    *reason = err;
  }
  return font;
}

// Every glyph record field sits at its documented offset and keeps its sign.
TEST(ZfiDecode, SmallFontDecodesWithItsMetricsAndAtlas) {
  FontImage image;
  std::string reason;
  FontPtr font = Decode(image.Bytes(), &reason);
  ASSERT_NE(font, nullptr) << reason;

  EXPECT_EQ(font->atlas_w, 8);
  EXPECT_EQ(font->atlas_h, 4);
  EXPECT_EQ(font->line_height, 20);
  EXPECT_EQ(font->ascent, 15);

  const ZfiGlyph &a = font->glyphs['A'];
  EXPECT_TRUE(a.present);
  EXPECT_EQ(a.x, 0);
  EXPECT_EQ(a.y, 0);
  EXPECT_EQ(a.w, 3);
  EXPECT_EQ(a.h, 4);
  EXPECT_EQ(a.xoff, 1);
  EXPECT_EQ(a.yoff, -2);
  EXPECT_EQ(a.advance64, 320);

  const ZfiGlyph &space = font->glyphs[0x20];
  EXPECT_TRUE(space.present);
  EXPECT_EQ(space.w, 0);
  EXPECT_EQ(space.h, 0);
  EXPECT_EQ(space.advance64, 256);

  const ZfiGlyph &cyr = font->glyphs[0xC0];
  EXPECT_TRUE(cyr.present);
  EXPECT_EQ(cyr.x, 5);
  EXPECT_EQ(cyr.y, 1);
  EXPECT_EQ(cyr.xoff, -128);
  EXPECT_EQ(cyr.yoff, 127);
  EXPECT_EQ(cyr.advance64, 0xFFFF);

  // The other 253 codes must stay absent, so a record stored under a wrong code is noticed.
  for (int code = 0; code < 256; code++) {
    if (code != 'A' && code != 0x20 && code != 0xC0) {
      EXPECT_FALSE(font->glyphs[code].present) << "code " << code;
    }
  }
  ASSERT_NE(font->atlas, nullptr);
  EXPECT_EQ(std::vector<uint8_t>(font->atlas, font->atlas + 32), image.atlas);
}

struct EdgeCase {
  const char *name;
  std::function<void(FontImage &)> edit;
};

TEST(ZfiDecode, AcceptsValuesAtTheLimitsOfEachRule) {
  const EdgeCase cases[] = {
      {"no glyphs", [](FontImage &f) { f.records.clear(); }},
      {"ascent equal to line height", [](FontImage &f) { f.ascent = f.lineHeight; }},
      {"ascent 0", [](FontImage &f) { f.ascent = 0; }},
      {"line height 255", [](FontImage &f) { f.lineHeight = 255; }},
      {"1x1 atlas",
       [](FontImage &f) {
         // A one-pixel atlas. The second glyph sits at (1, 1), just outside it, yet is valid
         // because its picture is empty: 1 + 0 does not exceed 1.
         f.atlasW = f.atlasH = 1;
         f.atlas.assign(1, 9);
         f.records = {{'x', 0, 0, 0, 1, 1, 0, 0, 64}, {'y', 0, 1, 1, 0, 0, 0, 0, 64}};
       }},
      {"4096 wide atlas",
       [](FontImage &f) {
         f.atlasW = 4096;
         f.atlasH = 1;
         f.atlas.assign(4096, 0);
         // The widest picture a byte can describe, ending exactly at the edge: 3841 + 255 = 4096.
         f.records = {{'x', 0, 4096 - 255, 0, 255, 1, 0, 0, 64}};
       }},
      {"224 glyphs, every code from 0x20 to 0xFF",
       [](FontImage &f) {
         f.records.clear();
         // The counter is an int because a uint8_t could never exceed 0xFF and the loop would not
         // end. All 224 glyphs use the same rectangle, so pictures may overlap.
         for (int code = 0x20; code <= 0xFF; code++) {
           f.records.push_back({static_cast<uint8_t>(code), 0, 1, 1, 2, 2, 0, 0, 64});
         }
       }},
  };
  for (const EdgeCase &c : cases) {
    FontImage image;
    c.edit(image);
    std::string reason;
    FontPtr font = Decode(image.Bytes(), &reason);
    EXPECT_NE(font, nullptr) << c.name << ": rejected with \"" << reason << "\"";
  }
}

// Holds a function that makes the whole file, not just an edit, because some cases cut or add
// bytes after the image has been written out.
struct BadCase {
  const char *name;
  std::function<std::vector<uint8_t>()> bytes;
  const char *reasonHas;  // the rule that must be the one to reject it
};

std::vector<uint8_t> Edited(const std::function<void(FontImage &)> &edit) {
  FontImage image;
  edit(image);
  return image.Bytes();
}

TEST(ZfiDecode, RejectsEveryBrokenRuleWithAReason) {
  const BadCase cases[] = {
      {"empty", [] { return std::vector<uint8_t>(); }, "short"},
      {"15 bytes of header",
       [] {
         auto b = FontImage().Bytes();
         b.resize(15);
         return b;
       },
       "short"},
      {"bad magic", [] { return Edited([](FontImage &f) { f.magic[3] = '2'; }); }, "magic"},
      {"lower-case magic", [] { return Edited([](FontImage &f) { f.magic[0] = 'z'; }); }, "magic"},
      {"atlas width 0", [] { return Edited([](FontImage &f) { f.atlasW = 0; }); }, "atlas size"},
      {"atlas height 0", [] { return Edited([](FontImage &f) { f.atlasH = 0; }); }, "atlas size"},
      {"atlas width 4097",
       [] {
         return Edited([](FontImage &f) {
           f.atlasW = 4097;
           // The atlas grows with the width so that the file length stays right and only the size
           // limit is broken.
           f.atlas.resize(4097 * 4);
         });
       },
       "atlas size"},
      {"atlas height 4097",
       [] {
         return Edited([](FontImage &f) {
           f.atlasH = 4097;
           f.atlas.resize(8 * 4097);
         });
       },
       "atlas size"},
      {"line height 0",
       [] {
         return Edited([](FontImage &f) {
           f.lineHeight = 0;
           // The ascent drops as well, since the default 15 above a line height of 0 would break a
           // second rule.
           f.ascent = 0;
         });
       },
       "line height"},
      {"line height 256", [] { return Edited([](FontImage &f) { f.lineHeight = 256; }); },
       "line height"},
      {"ascent above line height", [] { return Edited([](FontImage &f) { f.ascent = 21; }); },
       "ascent"},
      {"glyph count 225 with a matching file size",
       [] {
         return Edited([](FontImage &f) {
           // The length is right at 16 + 225 * 12 + 32 = 2748 bytes, but the records all share one
           // code. The expected reason therefore also requires the count to be checked before
           // duplicates.
           f.records.assign(225, Record{'a', 0, 0, 0, 1, 1, 0, 0, 64});
         });
       },
       "count"},
      {"glyph count 0xFFFF", [] { return Edited([](FontImage &f) { f.countOverride = 0xFFFF; }); },
       "count"},
      {"reserved header field", [] { return Edited([](FontImage &f) { f.reserved = 1; }); },
       "reserved"},
      {"count says one record more than the file holds",
       [] { return Edited([](FontImage &f) { f.countOverride = 4; }); }, "bytes"},
      {"atlas one byte short",
       [] {
         auto b = FontImage().Bytes();
         b.pop_back();
         return b;
       },
       "bytes"},
      {"one byte after the atlas",
       [] {
         auto b = FontImage().Bytes();
         b.push_back(0);
         return b;
       },
       "bytes"},
      {"header of a 4096x4096 atlas with none of it",
       [] {
         return Edited([](FontImage &f) {
           // The header claims 16777216 atlas bytes while the whole file has only 16 + 36 = 52.
           f.atlasW = f.atlasH = 4096;
           f.atlas.clear();
         });
       },
       "bytes"},
      {"duplicate code",
       [] { return Edited([](FontImage &f) { f.records.push_back(f.records[0]); }); }, "duplicate"},
      {"code 0x1F", [] { return Edited([](FontImage &f) { f.records[1].code = 0x1F; }); }, "0x20"},
      {"code 0", [] { return Edited([](FontImage &f) { f.records[2].code = 0; }); }, "0x20"},
      {"reserved glyph field",
       [] { return Edited([](FontImage &f) { f.records[0].reserved = 3; }); }, "reserved"},
      {"picture one column past the right edge",
       [] { return Edited([](FontImage &f) { f.records[2].x = 6; }); }, "outside"},
      {"picture one row past the bottom edge",
       [] { return Edited([](FontImage &f) { f.records[2].y = 2; }); }, "outside"},
      {"empty picture placed past the right edge",
       [] { return Edited([](FontImage &f) { f.records[1].x = 9; }); }, "outside"},
      {"empty picture placed past the bottom edge",
       [] { return Edited([](FontImage &f) { f.records[1].y = 5; }); }, "outside"},
      // 16-bit sums that would wrap around must not slip through.
      {"picture at x 0xFFFF, width 2",
       [] {
         return Edited([](FontImage &f) {
           // In 16 bits 0xFFFF + 2 would wrap to 1, which looks well inside an atlas 8 wide.
           f.records[0].x = 0xFFFF;
           f.records[0].w = 2;
         });
       },
       "outside"},
      {"picture at y 0xFFFF, height 1",
       [] {
         return Edited([](FontImage &f) {
           // Here 0xFFFF + 1 would wrap to 0 and pass for a picture ending at the top edge.
           f.records[0].y = 0xFFFF;
           f.records[0].h = 1;
         });
       },
       "outside"},
  };
  for (const BadCase &c : cases) {
    std::string reason;
    FontPtr font = Decode(c.bytes(), &reason);
    EXPECT_EQ(font, nullptr) << c.name << ": accepted";
    // Without this check a case could pass because some other rule refused the file, and its own
    // rule would go untested.
    EXPECT_NE(reason.find(c.reasonHas), std::string::npos)
        << c.name << ": reason \"" << reason << "\" does not mention \"" << c.reasonHas << "\"";
  }
}

TEST(ZfiDecode, ReasonIsCutToTheBufferAndOptional) {
  auto bad = Edited([](FontImage &f) { f.magic[0] = 'X'; });

  char err[8];
  // Filling with a visible character shows which bytes the decoder writes. With a length of 4,
  // three characters and the terminator fit, and err[4] must keep its mark.
  std::memset(err, '#', sizeof err);
  EXPECT_EQ(zfi_decode(bad.data(), bad.size(), err, 4), nullptr);
  EXPECT_EQ(std::strlen(err), 3u);
  EXPECT_EQ(err[4], '#') << "wrote past errlen";

  EXPECT_EQ(zfi_decode(bad.data(), bad.size(), nullptr, 0), nullptr);
  // The mark is set again because the earlier call wrote over it.
  err[0] = '#';
  EXPECT_EQ(zfi_decode(bad.data(), bad.size(), err, 0), nullptr);
  EXPECT_EQ(err[0], '#') << "wrote into a zero-length buffer";
  EXPECT_EQ(zfi_decode(nullptr, 0, err, sizeof err), nullptr);

  // Freeing null must do nothing. FontPtr never tests this, since unique_ptr does not call its
  // deleter for a null pointer.
  zfi_free(nullptr);
}

#ifdef TARVO_FUZZ_CORPUS
std::vector<uint8_t> ReadFile(const std::filesystem::path &path) {
  std::ifstream in(path, std::ios::binary);
  // Stream buffer iterators copy the raw bytes; formatted extraction would skip those that look
  // like white space.
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// The fuzz seeds are named for what they hold; a seed that no longer matches
// its name (after a change of the format) would quietly stop covering a rule.
TEST(ZfiFuzzSeeds, ValidSeedsDecodeAndBadSeedsAreRejected) {
  int seeds = 0;
  for (const auto &entry : std::filesystem::directory_iterator(TARVO_FUZZ_CORPUS)) {
    std::string name = entry.path().filename().string();
    // With a start position of 0, rfind can match only at the beginning, so this tests for a
    // prefix.
    bool valid = name.rfind("valid-", 0) == 0;
    ASSERT_TRUE(valid || name.rfind("bad-", 0) == 0) << name << ": neither valid- nor bad-";
    std::string reason;
    FontPtr font = Decode(ReadFile(entry.path()), &reason);
    EXPECT_EQ(font != nullptr, valid) << name << ": " << (font ? "accepted" : reason);
    seeds++;
  }
  // An empty directory would otherwise pass without checking anything.
  EXPECT_GT(seeds, 0) << "no seeds in " << TARVO_FUZZ_CORPUS;
}
#endif

#ifdef TARVO_BAKED_FONT
// The printable Windows-1251 bytes: 0x20..0x7E and 0x80..0xFF but 0x98.
bool Printable1251(int code) {
  // There is no upper limit, so callers must keep code within 0 to 255. In that range 95 + 127 =
  // 222 codes qualify.
  return (code >= 0x20 && code <= 0x7E) || (code >= 0x80 && code != 0x98);
}

class BakedFont : public ::testing::Test {
 protected:
  // Runs once before the first test of the suite. The bytes are shared, but each test decodes its
  // own font from them.
  static void SetUpTestSuite() {
    std::ifstream in(TARVO_BAKED_FONT, std::ios::binary);
    ASSERT_TRUE(in) << "cannot open " << TARVO_BAKED_FONT;
    bytes_ = std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
  }
  static std::vector<uint8_t> bytes_;
};
std::vector<uint8_t> BakedFont::bytes_;

TEST_F(BakedFont, HasAGlyphForEveryPrintableByteAndNoOther) {
  std::string reason;
  FontPtr font = Decode(bytes_, &reason);
  ASSERT_NE(font, nullptr) << reason;
  EXPECT_GE(font->line_height, 18);
  EXPECT_LE(font->line_height, 22);
  EXPECT_GT(font->ascent, font->line_height / 2);
  EXPECT_LT(font->ascent, font->line_height);
  for (int code = 0; code < 256; code++) {
    const ZfiGlyph &g = font->glyphs[code];
    if (!Printable1251(code)) {
      EXPECT_FALSE(g.present) << "code 0x" << std::hex << code;
      continue;
    }
    ASSERT_TRUE(g.present) << "no glyph for 0x" << std::hex << code;
    EXPECT_GT(g.advance64, 0) << "code 0x" << std::hex << code;
    // Nothing spills out of the line box that centring relies on.
    EXPECT_GE(g.yoff, 0) << "code 0x" << std::hex << code;
    EXPECT_LE(g.yoff + g.h, font->line_height) << "code 0x" << std::hex << code;
    // 0xA0 is the no-break space of Windows-1251; like the ordinary space it has an advance but no
    // ink.
    bool spaceLike = code == 0x20 || code == 0xA0;
    int ink = 0;
    for (int y = 0; y < g.h; y++) {
      for (int x = 0; x < g.w; x++) {
        // Atlas rows are atlas_w bytes apart, not g.w, so the row is multiplied by the atlas width
        // before the glyph's x is added.
        ink += font->atlas[(g.y + y) * font->atlas_w + g.x + x] > 0;
      }
    }
    if (spaceLike) {
      EXPECT_EQ(ink, 0) << "code 0x" << std::hex << code;
    } else {
      EXPECT_GT(ink, 0) << "blank glyph for 0x" << std::hex << code;
    }
  }
}

// Copies a glyph's rows into one block, so that pictures from different places in the atlas can be
// compared. The result does not record the shape: 2x3 and 3x2 pictures both give six bytes, so
// callers that need equal shapes must compare w and h too.
std::vector<uint8_t> Picture(const ZfiFont &font, const ZfiGlyph &g) {
  std::vector<uint8_t> out;
  for (int y = 0; y < g.h; y++) {
    const uint8_t *row = font.atlas + (g.y + y) * font.atlas_w + g.x;
    out.insert(out.end(), row, row + g.w);
  }
  return out;
}

// DejaVu draws these Cyrillic letters with the same outlines as their Latin
// look-alikes; a slip in the byte-to-Unicode table shows up as a mismatch.
TEST_F(BakedFont, CyrillicLookAlikesMatchTheirLatinPictures) {
  FontPtr font = Decode(bytes_);
  ASSERT_NE(font, nullptr);
  const struct {
    uint8_t cyrillic;
    char latin;
  } pairs[] = {{0xC0, 'A'}, {0xC2, 'B'}, {0xC5, 'E'}, {0xCC, 'M'}, {0xCE, 'O'},
               {0xD0, 'P'}, {0xD1, 'C'}, {0xD2, 'T'}, {0xE0, 'a'}, {0xE5, 'e'},
               {0xEE, 'o'}, {0xF0, 'p'}, {0xF1, 'c'}, {0xF3, 'y'}, {0xF5, 'x'},
               {0xB3, 'i'}, {0xA3, 'J'}, {0xB2, 'I'}, {0xBE, 's'}};
  for (const auto &p : pairs) {
    const ZfiGlyph &c = font->glyphs[p.cyrillic];
    // The cast keeps the index non-negative where char is signed.
    const ZfiGlyph &l = font->glyphs[static_cast<uint8_t>(p.latin)];
    SCOPED_TRACE(testing::Message()
                 << "0x" << std::hex << int(p.cyrillic) << " vs '" << p.latin << "'");
    EXPECT_EQ(c.advance64, l.advance64);
    EXPECT_EQ(c.xoff, l.xoff);
    EXPECT_EQ(c.yoff, l.yoff);
    EXPECT_EQ(c.w, l.w);
    EXPECT_EQ(c.h, l.h);
    // Comparing inside EXPECT_TRUE keeps a failure short, as EXPECT_EQ would print the contents of
    // both vectors.
    EXPECT_TRUE(Picture(*font, c) == Picture(*font, l)) << "the pictures differ";
  }
  // And letters that differ from every Latin one do differ.
  EXPECT_NE(Picture(*font, font->glyphs[0xC5]), Picture(*font, font->glyphs[0xA8]));  // Е, Ё
  EXPECT_GT(font->glyphs[0xB9].advance64, font->glyphs['N'].advance64);               // №
}
#endif

}  // namespace
