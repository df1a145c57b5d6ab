// The logo, Name.PNG: the game's name over a red laser underline.
#include "pictures.h"

namespace artgen {

// The 1024 x 128 logo. The menu draws it at x 128 across a 1024-pixel
// screen, so only its left 896 columns show; the title is centred on
// column 384, the screen's centre.
void MakeLogo(const std::string &dir, const Fonts &fonts) {
  Canvas c(1024, 128);
  cairo_t *cr = c.cr;
  const double centre = 384, baseline = 98;
  const char *title = "Tarvo";

  // The laser underline: a red beam fading out at both ends.
  const double beamY = 112, beamL = 120, beamR = 648;
  for (int pass = 0; pass < 3; pass++) {
    const double widths[] = {14, 6, 2};
    const Rgb colours[] = {{1, 0.1, 0.05}, {1, 0.25, 0.15}, {1, 0.85, 0.8}};
    const double alphas[] = {0.18, 0.45, 1.0};
    cairo_pattern_t *p = cairo_pattern_create_linear(beamL, 0, beamR, 0);
    AddStop(p, 0, colours[pass], 0);
    AddStop(p, 0.2, colours[pass], alphas[pass]);
    AddStop(p, 0.8, colours[pass], alphas[pass]);
    AddStop(p, 1, colours[pass], 0);
    cairo_set_source(cr, p);
    cairo_set_line_width(cr, widths[pass]);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_move_to(cr, beamL, beamY);
    cairo_line_to(cr, beamR, beamY);
    cairo_stroke(cr);
    cairo_pattern_destroy(p);
  }

  cairo_set_font_face(cr, fonts.Bold());
  cairo_set_font_size(cr, 104);
  cairo_text_extents_t ext;
  cairo_text_extents(cr, title, &ext);
  double left = centre - ext.width / 2 - ext.x_bearing;
  cairo_move_to(cr, left, baseline);
  cairo_text_path(cr, title);
  cairo_path_t *path = cairo_copy_path(cr);
  cairo_new_path(cr);

  // Glow: the outline stroked wide and faint, then narrower and brighter.
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  for (int w = 22; w >= 4; w -= 3) {
    cairo_append_path(cr, path);
    cairo_set_line_width(cr, w);
    cairo_set_source_rgba(cr, 0.2, 0.6, 1.0, 0.07);
    cairo_stroke(cr);
  }
  cairo_pattern_t *fill = cairo_pattern_create_linear(0, baseline - 76, 0, baseline);
  AddStop(fill, 0, {1, 1, 1}, 1);
  AddStop(fill, 0.45, {0.6, 0.9, 1.0}, 1);
  AddStop(fill, 1, {0.15, 0.5, 0.95}, 1);
  cairo_append_path(cr, path);
  cairo_set_source(cr, fill);
  cairo_fill_preserve(cr);
  cairo_pattern_destroy(fill);
  cairo_set_line_width(cr, 2.5);
  cairo_set_source_rgba(cr, 0.05, 0.15, 0.4, 1);
  cairo_stroke(cr);
  cairo_path_destroy(path);
  Save(c, dir, "Name.PNG");
}

}  // namespace artgen
