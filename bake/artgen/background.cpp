// The backdrop, bg.PNG: a night sky of 1024 x 768 with the galaxy's band,
// stars, the moon and a glow along the horizon.
#include <cmath>

#include "pictures.h"

namespace artgen {
namespace {

// A small star, its white tinted at random towards red or blue.
void Star(cairo_t *cr, Rng &rng, double x, double y, double r, double a) {
  double tint = rng.Uniform(-0.15, 0.15);
  cairo_set_source_rgba(cr, 0.9 + tint, 0.92, 1.0 - tint, a);
  cairo_arc(cr, x, y, r, 0, 2 * kPi);
  cairo_fill(cr);
}

// The sky's dark blue, darkest at the top.
void Night(cairo_t *cr) {
  cairo_pattern_t *sky = cairo_pattern_create_linear(0, 0, 0, 768);
  AddStop(sky, 0, {0.005, 0.01, 0.04}, 1);
  AddStop(sky, 0.6, {0.02, 0.04, 0.11}, 1);
  AddStop(sky, 1, {0.07, 0.06, 0.16}, 1);
  cairo_set_source(cr, sky);
  cairo_paint(cr);
  cairo_pattern_destroy(sky);
}

// A faint band of the galaxy across the sky, thick with small stars, and
// more stars everywhere above the horizon.
void Stars(cairo_t *cr, Rng &rng) {
  cairo_save(cr);
  cairo_translate(cr, 512, 330);
  cairo_rotate(cr, -0.42);
  cairo_scale(cr, 1.0, 0.16);
  SoftDisc(cr, 0, 0, 700, {0.35, 0.38, 0.6}, 0.22);
  cairo_restore(cr);
  for (int i = 0; i < 900; i++) {
    double along = rng.Uniform(-700, 700), across = rng.Uniform(-1, 1) * rng.Uniform(0, 110);
    double x = 512 + along * std::cos(-0.42) - across * std::sin(-0.42);
    double y = 330 + along * std::sin(-0.42) + across * std::cos(-0.42);
    Star(cr, rng, x, y, rng.Uniform(0.35, 0.7), rng.Uniform(0.15, 0.5));
  }
  for (int i = 0; i < 500; i++) {
    double b = rng.Uniform(0, 1);
    Star(cr, rng, rng.Uniform(0, 1024), rng.Uniform(0, 700), 0.45 + 0.9 * b * b, 0.25 + 0.7 * b);
  }
}

// A few bright stars with a glint.
void BrightStars(cairo_t *cr, Rng &rng) {
  for (int i = 0; i < 14; i++) {
    double x = rng.Uniform(20, 1004), y = rng.Uniform(20, 600);
    SoftDisc(cr, x, y, 7, {0.75, 0.85, 1.0}, 0.5);
    cairo_set_line_width(cr, 0.8);
    cairo_set_source_rgba(cr, 0.85, 0.9, 1.0, 0.45);
    cairo_move_to(cr, x - 8, y);
    cairo_line_to(cr, x + 8, y);
    cairo_move_to(cr, x, y - 8);
    cairo_line_to(cr, x, y + 8);
    cairo_stroke(cr);
    Star(cr, rng, x, y, 1.4, 1.0);
  }
}

// The moon with its halo and a few darker seas.
void Moon(cairo_t *cr) {
  const double mx = 836, my = 128, mr = 36;
  SoftDisc(cr, mx, my, mr * 4.5, {0.55, 0.65, 0.9}, 0.28);
  cairo_pattern_t *moon = cairo_pattern_create_radial(mx - 10, my - 12, 4, mx, my, mr);
  AddStop(moon, 0, {1.0, 0.99, 0.93}, 1);
  AddStop(moon, 1, {0.82, 0.82, 0.78}, 1);
  cairo_set_source(cr, moon);
  cairo_arc(cr, mx, my, mr, 0, 2 * kPi);
  cairo_fill(cr);
  cairo_pattern_destroy(moon);
  cairo_save(cr);
  cairo_arc(cr, mx, my, mr, 0, 2 * kPi);
  cairo_clip(cr);
  const double seas[][3] = {{-10, -6, 11}, {9, 8, 8}, {-4, 15, 6}, {14, -12, 5}, {-17, 10, 4}};
  for (const auto &s : seas) {
    SoftDisc(cr, mx + s[0], my + s[1], s[2], {0.5, 0.5, 0.52}, 0.45);
  }
  cairo_restore(cr);
}

// A low glow along the horizon.
void Haze(cairo_t *cr) {
  cairo_pattern_t *haze = cairo_pattern_create_linear(0, 600, 0, 768);
  AddStop(haze, 0, {0.2, 0.15, 0.35}, 0);
  AddStop(haze, 1, {0.2, 0.15, 0.35}, 0.35);
  cairo_set_source(cr, haze);
  cairo_rectangle(cr, 0, 600, 1024, 168);
  cairo_fill(cr);
  cairo_pattern_destroy(haze);
}

}  // namespace

void MakeBackground(const std::string &dir) {
  Canvas c(1024, 768);
  Rng rng(0xB6);
  Night(c.cr);
  Stars(c.cr, rng);
  BrightStars(c.cr, rng);
  Moon(c.cr);
  Haze(c.cr);
  Save(c, dir, "bg.PNG");
}

}  // namespace artgen
