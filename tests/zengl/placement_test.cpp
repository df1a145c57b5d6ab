// The window's opening size and place on its display, worked out without a
// window: the canvas times the display's scale, within the usable area less
// the frame, proportions kept, centred; bad scales and areas still give a
// window that fits and is never empty.
#include "zengl/placement.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>

static std::ostream &operator<<(std::ostream &os, const ZglPlacement &p) {
  os << p.w << " x " << p.h;
  return p.placed ? os << " at (" << p.x << ", " << p.y << ")" : os << ", centred by the system";
}

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr ZglArea kNoArea = {0, 0, 0, 0};
constexpr ZglFrame kNoFrame = {0, 0, 0, 0};
// Windows 10's frame at 100 % and at 200 %: borders and the title bar.
constexpr ZglFrame kFrame100 = {8, 31, 8, 8};
constexpr ZglFrame kFrame200 = {16, 59, 16, 16};

struct PlaceCase {
  const char *name;
  double scale;
  ZglArea area;
  ZglFrame frame;
  ZglPlacement expected;  // worked out by hand, for the 1024 x 768 canvas
};

const PlaceCase kPlaces[] = {
    // Fits as it is: centred in the room the frame leaves.
    {"FullHdAt100", 1, {0, 0, 1920, 1040}, kFrame100, {1024, 768, true, 448, 147}},
    {"ScaledAndFits", 2, {0, 0, 3840, 2100}, kFrame200, {2048, 1536, true, 896, 303}},
    {"FractionalScaleRounds", 1.25, {0, 0, 1920, 1040}, kFrame100, {1280, 960, true, 320, 51}},
    // The room decides, proportions kept, sides rounded down.
    {"Xvfb800x600", 1, {0, 0, 800, 600}, kNoFrame, {800, 600, true, 0, 0}},
    {"WineFrameOn800x600", 1, {0, 0, 800, 600}, {4, 23, 4, 4}, {764, 573, true, 18, 23}},
    {"FullHdAt150", 1.5, {0, 0, 1920, 1040}, kFrame100, {1334, 1001, true, 293, 31}},
    {"FullHdAt200", 2, {0, 0, 1920, 1040}, kFrame200, {1286, 965, true, 317, 59}},
    {"WideRoomHeightDecides", 1, {0, 0, 2000, 500}, kNoFrame, {666, 500, true, 667, 0}},
    {"TallRoomWidthDecides", 1, {0, 0, 600, 2000}, kNoFrame, {600, 450, true, 0, 775}},
    {"PanelsMoveTheArea", 1, {48, 30, 800, 570}, kNoFrame, {760, 570, true, 68, 30}},
    {"SecondDisplay", 1, {1920, 0, 1280, 984}, kFrame100, {1024, 768, true, 2048, 119}},
    // Bad scales.
    {"ScaleZeroIsOne", 0, {0, 0, 1920, 1040}, kFrame100, {1024, 768, true, 448, 147}},
    {"NegativeScaleIsOne", -2, {0, 0, 1920, 1040}, kFrame100, {1024, 768, true, 448, 147}},
    {"NaNScaleIsOne", kNaN, {0, 0, 1920, 1040}, kFrame100, {1024, 768, true, 448, 147}},
    {"AbsurdScaleFillsTheRoom", 10, {0, 0, 1920, 1040}, kFrame100, {1334, 1001, true, 293, 31}},
    {"AbsurdScaleWithoutAreaIsCapped", 10, kNoArea, kFrame100, {5120, 3840, false, 0, 0}},
    {"InfiniteScaleIsCapped", HUGE_VAL, kNoArea, kNoFrame, {5120, 3840, false, 0, 0}},
    // Bad areas and frames.
    {"NoArea", 2, kNoArea, kFrame200, {2048, 1536, false, 0, 0}},
    {"AreaWithoutHeight", 1, {0, 0, 1920, 0}, kNoFrame, {1024, 768, false, 0, 0}},
    {"NegativeArea", 1, {0, 0, -800, -600}, kNoFrame, {1024, 768, false, 0, 0}},
    {"Under320x240", 1, {0, 0, 300, 200}, kNoFrame, {266, 200, true, 17, 0}},
    {"FrameWiderThanTheScreen", 1, {0, 0, 200, 150}, {150, 20, 150, 20}, {146, 110, true, 27, 20}},
    {"FrameTallerThanTheScreen", 1, {0, 0, 200, 150}, {0, 100, 0, 100}, {200, 150, true, 0, 0}},
    {"NegativeFrameCountsAsNone", 1, {0, 0, 800, 600}, {-9, -9, -9, -9}, {800, 600, true, 0, 0}},
    {"OnePixelScreen", 1, {0, 0, 1, 1}, kNoFrame, {1, 1, true, 0, 0}},
    {"OnePixelHigh", 1, {0, 0, 1000, 1}, kNoFrame, {1, 1, true, 499, 0}},
};

TEST(Placement, TheScaledCanvasWithinTheUsableAreaLessTheFrame) {
  for (const PlaceCase &c : kPlaces) {
    SCOPED_TRACE(c.name);
    const ZglPlacement p = zgl_place_window(1024, 768, c.scale, c.area, c.frame);
    EXPECT_EQ(p.w, c.expected.w) << p;
    EXPECT_EQ(p.h, c.expected.h) << p;
    EXPECT_EQ(p.placed, c.expected.placed) << p;
    if (c.expected.placed) {
      EXPECT_EQ(p.x, c.expected.x) << p;
      EXPECT_EQ(p.y, c.expected.y) << p;
    }
  }
}

// Whatever the area and the frame, a placed window and its frame lie
// within the area where the frame fits, and the window is never empty.
TEST(Placement, NeverLeavesTheAreaNorOpensEmpty) {
  const ZglFrame frames[] = {kNoFrame, kFrame100, kFrame200, {300, 300, 300, 300}};
  const double scales[] = {0, 0.5, 1, 1.75, 3, 10};
  for (int w : {1, 7, 319, 320, 800, 1366, 3840}) {
    for (int h : {1, 5, 239, 240, 600, 768, 2160}) {
      for (const ZglFrame &f : frames) {
        for (double scale : scales) {
          const ZglArea area = {100, 50, w, h};
          const ZglPlacement p = zgl_place_window(1024, 768, scale, area, f);
          SCOPED_TRACE(::testing::Message() << w << " x " << h << ", frame " << f.left << "/"
                                            << f.top << ", scale " << scale << ": " << p);
          ASSERT_TRUE(p.placed);
          ASSERT_GE(p.w, 1);
          ASSERT_GE(p.h, 1);
          const bool frameFitsAcross = f.left + f.right < w, frameFitsDown = f.top + f.bottom < h;
          EXPECT_GE(p.x - (frameFitsAcross ? f.left : 0), area.x);
          EXPECT_LE(p.x + p.w + (frameFitsAcross ? f.right : 0), area.x + w);
          EXPECT_GE(p.y - (frameFitsDown ? f.top : 0), area.y);
          EXPECT_LE(p.y + p.h + (frameFitsDown ? f.bottom : 0), area.y + h);
        }
      }
    }
  }
}

}  // namespace
