/* What the parts of the engine library share with each other (and with the
 * library's own tests and benchmark, which link its objects directly). Only
 * the interface's operations are exported from libZenGL.so; everything
 * declared here stays inside it. */
#ifndef TARVO_ZGL_INTERNAL_H
#define TARVO_ZGL_INTERNAL_H

#include <SDL.h>
#include <stdbool.h>
#include <stddef.h>
#include <stdint.h>

#include "abi/zgl_abi.h"
#include "platform.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Every operation of the interface, declared from the one list the binding
 * uses, so that a definition with another signature does not compile.
 * ZGL_EXPORT, the system's mark of an exported function, comes from the
 * build (TARVO_EXPORT in the top CMakeLists.txt). */
#define ZGL_DECLARE_EXPORT(ret, name, params, args) ZGL_EXPORT ret name params;
ZGL_OPERATIONS(ZGL_DECLARE_EXPORT)
#undef ZGL_DECLARE_EXPORT

/* ---- loop.c: window, renderer and the loop's clock ---- */

/* The loop's notion of time. The system clock by default; tests install a
 * simulated one whose sleep advances it, so the loop's cadence can be
 * checked without waiting. */
typedef struct ZglClock {
  uint64_t (*now_us)(void *ctx);
  void (*sleep_us)(void *ctx, uint64_t us);
  void *ctx;
} ZglClock;

/* NULL restores the system clock. */
void zgl_set_clock(const ZglClock *clock);

/* Opens the window and renderer from the remembered options. On failure
 * writes one line on stderr saying why, leaves nothing open and returns
 * false. zgl_Init turns that failure into exit status 1. */
bool zgl_video_open(void);
void zgl_video_close(void);
SDL_Window *zgl_video_window(void);
SDL_Renderer *zgl_video_renderer(void);

/* Where the canvas is shown in the renderer's output (view.h): worked out
 * again when the output's size changes (events, each frame), and kept
 * clear of the bars by the renderer's clip rectangle. Drawing places
 * everything through it. */
struct ZglView;
void zgl_video_update_view(void);
const struct ZglView *zgl_video_view(void);

/* The canvas pixel under the pointer at (x, y) in window units; false over
 * a bar or outside the window, leaving *cx and *cy alone. */
bool zgl_video_pointer_to_canvas(int x, int y, int32_t *cx, int32_t *cy);

/* Changes each time a renderer is made. A texture made for an earlier
 * renderer is gone with it; resources compare this to know. 0: none. */
unsigned zgl_video_generation(void);

/* Reads every pending SDL event and hands it to the input state and the
 * loop (quit, window close). */
void zgl_poll_events(void);

/* The renderer the library makes when SDL_RENDER_DRIVER does not name
 * one. */
const char *zgl_default_render_driver(void);

/* ---- input.c ---- */

void zgl_input_handle_event(const SDL_Event *event);

/* Forgets presses, clicks, the pointer and any text reading: what belonged
 * to a window that has closed. */
void zgl_input_reset(void);

/* ---- cp1251.c: the 8-bit code page of the interface's texts ---- */

/* The Windows-1251 byte for a Unicode code point, 0 when the code page
 * has none (code points below 0x80 map to themselves). */
uint8_t zgl_cp1251_from_unicode(uint32_t code_point);

/* The code point for a Windows-1251 byte, 0 for the one unassigned byte. */
uint32_t zgl_cp1251_to_unicode(uint8_t byte);

/* A malloc'd UTF-8 copy of a Windows-1251 text (unassigned bytes dropped);
 * NULL only when out of memory. */
char *zgl_cp1251_to_utf8(const char *text);

/* ---- path.c: the programs' file names ---- */

/* A malloc'd copy of a program's path with `\` turned into `/`; NULL when
 * out of memory or path is NULL. */
char *zgl_path_normalize(const char *path);

/* Reads a whole regular file. On failure returns NULL and writes a short
 * reason into err. The caller frees the bytes. */
uint8_t *zgl_read_file(const char *normalized_path, size_t *size, char *err, size_t errlen);

/* The one line a failed load writes on stderr: what, which file, why. */
void zgl_report_load_failure(const char *what, const char *path, const char *reason);

/* zgl_stderr_silence and zgl_stderr_restore: see platform.h. */

/* ---- draw.c ---- */

/* The window rectangle that shows a rectangle of the canvas, for copies
 * that SDL scales (sprites, glyphs). */
SDL_FRect zgl_canvas_to_window(float x, float y, float w, float h);

/* ---- texture.c ---- */

/* The SDL texture to draw an engine texture with, uploaded to the current
 * renderer on first use; NULL when there is nothing to draw. */
SDL_Texture *zgl_texture_for_drawing(EngineTexture *texture);

/* What the loads made, freed: the texture on the current renderer, the
 * decoded picture or font, the engine's own record. The interface cannot
 * free a texture or font; zgl_Init frees them all once the exit handler
 * has run, as the programs end when it returns. */
void zgl_texture_free(EngineTexture *texture);
void zgl_textures_free_all(void);

/* ---- text.c ---- */

void zgl_font_free(EngineFont *font);
void zgl_fonts_free_all(void);

#ifdef __cplusplus
}
#endif

#endif
