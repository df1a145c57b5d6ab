/* The window, its renderer and the canvas's place in it (video.c). The
 * options of scr_SetOptions, wnd_ShowCursor and wnd_SetCaption are kept
 * here until the window opens. */
#ifndef TARVO_ZGL_VIDEO_H
#define TARVO_ZGL_VIDEO_H

#include <SDL.h>
#include <stdbool.h>
#include <stdint.h>

#include "view.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Opens the window and renderer from the remembered options. On failure
 * writes one line on stderr saying why, leaves nothing open and returns
 * false. zgl_Init turns that failure into exit status 1. */
bool zgl_video_open(void);
/* Makes the window and its renderer again, as when they opened: for a
 * browser that lost the page's graphics context and gave it back. A new
 * generation, so every texture and font is uploaded again when next
 * drawn. False, with one line on stderr, when either cannot be made; the
 * window is then closed and a later call may try again. */
bool zgl_video_reopen(void);
/* Closes both and SDL with them. What the loop kept for the window (input,
 * textures, fonts) is the loop's to forget. */
void zgl_video_close(void);
SDL_Window *zgl_video_window(void);
SDL_Renderer *zgl_video_renderer(void);

/* Changes each time a renderer is made. A texture made for an earlier
 * renderer is gone with it; resources compare this to know. 0: none. */
unsigned zgl_video_generation(void);

/* Where the canvas is shown in the renderer's output (view.h): worked out
 * again when the output's size changes (events, each frame), and kept
 * clear of the bars by the renderer's clip rectangle. Drawing places
 * everything through it. */
void zgl_video_update_view(void);
const ZglView *zgl_video_view(void);

/* The window rectangle that shows a rectangle of the canvas, for copies
 * that SDL scales (sprites, glyphs). */
SDL_FRect zgl_canvas_to_window(float x, float y, float w, float h);

/* The canvas pixel under the pointer at (x, y) in window units; false over
 * a bar or outside the window, leaving *cx and *cy alone. */
bool zgl_video_pointer_to_canvas(int x, int y, int32_t *cx, int32_t *cy);

/* True when the loop itself waits for frame deadlines (vsync asked for,
 * and the system does not space the passes itself); one frame at the
 * display's rate. Both set when the window opens. */
bool zgl_video_paced(void);
uint64_t zgl_video_frame_period_us(void);

/* The renderer the library makes when SDL_RENDER_DRIVER does not name
 * one. */
const char *zgl_default_render_driver(void);

#ifdef __cplusplus
}
#endif

#endif
