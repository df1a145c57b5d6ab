/* 2D drawing on the current renderer: rectangles and lines on exactly the
 * pixels the interface names (the same on every SDL renderer, so they are
 * laid out here as whole canvas pixels, then as the whole window pixels
 * that show them, rather than left to each back end's rasteriser),
 * stretched and turned sprites, and the batch brackets. Everything blends
 * with its alpha; without a window nothing is drawn. */
#include <math.h>
#include <stdlib.h>

#include "exports.h"
#include "texture.h"
#include "video.h"

/* Beyond this a coordinate is far off screen anyway; clamping first keeps
 * the conversion to int defined for any float the caller passes. */
static const float kFarAway = 1 << 24;

static bool ToPixel(float v, int *out) {
  if (!isfinite(v)) {
    return false;
  }
  if (v > kFarAway) {
    v = kFarAway;
  } else if (v < -kFarAway) {
    v = -kFarAway;
  }
  *out = (int)floorf(v + 0.5f);
  return true;
}

static SDL_Renderer *PrepareFill(uint32_t color, uint8_t alpha) {
  SDL_Renderer *renderer = zgl_video_renderer();
  if (renderer != NULL) {
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer, (color >> 16) & 0xFF, (color >> 8) & 0xFF, color & 0xFF,
                           alpha);
  }
  return renderer;
}

/* ---- whole canvas pixels to whole window pixels ---- */

/* The window pixels showing canvas pixels lo..hi-1 along one side, as a
 * half-open span relative to the view. */
typedef struct Span {
  int64_t lo, hi;
} Span;

static Span Cols(const ZglView *view, int64_t lo, int64_t hi) {
  return (Span){zgl_view_col(view, lo), zgl_view_col(view, hi)};
}

static Span Rows(const ZglView *view, int64_t lo, int64_t hi) {
  return (Span){zgl_view_row(view, lo), zgl_view_row(view, hi)};
}

/* In a window smaller than the canvas a canvas pixel may lie between two
 * window pixel centres and show nowhere; whatever is drawn keeps at least
 * one window pixel, so a thin outline or line does not break up. */
static Span AtLeastOne(Span s) {
  if (s.hi <= s.lo) {
    s.hi = s.lo + 1;
  }
  return s;
}

/* Coordinates far outside the view are brought to just outside it, so
 * they fit an int; the order of edges, and so what shows, is kept. */
static int Clamp(int64_t v, int size) {
  return (int)(v < -1 ? -1 : v > (int64_t)size + 1 ? size + 1 : v);
}

/* Queues the window rectangle cols x rows when it is not empty. */
static void AddRect(const ZglView *view, Span cols, Span rows, SDL_Rect *rects, int *n) {
  int x0 = Clamp(cols.lo, view->w), x1 = Clamp(cols.hi, view->w);
  int y0 = Clamp(rows.lo, view->h), y1 = Clamp(rows.hi, view->h);
  if (x1 > x0 && y1 > y0) {
    rects[(*n)++] = (SDL_Rect){view->x + x0, view->y + y0, x1 - x0, y1 - y0};
  }
}

void pr2d_Rect(float x, float y, float w, float h, uint32_t color, uint8_t alpha, uint32_t flags) {
  int ix, iy, iw, ih;
  if (!ToPixel(x, &ix) || !ToPixel(y, &iy) || !ToPixel(w, &iw) || !ToPixel(h, &ih) || iw <= 0 ||
      ih <= 0) {
    return;
  }
  const ZglView *view = zgl_video_view();
  SDL_Renderer *renderer = PrepareFill(color, alpha);
  if (renderer == NULL || view->w == 0) {
    return;
  }
  /* Laid out on the canvas, then scaled: the area's window pixels, and for
   * an outline those of the area one canvas pixel in from each edge. */
  int64_t x0 = ix, y0 = iy, x1 = x0 + iw, y1 = y0 + ih;
  Span cols = AtLeastOne(Cols(view, x0, x1)), rows = AtLeastOne(Rows(view, y0, y1));
  SDL_Rect rects[4];
  int n = 0;
  if (flags & PR2D_FILL) {
    AddRect(view, cols, rows, rects, &n);
    SDL_RenderFillRects(renderer, rects, n);
    return;
  }
  /* The border as up to four rectangles that do not overlap: a corner
   * drawn twice would blend twice and show darker than the sides. The
   * inside keeps a border of at least one window pixel on every side and
   * is empty when the area is one or two canvas pixels across. */
  Span in_cols = Cols(view, x0 + 1, x1 - 1), in_rows = Rows(view, y0 + 1, y1 - 1);
  in_cols.lo = in_cols.lo > cols.lo + 1 ? in_cols.lo : cols.lo + 1;
  in_cols.hi = in_cols.hi < cols.hi - 1 ? in_cols.hi : cols.hi - 1;
  in_cols.hi = in_cols.hi > in_cols.lo ? in_cols.hi : in_cols.lo;
  in_rows.lo = in_rows.lo > rows.lo + 1 ? in_rows.lo : rows.lo + 1;
  in_rows.hi = in_rows.hi < rows.hi - 1 ? in_rows.hi : rows.hi - 1;
  in_rows.hi = in_rows.hi > in_rows.lo ? in_rows.hi : in_rows.lo;
  AddRect(view, cols, (Span){rows.lo, in_rows.lo}, rects, &n);
  AddRect(view, cols, (Span){in_rows.hi, rows.hi}, rects, &n);
  AddRect(view, (Span){cols.lo, in_cols.lo}, in_rows, rects, &n);
  AddRect(view, (Span){in_cols.hi, cols.hi}, in_rows, rects, &n);
  SDL_RenderFillRects(renderer, rects, n);
}

/* a * b / c rounded to the nearest integer, halves away from zero. */
static int64_t MulDivRound(int64_t a, int64_t b, int64_t c) {
  int64_t num = a * b;
  if (c < 0) {
    num = -num;
    c = -c;
  }
  return num >= 0 ? (num + c / 2) / c : -((-num + c / 2) / c);
}

/* The pixels of a line go to the renderer a batch at a time. Where the
 * canvas is shown unscaled they go as points. Scaled up, each run of
 * pixels sharing a row (a column, for a steep line) goes as the one window
 * rectangle their window pixels form: a shallow 1000-pixel line is a few
 * dozen rectangles rather than a thousand. Shrunk below the canvas, each
 * pixel goes as the window pixel that shows it, once. */
enum { kLineBatch = 256 };

typedef enum { kLinePoints, kLineRuns, kLinePixels } LineMode;

typedef struct LineBatch {
  SDL_Renderer *renderer;
  const ZglView *view;
  LineMode mode;
  int n;
  SDL_Point points[kLineBatch];
  SDL_Rect rects[kLineBatch];
  SDL_Rect last; /* the last rectangle queued, flushed or not */
  bool any;
} LineBatch;

static void FlushLine(LineBatch *batch) {
  if (batch->n == 0) {
    return;
  }
  if (batch->mode == kLinePoints) {
    SDL_RenderDrawPoints(batch->renderer, batch->points, batch->n);
  } else {
    SDL_RenderFillRects(batch->renderer, batch->rects, batch->n);
  }
  batch->n = 0;
}

static void Queued(LineBatch *batch) {
  if (++batch->n == kLineBatch) {
    FlushLine(batch);
  }
}

static void AddLinePoint(LineBatch *batch, int x, int y) {
  batch->points[batch->n] = (SDL_Point){batch->view->x + x, batch->view->y + y};
  Queued(batch);
}

/* Canvas pixels a_from..a_to along the line's longer axis, at b across. */
static void AddLineRun(LineBatch *batch, bool steep, int a_from, int a_to, int b) {
  const ZglView *view = batch->view;
  Span along = steep ? Rows(view, a_from, a_to + 1) : Cols(view, a_from, a_to + 1);
  Span across = steep ? Cols(view, b, b + 1) : Rows(view, b, b + 1);
  int n = 0;
  AddRect(view, steep ? across : along, steep ? along : across, &batch->rects[batch->n], &n);
  if (n > 0) {
    Queued(batch);
  }
}

static void AddLinePixel(LineBatch *batch, int x, int y) {
  const ZglView *view = batch->view;
  int n = 0;
  SDL_Rect rect;
  AddRect(view, AtLeastOne(Cols(view, x, x + 1)), AtLeastOne(Rows(view, y, y + 1)), &rect, &n);
  /* Neighbours can share a window pixel, which must still blend once. A
   * line moves one way along each axis, so a shared pixel is always the
   * one queued just before. */
  if (n == 0 || (batch->any && batch->last.x == rect.x && batch->last.y == rect.y)) {
    return;
  }
  batch->rects[batch->n] = rect;
  batch->last = rect;
  batch->any = true;
  Queued(batch);
}

void pr2d_Line(float x1, float y1, float x2, float y2, uint32_t color, uint8_t alpha,
               uint32_t flags) {
  (void)flags;
  int ax, ay, bx, by;
  if (!ToPixel(x1, &ax) || !ToPixel(y1, &ay) || !ToPixel(x2, &bx) || !ToPixel(y2, &by)) {
    return;
  }
  const ZglView *view = zgl_video_view();
  SDL_Renderer *renderer = PrepareFill(color, alpha);
  if (renderer == NULL || view->w == 0) {
    return;
  }
  /* One pixel per step along the longer axis, the other coordinate rounded
   * from the exact line: every pixel once (so alpha blends evenly), both
   * ends included. Written per step rather than as an error term so that
   * only the visible steps need to be walked. */
  bool steep = abs(by - ay) > abs(bx - ax);
  int a0 = steep ? ay : ax, a1 = steep ? by : bx; /* along the longer axis */
  int b0 = steep ? ax : ay, b1 = steep ? bx : by;
  int limit = steep ? view->canvas_h : view->canvas_w;
  int lo = a0 < a1 ? a0 : a1, hi = a0 < a1 ? a1 : a0;
  if (lo < 0) {
    lo = 0;
  }
  if (hi > limit - 1) {
    hi = limit - 1;
  }
  LineBatch batch = {.renderer = renderer, .view = view};
  if (zgl_view_unscaled(view)) {
    batch.mode = kLinePoints;
  } else if (view->w >= view->canvas_w && view->h >= view->canvas_h) {
    batch.mode = kLineRuns;
  } else {
    batch.mode = kLinePixels;
  }
  int run_from = lo, run_b = 0;
  for (int a = lo; a <= hi; a++) {
    int b = a0 == a1 ? b0 : b0 + (int)MulDivRound(a - a0, b1 - b0, a1 - a0);
    if (batch.mode == kLineRuns) {
      if (a > lo && b != run_b) {
        AddLineRun(&batch, steep, run_from, a - 1, run_b);
        run_from = a;
      }
      run_b = b;
    } else if (batch.mode == kLinePoints) {
      AddLinePoint(&batch, steep ? b : a, steep ? a : b);
    } else {
      AddLinePixel(&batch, steep ? b : a, steep ? a : b);
    }
  }
  if (batch.mode == kLineRuns && lo <= hi) {
    AddLineRun(&batch, steep, run_from, hi, run_b);
  }
  FlushLine(&batch);
}

void ssprite2d_Draw(EngineTexture *texture, float x, float y, float w, float h, float angle,
                    uint8_t alpha, uint32_t flags) {
  SDL_Texture *tex = zgl_texture_for_drawing(texture);
  if (tex == NULL || !isfinite(x) || !isfinite(y) || !isfinite(w) || !isfinite(h) ||
      !isfinite(angle) || w <= 0 || h <= 0 || w > kFarAway || h > kFarAway) {
    return;
  }
  /* Nothing of it can show: skip it, which also spares SDL's software
   * renderer a scaled copy of a rectangle far larger than the window. */
  const ZglView *view = zgl_video_view();
  float reach = 0.5f * sqrtf(w * w + h * h);
  float cx = x + 0.5f * w, cy = y + 0.5f * h;
  if (view->w == 0 || cx + reach < 0 || cy + reach < 0 || cx - reach > view->canvas_w ||
      cy - reach > view->canvas_h) {
    return;
  }
  SDL_SetTextureAlphaMod(tex, alpha);
  SDL_SetTextureBlendMode(tex, (flags & FX_BLEND) ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
  SDL_FRect dst = zgl_canvas_to_window(x, y, w, h);
  if (angle == 0) {
    SDL_RenderCopyF(zgl_video_renderer(), tex, NULL, &dst);
  } else {
    /* SDL turns clockwise on screen about the rectangle's centre, as the
     * interface does. */
    SDL_RenderCopyExF(zgl_video_renderer(), tex, NULL, &dst, angle, NULL, SDL_FLIP_NONE);
  }
}

/* SDL's renderer already queues draws and sends them in order (batching is
 * switched on when the renderer is made), so the brackets need no work of
 * their own. */
void batch2d_Begin(void) {}

void batch2d_End(void) {}
