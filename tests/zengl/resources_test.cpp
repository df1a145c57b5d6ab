// Textures and fonts freed: the interface cannot free them, but zgl_Init
// frees every one when it returns, on the renderer they were drawn with.
// Many loaded, drawn and freed must leave the heap where it was: a picture,
// renderer texture, font or record the library forgot would show as
// growth (and, once unreachable, as a leak in the sanitized run).
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "support.h"
#include "tests/support/uHeap.h"
#include "zengl/exports.h"
#include "zengl/text.h"
#include "zengl/texture.h"
#include "zengl/video.h"

namespace {

using namespace zengl_test;

class Resources : public OnRenderer {
 protected:
  void SetUp() override {
    Open(160, 120);
    if (IsSkipped() || HasFatalFailure()) {
      return;
    }
    picture_ = ScratchDir() + "/resources.png";
    font_ = ScratchDir() + "/resources.zfi";
    WriteTwoColourPng(picture_, 64, 32, 0xFF0000, 0x0000FF);
    WriteFile(font_, MakeZfi(10, 8, {{'A', 4, 6, 1, 2, 6 * 64}}));
  }
  // Loads kEach textures and fonts, draws each (which puts them on the
  // renderer), and, when `free_them`, frees them all. Some are freed one
  // by one, the rest as zgl_Init does at its end.
  void Round(bool free_them) {
    std::vector<EngineTexture *> textures;
    std::vector<EngineFont *> fonts;
    for (int i = 0; i < kEach; i++) {
      textures.push_back(tex_LoadFromFile(picture_.c_str(), TEX_NO_COLORKEY, TEX_DEFAULT_2D));
      fonts.push_back(font_LoadFromFile(font_.c_str()));
      ASSERT_NE(textures.back(), nullptr);
      ASSERT_NE(fonts.back(), nullptr);
      ssprite2d_Draw(textures.back(), 10, 10, 64, 32, 30, 255, FX_BLEND);
      text_Draw(fonts.back(), 10, 50, "AAA", 0);
    }
    // One loaded but never drawn: with a renderer open it is uploaded at
    // load, so its freeing is the texture's alone (a picture loaded before
    // the window keeps its decoded copy: see ResourcesWithoutWindow).
    EngineTexture *undrawn = tex_LoadFromFile(picture_.c_str(), TEX_NO_COLORKEY, TEX_DEFAULT_2D);
    ASSERT_NE(undrawn, nullptr);
    Present();
    if (!free_them) {
      return;
    }
    for (int i = 0; i < kEach / 2; i++) {
      zgl_texture_free(textures[i]);
      zgl_font_free(fonts[i]);
    }
    zgl_textures_free_all();
    zgl_fonts_free_all();
  }

  // A frame presented as the loop presents it. Under SDL's offscreen driver
  // OpenGL presents to an off-screen buffer without finishing the frame,
  // and Mesa keeps every texture a frame used until it is finished (a
  // display's buffer swap finishes it): measured, 59 MB over 20 rounds of
  // plain SDL textures drawn and destroyed, none with glFinish.
  static void Present() {
    SDL_RenderPresent(zgl_video_renderer());
    SDL_RendererInfo info;
    SDL_GetRendererInfo(zgl_video_renderer(), &info);
    if (std::string(SDL_GetCurrentVideoDriver()) == "offscreen" &&
        std::string(info.name) != "software") {
      auto finish = reinterpret_cast<void (*)()>(SDL_GL_GetProcAddress("glFinish"));
      ASSERT_NE(finish, nullptr);
      finish();
    }
  }

  static constexpr int kEach = 40;
  std::string picture_, font_;
};

INSTANTIATE_TEST_SUITE_P(Renderers, Resources, ::testing::ValuesIn(kRenderers), RendererName);

// The window and its renderer made again (a browser gives back a lost
// graphics context so): a picture and a text loaded before are drawn as
// before, the picture decoded again from its file, the font's atlas
// uploaded again. A picture whose file has gone since draws nothing.
TEST_P(Resources, AWindowMadeAgainDrawsWhatWasLoadedBefore) {
  const std::string gone = ScratchDir() + "/gone.png";
  WriteTwoColourPng(gone, 16, 16, 0x00FF00, 0x00FF00);
  EngineTexture *picture = tex_LoadFromFile(picture_.c_str(), TEX_NO_COLORKEY, TEX_DEFAULT_2D);
  EngineTexture *vanishing = tex_LoadFromFile(gone.c_str(), TEX_NO_COLORKEY, TEX_DEFAULT_2D);
  EngineFont *font = font_LoadFromFile(font_.c_str());
  ASSERT_NE(picture, nullptr);
  ASSERT_NE(vanishing, nullptr);
  ASSERT_NE(font, nullptr);
  const auto frame = [&] {
    SDL_SetRenderDrawColor(zgl_video_renderer(), 0, 0, 0, 255);
    SDL_RenderClear(zgl_video_renderer());
    ssprite2d_Draw(picture, 10, 10, 64, 32, 0, 255, FX_BLEND);
    ssprite2d_Draw(vanishing, 100, 10, 16, 16, 0, 255, FX_BLEND);
    text_Draw(font, 10, 60, "AAA", 0);
    return ReadWindow();
  };
  const Image before = frame();
  ASSERT_EQ(before.Rgb(20, 20), 0xFF0000u);
  ASSERT_EQ(before.Rgb(60, 20), 0x0000FFu);
  ASSERT_EQ(before.Rgb(108, 18), 0x00FF00u);
  int lit = 0;
  for (int y = 55; y < 80; y++) {
    for (int x = 5; x < 60; x++) {
      lit += before.Rgb(x, y) != 0;
    }
  }
  ASSERT_GT(lit, 0) << "no text drawn";
  const unsigned generation = zgl_video_generation();

  std::remove(gone.c_str());
  ASSERT_TRUE(zgl_video_reopen());
  EXPECT_NE(zgl_video_generation(), generation);
  const Image after = frame();
  EXPECT_EQ(after.Rgb(108, 18), 0x000000u) << "a picture whose file has gone";
  size_t differing = 0;
  for (int y = 0; y < before.height; y++) {
    for (int x = 0; x < before.width; x++) {
      differing += x < 90 && before.Rgb(x, y) != after.Rgb(x, y);
    }
  }
  EXPECT_EQ(differing, 0u)
      << "pixels of the picture or the text differ after the window was made again";
}

TEST_P(Resources, LoadedDrawnAndFreedManyTimesLeaveTheHeapFlat) {
  // Two rounds first: SDL, SDL_image and the driver set up what they keep.
  for (int i = 0; i < 2; i++) {
    Round(true);
  }
  size_t before = HeapInUse();
  for (int i = 0; i < 20; i++) {
    Round(true);
  }
  size_t after = HeapInUse();
  // One texture kept would be over 8 KB (64 x 32 pixels), one font record
  // with its decoded atlas over 100 bytes, each time 20 x 40 of them.
  EXPECT_LT(after, before + 4096) << "grew by " << after - before << " bytes over 20 rounds";
}

// The same rounds without freeing do grow: the measure sees what is kept.
TEST_P(Resources, LoadedAndDrawnWithoutFreeingGrow) {
  Round(true);
  size_t before = HeapInUse();
  for (int i = 0; i < 5; i++) {
    Round(false);
  }
  size_t after = HeapInUse();
  EXPECT_GT(after, before + 5 * kEach * (64 * 32 * 4));
  zgl_textures_free_all();
  zgl_fonts_free_all();
}

// Loaded before any window: each keeps its decoded picture until freed.
TEST(ResourcesWithoutWindow, PicturesLoadedBeforeTheWindowAndFreedLeaveTheHeapFlat) {
  ASSERT_EQ(zgl_video_generation(), 0u) << "no renderer to upload to";
  const std::string picture = ScratchDir() + "/before-window.png";
  WriteTwoColourPng(picture, 64, 32, 0xFF0000, 0x0000FF);
  const auto round = [&picture] {
    std::vector<EngineTexture *> textures;
    for (int i = 0; i < 40; i++) {
      textures.push_back(tex_LoadFromFile(picture.c_str(), TEX_NO_COLORKEY, TEX_DEFAULT_2D));
    }
    for (int i = 0; i < 20; i++) zgl_texture_free(textures[i]);
    zgl_textures_free_all();
    return textures.back() != nullptr;
  };
  for (int i = 0; i < 2; i++) ASSERT_TRUE(round());
  const size_t before = HeapInUse();
  for (int i = 0; i < 20; i++) ASSERT_TRUE(round());
  const size_t after = HeapInUse();
  EXPECT_LT(after, before + 4096) << "grew by " << after - before << " bytes over 20 rounds";
}

}  // namespace
