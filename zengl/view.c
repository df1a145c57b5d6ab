/* The canvas's place and scale in the window (see view.h). No SDL; all in
 * integers, the factor kept as the fraction w / canvas_w (h / canvas_h). */
#include "view.h"

/* n / d rounded up, for d > 0 and n of either sign. */
static int64_t CeilDiv(int64_t n, int64_t d) { return n >= 0 ? (n + d - 1) / d : -(-n / d); }

ZglView zgl_view_fit(int canvas_w, int canvas_h, int window_w, int window_h) {
  ZglView view = {canvas_w, canvas_h, 0, 0, 0, 0};
  if (canvas_w <= 0 || canvas_h <= 0 || window_w <= 0 || window_h <= 0) {
    return view;
  }
  int64_t cw = canvas_w, ch = canvas_h, ww = window_w, wh = window_h;
  if (ww * ch <= wh * cw) {
    /* Narrower than the canvas: full width, bars above and below. */
    view.w = window_w;
    view.h = (int)((2 * ch * ww + cw) / (2 * cw));
  } else {
    view.h = window_h;
    view.w = (int)((2 * cw * wh + ch) / (2 * ch));
  }
  view.x = (window_w - view.w) / 2;
  view.y = (window_h - view.h) / 2;
  return view;
}

bool zgl_view_unscaled(const ZglView *view) {
  return view->w == view->canvas_w && view->h == view->canvas_h;
}

/* The first of `shown` window pixels whose centre, mapped back onto
 * `canvas` canvas pixels, falls at or after canvas edge c: the smallest X
 * with (X + 1/2) * canvas / shown >= c. */
static int64_t FirstShowing(int64_t c, int64_t canvas, int64_t shown) {
  return canvas > 0 ? CeilDiv(2 * c * shown - canvas, 2 * canvas) : 0;
}

int64_t zgl_view_col(const ZglView *view, int64_t c) {
  return FirstShowing(c, view->canvas_w, view->w);
}

int64_t zgl_view_row(const ZglView *view, int64_t r) {
  return FirstShowing(r, view->canvas_h, view->h);
}

bool zgl_view_to_canvas(const ZglView *view, int wx, int wy, int32_t *cx, int32_t *cy) {
  int64_t X = (int64_t)wx - view->x, Y = (int64_t)wy - view->y;
  if (X < 0 || Y < 0 || X >= view->w || Y >= view->h) {
    return false;
  }
  *cx = (int32_t)((2 * X + 1) * view->canvas_w / (2 * (int64_t)view->w));
  *cy = (int32_t)((2 * Y + 1) * view->canvas_h / (2 * (int64_t)view->h));
  return true;
}
