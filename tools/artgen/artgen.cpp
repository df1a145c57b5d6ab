// artgen: draws the game's PNG pictures with cairo at build time. Every
// picture is made for a black screen; anything outside a sprite's shape is
// fully transparent. Random details come from a fixed-seed generator, so a
// build always makes the same pictures.
//
//   artgen <dir with DejaVuSans.ttf and DejaVuSans-Bold.ttf> <out dir>
//   artgen --icon <size> <out file>     the desktop icon, size x size pixels
#include <cairo-ft.h>
#include <cairo.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

constexpr double kPi = 3.14159265358979323846;

[[noreturn]] void Fail(const std::string &what) {
  std::fprintf(stderr, "artgen: %s\n", what.c_str());
  std::exit(1);
}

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

void SetRgba(cairo_t *cr, Rgb c, double a) { cairo_set_source_rgba(cr, c.r, c.g, c.b, a); }

void AddStop(cairo_pattern_t *p, double at, Rgb c, double a) {
  cairo_pattern_add_color_stop_rgba(p, at, c.r, c.g, c.b, a);
}

void RoundedRect(cairo_t *cr, double x, double y, double w, double h, double r) {
  cairo_new_sub_path(cr);
  cairo_arc(cr, x + w - r, y + r, r, -kPi / 2, 0);
  cairo_arc(cr, x + w - r, y + h - r, r, 0, kPi / 2);
  cairo_arc(cr, x + r, y + h - r, r, kPi / 2, kPi);
  cairo_arc(cr, x + r, y + r, r, kPi, 3 * kPi / 2);
  cairo_close_path(cr);
}

// A radial blob: colour c at the centre with alpha a, fading to nothing at
// radius r along a smooth (roughly Gaussian) curve.
void SoftDisc(cairo_t *cr, double cx, double cy, double r, Rgb c, double a) {
  cairo_pattern_t *p = cairo_pattern_create_radial(cx, cy, 0, cx, cy, r);
  for (int i = 0; i <= 8; i++) {
    double t = i / 8.0;
    AddStop(p, t, c, a * std::exp(-4.0 * t * t) * (1.0 - t));
  }
  cairo_set_source(cr, p);
  cairo_arc(cr, cx, cy, r, 0, 2 * kPi);
  cairo_fill(cr);
  cairo_pattern_destroy(p);
}

class Fonts {
 public:
  explicit Fonts(const std::string &dir) {
    if (FT_Init_FreeType(&FLibrary) != 0) {
      Fail("cannot initialise FreeType");
    }
    FRegular = Load(dir + "/DejaVuSans.ttf", &FRegularFace);
    FBold = Load(dir + "/DejaVuSans-Bold.ttf", &FBoldFace);
  }
  ~Fonts() {
    cairo_font_face_destroy(FRegular);
    cairo_font_face_destroy(FBold);
    // cairo may keep scaled fonts of these faces in its caches until this.
    cairo_debug_reset_static_data();
    FT_Done_Face(FRegularFace);
    FT_Done_Face(FBoldFace);
    FT_Done_FreeType(FLibrary);
  }
  cairo_font_face_t *Regular() const { return FRegular; }
  cairo_font_face_t *Bold() const { return FBold; }

 private:
  cairo_font_face_t *Load(const std::string &path, FT_Face *face) {
    if (FT_New_Face(FLibrary, path.c_str(), 0, face) != 0) {
      Fail("cannot open font " + path);
    }
    return cairo_ft_font_face_create_for_ft_face(*face, 0);
  }
  FT_Library FLibrary = nullptr;
  FT_Face FRegularFace = nullptr, FBoldFace = nullptr;
  cairo_font_face_t *FRegular = nullptr, *FBold = nullptr;
};

enum class Align { Left, Centre, Right };

// Draws one line of text with its baseline at y; x is its left edge, centre
// or right edge as align says.
void Text(cairo_t *cr, cairo_font_face_t *face, double size, double x, double y, Align align,
          const char *text, Rgb c, double a = 1.0) {
  cairo_set_font_face(cr, face);
  cairo_set_font_size(cr, size);
  cairo_text_extents_t ext;
  cairo_text_extents(cr, text, &ext);
  double left = x;
  if (align == Align::Centre) {
    left = x - ext.x_advance / 2;
  } else if (align == Align::Right) {
    left = x - ext.x_advance;
  }
  SetRgba(cr, c, a);
  cairo_move_to(cr, left, y);
  cairo_show_text(cr, text);
  cairo_new_path(cr);
}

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

// ---------------------------------------------------------------- the crate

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

// A square crate filling (x, y, size, size): a frame of four boards, planks
// behind, a diagonal brace and nails. Drawn at 128 and scaled for icons.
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

// ---------------------------------------------------------------- the ball

const Rgb kBallLight = {0.80, 0.97, 1.00}, kBallMid = {0.12, 0.62, 0.98},
          kBallDeep = {0.02, 0.16, 0.48}, kBallGlow = {0.25, 0.70, 1.00};

// A glossy blue ball of radius r. A pale band across it shows the ball's
// rotation, since the game turns the sprite with the body.
void DrawBall(cairo_t *cr, double cx, double cy, double r) {
  cairo_pattern_t *body =
      cairo_pattern_create_radial(cx - r * 0.35, cy - r * 0.4, r * 0.05, cx, cy, r);
  AddStop(body, 0, kBallLight, 1);
  AddStop(body, 0.35, kBallMid, 1);
  AddStop(body, 0.85, kBallDeep, 1);
  AddStop(body, 1, {0.01, 0.08, 0.28}, 1);
  cairo_set_source(cr, body);
  cairo_arc(cr, cx, cy, r, 0, 2 * kPi);
  cairo_fill(cr);
  cairo_pattern_destroy(body);

  cairo_save(cr);
  cairo_arc(cr, cx, cy, r, 0, 2 * kPi);
  cairo_clip(cr);
  // The band: a slanted ring seen edge-on, as on a sphere.
  cairo_save(cr);
  cairo_translate(cr, cx, cy);
  cairo_rotate(cr, -0.5);
  cairo_scale(cr, 1.0, 0.35);
  cairo_arc(cr, 0, 0, r * 0.98, 0, 2 * kPi);
  cairo_restore(cr);
  cairo_set_line_width(cr, r * 0.1);
  cairo_set_source_rgba(cr, 1, 1, 1, 0.28);
  cairo_stroke(cr);
  // Rim light on the lower right, from the glow around it.
  cairo_pattern_t *rim =
      cairo_pattern_create_radial(cx - r * 0.25, cy - r * 0.25, r * 0.9, cx, cy, r * 1.05);
  AddStop(rim, 0, kBallGlow, 0);
  AddStop(rim, 1, kBallGlow, 0.55);
  cairo_set_source(cr, rim);
  cairo_paint(cr);
  cairo_pattern_destroy(rim);
  cairo_restore(cr);

  // Specular highlight.
  SoftDisc(cr, cx - r * 0.38, cy - r * 0.42, r * 0.32, {1, 1, 1}, 0.85);
}

// ---------------------------------------------------------------- pictures

void MakeBox(const std::string &dir) {
  Canvas c(128, 128);
  DrawCrate(c.cr, 0, 0, 128);
  Save(c, dir, "box.PNG");
}

// The game draws PBT_g at twice the ball's diameter: the ball is the middle
// half of the picture and the glow fills the rest, reaching zero at the
// picture's inscribed circle so the square's edges never show.
void MakeBalls(const std::string &dir) {
  {
    Canvas c(128, 128);
    cairo_pattern_t *glow = cairo_pattern_create_radial(64, 64, 28, 64, 64, 64);
    for (int i = 0; i <= 12; i++) {
      double t = i / 12.0;
      AddStop(glow, t, kBallGlow, 0.8 * std::exp(-2.8 * t) * (1 - t * t));
    }
    cairo_set_source(c.cr, glow);
    cairo_arc(c.cr, 64, 64, 64, 0, 2 * kPi);
    cairo_fill(c.cr);
    cairo_pattern_destroy(glow);
    DrawBall(c.cr, 64, 64, 32);
    Save(c, dir, "PBT_g.PNG");
  }
  {
    Canvas c(128, 128);
    DrawBall(c.cr, 64, 64, 63.5);
    Save(c, dir, "PBT.PNG");
  }
}

// Buttons: a 256 x 128 sprite whose visible body is exactly the 184 x 40
// hit rectangle at its centre (x 36..220, y 44..84). White captions sit on
// it, so the body stays dark.
constexpr double kBtnX = 36, kBtnY = 44, kBtnW = 184, kBtnH = 40, kBtnR = 9;

void MakeButtons(const std::string &dir) {
  {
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
  {
    // The lit variant, drawn over PBT1 with an alpha that rises while the
    // pointer is on the button: a cyan halo outside, a brighter face and rim.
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
}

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

// Particles, 64 x 64 frames in a row of four: frames go from fresh to spent.
void MakeParticles(const std::string &dir) {
  const int frames = 4;
  {
    Canvas c(64 * frames, 64);
    cairo_t *cr = c.cr;
    for (int i = 0; i < frames; i++) {
      double life = 1.0 - i / static_cast<double>(frames);  // 1 fresh .. 0.25
      double cx = 64 * i + 32, cy = 32;
      SoftDisc(cr, cx, cy, 30 * (0.6 + 0.4 * life), {1.0, 0.55, 0.15}, 0.55 * life);
      SoftDisc(cr, cx, cy, 14 * (0.5 + 0.5 * life), {1.0, 0.9, 0.5}, 0.9 * life);
      SoftDisc(cr, cx, cy, 5 * life + 2, {1, 1, 1}, life);
      // A four-pointed flare, tapering to nothing.
      cairo_save(cr);
      cairo_translate(cr, cx, cy);
      cairo_rotate(cr, i * 0.35);
      for (int ray = 0; ray < 4; ray++) {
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
      cairo_restore(cr);
    }
    Save(c, dir, "particle1.PNG");
  }
  {
    Canvas c(64 * frames, 64);
    cairo_t *cr = c.cr;
    Rng rng(0x5A0CE);
    for (int i = 0; i < frames; i++) {
      double age = i / static_cast<double>(frames - 1);  // 0 fresh .. 1 spent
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
}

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

void MakeSky(const std::string &dir) {
  // Eight 512 x 256 frames, two to a row.
  Canvas c(1024, 1024);
  Rng rng(0x5C1E5);
  for (int i = 0; i < 8; i++) {
    Cloud(c.cr, (i % 2) * 512, (i / 2) * 256, 512, 256, rng);
  }
  Save(c, dir, "sky_m.PNG");
}

void MakeBackground(const std::string &dir) {
  Canvas c(1024, 768);
  cairo_t *cr = c.cr;
  Rng rng(0xB6);
  cairo_pattern_t *sky = cairo_pattern_create_linear(0, 0, 0, 768);
  AddStop(sky, 0, {0.005, 0.01, 0.04}, 1);
  AddStop(sky, 0.6, {0.02, 0.04, 0.11}, 1);
  AddStop(sky, 1, {0.07, 0.06, 0.16}, 1);
  cairo_set_source(cr, sky);
  cairo_paint(cr);
  cairo_pattern_destroy(sky);

  // A faint band of the galaxy across the sky, thick with small stars.
  cairo_save(cr);
  cairo_translate(cr, 512, 330);
  cairo_rotate(cr, -0.42);
  cairo_scale(cr, 1.0, 0.16);
  SoftDisc(cr, 0, 0, 700, {0.35, 0.38, 0.6}, 0.22);
  cairo_restore(cr);
  auto star = [&](double x, double y, double r, double a) {
    double tint = rng.Uniform(-0.15, 0.15);
    cairo_set_source_rgba(cr, 0.9 + tint, 0.92, 1.0 - tint, a);
    cairo_arc(cr, x, y, r, 0, 2 * kPi);
    cairo_fill(cr);
  };
  for (int i = 0; i < 900; i++) {
    double along = rng.Uniform(-700, 700), across = rng.Uniform(-1, 1) * rng.Uniform(0, 110);
    double x = 512 + along * std::cos(-0.42) - across * std::sin(-0.42);
    double y = 330 + along * std::sin(-0.42) + across * std::cos(-0.42);
    star(x, y, rng.Uniform(0.35, 0.7), rng.Uniform(0.15, 0.5));
  }
  for (int i = 0; i < 500; i++) {
    double b = rng.Uniform(0, 1);
    star(rng.Uniform(0, 1024), rng.Uniform(0, 700), 0.45 + 0.9 * b * b, 0.25 + 0.7 * b);
  }
  // A few bright stars with a glint.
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
    star(x, y, 1.4, 1.0);
  }

  // The moon with its halo and a few darker seas.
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

  // A low glow along the horizon.
  cairo_pattern_t *haze = cairo_pattern_create_linear(0, 600, 0, 768);
  AddStop(haze, 0, {0.2, 0.15, 0.35}, 0);
  AddStop(haze, 1, {0.2, 0.15, 0.35}, 0.35);
  cairo_set_source(cr, haze);
  cairo_rectangle(cr, 0, 600, 1024, 168);
  cairo_fill(cr);
  cairo_pattern_destroy(haze);
  Save(c, dir, "bg.PNG");
}

// ---------------------------------------------------------------- how to play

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
  const Rgb white = {1, 1, 1}, dim = {0.72, 0.78, 0.88};
  const Rgb boxColour = {1.0, 0.66, 0.3}, ballColour = {0.35, 0.8, 1.0},
            resetColour = {0.55, 0.95, 0.5};

  RoundedRect(cr, 4, 4, 504, 504, 18);
  cairo_set_source_rgba(cr, 0.04, 0.06, 0.11, 0.9);
  cairo_fill_preserve(cr);
  cairo_set_line_width(cr, 2);
  cairo_set_source_rgba(cr, 0.38, 0.55, 0.8, 0.9);
  cairo_stroke(cr);

  Text(cr, fonts.Bold(), 30, 256, 46, Align::Centre, "How to play", white);

  // The mouse, its three buttons coloured by what they do.
  const double mx = 256, top = 112, mw = 104, mh = 156;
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
  SetRgba(cr, boxColour, 0.85);
  cairo_rectangle(cr, mx - mw / 2, top, mw / 2 - 1, split - top);
  cairo_fill(cr);
  SetRgba(cr, ballColour, 0.85);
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
  SetRgba(cr, resetColour, 1);
  cairo_fill_preserve(cr);
  cairo_set_source_rgba(cr, 0.15, 0.3, 0.12, 1);
  cairo_set_line_width(cr, 1.5);
  cairo_stroke(cr);

  // Middle: above the mouse.
  Leader(cr, mx, 90, mx, top + 20, resetColour);
  Text(cr, fonts.Bold(), 17, mx, 82, Align::Centre, "Middle button: reset the level", resetColour);
  // Left: box.
  Leader(cr, 150, 150, mx - 30, 140, boxColour);
  Text(cr, fonts.Bold(), 17, 22, 132, Align::Left, "Left button", boxColour);
  Text(cr, fonts.Regular(), 15, 22, 152, Align::Left, "drops a box", dim);
  DrawCrate(cr, 40, 168, 56);
  // Right: ball.
  Leader(cr, 362, 150, mx + 30, 140, ballColour);
  Text(cr, fonts.Bold(), 17, 490, 132, Align::Right, "Right button", ballColour);
  Text(cr, fonts.Regular(), 15, 490, 152, Align::Right, "drops a ball", dim);
  SoftDisc(cr, 444, 196, 36, kBallGlow, 0.5);
  DrawBall(cr, 444, 196, 18);

  Text(cr, fonts.Regular(), 15, 256, 288, Align::Centre, "Boxes and balls drop at the cursor", dim);

  // The laser: a beam from the emitter to the cursor, with fading copies
  // where the cursor was a moment ago.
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

  Text(cr, fonts.Bold(), 19, 256, 462, Align::Centre, "The laser follows the cursor", white);
  Text(cr, fonts.Regular(), 15, 256, 484, Align::Centre, "and destroys every rope it reaches", dim);
  // The keyboard: Escape leaves the game for the menu.
  Text(cr, fonts.Regular(), 15, 256, 308, Align::Centre, "Esc: menu (new game, continue, exit)",
       dim);
  Save(c, dir, "HowTo.PNG");
}

// ---------------------------------------------------------------- the icon

// The desktop icon: the play screen in small, a crate on a tilted seesaw, a
// ball falling and the laser beam, on a dark rounded square. Drawn on a
// 256-unit grid and scaled, so every size shows the same picture; below 48
// pixels the beam and the outline would be thinner than a pixel and blur
// the crate, so they are left out.
void MakeIcon(int size, const std::string &path) {
  Canvas c(size, size);
  cairo_t *cr = c.cr;
  cairo_scale(cr, size / 256.0, size / 256.0);
  const bool small = size < 48;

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
  SaveAs(c, path);
}

}  // namespace

int main(int argc, char **argv) {
  if (argc == 4 && std::string(argv[1]) == "--icon") {
    const int size = std::atoi(argv[2]);
    if (size < 16 || size > 1024) {
      Fail("icon size must be from 16 to 1024");
    }
    MakeIcon(size, argv[3]);
    return 0;
  }
  if (argc != 3) {
    Fail("usage: artgen <font dir> <out dir> | artgen --icon <size> <out file>");
  }
  std::string out = argv[2];
  Fonts fonts(argv[1]);
  MakeBox(out);
  MakeBalls(out);
  MakeButtons(out);
  MakeLogo(out, fonts);
  MakeParticles(out);
  MakeSky(out);
  MakeBackground(out);
  MakeHowTo(out, fonts);
  return 0;
}
