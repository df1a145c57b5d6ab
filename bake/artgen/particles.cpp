// The particles, 64 x 64 frames in a row of four going from fresh to spent:
// particle1.PNG, a spark with a four-pointed flare, and particle2.PNG, a
// puff of smoke.
#include <cmath>

#include "pictures.h"

namespace artgen {
namespace {

// Each picture is drawn on one canvas, a loop placing its frames left to right and deriving radii
// and opacity from the frame's index, and is saved once after the loop. The sparks use no random
// numbers; the smoke frames share one seeded generator, so an added or reordered draw changes the
// puffs after it.
constexpr int kFrames = 4;

void MakeSparks(const std::string &dir) {
  Canvas c(64 * kFrames, 64);
  cairo_t *cr = c.cr;
  for (int i = 0; i < kFrames; i++) {
    // Dividing by kFrames, not kFrames - 1, keeps the last spark from vanishing.
    double life = 1.0 - i / static_cast<double>(kFrames);  // 1 fresh .. 0.25
    double cx = 64 * i + 32, cy = 32;
    SoftDisc(cr, cx, cy, 30 * (0.6 + 0.4 * life), {1.0, 0.55, 0.15}, 0.55 * life);
    SoftDisc(cr, cx, cy, 14 * (0.5 + 0.5 * life), {1.0, 0.9, 0.5}, 0.9 * life);
    SoftDisc(cr, cx, cy, 5 * life + 2, {1, 1, 1}, life);
    // A four-pointed flare, tapering to nothing.
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_rotate(cr, i * 0.35);
    for (int ray = 0; ray < 4; ray++) {
      // Even rays are the long ones: in the last frame they reach 28 * 0.625 = 17.5 pixels, odd
      // ones 11.25.
      double len = (ray % 2 ? 18 : 28) * (0.5 + 0.5 * life);
      cairo_pattern_t *p = cairo_pattern_create_linear(0, 0, len, 0);
      cairo_pattern_add_color_stop_rgba(p, 0, 1, 0.95, 0.8, 0.9 * life);
      cairo_pattern_add_color_stop_rgba(p, 1, 1, 0.6, 0.2, 0);
      cairo_set_source(cr, p);
      cairo_move_to(cr, 0, -1.6);
      cairo_line_to(cr, len, 0);
      cairo_line_to(cr, 0, 1.6);
      cairo_close_path(cr);
      cairo_fill(cr);
      cairo_pattern_destroy(p);
      cairo_rotate(cr, kPi / 2);
    }
    // Drops the accumulated turns and the shift, so the next frame's centre is again in canvas
    // coordinates.
    cairo_restore(cr);
  }
  Save(c, dir, "particle1.PNG");
}

void MakeSmoke(const std::string &dir) {
  Canvas c(64 * kFrames, 64);
  cairo_t *cr = c.cr;
  Rng rng(0x5A0CE);
  for (int i = 0; i < kFrames; i++) {
    // Gives 0, 1/3, 2/3, 1, so opacity falls from 0.42 to 0.126; needs kFrames above 1.
    double age = i / static_cast<double>(kFrames - 1);  // 0 fresh .. 1 spent
    double cx = 64 * i + 32, cy = 32;
    double spread = 8 + 8 * age, size = 12 + 6 * age, alpha = 0.42 * (1.0 - 0.7 * age);
    for (int k = 0; k < 9; k++) {
      double a = rng.Uniform(0, 2 * kPi), d = rng.Uniform(0, spread);
      double grey = rng.Uniform(0.55, 0.8);
      SoftDisc(cr, cx + d * std::cos(a), cy + d * std::sin(a), size, {grey, grey, grey * 1.05},
               alpha);
    }
  }
  Save(c, dir, "particle2.PNG");
}

}  // namespace

void MakeParticles(const std::string &dir) {
  MakeSparks(dir);
  MakeSmoke(dir);
}

}  // namespace artgen
