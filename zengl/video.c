/* The window, its renderer and the canvas's place in it: the options
 * remembered before the window opens, the resizable window opened to fit
 * its display (placement.h) with the game's icon, the renderer and its
 * generation, and the view that drawing and the pointer go through. The
 * units that draw, load textures and fonts or read the pointer use it; it
 * calls none of them. */
#include "video.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "codepage.h"
#include "exports.h"
#include "placement.h"
#include "platform.h"

/* Measured with bench/zengl under Xvfb on Mesa's software OpenGL (see
 * docs/engine.md): SDL's OpenGL renderer draws turned sprites about three
 * times as fast as its software renderer at 100, 1000 and 5000 a frame,
 * for a slower start and a few per cent more CPU when idle.
 * SDL_RENDER_DRIVER still picks another one. */
static const char kDefaultRenderDriver[] = "opengl";

enum { kDefaultRefreshHz = 60 };

static struct {
  uint16_t width, height;
  bool fullscreen, vsync, cursor;
  char *caption; /* Windows-1251, as given */
} opt = {ZGL_CANVAS_WIDTH, ZGL_CANVAS_HEIGHT, false, false, true, NULL};

static struct {
  SDL_Window *window;
  SDL_Renderer *renderer;
  unsigned generation;
  bool paced;         /* the loop itself waits for frame deadlines */
  uint64_t period_us; /* one frame at the display's rate */
  ZglView view;       /* the canvas in the renderer's output, in its pixels */
} video;

/* ---- options remembered before the window opens ---- */

void scr_SetOptions(uint16_t width, uint16_t height, uint16_t refresh, bool fullscreen,
                    bool vsync) {
  /* The refresh rate would pick a fullscreen display mode; the window uses
   * the desktop's mode instead, so it has nothing to choose. */
  (void)refresh;
  opt.width = width != 0 ? width : ZGL_CANVAS_WIDTH;
  opt.height = height != 0 ? height : ZGL_CANVAS_HEIGHT;
  opt.fullscreen = fullscreen;
  opt.vsync = vsync;
  if (video.window != NULL) {
    SDL_SetWindowSize(video.window, opt.width, opt.height);
    zgl_video_update_view();
  }
}

void wnd_ShowCursor(bool show) {
  opt.cursor = show;
  if (video.window != NULL) {
    SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE);
  }
}

void wnd_SetCaption(const char *caption) {
  char *copy = caption != NULL ? strdup(caption) : NULL;
  free(opt.caption);
  opt.caption = copy;
  if (video.window != NULL) {
    char *utf8 = zgl_cp1251_to_utf8(opt.caption);
    if (utf8 != NULL) {
      SDL_SetWindowTitle(video.window, utf8);
      free(utf8);
    }
  }
}

/* ---- window and renderer ---- */

const char *zgl_default_render_driver(void) { return kDefaultRenderDriver; }

static int DriverIndex(const char *name) {
  for (int i = 0; i < SDL_GetNumRenderDrivers(); i++) {
    SDL_RendererInfo info;
    if (SDL_GetRenderDriverInfo(i, &info) == 0 && strcmp(info.name, name) == 0) {
      return i;
    }
  }
  return -1;
}

/* The opening size and place on the window's display for a frame of the
 * given size. */
static ZglPlacement Placement(int display, double scale, ZglFrame frame) {
  SDL_Rect usable = {0, 0, 0, 0};
  /* SDL gives the whole screen where the desktop names no usable area;
   * a display that reports neither leaves the window unbounded. */
  if ((SDL_GetDisplayUsableBounds(display, &usable) != 0 || usable.w <= 0 || usable.h <= 0) &&
      SDL_GetDisplayBounds(display, &usable) != 0) {
    usable = (SDL_Rect){0, 0, 0, 0};
  }
  ZglArea area = {usable.x, usable.y, usable.w, usable.h};
  return zgl_place_window(opt.width, opt.height, scale, area, frame);
}

static ZglFrame Frame(void) {
  ZglFrame frame = {0, 0, 0, 0};
  if (SDL_GetWindowBordersSize(video.window, &frame.top, &frame.left, &frame.bottom,
                               &frame.right) != 0) {
    frame = (ZglFrame){0, 0, 0, 0};
  }
  return frame;
}

static void Apply(int display, const ZglPlacement *p) {
  SDL_SetWindowSize(video.window, p->w, p->h);
  if (p->placed) {
    SDL_SetWindowPosition(video.window, p->x, p->y);
  } else {
    SDL_SetWindowPosition(video.window, SDL_WINDOWPOS_CENTERED_DISPLAY(display),
                          SDL_WINDOWPOS_CENTERED_DISPLAY(display));
  }
}

/* Sizes and places the hidden window for its display, then shows it. The
 * frame is known before the window shows on Windows; an X11 window
 * manager tells it only once the window is mapped, so the window is
 * placed again then if its frame changes the fit. */
static void OpenToFit(void) {
  int display = SDL_GetWindowDisplayIndex(video.window);
  if (display < 0) {
    display = 0;
  }
  double scale = zgl_platform_display_scale(video.window, display);
  ZglPlacement before = Placement(display, scale, Frame());
  Apply(display, &before);
  SDL_ShowWindow(video.window);
  SDL_PumpEvents();
  ZglPlacement after = Placement(display, scale, Frame());
  if (after.w != before.w || after.h != before.h || after.x != before.x || after.y != before.y) {
    Apply(display, &after);
  }
}

/* Makes the window, with the device's pixels or without. A window the
 * library places opens hidden, so that its frame can be measured before
 * it shows. */
static bool MakeWindow(bool device_pixels) {
  bool place = zgl_platform_places_window() && !opt.fullscreen;
  Uint32 window_flags = (place ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN) | SDL_WINDOW_RESIZABLE;
  if (device_pixels) {
    window_flags |= SDL_WINDOW_ALLOW_HIGHDPI;
  }
  if (opt.fullscreen) {
    window_flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  }
  char *title = zgl_cp1251_to_utf8(opt.caption);
  video.window = SDL_CreateWindow(title != NULL ? title : "", SDL_WINDOWPOS_CENTERED,
                                  SDL_WINDOWPOS_CENTERED, opt.width, opt.height, window_flags);
  free(title);
  if (video.window == NULL) {
    return false;
  }
  zgl_platform_set_window_icon(video.window);
  if (place) {
    OpenToFit();
  }
  return true;
}

static bool IsSoftware(SDL_Renderer *renderer) {
  SDL_RendererInfo info;
  return SDL_GetRendererInfo(renderer, &info) == 0 && SDL_strcasecmp(info.name, "software") == 0;
}

/* Makes the window's renderer: the one SDL_RENDER_DRIVER names, else the
 * library's default, else any SDL has. */
static bool MakeRenderer(void) {
  const char *asked = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
  bool software = asked != NULL && SDL_strcasecmp(asked, "software") == 0;
  /* The library never touches a renderer's back end directly, so SDL may
   * queue draws; it only does so unasked when it picked the driver. */
  SDL_SetHintWithPriority(SDL_HINT_RENDER_BATCHING, "1", SDL_HINT_DEFAULT);
  int index = asked != NULL ? -1 : DriverIndex(kDefaultRenderDriver);
  /* SDL's software renderer cannot wait for the display; it imitates vsync
   * by sleeping inside present, where no timer can run. The loop's own
   * pacing does that job, for every renderer. */
  Uint32 flags =
      opt.vsync && !software && !zgl_platform_paces_frames() ? SDL_RENDERER_PRESENTVSYNC : 0;

  video.renderer = SDL_CreateRenderer(video.window, index, flags);
  if (video.renderer == NULL && index >= 0) {
    video.renderer =
        SDL_CreateRenderer(video.window, -1, opt.vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
  }
  return video.renderer != NULL;
}

/* Destroys the renderer and the window, leaving SDL itself running. */
static void DestroyWindowAndRenderer(void) {
  if (video.renderer != NULL) {
    SDL_DestroyRenderer(video.renderer);
    video.renderer = NULL;
  }
  if (video.window != NULL) {
    SDL_DestroyWindow(video.window);
    video.window = NULL;
  }
}

/* Makes the window and its renderer; returns NULL, or what could not be
 * made (SDL_GetError says why). Runs with stderr silenced. */
static const char *MakeWindowAndRenderer(void) {
  bool device_pixels = zgl_platform_device_pixels();
  if (!MakeWindow(device_pixels)) {
    return "no window";
  }
  if (!MakeRenderer()) {
    return "no renderer";
  }
  /* SDL's software renderer draws the window's units, not its device
   * pixels (in a page: a picture of the canvas's CSS size in the top left
   * corner of a backing store devicePixelRatio times larger). Without an
   * accelerated renderer the window is made again without them, so that
   * the system enlarges the picture to the whole window. */
  if (device_pixels && IsSoftware(video.renderer)) {
    DestroyWindowAndRenderer();
    if (!MakeWindow(false)) {
      return "no window";
    }
    if (!MakeRenderer()) {
      return "no renderer";
    }
  }
  return NULL;
}

/* Where the window's renderer is made: its generation, its view, its
 * frame period and whether the loop paces itself. */
static void StartRenderer(void) {
  video.generation++;
  video.view = (ZglView){0};
  zgl_video_update_view();

  SDL_DisplayMode mode;
  int hz = kDefaultRefreshHz;
  if (SDL_GetWindowDisplayMode(video.window, &mode) == 0 && mode.refresh_rate > 0) {
    hz = mode.refresh_rate;
  }
  video.period_us = 1000000u / (unsigned)hz;
  /* Where the system paces the passes, each one draws a frame. */
  video.paced = opt.vsync && !zgl_platform_paces_frames();

  SDL_ShowCursor(opt.cursor ? SDL_ENABLE : SDL_DISABLE);
}

bool zgl_video_open(void) {
  if (video.window != NULL) {
    return true;
  }
  int quiet = zgl_stderr_silence();
  /* The loop reacts to the system's stop requests itself (see zgl_Init). */
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  if (SDL_GetHint(SDL_HINT_RENDER_DRIVER) != NULL &&
      SDL_strcasecmp(SDL_GetHint(SDL_HINT_RENDER_DRIVER), "software") == 0) {
    /* Otherwise SDL on X11 shows the software renderer's frames through an
     * OpenGL texture, which on Mesa's software OpenGL costs a third of a
     * core at 60 frames a second; X11's shared-memory images cost almost
     * nothing (docs/engine.md). */
    SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
  }
  const char *failure = NULL;
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    failure = "no video";
  } else {
    /* Without a display SDL quietly falls back to an invisible window.
     * That is only wanted when asked for by name (headless tests). */
    const char *driver = SDL_GetCurrentVideoDriver();
    if (SDL_GetHint(SDL_HINT_VIDEODRIVER) == NULL && driver != NULL &&
        (strcmp(driver, "offscreen") == 0 || strcmp(driver, "dummy") == 0)) {
      SDL_SetError("DISPLAY is not set or its X server cannot be reached");
      failure = "no display";
    } else {
      failure = MakeWindowAndRenderer();
    }
  }
  zgl_stderr_restore(quiet);
  if (failure != NULL) {
    fprintf(stderr, "ZenGL: cannot open the window: %s: %s\n", failure, SDL_GetError());
    fflush(stderr);
    zgl_video_close();
    return false;
  }
  StartRenderer();
  return true;
}

bool zgl_video_reopen(void) {
  if (SDL_WasInit(SDL_INIT_VIDEO) == 0) {
    return false;
  }
  DestroyWindowAndRenderer();
  int quiet = zgl_stderr_silence();
  const char *failure = MakeWindowAndRenderer();
  zgl_stderr_restore(quiet);
  if (failure != NULL) {
    fprintf(stderr, "ZenGL: cannot open the window again: %s: %s\n", failure, SDL_GetError());
    fflush(stderr);
    DestroyWindowAndRenderer();
    return false;
  }
  StartRenderer();
  return true;
}

void zgl_video_close(void) {
  DestroyWindowAndRenderer();
  SDL_Quit();
}

SDL_Window *zgl_video_window(void) { return video.window; }

SDL_Renderer *zgl_video_renderer(void) { return video.renderer; }

unsigned zgl_video_generation(void) { return video.renderer != NULL ? video.generation : 0; }

/* ---- the canvas in the window ---- */

/* SDL's own logical size is not used: its software renderer rounds each
 * scaled point on its own, which leaves gaps in a scaled line (176 of the
 * 1200 window pixels of a full-width line at 1600 x 900), and it maps the
 * pointer by truncation, so the bar's pixel next to the canvas counts as
 * the canvas's edge. The drawing calls place everything through the view
 * instead, and the clip rectangle keeps whatever reaches past the canvas
 * off the bars. */
void zgl_video_update_view(void) {
  int out_w, out_h;
  if (video.renderer == NULL || SDL_GetRendererOutputSize(video.renderer, &out_w, &out_h) != 0) {
    return;
  }
  ZglView view = zgl_view_fit(opt.width, opt.height, out_w, out_h);
  if (memcmp(&view, &video.view, sizeof view) == 0) {
    return;
  }
  video.view = view;
  if (view.x == 0 && view.y == 0 && view.w == out_w && view.h == out_h) {
    SDL_RenderSetClipRect(video.renderer, NULL);
  } else {
    SDL_RenderSetClipRect(video.renderer, &(SDL_Rect){view.x, view.y, view.w, view.h});
  }
}

const ZglView *zgl_video_view(void) { return &video.view; }

bool zgl_video_pointer_to_canvas(int x, int y, int32_t *cx, int32_t *cy) {
  /* Pointer events come in the window's own units, which differ from the
   * renderer's pixels on high-density displays; the same rule applies in
   * either. */
  int w = opt.width, h = opt.height;
  if (video.window != NULL) {
    SDL_GetWindowSize(video.window, &w, &h);
  }
  ZglView view = zgl_view_fit(opt.width, opt.height, w, h);
  return zgl_view_to_canvas(&view, x, y, cx, cy);
}

SDL_FRect zgl_canvas_to_window(float x, float y, float w, float h) {
  const ZglView *view = zgl_video_view();
  if (zgl_view_unscaled(view)) {
    return (SDL_FRect){(float)view->x + x, (float)view->y + y, w, h};
  }
  /* Canvas edge c lies at window coordinate c * w / canvas_w: the place
   * where the window pixels showing canvas pixel c begin. */
  float sx = (float)view->w / (float)view->canvas_w, sy = (float)view->h / (float)view->canvas_h;
  return (SDL_FRect){(float)view->x + x * sx, (float)view->y + y * sy, w * sx, h * sy};
}

bool zgl_video_paced(void) { return video.paced; }

uint64_t zgl_video_frame_period_us(void) { return video.period_us; }
