/* The engine library's C interface: every operation the programs bind by
 * name from libZenGL.so. The SDL2 library in zengl/ exports exactly these
 * functions; the binding in engine/ and the test engine build their
 * operation tables from the same list, so a signature cannot drift between
 * the three.
 *
 * ZGL_OPERATIONS(X) expands X(ret, name, params, args) once per operation,
 * in the order the interface lists them. */
#ifndef TARVO_ZGL_ABI_H
#define TARVO_ZGL_ABI_H

#include <stdbool.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct EngineTexture EngineTexture;
typedef struct EngineFont EngineFont;

/* zgl_Reg event codes. */
enum {
  ZGL_EVENT_LOAD = 3,   /* void (*)(void), once before the first frame */
  ZGL_EVENT_DRAW = 4,   /* void (*)(void), every frame */
  ZGL_EVENT_UPDATE = 5, /* void (*)(double elapsed_ms), every frame */
  ZGL_EVENT_EXIT = 6    /* void (*)(void), once after the loop */
};

/* The canvas the programs draw on, in pixels (scr_SetOptions); also the
 * window zgl_Init opens when scr_SetOptions was not called or given 0.
 * Plain numbers, not an enum: the game reckons with them in floating
 * point. */
#define ZGL_CANVAS_WIDTH 1024
#define ZGL_CANVAS_HEIGHT 768

enum { ZGL_FPS = 700 };       /* zgl_Get: frames in the last whole second */
enum { PR2D_FILL = 0x10000 }; /* pr2d_Rect: filled instead of outline */
enum { FX_BLEND = 0x100000 }; /* ssprite2d_Draw: alpha blending */
enum { TEXT_ALIGN_CENTER = 2, TEXT_ALIGN_MIDDLE = 0x20 }; /* text flags */
enum { TEX_NO_COLORKEY = 0xFF000000u, TEX_DEFAULT_2D = 0x432 };
enum { M_BLEFT = 0, M_BMIDDLE = 1, M_BRIGHT = 2 };
enum { K_ESCAPE = 1, K_ENTER = 0x1C };

typedef void (*zgl_Handler)(void);
typedef void (*zgl_UpdateHandler)(double elapsed_ms);

#define ZGL_OPERATIONS(X)                                                                        \
  X(void, zgl_Reg, (uint16_t what, void *handler), (what, handler))                              \
  X(void *, timer_Add, (zgl_Handler handler, uint32_t interval_ms), (handler, interval_ms))      \
  X(void, scr_SetOptions,                                                                        \
    (uint16_t width, uint16_t height, uint16_t refresh, bool fullscreen, bool vsync),            \
    (width, height, refresh, fullscreen, vsync))                                                 \
  X(void, wnd_ShowCursor, (bool show), (show))                                                   \
  X(void, wnd_SetCaption, (const char *caption), (caption))                                      \
  X(void, zgl_Init, (uint8_t fsaa, uint8_t stencil), (fsaa, stencil))                            \
  X(void, zgl_Exit, (void), ())                                                                  \
  X(uint32_t, zgl_Get, (uint32_t what), (what))                                                  \
  X(EngineTexture *, tex_LoadFromFile,                                                           \
    (const char *path, uint32_t transparent_color, uint32_t flags),                              \
    (path, transparent_color, flags))                                                            \
  X(void, tex_SetFrameSize,                                                                      \
    (EngineTexture * texture, uint16_t frame_width, uint16_t frame_height),                      \
    (texture, frame_width, frame_height))                                                        \
  X(EngineFont *, font_LoadFromFile, (const char *path), (path))                                 \
  X(void, pr2d_Rect,                                                                             \
    (float x, float y, float w, float h, uint32_t color, uint8_t alpha, uint32_t flags),         \
    (x, y, w, h, color, alpha, flags))                                                           \
  X(void, pr2d_Line,                                                                             \
    (float x1, float y1, float x2, float y2, uint32_t color, uint8_t alpha, uint32_t flags),     \
    (x1, y1, x2, y2, color, alpha, flags))                                                       \
  X(void, ssprite2d_Draw,                                                                        \
    (EngineTexture * texture, float x, float y, float w, float h, float angle, uint8_t alpha,    \
     uint32_t flags),                                                                            \
    (texture, x, y, w, h, angle, alpha, flags))                                                  \
  X(void, text_Draw, (EngineFont * font, float x, float y, const char *text, uint32_t flags),    \
    (font, x, y, text, flags))                                                                   \
  X(void, text_DrawEx,                                                                           \
    (EngineFont * font, float x, float y, float scale, float step, const char *text,             \
     uint8_t alpha, uint32_t color, uint32_t flags),                                             \
    (font, x, y, scale, step, text, alpha, color, flags))                                        \
  X(float, text_GetWidth, (EngineFont * font, const char *text, float step), (font, text, step)) \
  X(void, batch2d_Begin, (void), ())                                                             \
  X(void, batch2d_End, (void), ())                                                               \
  X(bool, key_Press, (uint8_t scancode), (scancode))                                             \
  X(void, key_BeginReadText, (const char *text, uint32_t max_symbols), (text, max_symbols))      \
  X(char *, key_GetText, (void), ())                                                             \
  X(void, zgl_FreeMem, (void *mem), (mem))                                                       \
  X(int32_t, mouse_X, (void), ())                                                                \
  X(int32_t, mouse_Y, (void), ())                                                                \
  X(bool, mouse_Click, (uint8_t button), (button))                                               \
  X(void, key_ClearState, (void), ())                                                            \
  X(void, mouse_ClearState, (void), ())

#ifdef __cplusplus
}
#endif

#endif
