/* The window's opening size and place on its display (placement.c): the
 * canvas times the display's scale, never larger than the display's usable
 * area (the screen less the desktop's panels) less the window's frame,
 * proportions kept, centred in that area. Only the opening is chosen here:
 * the user may resize the window afterwards, and a window moved to another
 * display keeps its size. Plain arithmetic, tested without a window. */
#ifndef TARVO_ZGL_PLACEMENT_H
#define TARVO_ZGL_PLACEMENT_H

#include <stdbool.h>

#ifdef __cplusplus
extern "C" {
#endif

/* The largest scale taken as the system's: Windows offers up to 500 %. */
#define ZGL_MAX_SCALE 5.0

typedef struct ZglArea {
  int x, y, w, h; /* no area when w or h is not positive */
} ZglArea;

/* What the window's frame (title bar, borders) adds on each side. */
typedef struct ZglFrame {
  int left, top, right, bottom;
} ZglFrame;

typedef struct ZglPlacement {
  int w, h;    /* the window's inner size, where the canvas is drawn: at least 1 x 1 */
  bool placed; /* x, y hold the inner area's top left; false without an area: centre it */
  int x, y;
} ZglPlacement;

/* The opening size and place for a canvas of canvas_w x canvas_h (each at
 * least 1):
 * - the canvas times `scale`, rounded; a scale that is not above 0 (or not
 *   a number) counts as 1, and one above ZGL_MAX_SCALE as that;
 * - when that does not fit the area less the frame, the largest size with
 *   the canvas's proportions that does (sides rounded down, never below
 *   1); where even the frame does not fit along a side, the whole side of
 *   the area is taken, as a window cannot show less than nothing;
 * - without an area, the scaled canvas, not placed. A frame side below 0
 *   counts as 0. */
ZglPlacement zgl_place_window(int canvas_w, int canvas_h, double scale, ZglArea area,
                              ZglFrame frame);

#ifdef __cplusplus
}
#endif

#endif
