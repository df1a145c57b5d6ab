// The drawing kit every picture uses: cairo canvases saved as PNG, colours,
// rounded rectangles, soft discs, text in DejaVu Sans, and a random
// generator that gives the same sequence on every platform, so a build
// always makes the same pictures.
#pragma once

#include <cairo.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdint>
#include <string>

namespace artgen {

constexpr double kPi = 3.14159265358979323846;

// Reports what went wrong and ends the program with status 1.
[[noreturn]] void Fail(const std::string &what);

// xorshift32: small, and the same sequence on every platform.
class Rng {
 public:
  explicit Rng(uint32_t seed) : FState(seed ? seed : 1) {}
  uint32_t Next() {
    FState ^= FState << 13;
    FState ^= FState >> 17;
    FState ^= FState << 5;
    return FState;
  }
  double Uniform(double lo, double hi) { return lo + (hi - lo) * (Next() / 4294967296.0); }

 private:
  uint32_t FState;
};

struct Rgb {
  double r, g, b;
};

void SetRgba(cairo_t *cr, Rgb c, double a);
void AddStop(cairo_pattern_t *p, double at, Rgb c, double a);
void RoundedRect(cairo_t *cr, double x, double y, double w, double h, double r);
// A radial blob: colour c at the centre with alpha a, fading to nothing at
// radius r along a smooth (roughly Gaussian) curve.
void SoftDisc(cairo_t *cr, double cx, double cy, double r, Rgb c, double a);

// DejaVu Sans and DejaVu Sans Bold, open for the whole run.
class Fonts {
 public:
  explicit Fonts(const std::string &dir);
  ~Fonts();
  Fonts(const Fonts &) = delete;
  Fonts &operator=(const Fonts &) = delete;
  cairo_font_face_t *Regular() const { return FRegular; }
  cairo_font_face_t *Bold() const { return FBold; }

 private:
  cairo_font_face_t *Load(const std::string &path, FT_Face *face);
  FT_Library FLibrary = nullptr;
  FT_Face FRegularFace = nullptr, FBoldFace = nullptr;
  cairo_font_face_t *FRegular = nullptr, *FBold = nullptr;
};

enum class Align { Left, Centre, Right };

// Draws one line of text with its baseline at y; x is its left edge, centre
// or right edge as align says.
void Text(cairo_t *cr, cairo_font_face_t *face, double size, double x, double y, Align align,
          const char *text, Rgb c, double a = 1.0);

struct Canvas {
  cairo_surface_t *surface;
  cairo_t *cr;
  Canvas(int w, int h)
      : surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h)), cr(cairo_create(surface)) {
    if (cairo_status(cr) != CAIRO_STATUS_SUCCESS) {
      Fail("cannot create a canvas");
    }
  }
  ~Canvas() {
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
  }
  Canvas(const Canvas &) = delete;
  Canvas &operator=(const Canvas &) = delete;
};

// Writes the canvas as a PNG file at path.
void SaveAs(Canvas &canvas, const std::string &path);
// Writes the canvas as dir/name.
void Save(Canvas &canvas, const std::string &dir, const char *name);

}  // namespace artgen
