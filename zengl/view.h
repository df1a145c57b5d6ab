/* Where the canvas (the size scr_SetOptions set, in whose pixels the
 * programs draw and read the pointer) is shown in a window of any size:
 * scaled by one factor to the largest size that fits, centred, the rest
 * left to black bars. Pure integer arithmetic, so that every renderer and
 * the pointer agree to the pixel, and so that it is tested without a
 * window.
 *
 * The one rule: a window pixel shows the canvas pixel under its centre.
 * Canvas column c therefore covers the window columns from
 * zgl_view_col(c) up to zgl_view_col(c + 1), and the pointer over window
 * column X is over canvas column floor((X - x + 0.5) * canvas_w / w). */
#ifndef TARVO_ZGL_VIEW_H
#define TARVO_ZGL_VIEW_H

#include <stdbool.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct ZglView {
  int canvas_w, canvas_h;
  int x, y; /* the shown canvas's top left in the window */
  int w, h; /* its size in window pixels; 0 when the window has no area */
} ZglView;

/* The shown size is the canvas size times the factor, rounded to the
 * nearest pixel (halves up) along the side that does not fill the window;
 * the bars split the rest, the left or top one taking the smaller half. */
ZglView zgl_view_fit(int canvas_w, int canvas_h, int window_w, int window_h);

/* One window pixel per canvas pixel: drawing needs no scaling. */
bool zgl_view_unscaled(const ZglView *view);

/* The first window column (row) that shows canvas column c (row r), or
 * would if the canvas went on past its edges; relative to the view's top
 * left. Defined for any c within +-2^31. */
int64_t zgl_view_col(const ZglView *view, int64_t c);
int64_t zgl_view_row(const ZglView *view, int64_t r);

/* The canvas pixel under window pixel (wx, wy). False when that pixel is
 * on a bar or outside the window; *cx and *cy are then left alone. */
bool zgl_view_to_canvas(const ZglView *view, int wx, int wy, int32_t *cx, int32_t *cy);

#ifdef __cplusplus
}
#endif

#endif
