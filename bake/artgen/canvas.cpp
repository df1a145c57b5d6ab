/*
 * Implements the drawing helpers, the font loading and the PNG output that the picture makers
 * share. The helpers draw straight into the caller's cairo context and leave its source changed,
 * so callers set their own colour before each later fill or stroke. Every failure detected here
 * ends the program through Fail, so no function returns an error.
 */
#include "canvas.h"

#include <cairo-ft.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace artgen {

[[noreturn]] void Fail(const std::string &what) {
  // std::exit does not unwind the stack, so destructors of local objects such as a Canvas do not
  // run.
  std::fprintf(stderr, "artgen: %s\n", what.c_str());
  std::exit(1);
}

void SetRgba(cairo_t *cr, Rgb c, double a) { cairo_set_source_rgba(cr, c.r, c.g, c.b, a); }

void AddStop(cairo_pattern_t *p, double at, Rgb c, double a) {
  cairo_pattern_add_color_stop_rgba(p, at, c.r, c.g, c.b, a);
}

void RoundedRect(cairo_t *cr, double x, double y, double w, double h, double r) {
  // Without a new sub-path the first arc would be joined by a line to the current point. It also
  // lets the outline be added to an existing path, as the even-odd clip of the lit button does.
  cairo_new_sub_path(cr);
  cairo_arc(cr, x + w - r, y + r, r, -kPi / 2, 0);
  cairo_arc(cr, x + w - r, y + h - r, r, 0, kPi / 2);
  cairo_arc(cr, x + r, y + h - r, r, kPi / 2, kPi);
  cairo_arc(cr, x + r, y + r, r, kPi, 3 * kPi / 2);
  cairo_close_path(cr);
}

void SoftDisc(cairo_t *cr, double cx, double cy, double r, Rgb c, double a) {
  cairo_pattern_t *p = cairo_pattern_create_radial(cx, cy, 0, cx, cy, r);
  for (int i = 0; i <= 8; i++) {
    double t = i / 8.0;
    // The factor 1 - t brings the alpha to exactly zero at the rim, where the exponential alone
    // would leave about 0.018 a. Halfway out, t = 0.5 gives about 0.18 a.
    AddStop(p, t, c, a * std::exp(-4.0 * t * t) * (1.0 - t));
  }
  cairo_set_source(cr, p);
  cairo_arc(cr, cx, cy, r, 0, 2 * kPi);
  cairo_fill(cr);
  cairo_pattern_destroy(p);
}

Fonts::Fonts(const std::string &dir) {
  if (FT_Init_FreeType(&FLibrary) != 0) {
    Fail("cannot initialise FreeType");
  }
  FRegular = Load(dir + "/DejaVuSans.ttf", &FRegularFace);
  FBold = Load(dir + "/DejaVuSans-Bold.ttf", &FBoldFace);
}

Fonts::~Fonts() {
  cairo_font_face_destroy(FRegular);
  cairo_font_face_destroy(FBold);
  // cairo may keep scaled fonts of these faces in its caches until this.
  cairo_debug_reset_static_data();
  FT_Done_Face(FRegularFace);
  FT_Done_Face(FBoldFace);
  FT_Done_FreeType(FLibrary);
}

cairo_font_face_t *Fonts::Load(const std::string &path, FT_Face *face) {
  if (FT_New_Face(FLibrary, path.c_str(), 0, face) != 0) {
    Fail("cannot open font " + path);
  }
  // The cairo face only refers to the FT_Face, which must therefore stay open until the destructor
  // has released the cairo side.
  return cairo_ft_font_face_create_for_ft_face(*face, 0);
}

void Text(cairo_t *cr, cairo_font_face_t *face, double size, double x, double y, Align align,
          const char *text, Rgb c, double a) {
  cairo_set_font_face(cr, face);
  cairo_set_font_size(cr, size);
  cairo_text_extents_t ext;
  cairo_text_extents(cr, text, &ext);
  double left = x;
  if (align == Align::Centre) {
    // Alignment uses the advance width, not the inked width.
    left = x - ext.x_advance / 2;
  } else if (align == Align::Right) {
    left = x - ext.x_advance;
  }
  SetRgba(cr, c, a);
  cairo_move_to(cr, left, y);
  cairo_show_text(cr, text);
  // cairo_show_text leaves a current point after the text, and a following arc would draw a line
  // from it.
  cairo_new_path(cr);
}

// Written under a temporary name and renamed, so that an interrupted run
// never leaves a half picture that the build would take as up to date.
void SaveAs(Canvas &canvas, const std::string &path) {
  cairo_surface_flush(canvas.surface);
  std::string tmp = path + ".tmp";
  if (cairo_surface_write_to_png(canvas.surface, tmp.c_str()) != CAIRO_STATUS_SUCCESS ||
      std::rename(tmp.c_str(), path.c_str()) != 0) {
    std::remove(tmp.c_str());
    Fail("cannot write " + path);
  }
}

void Save(Canvas &canvas, const std::string &dir, const char *name) {
  SaveAs(canvas, dir + "/" + name);
}

}  // namespace artgen
