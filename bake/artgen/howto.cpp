// The how-to picture, HowTo.PNG (512 x 512): the mouse with its buttons
// coloured by what they drop, and the laser following the cursor.
#include "pictures.h"
#include "sprites.h"

namespace artgen {
namespace {

constexpr Rgb kWhite = {1, 1, 1}, kDim = {0.72, 0.78, 0.88};
constexpr Rgb kBoxColour = {1.0, 0.66, 0.3}, kBallColour = {0.35, 0.8, 1.0},
              kResetColour = {0.55, 0.95, 0.5};
// The mouse: its centre line, top, width and height.
constexpr double kMouseX = 256, kMouseTop = 112, kMouseW = 104, kMouseH = 156;

// A thin line from a caption to what it names, ending in a dot.
void Leader(cairo_t *cr, double x1, double y1, double x2, double y2, Rgb c) {
  SetRgba(cr, c, 0.9);
  cairo_set_line_width(cr, 1.5);
  cairo_move_to(cr, x1, y1);
  cairo_line_to(cr, x2, y2);
  cairo_stroke(cr);
  cairo_arc(cr, x2, y2, 3, 0, 2 * kPi);
  cairo_fill(cr);
}

// An arrow cursor with its tip at (x, y).
void Pointer(cairo_t *cr, double x, double y, double scale) {
  cairo_save(cr);
  cairo_translate(cr, x, y);
  cairo_scale(cr, scale, scale);
  cairo_move_to(cr, 0, 0);
  cairo_line_to(cr, 0, 17);
  cairo_line_to(cr, 4, 13);
  cairo_line_to(cr, 7, 20);
  cairo_line_to(cr, 10, 19);
  cairo_line_to(cr, 7, 12);
  cairo_line_to(cr, 12, 12);
  cairo_close_path(cr);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_fill_preserve(cr);
  cairo_set_line_width(cr, 1.2);
  cairo_set_source_rgb(cr, 0, 0, 0);
  cairo_stroke(cr);
  cairo_restore(cr);
}

// The page's box and its title.
void Frame(cairo_t *cr, const Fonts &fonts) {
  RoundedRect(cr, 4, 4, 504, 504, 18);
  cairo_set_source_rgba(cr, 0.04, 0.06, 0.11, 0.9);
  cairo_fill_preserve(cr);
  cairo_set_line_width(cr, 2);
  cairo_set_source_rgba(cr, 0.38, 0.55, 0.8, 0.9);
  cairo_stroke(cr);

  Text(cr, fonts.Bold(), 30, 256, 46, Align::Centre, "How to play", kWhite);
}

// The mouse, its three buttons coloured by what they do.
void Mouse(cairo_t *cr) {
  const double mx = kMouseX, top = kMouseTop, mw = kMouseW, mh = kMouseH;
  cairo_save(cr);
  RoundedRect(cr, mx - mw / 2, top, mw, mh, 46);
  cairo_pattern_t *shell = cairo_pattern_create_linear(mx - mw / 2, 0, mx + mw / 2, 0);
  AddStop(shell, 0, {0.78, 0.8, 0.86}, 1);
  AddStop(shell, 0.4, {0.95, 0.96, 0.98}, 1);
  AddStop(shell, 1, {0.6, 0.62, 0.7}, 1);
  cairo_set_source(cr, shell);
  cairo_fill_preserve(cr);
  cairo_pattern_destroy(shell);
  cairo_clip(cr);
  const double split = top + 62;
  SetRgba(cr, kBoxColour, 0.85);
  cairo_rectangle(cr, mx - mw / 2, top, mw / 2 - 1, split - top);
  cairo_fill(cr);
  SetRgba(cr, kBallColour, 0.85);
  cairo_rectangle(cr, mx + 1, top, mw / 2 - 1, split - top);
  cairo_fill(cr);
  cairo_set_source_rgba(cr, 0.25, 0.27, 0.32, 1);
  cairo_set_line_width(cr, 2);
  cairo_move_to(cr, mx - mw / 2, split);
  cairo_line_to(cr, mx + mw / 2, split);
  cairo_move_to(cr, mx, top);
  cairo_line_to(cr, mx, split);
  cairo_stroke(cr);
  cairo_restore(cr);
  RoundedRect(cr, mx - mw / 2, top, mw, mh, 46);
  cairo_set_source_rgba(cr, 0.25, 0.27, 0.32, 1);
  cairo_set_line_width(cr, 2.5);
  cairo_stroke(cr);
  // Wheel (the middle button).
  RoundedRect(cr, mx - 8, top + 16, 16, 30, 7);
  SetRgba(cr, kResetColour, 1);
  cairo_fill_preserve(cr);
  cairo_set_source_rgba(cr, 0.15, 0.3, 0.12, 1);
  cairo_set_line_width(cr, 1.5);
  cairo_stroke(cr);
}

// What each button does, pointing at it.
void ButtonCaptions(cairo_t *cr, const Fonts &fonts) {
  const double mx = kMouseX, top = kMouseTop;
  // Middle: above the mouse.
  Leader(cr, mx, 90, mx, top + 20, kResetColour);
  Text(cr, fonts.Bold(), 17, mx, 82, Align::Centre, "Middle button: reset the level", kResetColour);
  // Left: box.
  Leader(cr, 150, 150, mx - 30, 140, kBoxColour);
  Text(cr, fonts.Bold(), 17, 22, 132, Align::Left, "Left button", kBoxColour);
  Text(cr, fonts.Regular(), 15, 22, 152, Align::Left, "drops a box", kDim);
  DrawCrate(cr, 40, 168, 56);
  // Right: ball.
  Leader(cr, 362, 150, mx + 30, 140, kBallColour);
  Text(cr, fonts.Bold(), 17, 490, 132, Align::Right, "Right button", kBallColour);
  Text(cr, fonts.Regular(), 15, 490, 152, Align::Right, "drops a ball", kDim);
  SoftDisc(cr, 444, 196, 36, kBallGlow, 0.5);
  DrawBall(cr, 444, 196, 18);

  Text(cr, fonts.Regular(), 15, 256, 288, Align::Centre, "Boxes and balls drop at the cursor",
       kDim);
}

// The laser: a beam from the emitter to the cursor, with fading copies
// where the cursor was a moment ago.
void Laser(cairo_t *cr, const Fonts &fonts) {
  cairo_set_source_rgba(cr, 0.38, 0.55, 0.8, 0.5);
  cairo_set_line_width(cr, 1);
  cairo_move_to(cr, 40, 322.5);
  cairo_line_to(cr, 472, 322.5);
  cairo_stroke(cr);

  const double ex = 58, ey = 420;
  const double trail[][2] = {{300, 438}, {340, 400}, {392, 372}};
  for (int i = 0; i < 3; i++) {
    double a = (i + 1) / 3.0;
    if (i < 2) {
      Beam(cr, ex, ey, trail[i][0], trail[i][1], 0.25 * a);
      cairo_push_group(cr);
      Pointer(cr, trail[i][0], trail[i][1], 1.0);
      cairo_pop_group_to_source(cr);
      cairo_paint_with_alpha(cr, 0.3 * a);
    } else {
      Beam(cr, ex, ey, trail[i][0], trail[i][1], 1.0);
      SoftDisc(cr, trail[i][0], trail[i][1], 14, {0.8, 0.87, 1}, 0.6);
      Pointer(cr, trail[i][0], trail[i][1], 1.2);
    }
  }
  // Emitter.
  RoundedRect(cr, ex - 22, ey - 14, 30, 28, 6);
  cairo_set_source_rgba(cr, 0.45, 0.48, 0.55, 1);
  cairo_fill_preserve(cr);
  cairo_set_source_rgba(cr, 0.2, 0.22, 0.26, 1);
  cairo_set_line_width(cr, 2);
  cairo_stroke(cr);
  SoftDisc(cr, ex + 6, ey, 10, {0.8, 0.87, 1}, 0.9);

  Text(cr, fonts.Bold(), 19, 256, 462, Align::Centre, "The laser follows the cursor", kWhite);
  Text(cr, fonts.Regular(), 15, 256, 484, Align::Centre, "and destroys every rope it reaches",
       kDim);
}

}  // namespace

void Beam(cairo_t *cr, double x1, double y1, double x2, double y2, double alpha) {
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  const double widths[] = {9, 4, 1.5};
  // The game's beam is a white line; a faint glow around it.
  const Rgb colours[] = {{0.55, 0.65, 1}, {0.8, 0.87, 1}, {1, 1, 1}};
  const double alphas[] = {0.2, 0.5, 1.0};
  for (int pass = 0; pass < 3; pass++) {
    SetRgba(cr, colours[pass], alphas[pass] * alpha);
    cairo_set_line_width(cr, widths[pass]);
    cairo_move_to(cr, x1, y1);
    cairo_line_to(cr, x2, y2);
    cairo_stroke(cr);
  }
}

void MakeHowTo(const std::string &dir, const Fonts &fonts) {
  Canvas c(512, 512);
  cairo_t *cr = c.cr;
  Frame(cr, fonts);
  Mouse(cr);
  ButtonCaptions(cr, fonts);
  Laser(cr, fonts);
  // The keyboard: Escape leaves the game for the menu.
  Text(cr, fonts.Regular(), 15, 256, 308, Align::Centre, "Esc: menu (new game, continue, exit)",
       kDim);
  Save(c, dir, "HowTo.PNG");
}

}  // namespace artgen
