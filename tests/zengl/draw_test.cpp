// Drawing, read back from a headless window: rectangles, outlines and lines
// on exactly the pixels the interface names, with their colour and alpha;
// sprites stretched and turned clockwise about their centre; text placed by
// its flags where text_GetWidth says. Each case runs on SDL's software
// renderer and, where the machine can make them, on its OpenGL renderer and
// the library's default one (all three required under with-xvfb.sh).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "support.h"
#include "zengl/exports.h"
#include "zengl/video.h"

namespace {

using namespace zengl_test;

constexpr int kW = 96, kH = 64;

class Drawing : public OnRenderer {
 protected:
  void SetUp() override {
    Open(kW, kH);
    if (IsSkipped() || HasFatalFailure()) {
      return;
    }
    Clear(0x000000);
  }

  void Clear(uint32_t rgb) {
    SDL_Renderer *renderer = zgl_video_renderer();
    SDL_SetRenderDrawColor(renderer, rgb >> 16, (rgb >> 8) & 0xFF, rgb & 0xFF, 255);
    SDL_RenderClear(renderer);
  }
};

INSTANTIATE_TEST_SUITE_P(Renderers, Drawing, ::testing::ValuesIn(kRenderers), RendererName);

// Compares every pixel with the expected colour (within `tolerance` per
// channel) and lists the first differences.
::testing::AssertionResult MatchesPicture(const Image &image,
                                          const std::function<uint32_t(int, int)> &expected,
                                          int tolerance = 0) {
  int wrong = 0;
  std::ostringstream report;
  for (int y = 0; y < image.height; y++) {
    for (int x = 0; x < image.width; x++) {
      uint32_t want = expected(x, y), got = image.Rgb(x, y);
      bool close = true;
      for (int shift = 0; shift <= 16; shift += 8) {
        close = close &&
                std::abs(int((want >> shift) & 0xFF) - int((got >> shift) & 0xFF)) <= tolerance;
      }
      if (!close && wrong++ < 12) {
        report << "\n  (" << x << "," << y << ") expected " << Hex(want) << " got " << Hex(got);
      }
    }
  }
  if (wrong == 0) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << wrong << " pixels differ:" << report.str();
}

// ---- rectangles ----

struct RectCase {
  const char *name;
  int x, y, w, h;
  bool filled;
};

const RectCase kRects[] = {
    {"Filled", 3, 4, 5, 6, true},
    {"Outline", 3, 4, 5, 6, false},
    {"OutlineOneWide", 10, 2, 1, 5, false},
    {"OutlineOneHigh", 10, 2, 5, 1, false},
    {"OutlineTwoByTwo", 10, 2, 2, 2, false},
    {"OutlineThreeByThree", 10, 2, 3, 3, false},
    {"FilledOverTheTopLeftCorner", -2, -3, 6, 6, true},
    {"OutlineOverTheBottomRightCorner", kW - 3, kH - 2, 6, 6, false},
};

// The area is x..x+w-1 by y..y+h-1; its outline is every pixel of the area
// with a 4-neighbour outside it.
bool InArea(const RectCase &r, int x, int y) {
  return x >= r.x && x <= r.x + r.w - 1 && y >= r.y && y <= r.y + r.h - 1;
}
bool OnRect(const RectCase &r, int x, int y) {
  if (!InArea(r, x, y)) {
    return false;
  }
  return r.filled || !InArea(r, x - 1, y) || !InArea(r, x + 1, y) || !InArea(r, x, y - 1) ||
         !InArea(r, x, y + 1);
}

TEST_P(Drawing, RectanglesCoverExactlyTheirPixels) {
  for (const RectCase &r : kRects) {
    SCOPED_TRACE(r.name);
    Clear(0x000000);
    pr2d_Rect(r.x, r.y, r.w, r.h, 0x3366CC, 255, r.filled ? PR2D_FILL : 0);
    EXPECT_TRUE(MatchesPicture(
        ReadWindow(), [&](int x, int y) { return OnRect(r, x, y) ? 0x3366CCu : 0x000000u; }));
  }
}

// Half-transparent red over white is pink everywhere, corners included: a
// pixel blended twice would come out redder.
TEST_P(Drawing, RectanglesBlendEachPixelOnceWithTheirAlpha) {
  for (const RectCase &r : kRects) {
    SCOPED_TRACE(r.name);
    Clear(0xFFFFFF);
    pr2d_Rect(r.x, r.y, r.w, r.h, 0xFF0000, 128, r.filled ? PR2D_FILL : 0);
    EXPECT_TRUE(MatchesPicture(
        ReadWindow(), [&](int x, int y) { return OnRect(r, x, y) ? 0xFF7F7Fu : 0xFFFFFFu; }, 1));
  }
}

TEST_P(Drawing, EmptyRectanglesDrawNothing) {
  pr2d_Rect(5, 5, 0, 10, 0xFFFFFF, 255, PR2D_FILL);
  pr2d_Rect(5, 5, 10, -3, 0xFFFFFF, 255, 0);
  pr2d_Rect(NAN, 5, 10, 10, 0xFFFFFF, 255, PR2D_FILL);
  EXPECT_TRUE(MatchesPicture(ReadWindow(), [](int, int) { return 0u; }));
}

// ---- fractional coordinates ----

// The game hands positions that came out of the simulation: each of x, y,
// w and h lands on the nearest whole canvas pixel, a half on the next one
// up (floor(v + 0.5)), and the primitive then covers that whole-pixel
// area as above.
struct FractionalRectCase {
  const char *name;
  float x, y, w, h;
  bool filled;
  int lands_x, lands_y, lands_w, lands_h;
};

const FractionalRectCase kFractionalRects[] = {
    {"JustBelowHalves", 3.4f, 4.49f, 5.4f, 6.3f, true, 3, 4, 5, 6},
    {"JustAboveHalves", 3.6f, 4.51f, 5.6f, 6.7f, true, 4, 5, 6, 7},
    {"HalvesGoUp", 3.5f, 4.5f, 5.5f, 6.5f, true, 4, 5, 6, 7},
    {"NegativeHalvesGoUpToo", -0.5f, -1.5f, 3.5f, 4.5f, true, 0, -1, 4, 5},
    {"JustBelowNegativeHalves", -0.6f, -2.51f, 4, 5, true, -1, -3, 4, 5},
    {"OutlineAtHalves", 10.5f, 20.5f, 6.5f, 5.5f, false, 11, 21, 7, 6},
    {"OutlineJustBelowHalves", 10.49f, 20.4f, 6.4f, 5.45f, false, 10, 20, 6, 5},
    {"NearTheFarCorner", kW - 2.5f, kH - 1.6f, 4.2f, 4.5f, true, kW - 2, kH - 2, 4, 5},
    {"WidthThatRoundsToNothing", 10, 10, 0.49f, 5, true, 10, 10, 0, 5},
    {"WidthThatRoundsToOne", 10, 10, 0.5f, 5, false, 10, 10, 1, 5},
};

TEST_P(Drawing, RectanglesAtFractionalCoordinatesLandOnTheNearestPixels) {
  for (const FractionalRectCase &f : kFractionalRects) {
    SCOPED_TRACE(f.name);
    const RectCase lands = {f.name, f.lands_x, f.lands_y, f.lands_w, f.lands_h, f.filled};
    Clear(0x000000);
    pr2d_Rect(f.x, f.y, f.w, f.h, 0x3366CC, 255, f.filled ? PR2D_FILL : 0);
    EXPECT_TRUE(MatchesPicture(
        ReadWindow(), [&](int x, int y) { return OnRect(lands, x, y) ? 0x3366CCu : 0x000000u; }));
  }
}

// ---- lines ----

struct LineCase {
  const char *name;
  int x1, y1, x2, y2;
};

const LineCase kLines[] = {
    {"Shallow", 2, 3, 40, 12},
    {"ShallowBackwards", 40, 12, 2, 3},
    {"Steep", 5, 2, 14, 50},
    {"SteepUpwards", 14, 50, 5, 2},
    {"Horizontal", 0, 10, 30, 10},
    {"Vertical", 7, 1, 7, 20},
    {"Diagonal", 3, 3, 25, 25},
    {"SinglePoint", 4, 4, 4, 4},
    {"FromFarOffScreen", -500, 10, 50, 20},
};

// A line is one pixel per step along its longer axis, both ends included,
// each within half a pixel of the exact line, and nothing else.
void CheckLinePixels(const LineCase &l, const Image &image, uint32_t lit_rgb) {
  bool steep = std::abs(l.y2 - l.y1) > std::abs(l.x2 - l.x1);
  int lo = steep ? std::min(l.y1, l.y2) : std::min(l.x1, l.x2);
  int hi = steep ? std::max(l.y1, l.y2) : std::max(l.x1, l.x2);
  int count_lit = 0;
  for (int y = 0; y < image.height; y++) {
    for (int x = 0; x < image.width; x++) {
      uint32_t c = image.Rgb(x, y);
      if (c == 0) {
        continue;
      }
      count_lit++;
      EXPECT_EQ(Hex(c), Hex(lit_rgb)) << "pixel (" << x << "," << y << ")";
      int along = steep ? y : x, across = steep ? x : y;
      ASSERT_TRUE(along >= lo && along <= hi) << "pixel (" << x << "," << y << ") past the ends";
      double exact;
      if (steep) {
        exact = l.x1 + double(along - l.y1) * (l.x2 - l.x1) / (l.y2 - l.y1);
      } else if (l.x1 == l.x2) {
        exact = l.y1;
      } else {
        exact = l.y1 + double(along - l.x1) * (l.y2 - l.y1) / (l.x2 - l.x1);
      }
      EXPECT_LE(std::fabs(across - exact), 0.5) << "pixel (" << x << "," << y << ")";
    }
  }
  int visible_lo = std::max(lo, 0),
      visible_hi = std::min(hi, (steep ? image.height : image.width) - 1);
  EXPECT_EQ(count_lit, visible_hi - visible_lo + 1) << "one pixel per step";
  for (auto [x, y] : {std::pair{l.x1, l.y1}, std::pair{l.x2, l.y2}}) {
    if (x >= 0 && y >= 0 && x < image.width && y < image.height) {
      EXPECT_EQ(Hex(image.Rgb(x, y)), Hex(lit_rgb)) << "end (" << x << "," << y << ")";
    }
  }
}

TEST_P(Drawing, LinesLightOnePixelPerStepWithBothEnds) {
  for (const LineCase &l : kLines) {
    SCOPED_TRACE(l.name);
    Clear(0x000000);
    pr2d_Line(l.x1, l.y1, l.x2, l.y2, 0x20C040, 255, 0);
    CheckLinePixels(l, ReadWindow(), 0x20C040);
  }
}

TEST_P(Drawing, LinesBlendEveryPixelTheSame) {
  Clear(0x000000);
  const LineCase &l = kLines[0];
  pr2d_Line(l.x1, l.y1, l.x2, l.y2, 0xFFFFFF, 128, 0);
  Image image = ReadWindow();
  uint32_t first = image.Rgb(l.x1, l.y1);
  EXPECT_NEAR(int(first & 0xFF), 128, 1);
  CheckLinePixels(l, image, first);
}

// Each end lands on the nearest whole pixel, as a rectangle's corner does;
// the line then runs between the two as a whole-pixel line.
struct FractionalLineCase {
  float x1, y1, x2, y2;
  LineCase lands;
};

const FractionalLineCase kFractionalLines[] = {
    {2.4f, 3.6f, 40.5f, 12.49f, {"Shallow", 2, 4, 41, 12}},
    {5.5f, 1.5f, 14.49f, 50.51f, {"Steep", 6, 2, 14, 51}},
    {40.6f, 12.5f, 2.49f, 3.4f, {"Backwards", 41, 13, 2, 3}},
    {-0.5f, 10.4f, 20.6f, 10.6f, {"FromANegativeHalf", 0, 10, 21, 11}},
    {-3.6f, 30.5f, 30.5f, 30.49f, {"FromOffScreen", -4, 31, 31, 30}},
    {4.49f, 4.5f, 4.4f, 5.49f, {"OnePixelDown", 4, 5, 4, 5}},
};

TEST_P(Drawing, LinesAtFractionalCoordinatesRunBetweenTheNearestPixels) {
  for (const FractionalLineCase &f : kFractionalLines) {
    SCOPED_TRACE(f.lands.name);
    Clear(0x000000);
    pr2d_Line(f.x1, f.y1, f.x2, f.y2, 0x20C040, 255, 0);
    CheckLinePixels(f.lands, ReadWindow(), 0x20C040);
  }
}

// Where the exact line passes halfway between two pixels, the one lit is
// the one further from the line's start along the shorter axis (the step
// rounds its half away from zero): a line and the same line drawn
// backwards light different pixels there. The pixels, listed.
struct LinePixelsCase {
  const char *name;
  float x1, y1, x2, y2;
  std::vector<std::pair<int, int>> lit;
};

const LinePixelsCase kLinePixels[] = {
    {"UpAndRight", 0.4f, 10.6f, 4.49f, 8.5f, {{0, 11}, {1, 10}, {2, 10}, {3, 9}, {4, 9}}},
    {"TheSameBackwards", 4.49f, 8.5f, 0.4f, 10.6f, {{0, 11}, {1, 11}, {2, 10}, {3, 10}, {4, 9}}},
    {"SteepDownAndRight", 10, 0, 12, 4, {{10, 0}, {11, 1}, {11, 2}, {12, 3}, {12, 4}}},
};

TEST_P(Drawing, LinesThroughHalvesLightTheirListedPixels) {
  for (const LinePixelsCase &l : kLinePixels) {
    SCOPED_TRACE(l.name);
    Clear(0x000000);
    pr2d_Line(l.x1, l.y1, l.x2, l.y2, 0xFFFFFF, 255, 0);
    EXPECT_TRUE(MatchesPicture(ReadWindow(), [&](int x, int y) {
      return std::find(l.lit.begin(), l.lit.end(), std::pair{x, y}) != l.lit.end() ? 0xFFFFFFu
                                                                                   : 0x000000u;
    }));
  }
}

// ---- lines longer than one batch ----

// The library hands a line's pixels to the renderer a batch at a time, and
// the game's laser lines run to about 1000 pixels: far past anything the
// small window above can hold.
class LongLines : public OnRenderer {
 protected:
  void SetUp() override { Open(1024, 300); }
};

INSTANTIATE_TEST_SUITE_P(Renderers, LongLines, ::testing::ValuesIn(kRenderers), RendererName);

const LineCase kLongLines[] = {
    {"Horizontal", 0, 5, 1000, 5},
    {"Shallow", 3, 290, 1020, 20},
    {"Steep", 500, 0, 530, 299},
    {"FourWholeBatchesVisible", -3000, 150, 2000, 160},
};

TEST_P(LongLines, ComeOutWhole) {
  for (const LineCase &l : kLongLines) {
    SCOPED_TRACE(l.name);
    SDL_SetRenderDrawColor(zgl_video_renderer(), 0, 0, 0, 255);
    SDL_RenderClear(zgl_video_renderer());
    pr2d_Line(l.x1, l.y1, l.x2, l.y2, 0x20C040, 255, 0);
    CheckLinePixels(l, ReadWindow(), 0x20C040);
  }
}

// ---- sprites ----

class Sprites : public Drawing {
 protected:
  void SetUp() override {
    Drawing::SetUp();
    if (IsSkipped() || HasFatalFailure()) {
      return;
    }
    std::string path = ScratchDir() + "/two_colours.png";
    WriteTwoColourPng(path, 40, 10, 0xFF0000, 0x0000FF);
    texture_ = tex_LoadFromFile(path.c_str(), TEX_NO_COLORKEY, TEX_DEFAULT_2D);
    ASSERT_NE(texture_, nullptr);
  }
  EngineTexture *texture_ = nullptr;
};

INSTANTIATE_TEST_SUITE_P(Renderers, Sprites, ::testing::ValuesIn(kRenderers), RendererName);

struct TurnCase {
  float angle;
  uint32_t top, bottom, left, right;  // colours 12 pixels from the centre
  Box covered;
};

// A 40 x 10 texture, red left half and blue right half, stretched to its
// own size at (30, 25): centre (50, 30). Turned clockwise on screen, its
// left end goes up at 90 degrees and down at -90.
const TurnCase kTurns[] = {
    {0, 0x000000, 0x000000, 0xFF0000, 0x0000FF, {30, 25, 69, 34}},
    {90, 0xFF0000, 0x0000FF, 0x000000, 0x000000, {45, 10, 54, 49}},
    {-90, 0x0000FF, 0xFF0000, 0x000000, 0x000000, {45, 10, 54, 49}},
    {180, 0x000000, 0x000000, 0x0000FF, 0xFF0000, {30, 25, 69, 34}},
    {450, 0xFF0000, 0x0000FF, 0x000000, 0x000000, {45, 10, 54, 49}},
};

TEST_P(Sprites, TurnClockwiseAboutTheirCentre) {
  for (const TurnCase &t : kTurns) {
    SCOPED_TRACE("angle " + std::to_string(t.angle));
    Clear(0x000000);
    ssprite2d_Draw(texture_, 30, 25, 40, 10, t.angle, 255, FX_BLEND);
    Image image = ReadWindow();
    EXPECT_EQ(Hex(image.Rgb(50, 30 - 12)), Hex(t.top));
    EXPECT_EQ(Hex(image.Rgb(50, 30 + 12)), Hex(t.bottom));
    EXPECT_EQ(Hex(image.Rgb(50 - 12, 30)), Hex(t.left));
    EXPECT_EQ(Hex(image.Rgb(50 + 12, 30)), Hex(t.right));
    // Filtering may soften the outermost pixels, never more.
    Box lit = LitBox(image, 128);
    EXPECT_NEAR(lit.left, t.covered.left, 1) << lit;
    EXPECT_NEAR(lit.top, t.covered.top, 1) << lit;
    EXPECT_NEAR(lit.right, t.covered.right, 1) << lit;
    EXPECT_NEAR(lit.bottom, t.covered.bottom, 1) << lit;
  }
}

TEST_P(Sprites, StretchToTheRectangle) {
  ssprite2d_Draw(texture_, 10, 5, 20, 40, 0, 255, FX_BLEND);
  Image image = ReadWindow();
  Box lit = LitBox(image, 128);
  EXPECT_NEAR(lit.left, 10, 1) << lit;
  EXPECT_NEAR(lit.right, 29, 1) << lit;
  EXPECT_NEAR(lit.top, 5, 1) << lit;
  EXPECT_NEAR(lit.bottom, 44, 1) << lit;
  EXPECT_EQ(Hex(image.Rgb(13, 25)), Hex(0xFF0000));
  EXPECT_EQ(Hex(image.Rgb(26, 25)), Hex(0x0000FF));
}

TEST_P(Sprites, BlendWithTheirAlpha) {
  Clear(0xFFFFFF);
  ssprite2d_Draw(texture_, 30, 25, 40, 10, 0, 128, FX_BLEND);
  Image image = ReadWindow();
  EXPECT_TRUE(MatchesPicture(
      image,
      [](int x, int y) {
        if (y < 25 || y > 34 || x < 30 || x > 69) {
          return 0xFFFFFFu;
        }
        return x < 50 ? 0xFF7F7Fu : 0x7F7FFFu;
      },
      2));
}

TEST_P(Sprites, WithoutATextureDrawNothing) {
  ssprite2d_Draw(nullptr, 30, 25, 40, 10, 30, 255, FX_BLEND);
  ssprite2d_Draw(texture_, NAN, 25, 40, 10, 0, 255, FX_BLEND);
  ssprite2d_Draw(texture_, 1e30f, 25, 40, 10, 45, 255, FX_BLEND);
  EXPECT_TRUE(MatchesPicture(ReadWindow(), [](int, int) { return 0u; }));
}

// ---- text ----

// 'A': 4 x 6 at (+1, +2), advance 6. 0xC1 (Cyrillic Be): 3 x 5 at (0, +1),
// advance 6. Space: no picture, advance 4. Line height 10.
class Text : public Drawing {
 protected:
  void SetUp() override {
    Drawing::SetUp();
    if (IsSkipped() || HasFatalFailure()) {
      return;
    }
    std::string path = ScratchDir() + "/text_test.zfi";
    WriteFile(path, MakeZfi(10, 8,
                            {{'A', 4, 6, 1, 2, 6 * 64},
                             {0xC1, 3, 5, 0, 1, 6 * 64},
                             {' ', 0, 0, 0, 0, 4 * 64}}));
    font_ = font_LoadFromFile(path.c_str());
    ASSERT_NE(font_, nullptr);
  }
  EngineFont *font_ = nullptr;
};

INSTANTIATE_TEST_SUITE_P(Renderers, Text, ::testing::ValuesIn(kRenderers), RendererName);

TEST_P(Text, WidthIsTheAdvancesPlusAStepPerCharacterTheFontHas) {
  EXPECT_FLOAT_EQ(text_GetWidth(font_, "A\xC1", 0), 12);
  EXPECT_FLOAT_EQ(text_GetWidth(font_, "A\xC1", 3), 18);
  EXPECT_FLOAT_EQ(text_GetWidth(font_, "A \xC1", 1.5f), 16 + 4.5f);
  // 'Z' and the unassigned 0x98 are not in the font: no room, no step.
  EXPECT_FLOAT_EQ(text_GetWidth(font_, "AZ\x98\xC1", 3), 18);
  EXPECT_FLOAT_EQ(text_GetWidth(font_, "", 3), 0);
  EXPECT_FLOAT_EQ(text_GetWidth(nullptr, "A", 0), 0);
  EXPECT_FLOAT_EQ(text_GetWidth(font_, nullptr, 0), 0);
}

struct PlaceCase {
  const char *name;
  uint32_t flags;
  float scale, step, x, y;
  Box lit;
};

// "A" + 0xC1 is 12 pixels wide at scale 1 and step 0 (18 with step 3).
// Flags 2 start the text at x - width / 2; 0x20 moves it up by half the
// line height.
const PlaceCase kPlacements[] = {
    {"TopLeft", 0, 1, 0, 20, 10, {21, 11, 28, 17}},
    {"CentredOnX", 2, 1, 0, 40, 10, {35, 11, 42, 17}},
    {"CentredOnXAndY", 0x22, 1, 0, 40, 30, {35, 26, 42, 32}},
    {"WithStep", 0, 1, 3, 20, 10, {21, 11, 31, 17}},
    {"CentredWithStep", 2, 1, 3, 40, 10, {32, 11, 42, 17}},
    {"DoubleSize", 0, 2, 0, 20, 10, {22, 12, 37, 25}},
    {"DoubleSizeCentredOnXAndY", 0x22, 2, 0, 40, 30, {30, 22, 45, 35}},
};

TEST_P(Text, FlagsPlaceTheTextWhereItsWidthSays) {
  for (const PlaceCase &p : kPlacements) {
    SCOPED_TRACE(p.name);
    Clear(0x000000);
    text_DrawEx(font_, p.x, p.y, p.scale, p.step, "A\xC1", 255, 0xFFFFFF, p.flags);
    Box lit = LitBox(ReadWindow(), 128);
    EXPECT_EQ(lit.left, p.lit.left) << lit;
    EXPECT_EQ(lit.top, p.lit.top) << lit;
    EXPECT_EQ(lit.right, p.lit.right) << lit;
    EXPECT_EQ(lit.bottom, p.lit.bottom) << lit;
  }
}

TEST_P(Text, TextDrawIsWhiteOpaqueAtScaleOne) {
  text_Draw(font_, 20, 10, "A\xC1", 0);
  Image image = ReadWindow();
  Box lit = LitBox(image, 128);
  EXPECT_EQ(lit.left, 21);
  EXPECT_EQ(lit.right, 28);
  EXPECT_EQ(Hex(image.Rgb(22, 13)), Hex(0xFFFFFF));
}

TEST_P(Text, IsTintedByItsColourAndAlpha) {
  Clear(0x000000);
  text_DrawEx(font_, 20, 10, 1, 0, "A", 255, 0x00FF00, 0);
  EXPECT_EQ(Hex(ReadWindow().Rgb(22, 13)), Hex(0x00FF00));
  Clear(0x000000);
  text_DrawEx(font_, 20, 10, 1, 0, "A", 128, 0xFF8000, 0);
  uint32_t c = ReadWindow().Rgb(22, 13);
  EXPECT_NEAR(int(c >> 16), 128, 1) << Hex(c);
  EXPECT_NEAR(int((c >> 8) & 0xFF), 64, 1) << Hex(c);
  EXPECT_EQ(int(c & 0xFF), 0) << Hex(c);
}

TEST_P(Text, SkipsBytesTheFontLacks) {
  text_Draw(font_, 20, 10, "A\xC1", 0);
  Image expected = ReadWindow();
  Clear(0x000000);
  text_Draw(font_, 20, 10, "ZA\x98\xC1\x01", 0);
  Image got = ReadWindow();
  EXPECT_TRUE(MatchesPicture(got, [&](int x, int y) { return expected.Rgb(x, y); }));
}

TEST_P(Text, WithoutAFontDrawsNothing) {
  text_Draw(nullptr, 20, 10, "A", 0);
  text_DrawEx(nullptr, 20, 10, 1, 0, "A", 255, 0xFFFFFF, 0x22);
  text_Draw(font_, 20, 10, nullptr, 0);
  EXPECT_TRUE(MatchesPicture(ReadWindow(), [](int, int) { return 0u; }));
}

}  // namespace
