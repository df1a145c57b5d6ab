// The ball: PBT.PNG, the ball alone, and PBT_g.PNG, the ball in its glow.
#include <cmath>

#include "pictures.h"
#include "sprites.h"

namespace artgen {
namespace {

const Rgb kBallLight = {0.80, 0.97, 1.00}, kBallMid = {0.12, 0.62, 0.98},
          kBallDeep = {0.02, 0.16, 0.48};

}  // namespace

void DrawBall(cairo_t *cr, double cx, double cy, double r) {
  cairo_pattern_t *body =
      cairo_pattern_create_radial(cx - r * 0.35, cy - r * 0.4, r * 0.05, cx, cy, r);
  AddStop(body, 0, kBallLight, 1);
  AddStop(body, 0.35, kBallMid, 1);
  AddStop(body, 0.85, kBallDeep, 1);
  AddStop(body, 1, {0.01, 0.08, 0.28}, 1);
  cairo_set_source(cr, body);
  cairo_arc(cr, cx, cy, r, 0, 2 * kPi);
  cairo_fill(cr);
  cairo_pattern_destroy(body);

  cairo_save(cr);
  cairo_arc(cr, cx, cy, r, 0, 2 * kPi);
  cairo_clip(cr);
  // The band: a slanted ring seen edge-on, as on a sphere.
  cairo_save(cr);
  cairo_translate(cr, cx, cy);
  cairo_rotate(cr, -0.5);
  cairo_scale(cr, 1.0, 0.35);
  cairo_arc(cr, 0, 0, r * 0.98, 0, 2 * kPi);
  cairo_restore(cr);
  cairo_set_line_width(cr, r * 0.1);
  cairo_set_source_rgba(cr, 1, 1, 1, 0.28);
  cairo_stroke(cr);
  // Rim light on the lower right, from the glow around it.
  cairo_pattern_t *rim =
      cairo_pattern_create_radial(cx - r * 0.25, cy - r * 0.25, r * 0.9, cx, cy, r * 1.05);
  AddStop(rim, 0, kBallGlow, 0);
  AddStop(rim, 1, kBallGlow, 0.55);
  cairo_set_source(cr, rim);
  cairo_paint(cr);
  cairo_pattern_destroy(rim);
  cairo_restore(cr);

  // Specular highlight.
  SoftDisc(cr, cx - r * 0.38, cy - r * 0.42, r * 0.32, {1, 1, 1}, 0.85);
}

// The game draws PBT_g at twice the ball's diameter: the ball is the middle
// half of the picture and the glow fills the rest, reaching zero at the
// picture's inscribed circle so the square's edges never show.
void MakeBalls(const std::string &dir) {
  {
    Canvas c(128, 128);
    cairo_pattern_t *glow = cairo_pattern_create_radial(64, 64, 28, 64, 64, 64);
    for (int i = 0; i <= 12; i++) {
      double t = i / 12.0;
      AddStop(glow, t, kBallGlow, 0.8 * std::exp(-2.8 * t) * (1 - t * t));
    }
    cairo_set_source(c.cr, glow);
    cairo_arc(c.cr, 64, 64, 64, 0, 2 * kPi);
    cairo_fill(c.cr);
    cairo_pattern_destroy(glow);
    DrawBall(c.cr, 64, 64, 32);
    Save(c, dir, "PBT_g.PNG");
  }
  {
    Canvas c(128, 128);
    DrawBall(c.cr, 64, 64, 63.5);
    Save(c, dir, "PBT.PNG");
  }
}

}  // namespace artgen
