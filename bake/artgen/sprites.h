// Drawings that several pictures share: the crate, the ball and the laser
// beam, each placed and sized by its caller.
#pragma once

#include "canvas.h"

namespace artgen {

// The blue of the light around a ball.
inline constexpr Rgb kBallGlow = {0.25, 0.70, 1.00};

// A square crate filling (x, y, size, size): a frame of four boards, planks
// behind, a diagonal brace and nails. Drawn at 128 and scaled for icons.
void DrawCrate(cairo_t *cr, double x, double y, double size);

// A glossy blue ball of radius r. A pale band across it shows the ball's
// rotation, since the game turns the sprite with the body.
void DrawBall(cairo_t *cr, double cx, double cy, double r);

// The game's white laser beam from (x1, y1) to (x2, y2) with a faint glow,
// at the given opacity.
void Beam(cairo_t *cr, double x1, double y1, double x2, double y2, double alpha);

}  // namespace artgen
