// The page buttons: PBT1.PNG, the button at rest, and PBT1_g.PNG, its lit
// face that fades in over it while the pointer is on it.
#include <cmath>

#include "pictures.h"

namespace artgen {
namespace {

// Buttons: a 256 x 128 sprite whose visible body is exactly the 184 x 40
// hit rectangle at its centre (x 36..220, y 44..84). White captions sit on
// it, so the body stays dark.
constexpr double kBtnX = 36, kBtnY = 44, kBtnW = 184, kBtnH = 40, kBtnR = 9;

void MakePlainButton(const std::string &dir) {
  Canvas c(256, 128);
  cairo_t *cr = c.cr;
  cairo_pattern_t *fill = cairo_pattern_create_linear(0, kBtnY, 0, kBtnY + kBtnH);
  AddStop(fill, 0, {0.20, 0.28, 0.42}, 0.95);
  AddStop(fill, 0.5, {0.11, 0.15, 0.25}, 0.95);
  AddStop(fill, 1, {0.07, 0.09, 0.16}, 0.95);
  RoundedRect(cr, kBtnX, kBtnY, kBtnW, kBtnH, kBtnR);
  cairo_set_source(cr, fill);
  cairo_fill(cr);
  cairo_pattern_destroy(fill);
  // Glassy sheen over the upper half.
  cairo_save(cr);
  RoundedRect(cr, kBtnX, kBtnY, kBtnW, kBtnH, kBtnR);
  cairo_clip(cr);
  cairo_pattern_t *sheen = cairo_pattern_create_linear(0, kBtnY, 0, kBtnY + kBtnH / 2);
  cairo_pattern_add_color_stop_rgba(sheen, 0, 1, 1, 1, 0.16);
  cairo_pattern_add_color_stop_rgba(sheen, 1, 1, 1, 1, 0.02);
  cairo_set_source(cr, sheen);
  cairo_rectangle(cr, kBtnX, kBtnY, kBtnW, kBtnH / 2);
  cairo_fill(cr);
  cairo_pattern_destroy(sheen);
  cairo_restore(cr);
  // Border, kept inside the body.
  RoundedRect(cr, kBtnX + 0.75, kBtnY + 0.75, kBtnW - 1.5, kBtnH - 1.5, kBtnR - 0.75);
  cairo_set_line_width(cr, 1.5);
  cairo_set_source_rgba(cr, 0.48, 0.64, 0.86, 0.9);
  cairo_stroke(cr);
  Save(c, dir, "PBT1.PNG");
}

// Drawn over PBT1 with an alpha that rises while the pointer is on the
// button: a cyan halo outside, a brighter face and rim.
void MakeLitButton(const std::string &dir) {
  Canvas c(256, 128);
  cairo_t *cr = c.cr;
  const Rgb cyan = {0.30, 0.78, 1.00};
  cairo_save(cr);
  // The halo lies outside the body only, so the face below keeps its look.
  cairo_rectangle(cr, 0, 0, 256, 128);
  RoundedRect(cr, kBtnX, kBtnY, kBtnW, kBtnH, kBtnR);
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
  cairo_clip(cr);
  const int rings = 18;
  for (int i = rings; i >= 1; i--) {
    double grow = i;
    RoundedRect(cr, kBtnX - grow, kBtnY - grow, kBtnW + 2 * grow, kBtnH + 2 * grow, kBtnR + grow);
    double t = grow / rings;
    SetRgba(cr, cyan, 0.15 * std::exp(-3.0 * t));
    cairo_fill(cr);
  }
  cairo_restore(cr);
  cairo_pattern_t *face = cairo_pattern_create_linear(0, kBtnY, 0, kBtnY + kBtnH);
  AddStop(face, 0, {0.35, 0.75, 1.0}, 0.55);
  AddStop(face, 0.5, {0.15, 0.45, 0.85}, 0.35);
  AddStop(face, 1, {0.10, 0.35, 0.75}, 0.45);
  RoundedRect(cr, kBtnX, kBtnY, kBtnW, kBtnH, kBtnR);
  cairo_set_source(cr, face);
  cairo_fill(cr);
  cairo_pattern_destroy(face);
  RoundedRect(cr, kBtnX + 1, kBtnY + 1, kBtnW - 2, kBtnH - 2, kBtnR - 1);
  cairo_set_line_width(cr, 2);
  cairo_set_source_rgba(cr, 0.75, 0.95, 1.0, 1.0);
  cairo_stroke(cr);
  Save(c, dir, "PBT1_g.PNG");
}

}  // namespace

void MakeButtons(const std::string &dir) {
  MakePlainButton(dir);
  MakeLitButton(dir);
}

}  // namespace artgen
