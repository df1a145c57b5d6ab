// The canvas's place in a window of any size, worked out without a window:
// the fit (scale kept, centred, rounding of the shown size and the bars),
// and that drawing and the pointer use one mapping, each window pixel
// showing the canvas pixel under its centre.
#include "zengl/view.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <vector>

// Beside the C struct, where the failure messages find it.
static std::ostream &operator<<(std::ostream &os, const ZglView &v) {
  return os << "canvas " << v.canvas_w << " x " << v.canvas_h << " shown at (" << v.x << ", " << v.y
            << ") as " << v.w << " x " << v.h;
}

namespace {

struct FitCase {
  const char *name;
  int canvas_w, canvas_h, window_w, window_h;
  int x, y, w, h;  // worked out by hand
};

const FitCase kFits[] = {
    {"OpeningSize", 1024, 768, 1024, 768, 0, 0, 1024, 768},
    {"Wide", 1024, 768, 1600, 900, 200, 0, 1200, 900},
    {"Tall", 1024, 768, 1280, 1200, 0, 120, 1280, 960},
    {"SmallerAndTall", 1024, 768, 800, 1000, 0, 200, 800, 600},
    {"OnePixelNarrower", 1024, 768, 1023, 768, 0, 0, 1023, 767},          // 767.25
    {"WideScaleNotAFiniteDecimal", 160, 120, 280, 140, 46, 0, 187, 140},  // 186.67
    {"TallHalfPixelRoundsUp", 160, 120, 170, 300, 0, 86, 170, 128},       // 127.5
    {"OddBarsGiveTheTopTheSmallerHalf", 4, 3, 4, 6, 0, 1, 4, 3},
    {"WindowWithoutArea", 1024, 768, 0, 768, 0, 0, 0, 0},
};

TEST(View, FitsTheCanvasScaledCentredAndRounded) {
  for (const FitCase &f : kFits) {
    SCOPED_TRACE(f.name);
    ZglView v = zgl_view_fit(f.canvas_w, f.canvas_h, f.window_w, f.window_h);
    EXPECT_EQ(v.canvas_w, f.canvas_w);
    EXPECT_EQ(v.canvas_h, f.canvas_h);
    EXPECT_EQ(v.x, f.x) << v;
    EXPECT_EQ(v.y, f.y) << v;
    EXPECT_EQ(v.w, f.w) << v;
    EXPECT_EQ(v.h, f.h) << v;
  }
}

TEST(View, IsUnscaledOnlyWhenTheCanvasShowsAtItsOwnSize) {
  ZglView opening = zgl_view_fit(1024, 768, 1024, 768);
  ZglView taller = zgl_view_fit(1024, 768, 1024, 900);  // bars, no scaling
  ZglView wider = zgl_view_fit(1024, 768, 1600, 900);
  EXPECT_TRUE(zgl_view_unscaled(&opening));
  EXPECT_TRUE(zgl_view_unscaled(&taller)) << taller;
  EXPECT_EQ(taller.y, 66);
  EXPECT_FALSE(zgl_view_unscaled(&wider));
}

// Canvas 1024 x 768 in 1600 x 900: scale 1.171875, canvas from x = 200 to
// 1399. Window column X shows canvas column floor((X - 200 + 0.5) / 1.171875).
TEST(View, AWindowPixelShowsTheCanvasPixelUnderItsCentre) {
  ZglView v = zgl_view_fit(1024, 768, 1600, 900);
  struct {
    int wx, wy;
    bool over_canvas;
    int cx, cy;
  } const kPoints[] = {
      {199, 450, false, 0, 0},      {200, 0, true, 0, 0},     {201, 1, true, 1, 1},
      {202, 1, true, 2, 1},         {203, 3, true, 2, 2},     {800, 450, true, 512, 384},
      {1399, 899, true, 1023, 767}, {1400, 450, false, 0, 0}, {800, 900, false, 0, 0},
      {800, -1, false, 0, 0},       {-1, 0, false, 0, 0},
  };
  for (const auto &p : kPoints) {
    SCOPED_TRACE(::testing::Message() << "window (" << p.wx << ", " << p.wy << ")");
    int32_t cx = -7, cy = -7;
    EXPECT_EQ(zgl_view_to_canvas(&v, p.wx, p.wy, &cx, &cy), p.over_canvas);
    EXPECT_EQ(cx, p.over_canvas ? p.cx : -7);
    EXPECT_EQ(cy, p.over_canvas ? p.cy : -7);
  }
}

// What is drawn and what the pointer reports cannot disagree: the window
// pixels that show canvas pixel c (from zgl_view_col(c) up to
// zgl_view_col(c + 1)) are exactly those whose pointer position is c, for
// every window pixel, in windows larger and smaller than the canvas.
TEST(View, DrawingAndThePointerShareOneMapping) {
  const int kSizes[][4] = {
      {1024, 768, 1600, 900}, {1024, 768, 1280, 1200}, {1024, 768, 800, 1000},
      {160, 120, 280, 140},   {160, 120, 170, 300},    {1024, 768, 333, 4000},
  };
  for (const auto &s : kSizes) {
    ZglView v = zgl_view_fit(s[0], s[1], s[2], s[3]);
    SCOPED_TRACE(::testing::Message() << v);
    EXPECT_EQ(zgl_view_col(&v, 0), 0);
    EXPECT_EQ(zgl_view_col(&v, v.canvas_w), v.w);
    EXPECT_EQ(zgl_view_row(&v, 0), 0);
    EXPECT_EQ(zgl_view_row(&v, v.canvas_h), v.h);
    int wrong = 0;
    for (int c = 0; c < v.canvas_w; c++) {
      for (int64_t X = zgl_view_col(&v, c); X < zgl_view_col(&v, c + 1); X++) {
        int32_t cx = -1, cy = -1;
        bool over = zgl_view_to_canvas(&v, v.x + int(X), v.y, &cx, &cy);
        if ((!over || cx != c) && wrong++ < 5) {
          ADD_FAILURE() << "window column " << v.x + X << " drawn for canvas column " << c
                        << ", pointer there reports " << (over ? cx : -1);
        }
      }
    }
    for (int r = 0; r < v.canvas_h; r++) {
      for (int64_t Y = zgl_view_row(&v, r); Y < zgl_view_row(&v, r + 1); Y++) {
        int32_t cx = -1, cy = -1;
        bool over = zgl_view_to_canvas(&v, v.x, v.y + int(Y), &cx, &cy);
        if ((!over || cy != r) && wrong++ < 10) {
          ADD_FAILURE() << "window row " << v.y + Y << " drawn for canvas row " << r
                        << ", pointer there reports " << (over ? cy : -1);
        }
      }
    }
  }
}

// Canvas edges past the canvas go on at the same scale, so a rectangle
// reaching off the canvas is cut at the canvas's edge, not squeezed.
TEST(View, EdgesBeyondTheCanvasFollowTheSameScale) {
  ZglView v = zgl_view_fit(1024, 768, 2048, 1536);  // exactly 2
  EXPECT_EQ(zgl_view_col(&v, -3), -6);
  EXPECT_EQ(zgl_view_col(&v, 1030), 2060);
  EXPECT_EQ(zgl_view_row(&v, -(int64_t(1) << 31)), -(int64_t(1) << 32));
  ZglView fraction = zgl_view_fit(1024, 768, 1600, 900);  // 1.171875
  // The first X with X + 0.5 >= c * 1.171875.
  EXPECT_EQ(zgl_view_col(&fraction, -1), -1);
  EXPECT_EQ(zgl_view_col(&fraction, -2), -2);
  EXPECT_EQ(zgl_view_col(&fraction, 1025), 1201);
}

}  // namespace
