/* The window, the renderer and the loop of zgl_Init: options remembered
 * before the window opens, the resizable window and the canvas's place in
 * it, events, timers, update and frames, the pacing that keeps a vsync'd
 * loop near 60 frames a second when the display does not throttle, and the
 * ways the loop ends (window closed, zgl_Exit, the system's stop requests:
 * see platform.h). */
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "platform.h"
#include "timer_schedule.h"
#include "view.h"
#include "zgl_internal.h"

/* Measured with bench/zengl under Xvfb on Mesa's software OpenGL (see
 * docs/engine.md): SDL's OpenGL renderer draws turned sprites about three
 * times as fast as its software renderer at 100, 1000 and 5000 a frame,
 * for a slower start and a few per cent more CPU when idle.
 * SDL_RENDER_DRIVER still picks another one. */
static const char kDefaultRenderDriver[] = "opengl";

enum { kDefaultRefreshHz = 60 };

typedef struct Timer {
  zgl_Handler handler;
  uint32_t interval_ms;
  bool started;
  ZglTimerSchedule schedule;
} Timer;

static struct {
  uint16_t width, height;
  bool fullscreen, vsync, cursor;
  char *caption; /* Windows-1251, as given */
} opt = {1024, 768, false, false, true, NULL};

static struct {
  zgl_Handler load, draw, exit;
  zgl_UpdateHandler update;
} on;

static struct {
  Timer **items;
  size_t count, cap;
} timers;

static struct {
  SDL_Window *window;
  SDL_Renderer *renderer;
  unsigned generation;
  bool paced;         /* the loop itself waits for frame deadlines */
  uint64_t period_us; /* one frame at the display's rate */
  ZglView view;       /* the canvas in the renderer's output, in its pixels */
} video;

static struct {
  bool running;
  bool stop; /* zgl_Exit or the window closed */
  uint64_t fps_second_start;
  uint32_t fps_frames, fps_last;
} loop;

/* ---- clock ---- */

static uint64_t SystemNowUs(void *ctx) {
  (void)ctx;
  static uint64_t freq;
  if (freq == 0) {
    freq = SDL_GetPerformanceFrequency();
  }
  uint64_t ticks = SDL_GetPerformanceCounter();
  return ticks / freq * 1000000u + ticks % freq * 1000000u / freq;
}

static void SystemSleepUs(void *ctx, uint64_t us) {
  (void)ctx;
  /* SDL_Delay has millisecond steps; round up so that the deadline has
   * passed on waking rather than leaving a sub-millisecond spin. */
  SDL_Delay((Uint32)((us + 999) / 1000));
}

static const ZglClock kSystemClock = {SystemNowUs, SystemSleepUs, NULL};
static ZglClock clock_ = {SystemNowUs, SystemSleepUs, NULL};

void zgl_set_clock(const ZglClock *clock) { clock_ = clock != NULL ? *clock : kSystemClock; }

static uint64_t Now(void) { return clock_.now_us(clock_.ctx); }

/* ---- options remembered before the window opens ---- */

void scr_SetOptions(uint16_t width, uint16_t height, uint16_t refresh, bool fullscreen,
                    bool vsync) {
  /* The refresh rate would pick a fullscreen display mode; the window uses
   * the desktop's mode instead, so it has nothing to choose. */
  (void)refresh;
  opt.width = width != 0 ? width : 1024;
  opt.height = height != 0 ? height : 768;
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

void zgl_Reg(uint16_t what, void *handler) {
  switch (what) {
    case ZGL_EVENT_LOAD:
      on.load = (zgl_Handler)handler;
      break;
    case ZGL_EVENT_DRAW:
      on.draw = (zgl_Handler)handler;
      break;
    case ZGL_EVENT_UPDATE:
      on.update = (zgl_UpdateHandler)handler;
      break;
    case ZGL_EVENT_EXIT:
      on.exit = (zgl_Handler)handler;
      break;
    default:
      break;
  }
}

void *timer_Add(zgl_Handler handler, uint32_t interval_ms) {
  if (handler == NULL) {
    return NULL;
  }
  if (timers.count == timers.cap) {
    size_t cap = timers.cap == 0 ? 4 : timers.cap * 2;
    Timer **grown = realloc(timers.items, cap * sizeof *grown);
    if (grown == NULL) {
      return NULL;
    }
    timers.items = grown;
    timers.cap = cap;
  }
  Timer *timer = calloc(1, sizeof *timer);
  if (timer == NULL) {
    return NULL;
  }
  timer->handler = handler;
  timer->interval_ms = interval_ms;
  /* Added while the loop runs: its first period starts now. Otherwise it
   * starts with the loop. */
  if (loop.running) {
    zgl_schedule_start(&timer->schedule, interval_ms, Now());
    timer->started = true;
  }
  timers.items[timers.count++] = timer;
  return timer;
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

/* Makes the window and its renderer; returns NULL, or what could not be
 * made (SDL_GetError says why). Runs with stderr silenced. */
static const char *MakeWindowAndRenderer(void) {
  /* The loop reacts to the system's stop requests itself (see zgl_Init). */
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  const char *asked = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
  const char *name = asked != NULL ? asked : kDefaultRenderDriver;
  bool software = SDL_strcasecmp(name, "software") == 0;
  if (software) {
    /* Otherwise SDL on X11 shows the software renderer's frames through an
     * OpenGL texture, which on Mesa's software OpenGL costs a third of a
     * core at 60 frames a second; X11's shared-memory images cost almost
     * nothing (docs/engine.md). */
    SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
  }
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    return "no video";
  }
  /* Without a display SDL quietly falls back to an invisible window. That
   * is only wanted when asked for by name (headless tests). */
  const char *driver = SDL_GetCurrentVideoDriver();
  if (SDL_GetHint(SDL_HINT_VIDEODRIVER) == NULL && driver != NULL &&
      (strcmp(driver, "offscreen") == 0 || strcmp(driver, "dummy") == 0)) {
    SDL_SetError("DISPLAY is not set or its X server cannot be reached");
    return "no display";
  }

  Uint32 window_flags = SDL_WINDOW_SHOWN | SDL_WINDOW_RESIZABLE;
#ifdef __EMSCRIPTEN__
  /* A page's canvas gets the device's pixels (its CSS size times
   * devicePixelRatio) rather than being blown up by the browser; the
   * pointer stays in CSS pixels, the window's units. */
  window_flags |= SDL_WINDOW_ALLOW_HIGHDPI;
#endif
  if (opt.fullscreen) {
    window_flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  }
  char *title = zgl_cp1251_to_utf8(opt.caption);
  video.window = SDL_CreateWindow(title != NULL ? title : "", SDL_WINDOWPOS_CENTERED,
                                  SDL_WINDOWPOS_CENTERED, opt.width, opt.height, window_flags);
  free(title);
  if (video.window == NULL) {
    return "no window";
  }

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
  if (video.renderer == NULL) {
    return "no renderer";
  }
  return NULL;
}

bool zgl_video_open(void) {
  if (video.window != NULL) {
    return true;
  }
  int quiet = zgl_stderr_silence();
  const char *failure = MakeWindowAndRenderer();
  zgl_stderr_restore(quiet);
  if (failure != NULL) {
    fprintf(stderr, "ZenGL: cannot open the window: %s: %s\n", failure, SDL_GetError());
    fflush(stderr);
    zgl_video_close();
    return false;
  }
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
  return true;
}

void zgl_video_close(void) {
  if (video.renderer != NULL) {
    SDL_DestroyRenderer(video.renderer);
    video.renderer = NULL;
  }
  if (video.window != NULL) {
    SDL_DestroyWindow(video.window);
    video.window = NULL;
  }
  zgl_input_reset();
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

/* ---- the loop ---- */

void zgl_poll_events(void) {
  SDL_Event event;
  while (SDL_PollEvent(&event)) {
    if (event.type == SDL_QUIT ||
        (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_CLOSE)) {
      loop.stop = true;
    }
    zgl_input_handle_event(&event);
  }
  /* A resize has reached the renderer by now (SDL's renderer watches the
   * same events). */
  zgl_video_update_view();
}

static bool Stopping(void) { return loop.stop || zgl_platform_stop_requested(); }

void zgl_Exit(void) { loop.stop = true; }

/* Frames presented in the last whole second of the loop. */
static void RollFpsSecond(uint64_t now) {
  if (now < loop.fps_second_start + 1000000u) {
    return;
  }
  uint64_t seconds = (now - loop.fps_second_start) / 1000000u;
  loop.fps_last = seconds == 1 ? loop.fps_frames : 0;
  loop.fps_frames = 0;
  loop.fps_second_start += seconds * 1000000u;
}

uint32_t zgl_Get(uint32_t what) {
  if (what != ZGL_FPS) {
    return 0;
  }
  if (loop.running) {
    RollFpsSecond(Now());
  }
  return loop.fps_last;
}

/* Calls every timer its owed calls. Returns false when a handler ended the
 * loop: nothing else may be called after that. */
static bool RunTimers(void) {
  uint64_t now = Now();
  /* By index: a handler may add timers (and grow the array). */
  for (size_t i = 0; i < timers.count; i++) {
    Timer *timer = timers.items[i];
    if (!timer->started) {
      zgl_schedule_start(&timer->schedule, timer->interval_ms, now);
      timer->started = true;
    }
    for (unsigned n = zgl_schedule_due(&timer->schedule, now); n > 0; n--) {
      timer->handler();
      if (Stopping()) {
        return false;
      }
    }
  }
  return true;
}

static uint64_t NextTimerDue(uint64_t fallback) {
  uint64_t due = fallback;
  for (size_t i = 0; i < timers.count; i++) {
    if (timers.items[i]->started && timers.items[i]->schedule.next_due_us < due) {
      due = timers.items[i]->schedule.next_due_us;
    }
  }
  return due;
}

static void DrawFrame(void) {
  /* The clear covers the bars too: it ignores the clip rectangle. */
  SDL_SetRenderDrawColor(video.renderer, 0, 0, 0, 255);
  SDL_RenderClear(video.renderer);
  if (on.draw != NULL) {
    on.draw();
  }
  SDL_RenderPresent(video.renderer);
  uint64_t now = Now();
  RollFpsSecond(now);
  loop.fps_frames++;
}

/* The loop's state between passes. */
static struct { uint64_t last_update, next_frame; } pass;

static void BeginLoop(void) {
  uint64_t start = Now();
  pass.last_update = start;
  pass.next_frame = start;
  loop.fps_second_start = start;
  loop.fps_frames = 0;
  loop.fps_last = 0;
  for (size_t i = 0; i < timers.count; i++) {
    zgl_schedule_start(&timers.items[i]->schedule, timers.items[i]->interval_ms, start);
    timers.items[i]->started = true;
  }
}

/* One pass of the loop: the system's events, the timers that are due, and
 * (when a frame is due) the update handler and a frame. The one order of
 * things on every system: the desktop calls it again and again, the
 * browser once per animation frame. Returns false once the loop is to end;
 * nothing is called after a handler that ended it. */
static bool LoopPass(void) {
  if (Stopping()) {
    return false;
  }
  zgl_poll_events();
  if (Stopping() || !RunTimers()) {
    return false;
  }
  uint64_t now = Now();
  if (!video.paced || now >= pass.next_frame) {
    if (on.update != NULL) {
      on.update((double)(now - pass.last_update) / 1000.0);
      if (Stopping()) {
        return false;
      }
    }
    pass.last_update = now;
    DrawFrame();
    /* Keep to the display's grid; after a slow frame start afresh
     * rather than rushing to catch up. */
    pass.next_frame += video.period_us;
    uint64_t after = Now();
    if (pass.next_frame < after) {
      pass.next_frame = after;
    }
  }
  return !Stopping();
}

/* Between two passes of a paced loop: sleeps until the next frame or timer
 * is due. */
static void WaitForNextPass(void) {
  if (!video.paced) {
    return;
  }
  uint64_t wake = NextTimerDue(pass.next_frame);
  uint64_t now = Now();
  if (wake > now) {
    clock_.sleep_us(clock_.ctx, wake - now);
  }
}

/* After the loop: the exit handler once, then everything the window held. */
static void EndLoop(void) {
  if (on.exit != NULL) {
    on.exit();
  }
  /* The program ends once zgl_Init returns: its textures and fonts go
   * now, while their renderer is still there to free them on. */
  zgl_textures_free_all();
  zgl_fonts_free_all();
  loop.running = false;
  for (size_t i = 0; i < timers.count; i++) {
    timers.items[i]->started = false;
  }
  zgl_video_close();
  zgl_platform_release_stop_requests();
}

static const ZglLoopSteps kLoopSteps = {LoopPass, WaitForNextPass, EndLoop};

void zgl_Init(uint8_t fsaa, uint8_t stencil) {
  /* Plain 2D drawing: no multisampling and no stencil buffer to ask for. */
  (void)fsaa;
  (void)stencil;
  if (loop.running) {
    return;
  }
  zgl_platform_catch_stop_requests();
  if (!zgl_video_open()) {
    exit(1);
  }
  loop.stop = false;
  loop.running = true;
  if (on.load != NULL) {
    on.load();
  }
  BeginLoop();
  zgl_platform_run_loop(&kLoopSteps);
}
