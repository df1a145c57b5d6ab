// The crate: box.PNG, and the crate that the how-to picture and the icon
// show.
#include <algorithm>
#include <cmath>

#include "pictures.h"
#include "sprites.h"

namespace artgen {
namespace {

const Rgb kWoodDark = {0.24, 0.13, 0.05};

// One wooden board filling the rectangle, its grain running along its
// length (horizontal boards when w >= h).
void Board(cairo_t *cr, double x, double y, double w, double h, Rgb base, Rng &rng) {
  bool across = w >= h;
  double len = across ? w : h, thick = across ? h : w;
  cairo_save(cr);
  cairo_rectangle(cr, x, y, w, h);
  cairo_clip(cr);
  cairo_translate(cr, x, y);
  if (!across) {
    // Draw as if horizontal: board length along x.
    cairo_translate(cr, w, 0);
    cairo_rotate(cr, kPi / 2);
  }
  double shade = rng.Uniform(-0.05, 0.05);
  Rgb c = {base.r + shade, base.g + shade * 0.8, base.b + shade * 0.5};
  cairo_pattern_t *p = cairo_pattern_create_linear(0, 0, 0, thick);
  AddStop(p, 0, {c.r * 1.12, c.g * 1.12, c.b * 1.1}, 1);
  AddStop(p, 1, {c.r * 0.82, c.g * 0.8, c.b * 0.78}, 1);
  cairo_set_source(cr, p);
  cairo_rectangle(cr, 0, 0, len, thick);
  cairo_fill(cr);
  cairo_pattern_destroy(p);

  // Grain: thin wavy darker lines along the board.
  int lines = std::max(3, static_cast<int>(thick / 3.5));
  cairo_set_line_width(cr, 0.8);
  for (int i = 0; i < lines; i++) {
    double y0 = (i + rng.Uniform(0.2, 0.8)) * thick / lines;
    double amp = rng.Uniform(0.3, 1.4), freq = rng.Uniform(0.02, 0.06), ph = rng.Uniform(0, 6.3);
    cairo_move_to(cr, 0, y0);
    for (double t = 2; t <= len; t += 2) {
      cairo_line_to(cr, t, y0 + amp * std::sin(t * freq + ph));
    }
    SetRgba(cr, kWoodDark, rng.Uniform(0.18, 0.35));
    cairo_stroke(cr);
  }
  // A knot now and then.
  if (rng.Uniform(0, 1) < 0.5) {
    double kx = rng.Uniform(0.2, 0.8) * len, ky = rng.Uniform(0.3, 0.7) * thick;
    SetRgba(cr, kWoodDark, 0.25);
    cairo_set_line_width(cr, 0.9);
    for (int ring = 1; ring <= 3; ring++) {
      cairo_save(cr);
      cairo_translate(cr, kx, ky);
      cairo_scale(cr, 1.0, 0.55);
      cairo_arc(cr, 0, 0, ring * thick * 0.08, 0, 2 * kPi);
      cairo_restore(cr);  // stroke with an unscaled pen
      cairo_stroke(cr);
    }
  }
  cairo_restore(cr);
  // Bevel: light top/left edge, dark bottom/right edge, thin gap line around.
  cairo_set_line_width(cr, 1.0);
  cairo_set_source_rgba(cr, 1, 0.9, 0.7, 0.22);
  cairo_move_to(cr, x + 0.5, y + h - 0.5);
  cairo_line_to(cr, x + 0.5, y + 0.5);
  cairo_line_to(cr, x + w - 0.5, y + 0.5);
  cairo_stroke(cr);
  SetRgba(cr, kWoodDark, 0.55);
  cairo_move_to(cr, x + w - 0.5, y + 0.5);
  cairo_line_to(cr, x + w - 0.5, y + h - 0.5);
  cairo_line_to(cr, x + 0.5, y + h - 0.5);
  cairo_stroke(cr);
}

void Nail(cairo_t *cr, double x, double y, double r) {
  cairo_arc(cr, x + r * 0.25, y + r * 0.3, r * 1.1, 0, 2 * kPi);
  SetRgba(cr, kWoodDark, 0.5);
  cairo_fill(cr);
  cairo_pattern_t *p = cairo_pattern_create_radial(x - r * 0.3, y - r * 0.3, 0, x, y, r);
  AddStop(p, 0, {0.85, 0.85, 0.8}, 1);
  AddStop(p, 1, {0.3, 0.3, 0.32}, 1);
  cairo_set_source(cr, p);
  cairo_arc(cr, x, y, r, 0, 2 * kPi);
  cairo_fill(cr);
  cairo_pattern_destroy(p);
}

}  // namespace

void DrawCrate(cairo_t *cr, double x, double y, double size) {
  Rng rng(0xC0FFEE);
  cairo_save(cr);
  cairo_translate(cr, x, y);
  cairo_scale(cr, size / 128.0, size / 128.0);
  const Rgb plank = {0.60, 0.38, 0.18}, frame = {0.74, 0.50, 0.25};
  const double f = 16;  // frame board width

  cairo_set_source_rgb(cr, kWoodDark.r, kWoodDark.g, kWoodDark.b);
  cairo_rectangle(cr, 0, 0, 128, 128);
  cairo_fill(cr);
  const int planks = 4;
  double ph = (128 - 2 * f) / planks;
  for (int i = 0; i < planks; i++) {
    Board(cr, f, f + i * ph + 0.5, 128 - 2 * f, ph - 1, plank, rng);
  }
  // Shadow of the frame on the planks.
  cairo_set_line_width(cr, 4);
  SetRgba(cr, kWoodDark, 0.45);
  cairo_rectangle(cr, f + 2, f + 2, 128 - 2 * f - 4, 128 - 2 * f - 4);
  cairo_stroke(cr);

  // Diagonal brace from the bottom-left to the top-right inner corner.
  cairo_save(cr);
  cairo_rectangle(cr, f, f, 128 - 2 * f, 128 - 2 * f);
  cairo_clip(cr);
  double angle = -kPi / 4, braceLen = (128 - 2 * f) * std::sqrt(2.0) + 20, braceW = 18;
  cairo_save(cr);
  cairo_translate(cr, 64 + 3, 64 + 3);
  cairo_rotate(cr, angle);
  SetRgba(cr, kWoodDark, 0.5);
  cairo_rectangle(cr, -braceLen / 2, -braceW / 2, braceLen, braceW);
  cairo_fill(cr);
  cairo_restore(cr);
  cairo_translate(cr, 64, 64);
  cairo_rotate(cr, angle);
  Board(cr, -braceLen / 2, -braceW / 2, braceLen, braceW, frame, rng);
  cairo_restore(cr);

  // The frame: top and bottom run the full width, the sides fit between.
  Board(cr, 0, 0, 128, f, frame, rng);
  Board(cr, 0, 128 - f, 128, f, frame, rng);
  Board(cr, 0, f, f, 128 - 2 * f, frame, rng);
  Board(cr, 128 - f, f, f, 128 - 2 * f, frame, rng);

  for (double nx : {f / 2, 128 - f / 2}) {
    for (double ny : {f / 2, 128 - f / 2}) {
      Nail(cr, nx, ny, 2.3);
    }
  }
  for (double n : {40.0, 88.0}) {
    Nail(cr, n, f / 2, 1.8);
    Nail(cr, n, 128 - f / 2, 1.8);
  }
  cairo_set_line_width(cr, 2);
  SetRgba(cr, {0.14, 0.07, 0.02}, 1);
  cairo_rectangle(cr, 1, 1, 126, 126);
  cairo_stroke(cr);
  cairo_restore(cr);
}

void MakeBox(const std::string &dir) {
  Canvas c(128, 128);
  DrawCrate(c.cr, 0, 0, 128);
  Save(c, dir, "box.PNG");
}

}  // namespace artgen
