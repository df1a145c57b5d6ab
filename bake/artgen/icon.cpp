// The desktop icon, at any size from 16 to 1024 pixels.
#include "pictures.h"
#include "sprites.h"

namespace artgen {
namespace {

// The desktop icon: the play screen in small, a crate on a tilted seesaw, a
// ball falling and the laser beam, on a dark rounded square. Drawn on a
// 256-unit grid and scaled, so every size shows the same picture; below 48
// pixels the beam and the outline would be thinner than a pixel and blur
// the crate, so they are left out.
void DrawIcon(cairo_t *cr, bool small) {
  RoundedRect(cr, 4, 4, 248, 248, 48);
  cairo_pattern_t *sky = cairo_pattern_create_linear(0, 4, 0, 252);
  AddStop(sky, 0, {0.13, 0.18, 0.32}, 1);
  AddStop(sky, 1, {0.02, 0.03, 0.07}, 1);
  cairo_set_source(cr, sky);
  cairo_fill_preserve(cr);
  cairo_pattern_destroy(sky);
  if (!small) {
    cairo_set_line_width(cr, 4);
    cairo_set_source_rgba(cr, 0.48, 0.64, 0.86, 0.7);
    cairo_stroke(cr);
  }
  cairo_new_path(cr);

  // Floor, pivot and plank; the plank dips to the left, under the crate.
  cairo_set_source_rgb(cr, 0.72, 0.75, 0.82);
  cairo_rectangle(cr, 20, 208, 216, 16);
  cairo_fill(cr);
  cairo_move_to(cr, 128, 170);
  cairo_line_to(cr, 156, 208);
  cairo_line_to(cr, 100, 208);
  cairo_close_path(cr);
  cairo_fill(cr);
  const double tilt = 14 * kPi / 180;
  cairo_save(cr);
  cairo_translate(cr, 128, 164);
  cairo_rotate(cr, -tilt);
  cairo_rectangle(cr, -112, -7, 224, 14);
  cairo_set_source_rgb(cr, 0.86, 0.88, 0.93);
  cairo_fill(cr);
  DrawCrate(cr, -104, -7 - 76, 76);
  cairo_restore(cr);

  SoftDisc(cr, 184, 74, 58, kBallGlow, 0.55);
  DrawBall(cr, 184, 74, 34);
  if (!small) {
    Beam(cr, 22, 40, 142, 100, 1.0);
    SoftDisc(cr, 142, 100, 14, {1, 0.3, 0.2}, 0.7);
  }
}

}  // namespace

void MakeIcon(int size, const std::string &path) {
  Canvas c(size, size);
  cairo_scale(c.cr, size / 256.0, size / 256.0);
  DrawIcon(c.cr, size < 48);
  SaveAs(c, path);
}

// A system that masks icons (a circle, a squircle) shows only the circle
// of 80 % of the side in the middle: the square is filled with the icon's
// night sky to its edges, and the icon sits inside that circle.
void MakeMaskableIcon(int size, const std::string &path) {
  Canvas c(size, size);
  cairo_t *cr = c.cr;
  cairo_scale(cr, size / 256.0, size / 256.0);
  cairo_set_source_rgb(cr, 0.02, 0.03, 0.07);
  cairo_paint(cr);
  // The icon's corners stay inside a circle of radius 0.4 * 256 when it
  // is scaled to 0.56 of the side: 0.56 * 128 * sqrt(2) = 101 < 102.4.
  const double scale = 0.56;
  cairo_translate(cr, 128 * (1 - scale), 128 * (1 - scale));
  cairo_scale(cr, scale, scale);
  DrawIcon(cr, size * scale < 48);
  SaveAs(c, path);
}

}  // namespace artgen
