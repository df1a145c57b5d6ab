/* The window's opening size and place (see placement.h). */
#include "placement.h"

#include <math.h>
#include <stdint.h>

static int AtLeastOne(int64_t v) { return v < 1 ? 1 : v > INT32_MAX ? INT32_MAX : (int)v; }

static int NotNegative(int v) { return v < 0 ? 0 : v; }

/* Along one side: the room the frame leaves in the area, and the frame's
 * share before it (0 when the frame does not fit: the whole side is
 * taken). */
static void Room(int size, int before, int after, int *room, int *offset) {
  before = NotNegative(before);
  after = NotNegative(after);
  int64_t left = (int64_t)size - before - after;
  if (left >= 1) {
    *room = (int)left;
    *offset = before;
  } else {
    *room = size;
    *offset = 0;
  }
}

ZglPlacement zgl_place_window(int canvas_w, int canvas_h, double scale, ZglArea area,
                              ZglFrame frame) {
  int64_t cw = canvas_w < 1 ? 1 : canvas_w, ch = canvas_h < 1 ? 1 : canvas_h;
  if (!(scale > 0)) {
    scale = 1;
  } else if (scale > ZGL_MAX_SCALE) {
    scale = ZGL_MAX_SCALE;
  }
  ZglPlacement p = {AtLeastOne(llround((double)cw * scale)),
                    AtLeastOne(llround((double)ch * scale)), false, 0, 0};
  if (area.w <= 0 || area.h <= 0) {
    return p;
  }
  int room_w, room_h, off_x, off_y;
  Room(area.w, frame.left, frame.right, &room_w, &off_x);
  Room(area.h, frame.top, frame.bottom, &room_h, &off_y);
  if (p.w > room_w || p.h > room_h) {
    if ((int64_t)room_w * ch <= (int64_t)room_h * cw) {
      /* The room is narrower than the canvas: its width decides. */
      p.w = room_w;
      p.h = AtLeastOne((int64_t)room_w * ch / cw);
    } else {
      p.h = room_h;
      p.w = AtLeastOne((int64_t)room_h * cw / ch);
    }
  }
  p.placed = true;
  p.x = area.x + off_x + (room_w - p.w) / 2;
  p.y = area.y + off_y + (room_h - p.h) / 2;
  return p;
}
