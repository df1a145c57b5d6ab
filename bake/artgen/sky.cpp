// The clouds, sky_m.PNG: eight moonlit clouds of 512 x 256, two to a row.
#include <cmath>

#include "pictures.h"

namespace artgen {
namespace {

// One moonlit cloud inside a w x h frame at (x, y): a bank of soft puffs
// whose union is shaded light on top and darker underneath.
void Cloud(cairo_t *cr, double x, double y, double w, double h, Rng &rng) {
  cairo_save(cr);
  cairo_rectangle(cr, x, y, w, h);
  cairo_clip(cr);
  cairo_push_group(cr);
  double base = y + h * rng.Uniform(0.62, 0.7);
  double half = w * rng.Uniform(0.3, 0.38);
  double cx = x + w / 2 + rng.Uniform(-20, 20);
  // Long thin wisps along the base first, then the puffs heaped on them.
  for (int k = 0; k < 7; k++) {
    cairo_save(cr);
    cairo_translate(cr, cx + rng.Uniform(-0.6, 0.6) * half, base + rng.Uniform(-0.06, 0.04) * h);
    cairo_scale(cr, rng.Uniform(3.0, 5.0), 1.0);
    SoftDisc(cr, 0, 0, h * rng.Uniform(0.07, 0.11), {1, 1, 1}, rng.Uniform(0.25, 0.45));
    cairo_restore(cr);
  }
  const int puffs = 70;
  for (int k = 0; k < puffs; k++) {
    double t = rng.Uniform(-1, 1);
    double px = cx + t * half;
    // Taller in the middle, flat along the base.
    double rise = (1 - t * t) * h * rng.Uniform(0.05, 0.36);
    double r = h * rng.Uniform(0.07, 0.16) * (1.15 - 0.5 * std::fabs(t));
    double py = base - rise + r * 0.4;
    SoftDisc(cr, px, py, r * 1.8, {1, 1, 1}, rng.Uniform(0.3, 0.6));
  }
  cairo_pattern_t *shape = cairo_pop_group(cr);
  cairo_pattern_t *shade = cairo_pattern_create_linear(0, y + h * 0.15, 0, base + h * 0.2);
  AddStop(shade, 0, {0.80, 0.84, 0.95}, 0.9);
  AddStop(shade, 0.5, {0.48, 0.53, 0.68}, 0.85);
  AddStop(shade, 1, {0.22, 0.25, 0.36}, 0.8);
  cairo_set_source(cr, shade);
  cairo_mask(cr, shape);
  cairo_pattern_destroy(shade);
  cairo_pattern_destroy(shape);
  cairo_restore(cr);
}

}  // namespace

void MakeSky(const std::string &dir) {
  // Eight 512 x 256 frames, two to a row.
  Canvas c(1024, 1024);
  Rng rng(0x5C1E5);
  for (int i = 0; i < 8; i++) {
    Cloud(c.cr, (i % 2) * 512, (i / 2) * 256, 512, 256, rng);
  }
  Save(c, dir, "sky_m.PNG");
}

}  // namespace artgen
