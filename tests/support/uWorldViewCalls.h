// The engine calls that the world's view (game/uWorldView) makes, as the
// tests expect them: the 4 x 4 marker at a rope segment or an outline's
// corner, and a line of the ropes, the outlines or the beam.
#pragma once

#include <cstdint>
#include <string>

#include "tests/support/uCalls.h"

// The white 4 x 4 marker centred on (x, y).
inline std::string Marker(double x, double y) {
  return Call("pr2d_Rect", x - 2, y - 2, 4, 4, Hex{0xFFFFFF}, 255, 0);
}

// A line from (x1, y1) to (x2, y2): white, unless a heated rope's colour is
// given.
inline std::string Line(double x1, double y1, double x2, double y2, uint32_t color = 0xFFFFFF) {
  return Call("pr2d_Line", x1, y1, x2, y2, Hex{color}, 255, 0);
}
