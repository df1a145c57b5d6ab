/* 2D drawing on the current renderer: rectangles and lines on exactly the
 * pixels the interface names (the same on every SDL renderer, so they are
 * laid out here as whole pixels rather than left to each back end's
 * rasteriser), stretched and turned sprites, and the batch brackets.
 * Everything blends with its alpha; without a window nothing is drawn. */
#include <math.h>
#include <stdlib.h>

#include "zgl_internal.h"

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

void pr2d_Rect(float x, float y, float w, float h, uint32_t color, uint8_t alpha, uint32_t flags) {
  int ix, iy, iw, ih;
  if (!ToPixel(x, &ix) || !ToPixel(y, &iy) || !ToPixel(w, &iw) || !ToPixel(h, &ih) || iw <= 0 ||
      ih <= 0) {
    return;
  }
  SDL_Renderer *renderer = PrepareFill(color, alpha);
  if (renderer == NULL) {
    return;
  }
  if (flags & PR2D_FILL) {
    SDL_RenderFillRect(renderer, &(SDL_Rect){ix, iy, iw, ih});
    return;
  }
  /* The border as up to four rectangles that do not overlap: a corner
   * drawn twice would blend twice and show darker than the sides. */
  SDL_Rect sides[4];
  int n = 0;
  sides[n++] = (SDL_Rect){ix, iy, iw, 1};
  if (ih > 1) {
    sides[n++] = (SDL_Rect){ix, iy + ih - 1, iw, 1};
  }
  if (ih > 2) {
    sides[n++] = (SDL_Rect){ix, iy + 1, 1, ih - 2};
    if (iw > 1) {
      sides[n++] = (SDL_Rect){ix + iw - 1, iy + 1, 1, ih - 2};
    }
  }
  SDL_RenderFillRects(renderer, sides, n);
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

void pr2d_Line(float x1, float y1, float x2, float y2, uint32_t color, uint8_t alpha,
               uint32_t flags) {
  (void)flags;
  int ax, ay, bx, by;
  if (!ToPixel(x1, &ax) || !ToPixel(y1, &ay) || !ToPixel(x2, &bx) || !ToPixel(y2, &by)) {
    return;
  }
  SDL_Renderer *renderer = PrepareFill(color, alpha);
  if (renderer == NULL) {
    return;
  }
  int out_w, out_h;
  SDL_RenderGetLogicalSize(renderer, &out_w, &out_h);
  if (out_w == 0 || out_h == 0) {
    SDL_GetRendererOutputSize(renderer, &out_w, &out_h);
  }
  /* One pixel per step along the longer axis, the other coordinate rounded
   * from the exact line: every pixel once (so alpha blends evenly), both
   * ends included. Written per step rather than as an error term so that
   * only the visible steps need to be walked. */
  bool steep = abs(by - ay) > abs(bx - ax);
  int a0 = steep ? ay : ax, a1 = steep ? by : bx; /* along the longer axis */
  int b0 = steep ? ax : ay, b1 = steep ? bx : by;
  int limit = steep ? out_h : out_w;
  int lo = a0 < a1 ? a0 : a1, hi = a0 < a1 ? a1 : a0;
  if (lo < 0) {
    lo = 0;
  }
  if (hi > limit - 1) {
    hi = limit - 1;
  }
  SDL_Point points[256];
  int n = 0;
  for (int a = lo; a <= hi; a++) {
    int b = a0 == a1 ? b0 : b0 + (int)MulDivRound(a - a0, b1 - b0, a1 - a0);
    points[n++] = steep ? (SDL_Point){b, a} : (SDL_Point){a, b};
    if (n == (int)(sizeof points / sizeof points[0])) {
      SDL_RenderDrawPoints(renderer, points, n);
      n = 0;
    }
  }
  if (n > 0) {
    SDL_RenderDrawPoints(renderer, points, n);
  }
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
  int out_w, out_h;
  SDL_RenderGetLogicalSize(zgl_video_renderer(), &out_w, &out_h);
  if (out_w == 0 || out_h == 0) {
    SDL_GetRendererOutputSize(zgl_video_renderer(), &out_w, &out_h);
  }
  float reach = 0.5f * sqrtf(w * w + h * h);
  float cx = x + 0.5f * w, cy = y + 0.5f * h;
  if (cx + reach < 0 || cy + reach < 0 || cx - reach > out_w || cy - reach > out_h) {
    return;
  }
  SDL_SetTextureAlphaMod(tex, alpha);
  SDL_SetTextureBlendMode(tex, (flags & FX_BLEND) ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
  SDL_FRect dst = {x, y, w, h};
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
