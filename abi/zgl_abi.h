/* The engine library's C interface: the types, codes and flags of the
 * operations the programs bind by name from libZenGL.so. The operations
 * themselves are listed in zgl_operations.def, one a line; the SDL2
 * library in zengl/ exports exactly those functions, and the binding in
 * engine/ and the test engine build their operation tables from the same
 * list, so a signature cannot drift between them. */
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

#ifdef __cplusplus
}
#endif

#endif
