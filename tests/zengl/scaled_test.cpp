// A window resized away from the canvas's size (as a user dragging its
// corner would), read back on each renderer: the canvas's picture shows
// scaled to fit, centred, each window pixel showing the canvas pixel under
// its centre, with black bars; thin lines survive a window smaller than the
// canvas; sprites and text are scaled smoothly; the pointer and clicks go
// through the same scaling, and a bar is not the canvas.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "support.h"
#include "zengl/exports.h"
#include "zengl/video.h"

namespace {

using namespace zengl_test;

// Where the canvas shows in a window: the largest size with the canvas's
// proportions that fits, rounded to whole pixels, centred (an odd pixel of
// the bars goes to the right or the bottom).
struct Placement {
  int x, y, w, h;
};

Placement PlaceCanvas(int canvas_w, int canvas_h, int window_w, int window_h) {
  double s = std::min(double(window_w) / canvas_w, double(window_h) / canvas_h);
  int w = int(std::floor(canvas_w * s + 0.5)), h = int(std::floor(canvas_h * s + 0.5));
  return {(window_w - w) / 2, (window_h - h) / 2, w, h};
}

class Scaled : public OnRenderer {
 protected:
  void Open(int canvas_w, int canvas_h) {
    OnRenderer::Open(canvas_w, canvas_h);
    if (IsSkipped() || HasFatalFailure()) {
      return;
    }
    canvas_w_ = canvas_w;
    canvas_h_ = canvas_h;
    SDL_RendererInfo info;
    SDL_GetRendererInfo(zgl_video_renderer(), &info);
    if (std::string(SDL_GetCurrentVideoDriver()) == "offscreen" &&
        std::string(info.name) != "software") {
      GTEST_SKIP() << "SDL's offscreen driver keeps an OpenGL window's drawing surface at its "
                      "first size; resized windows on OpenGL are read back under with-xvfb.sh";
    }
  }
  // A frame as the loop makes it: cleared to black, then the picture.
  static Image Frame(const std::function<void()> &picture) {
    SDL_Renderer *renderer = zgl_video_renderer();
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    picture();
    return ReadWindow();
  }

  // The window must show `canvas` (read back at the opening size) scaled:
  // each pixel over the canvas exactly the canvas pixel under its centre,
  // each pixel of the bars black.
  ::testing::AssertionResult ShowsScaled(const Image &window, const Image &canvas) const {
    Placement p = PlaceCanvas(canvas_w_, canvas_h_, window.width, window.height);
    int wrong = 0;
    std::ostringstream report;
    for (int y = 0; y < window.height; y++) {
      for (int x = 0; x < window.width; x++) {
        bool bar = x < p.x || x >= p.x + p.w || y < p.y || y >= p.y + p.h;
        int cx = bar ? -1 : int(std::floor((x - p.x + 0.5) * canvas_w_ / p.w));
        int cy = bar ? -1 : int(std::floor((y - p.y + 0.5) * canvas_h_ / p.h));
        uint32_t want = bar ? 0 : canvas.Rgb(cx, cy), got = window.Rgb(x, y);
        if (want != got && wrong++ < 12) {
          report << "\n  (" << x << "," << y << ") ";
          if (bar) {
            report << "on a bar";
          } else {
            report << "showing canvas (" << cx << "," << cy << ")";
          }
          report << ": expected " << Hex(want) << " got " << Hex(got);
        }
      }
    }
    if (wrong == 0) {
      return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
           << wrong << " of " << window.width << " x " << window.height
           << " pixels differ (canvas at " << p.x << "," << p.y << " as " << p.w << " x " << p.h
           << "):" << report.str();
  }

  int canvas_w_ = 0, canvas_h_ = 0;
};

INSTANTIATE_TEST_SUITE_P(Renderers, Scaled, ::testing::ValuesIn(kRenderers), RendererName);

struct WindowSize {
  const char *name;
  int w, h;
};

// For a 160 x 120 canvas: scale 1.25; 7/6 (the shown width 186.67 rounds
// to 187); 1.0625 (the shown height 127.5 rounds up to 128).
const WindowSize kLarger[] = {
    {"Wider", 250, 150},
    {"WiderByAnUnevenScale", 280, 140},
    {"Taller", 170, 300},
};

// Rectangles, outlines and lines, some reaching past every edge of the
// canvas (nothing of them may show on the bars), some half transparent
// over others (each pixel must blend once, however many window pixels
// show it).
void TestPicture() {
  pr2d_Rect(5, 6, 30, 20, 0xFF4020, 255, PR2D_FILL);
  pr2d_Rect(12, 10, 40, 9, 0xFFFFFF, 128, 0);
  pr2d_Rect(50, 8, 25, 17, 0x20FF40, 255, 0);
  pr2d_Rect(80, 10, 1, 12, 0x4080FF, 255, 0);
  pr2d_Rect(84, 10, 2, 2, 0xFFFF00, 255, 0);
  pr2d_Rect(90, 10, 3, 3, 0xFF00FF, 255, 0);
  pr2d_Rect(-10, 100, 25, 40, 0x00FFFF, 255, PR2D_FILL);
  pr2d_Rect(150, -5, 30, 10, 0xC0C0C0, 255, 0);
  pr2d_Rect(140, 40, 30, 10, 0x808000, 200, PR2D_FILL);
  pr2d_Line(10, 40, 140, 70, 0xFFFFFF, 255, 0);
  pr2d_Line(100, 30, 120, 110, 0xFF8000, 128, 0);
  pr2d_Line(-50, 90, 300, 95, 0x8080FF, 255, 0);
  pr2d_Line(159, -20, 159, 200, 0x40FF40, 255, 0);
  pr2d_Line(30, 115, 30, 115, 0xFFFFFF, 255, 0);
}

TEST_P(Scaled, ThePictureIsTheCanvasScaledToFitWithBlackBars) {
  Open(160, 120);
  if (IsSkipped() || HasFatalFailure()) {
    return;
  }
  Image canvas = Frame(TestPicture);
  for (const WindowSize &size : kLarger) {
    SCOPED_TRACE(size.name);
    ASSERT_TRUE(ResizeWindow(size.w, size.h));
    EXPECT_TRUE(ShowsScaled(Frame(TestPicture), canvas));
  }
  SCOPED_TRACE("back at the opening size");
  ASSERT_TRUE(ResizeWindow(160, 120));
  EXPECT_TRUE(ShowsScaled(Frame(TestPicture), canvas));
}

// The library hands a line's pixels to the renderer a batch at a time; the
// game's laser lines are about 1000 pixels long. Scaled up, a batch holds
// runs of pixels in a row: the shallow line and the diagonal have more
// than a batch of them. Canvas 1024 x 300 in
// 1100 x 400: scale 1.07, bars above and below.
TEST_P(Scaled, LinesLongerThanABatchComeOutWholeScaled) {
  Open(1024, 300);
  if (IsSkipped() || HasFatalFailure()) {
    return;
  }
  auto lines = [] {
    pr2d_Line(0, 5, 1000, 5, 0xFFFFFF, 255, 0);
    pr2d_Line(3, 290, 1020, 20, 0xFF8040, 200, 0);
    pr2d_Line(500, 0, 530, 299, 0x40FF80, 255, 0);
    pr2d_Line(700, 299, 999, 0, 0xFF40FF, 255, 0);  // a run per pixel
    pr2d_Line(-3000, 150, 2000, 160, 0x8080FF, 255, 0);
  };
  Image canvas = Frame(lines);
  ASSERT_TRUE(ResizeWindow(1100, 400));
  EXPECT_TRUE(ShowsScaled(Frame(lines), canvas));

  // Shrunk to 800 x 300 (scale 0.78125, the canvas from y = 33), the
  // horizontal line's 1001 pixels fall on window columns 0 .. 781 of row
  // 37, each drawn once.
  ASSERT_TRUE(ResizeWindow(800, 300));
  Image shrunk = Frame([] { pr2d_Line(0, 5, 1000, 5, 0xFFFFFF, 128, 0); });
  int lit = 0, wrong = 0;
  for (int y = 0; y < shrunk.height; y++) {
    for (int x = 0; x < shrunk.width; x++) {
      uint32_t rgb = shrunk.Rgb(x, y);
      bool on_line = y == 37 && x <= 781;
      lit += rgb != 0;
      if (on_line != (rgb != 0) || (on_line && std::abs(int(rgb & 0xFF) - 128) > 1)) {
        if (wrong++ < 8) {
          ADD_FAILURE() << "(" << x << "," << y << ") " << Hex(rgb);
        }
      }
    }
  }
  EXPECT_EQ(lit, 782);
}

// Canvas 160 x 120 in 100 x 200: scale 0.625, the canvas from y = 62 to
// 136. The window pixel centres skip canvas columns and rows 3, 11, 19,
// ..., 59, ...: by the centre rule alone a one-pixel line there would not
// show at all.
TEST_P(Scaled, InASmallerWindowThinLinesShowWholeAndBlendOnce) {
  Open(160, 120);
  if (IsSkipped() || HasFatalFailure()) {
    return;
  }
  ASSERT_TRUE(ResizeWindow(100, 200));
  struct ThinCase {
    const char *name;
    std::function<void()> draw;
    int left, top, right, bottom;  // the lit box in the window, worked out by hand
    int lit;                       // how many pixels
  };
  const ThinCase kCases[] = {
      {"HorizontalLine", [] { pr2d_Line(0, 59, 159, 59, 0xFFFFFF, 128, 0); }, 0, 99, 99, 99, 100},
      {"VerticalLine", [] { pr2d_Line(59, 0, 59, 119, 0xFFFFFF, 128, 0); }, 37, 62, 37, 136, 75},
      {"DiagonalLine", [] { pr2d_Line(0, 0, 119, 119, 0xFFFFFF, 128, 0); }, 0, 62, 74, 136, 75},
      // Outer columns 37 .. 61, rows 99 .. 123; one pixel thick all round.
      {"Outline", [] { pr2d_Rect(59, 59, 41, 41, 0xFFFFFF, 128, 0); }, 37, 99, 61, 123,
       2 * 25 + 2 * 23},
  };
  for (const ThinCase &c : kCases) {
    SCOPED_TRACE(c.name);
    Image image = Frame(c.draw);
    int lit = 0, left = image.width, top = image.height, right = -1, bottom = -1;
    for (int y = 0; y < image.height; y++) {
      for (int x = 0; x < image.width; x++) {
        uint32_t rgb = image.Rgb(x, y);
        if (rgb == 0) {
          continue;
        }
        lit++;
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
        EXPECT_NEAR(int(rgb & 0xFF), 128, 1) << "(" << x << "," << y << ") " << Hex(rgb);
      }
    }
    EXPECT_EQ(lit, c.lit);
    EXPECT_EQ(left, c.left);
    EXPECT_EQ(top, c.top);
    EXPECT_EQ(right, c.right);
    EXPECT_EQ(bottom, c.bottom);
  }
}

// A 40 x 10 sprite, red left half and blue right half, at (30, 25) on a
// 160 x 120 canvas in a 250 x 150 window (scale 1.25, canvas from x = 25):
// it covers window x 62.5 .. 112.5 and y 31.25 .. 43.75, and a smoothly
// scaled sprite mixes its two colours where they meet, at x = 87.5.
TEST_P(Scaled, SpritesLandWhereTheScalingSaysAndAreSmoothed) {
  Open(160, 120);
  if (IsSkipped() || HasFatalFailure()) {
    return;
  }
  std::string path = ScratchDir() + "/scaled_sprite.png";
  WriteTwoColourPng(path, 40, 10, 0xFF0000, 0x0000FF);
  EngineTexture *texture = tex_LoadFromFile(path.c_str(), TEX_NO_COLORKEY, TEX_DEFAULT_2D);
  ASSERT_NE(texture, nullptr);
  ASSERT_TRUE(ResizeWindow(250, 150));
  for (float angle : {0.0f, 180.0f}) {
    SCOPED_TRACE("angle " + std::to_string(angle));
    Image image = Frame([&] { ssprite2d_Draw(texture, 30, 25, 40, 10, angle, 255, FX_BLEND); });
    Box lit = LitBox(image, 127);
    EXPECT_NEAR(lit.left, 62, 1) << lit;
    EXPECT_NEAR(lit.right, 112, 1) << lit;
    EXPECT_NEAR(lit.top, 31, 1) << lit;
    EXPECT_NEAR(lit.bottom, 43, 1) << lit;
    bool mixed = false;
    for (uint32_t c : image.pixels) {
      mixed = mixed || (int((c >> 16) & 0xFF) >= 16 && int(c & 0xFF) >= 16);
    }
    EXPECT_TRUE(mixed) << "no pixel mixes red and blue where they meet";
    EXPECT_EQ(Hex(image.Rgb(70, 37)), Hex(angle == 0 ? 0xFF0000 : 0x0000FF));
    EXPECT_EQ(Hex(image.Rgb(105, 37)), Hex(angle == 0 ? 0x0000FF : 0xFF0000));
  }
}

// A glyph 4 x 6 at (+1, +2) whose picture is covered in its left two
// columns only, drawn at (20, 10) on the same canvas and window: its
// picture covers window x 51.25 .. 56.25 and y 15 .. 22.5, covered up to
// x = 53.75, where a smoothly scaled glyph fades rather than steps.
TEST_P(Scaled, TextLandsWhereTheScalingSaysAndIsSmoothed) {
  Open(160, 120);
  if (IsSkipped() || HasFatalFailure()) {
    return;
  }
  std::string path = ScratchDir() + "/scaled_text.zfi";
  WriteFile(path, MakeZfi(10, 8, {{'A', 4, 6, 1, 2, 6 * 64, 2}}));
  EngineFont *font = font_LoadFromFile(path.c_str());
  ASSERT_NE(font, nullptr);
  ASSERT_TRUE(ResizeWindow(250, 150));
  Image image = Frame([&] { text_Draw(font, 20, 10, "A", 0); });
  Box lit = LitBox(image, 127);
  EXPECT_NEAR(lit.left, 51, 1) << lit;
  EXPECT_NEAR(lit.right, 53, 1) << lit;
  EXPECT_NEAR(lit.top, 15, 1) << lit;
  EXPECT_NEAR(lit.bottom, 22, 1) << lit;
  int partial = 0;
  for (int y = 16; y <= 21; y++) {
    for (int x = 0; x < image.width; x++) {
      int v = int(image.Rgb(x, y) & 0xFF);
      partial += v >= 48 && v <= 208;
    }
  }
  EXPECT_GE(partial, 4) << "the covered edge inside the glyph is not smoothed";
}

// The same glyph with the canvas shown at exactly twice its size (a display
// scaled to 200 %): each glyph pixel becomes a sharp 2 x 2 block, so the
// covered columns are window x 44 .. 47 and nothing is half lit; then, back
// at a size that is no whole multiple, the glyph is smoothed again.
TEST_P(Scaled, TextAtAWholeMultipleIsCopiedAsSharpBlocks) {
  Open(160, 120);
  if (IsSkipped() || HasFatalFailure()) {
    return;
  }
  std::string path = ScratchDir() + "/sharp_text.zfi";
  WriteFile(path, MakeZfi(10, 8, {{'A', 4, 6, 1, 2, 6 * 64, 2}}));
  EngineFont *font = font_LoadFromFile(path.c_str());
  ASSERT_NE(font, nullptr);
  const auto halfLit = [](const Image &image) {
    int partial = 0;
    for (int y = 0; y < image.height; y++) {
      for (int x = 0; x < image.width; x++) {
        int v = int(image.Rgb(x, y) & 0xFF);
        partial += v >= 48 && v <= 208;
      }
    }
    return partial;
  };
  ASSERT_TRUE(ResizeWindow(320, 240));
  Image sharp = Frame([&] { text_Draw(font, 20, 10, "A", 0); });
  Box lit = LitBox(sharp, 127);
  EXPECT_EQ(lit.left, 42) << lit;
  EXPECT_EQ(lit.right, 45) << lit;
  EXPECT_EQ(lit.top, 24) << lit;
  EXPECT_EQ(lit.bottom, 35) << lit;
  EXPECT_EQ(halfLit(sharp), 0) << "a glyph at twice its size is blurred";

  ASSERT_TRUE(ResizeWindow(250, 150));
  Image smooth = Frame([&] { text_Draw(font, 20, 10, "A", 0); });
  EXPECT_GE(halfLit(smooth), 4) << "the glyph is no longer smoothed at 1.5625 times its size";
}

// ---- the pointer ----

class ScaledPointer : public Scaled {};

// The pointer is mapped from the window's size, whatever draws in it.
INSTANTIATE_TEST_SUITE_P(Renderers, ScaledPointer, ::testing::Values("software"), RendererName);

struct PointerStep {
  const char *where;
  Uint32 event;  // SDL_MOUSEMOTION or SDL_MOUSEBUTTONDOWN (left)
  int x, y;      // in the window
  int32_t canvas_x, canvas_y;
  bool clicked;
};

struct PointerCase {
  WindowSize size;
  std::vector<PointerStep> steps;
};

// Worked out by hand for a 160 x 120 canvas. 250 x 150: the canvas shows
// at x = 25 .. 224, scale 1.25. 170 x 300: at y = 86 .. 213, scale 1.0625
// across and 128 / 120 down. Over a bar, or outside the window, the last
// position over the canvas stays and a click is not one.
const PointerCase kPointerCases[] = {
    {{"Wider", 250, 150},
     {
         {"middle", SDL_MOUSEMOTION, 125, 75, 80, 60, false},
         {"top left corner", SDL_MOUSEMOTION, 0, 0, 80, 60, false},
         {"left bar next to the canvas", SDL_MOUSEMOTION, 24, 75, 80, 60, false},
         {"the canvas's top left pixel", SDL_MOUSEMOTION, 25, 0, 0, 0, false},
         {"top right corner", SDL_MOUSEMOTION, 249, 0, 0, 0, false},
         {"right bar next to the canvas", SDL_MOUSEMOTION, 225, 75, 0, 0, false},
         {"the canvas's bottom right pixel", SDL_MOUSEMOTION, 224, 149, 159, 119, false},
         {"bottom left corner", SDL_MOUSEMOTION, 0, 149, 159, 119, false},
         {"bottom right corner", SDL_MOUSEMOTION, 249, 149, 159, 119, false},
         {"left of the window", SDL_MOUSEMOTION, -5, 75, 159, 119, false},
         {"right of the window", SDL_MOUSEMOTION, 300, 75, 159, 119, false},
         {"click on the left bar", SDL_MOUSEBUTTONDOWN, 10, 75, 159, 119, false},
         {"click on the right bar", SDL_MOUSEBUTTONDOWN, 240, 75, 159, 119, false},
         {"click in the middle", SDL_MOUSEBUTTONDOWN, 125, 75, 80, 60, true},
     }},
    {{"Taller", 170, 300},
     {
         {"middle", SDL_MOUSEMOTION, 85, 150, 80, 60, false},
         {"top left corner", SDL_MOUSEMOTION, 0, 0, 80, 60, false},
         {"top bar next to the canvas", SDL_MOUSEMOTION, 85, 85, 80, 60, false},
         {"the canvas's top left pixel", SDL_MOUSEMOTION, 0, 86, 0, 0, false},
         {"top right corner", SDL_MOUSEMOTION, 169, 0, 0, 0, false},
         {"bottom bar next to the canvas", SDL_MOUSEMOTION, 85, 214, 0, 0, false},
         {"the canvas's bottom right pixel", SDL_MOUSEMOTION, 169, 213, 159, 119, false},
         {"bottom left corner", SDL_MOUSEMOTION, 0, 299, 159, 119, false},
         {"bottom right corner", SDL_MOUSEMOTION, 169, 299, 159, 119, false},
         {"below the window", SDL_MOUSEMOTION, 85, 320, 159, 119, false},
         {"click on the top bar", SDL_MOUSEBUTTONDOWN, 85, 40, 159, 119, false},
         {"click on the bottom bar", SDL_MOUSEBUTTONDOWN, 85, 250, 159, 119, false},
         {"click in the middle", SDL_MOUSEBUTTONDOWN, 85, 150, 80, 60, true},
     }},
    {{"BackAtTheOpeningSize", 160, 120},
     {
         {"top left pixel", SDL_MOUSEMOTION, 0, 0, 0, 0, false},
         {"bottom right pixel", SDL_MOUSEMOTION, 159, 119, 159, 119, false},
         {"right of the window", SDL_MOUSEMOTION, 160, 50, 159, 119, false},
         {"click", SDL_MOUSEBUTTONDOWN, 37, 91, 37, 91, true},
     }},
};

TEST_P(ScaledPointer, FollowsTheScalingAndIgnoresTheBars) {
  Open(160, 120);
  if (IsSkipped() || HasFatalFailure()) {
    return;
  }
  for (const PointerCase &c : kPointerCases) {
    SCOPED_TRACE(c.size.name);
    ASSERT_TRUE(ResizeWindow(c.size.w, c.size.h));
    for (const PointerStep &step : c.steps) {
      SCOPED_TRACE(::testing::Message() << step.where << " (" << step.x << ", " << step.y << ")");
      mouse_ClearState();
      if (step.event == SDL_MOUSEMOTION) {
        PushMouseMotion(step.x, step.y);
      } else {
        PushMouseButton(SDL_BUTTON_LEFT, step.x, step.y);
      }
      EXPECT_EQ(mouse_X(), step.canvas_x);
      EXPECT_EQ(mouse_Y(), step.canvas_y);
      EXPECT_EQ(mouse_Click(M_BLEFT), step.clicked);
    }
  }
}

}  // namespace
