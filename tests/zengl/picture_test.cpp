// Pictures are refused from their header, before decoding: a PNG's size as
// its IHDR chunk gives it, and the sizes a load takes (the renderer's
// largest texture, 64 MiB decoded). Then the same through
// tex_LoadFromFile: one line naming the file and its size, and a picture
// the renderer cannot take tried once, not on every frame.
#include "zengl/picture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "support.h"
#include "zengl/exports.h"
#include "zengl/texture.h"
#include "zengl/video.h"

namespace {

using namespace zengl_test;

uint32_t Crc32(const uint8_t *bytes, size_t size) {
  uint32_t crc = 0xFFFFFFFFu;
  for (size_t i = 0; i < size; i++) {
    crc ^= bytes[i];
    for (int bit = 0; bit < 8; bit++) crc = crc >> 1 ^ (0xEDB88320u & (0u - (crc & 1)));
  }
  return ~crc;
}

void Put32(std::vector<uint8_t> &out, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(uint8_t(v >> shift));
}

void Chunk(std::vector<uint8_t> &out, const char *type, const std::vector<uint8_t> &data) {
  Put32(out, uint32_t(data.size()));
  const size_t start = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  Put32(out, Crc32(out.data() + start, out.size() - start));
}

// A PNG's signature and IHDR chunk (8-bit RGBA) for a picture of that size,
// and an empty IEND: all a reader sees before it would decode, for a picture
// of any size in 45 bytes.
std::vector<uint8_t> PngHeader(uint32_t width, uint32_t height) {
  std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<uint8_t> ihdr;
  Put32(ihdr, width);
  Put32(ihdr, height);
  ihdr.insert(ihdr.end(), {8, 6, 0, 0, 0});
  Chunk(png, "IHDR", ihdr);
  Chunk(png, "IEND", {});
  return png;
}

struct HeaderCase {
  const char *name;
  std::vector<uint8_t> bytes;
  bool is_png;
  uint32_t width, height;
};

std::vector<uint8_t> With(std::vector<uint8_t> bytes, size_t at, uint8_t value) {
  bytes.at(at) = value;
  return bytes;
}

std::vector<uint8_t> Cut(std::vector<uint8_t> bytes, size_t size) {
  bytes.resize(size);
  return bytes;
}

TEST(PngHeader, GivesTheSizeOfWhatBeginsAsAPngAndNothingElse) {
  const HeaderCase cases[] = {
      {"OnePixel", PngHeader(1, 1), true, 1, 1},
      {"Huge", PngHeader(16384, 16384), true, 16384, 16384},
      {"WideAndLow", PngHeader(1000000, 1), true, 1000000, 1},
      {"LargestWidthThere", PngHeader(0xFFFFFFFFu, 2), true, 0xFFFFFFFFu, 2},
      {"CutBeforeTheHeight", Cut(PngHeader(5, 5), 23), false, 0, 0},
      {"OtherSignature", With(PngHeader(5, 5), 1, 'J'), false, 0, 0},
      {"FirstChunkNotIhdr", With(PngHeader(5, 5), 12, 'X'), false, 0, 0},
      {"IhdrOfAnotherLength", With(PngHeader(5, 5), 11, 14), false, 0, 0},
      {"NoWidth", PngHeader(0, 5), false, 0, 0},
      {"NoHeight", PngHeader(5, 0), false, 0, 0},
  };
  for (const HeaderCase &c : cases) {
    SCOPED_TRACE(c.name);
    uint32_t width = 0, height = 0;
    EXPECT_EQ(zgl_png_size(c.bytes.data(), c.bytes.size(), &width, &height), c.is_png);
    if (c.is_png) {
      EXPECT_EQ(width, c.width);
      EXPECT_EQ(height, c.height);
    }
  }
}

struct SizeCase {
  uint32_t width, height;
  int max_w, max_h;    // the renderer's largest texture, 0 for none
  const char *reason;  // a part of the reason, or nullptr when taken
};

void PrintTo(const SizeCase &c, std::ostream *os) {
  *os << c.width << " x " << c.height << " on " << c.max_w << " x " << c.max_h;
}

class PictureSize : public ::testing::TestWithParam<SizeCase> {};

TEST_P(PictureSize, IsRefusedPastTheLargestTextureOr64MiBDecoded) {
  const SizeCase &c = GetParam();
  char reason[200] = "";
  EXPECT_EQ(zgl_picture_refused(c.width, c.height, c.max_w, c.max_h, reason, sizeof reason),
            c.reason != nullptr);
  if (c.reason != nullptr) {
    EXPECT_NE(std::string(reason).find(c.reason), std::string::npos) << reason;
    EXPECT_EQ(std::string(reason).rfind("too large: ", 0), 0u) << reason;
  } else {
    EXPECT_STREQ(reason, "");
  }
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, PictureSize,
    ::testing::Values(
        // The game's own pictures, and the most a picture may take decoded.
        SizeCase{1024, 768, 16384, 16384, nullptr}, SizeCase{4096, 4096, 0, 0, nullptr},
        SizeCase{4096, 4097, 0, 0, "4096 x 4097 pixels would take 65 MiB decoded, past the 64 MiB"},
        SizeCase{16384, 16384, 0, 0, "16384 x 16384 pixels would take 1024 MiB"},
        // Past the renderer's largest texture in one direction.
        SizeCase{16384, 1, 16384, 16384, nullptr},
        SizeCase{16385, 1, 16384, 16384,
                 "16385 x 1 pixels, past the renderer's largest texture "
                 "(16384 x 16384)"},
        SizeCase{1, 1000000, 16384, 16384, "1 x 1000000 pixels, past the renderer's"},
        // No renderer yet, or one without a limit: only the bytes count.
        SizeCase{1000000, 1, 0, 0, nullptr},
        // Sizes whose product overflows 32 bits.
        SizeCase{0xFFFFFFFFu, 0xFFFFFFFFu, 0, 0, "4294967295 x 4294967295 pixels"},
        SizeCase{65536, 65536, 0, 0, "would take 16384 MiB"}));

// ---- through tex_LoadFromFile ----

// Exactly one line, naming the file and saying `reason`.
::testing::AssertionResult IsOneLineSaying(const std::string &err, const std::string &path,
                                           const std::string &reason) {
  if (err.empty() || err.find('\n') != err.size() - 1) {
    return ::testing::AssertionFailure() << "not one line: \"" << err << "\"";
  }
  if (err.find("\"" + path + "\": ") == std::string::npos ||
      err.find(reason) == std::string::npos) {
    return ::testing::AssertionFailure()
           << "does not name " << path << " and say " << reason << ": " << err;
  }
  return ::testing::AssertionSuccess();
}

TEST(PictureLoad, AHugePictureIsRefusedFromItsHeaderWithItsSize) {
  // 45 bytes that promise a picture of 1 GiB: decoded, it would fail only
  // after allocating that, and say so in the decoder's words.
  const std::string path = ScratchDir() + "/huge.png";
  WriteFile(path, PngHeader(16384, 16384));
  EngineTexture *texture = reinterpret_cast<EngineTexture *>(1);
  const std::string err =
      CaptureStderr([&] { texture = tex_LoadFromFile(path.c_str(), TEX_NO_COLORKEY, 0); });
  EXPECT_EQ(texture, nullptr);
  EXPECT_TRUE(IsOneLineSaying(err, path, "too large: 16384 x 16384 pixels"));
}

class PictureOnRenderer : public OnRenderer {
 protected:
  // The renderer's largest texture; 0 x 0 (and the test skipped) where it
  // names none, as SDL's software renderer does.
  void LargestTexture() {
    Open(64, 48);
    if (IsSkipped() || HasFatalFailure()) return;
    SDL_RendererInfo info;
    ASSERT_EQ(SDL_GetRendererInfo(zgl_video_renderer(), &info), 0);
    max_w_ = info.max_texture_width;
    if (max_w_ <= 0) GTEST_SKIP() << info.name << " names no largest texture";
    path_ = ScratchDir() + "/too-wide.png";
    WriteTwoColourPng(path_, max_w_ + 1, 1, 0xFFFFFF, 0xFFFFFF);
  }
  void TearDown() override {
    zgl_textures_free_all();
    OnRenderer::TearDown();
  }
  int max_w_ = 0;
  std::string path_;
};

INSTANTIATE_TEST_SUITE_P(Renderers, PictureOnRenderer, ::testing::ValuesIn(kRenderers),
                         RendererName);

TEST_P(PictureOnRenderer, WiderThanTheLargestTextureIsRefusedAtLoad) {
  LargestTexture();
  if (IsSkipped() || HasFatalFailure()) return;
  EngineTexture *texture = reinterpret_cast<EngineTexture *>(1);
  const std::string err =
      CaptureStderr([&] { texture = tex_LoadFromFile(path_.c_str(), TEX_NO_COLORKEY, 0); });
  EXPECT_EQ(texture, nullptr);
  EXPECT_TRUE(IsOneLineSaying(
      err, path_, std::to_string(max_w_ + 1) + " x 1 pixels, past the renderer's largest texture"));
}

TEST_P(PictureOnRenderer, OneLoadedBeforeTheWindowThatItCannotTakeIsTriedOnceNotEveryFrame) {
  LargestTexture();
  if (IsSkipped() || HasFatalFailure()) return;
  // Loaded with no renderer, which no limit but the bytes' applies to.
  CloseWindow();
  opened_ = false;
  EngineTexture *texture = nullptr;
  std::string err =
      CaptureStderr([&] { texture = tex_LoadFromFile(path_.c_str(), TEX_NO_COLORKEY, 0); });
  ASSERT_NE(texture, nullptr) << err;
  Open(64, 48);
  ASSERT_FALSE(HasFatalFailure());
  err = CaptureStderr([&] {
    for (int frame = 0; frame < 3; frame++) {
      ssprite2d_Draw(texture, 0, 0, 64, 1, 0, 255, FX_BLEND);
      EXPECT_EQ(zgl_texture_for_drawing(texture), nullptr);
      SDL_RenderPresent(zgl_video_renderer());
    }
  });
  EXPECT_TRUE(IsOneLineSaying(err, path_, "")) << "over three frames";
}

}  // namespace
