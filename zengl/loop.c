/* The loop of zgl_Init: the handlers and timers registered before it,
 * its clock, events, timers, update and frames, the pacing that keeps a
 * vsync'd loop near 60 frames a second when the display does not throttle,
 * the frame count of zgl_Get, and the ways the loop ends (window closed,
 * zgl_Exit, the system's stop requests: see platform.h). The window it
 * runs in is video.c's; after the loop it frees what the window held. */
#include "loop.h"

#include <stdlib.h>

#include "exports.h"
#include "input.h"
#include "platform.h"
#include "text.h"
#include "texture.h"
#include "timer_schedule.h"
#include "video.h"

typedef struct Timer {
  zgl_Handler handler;
  uint32_t interval_ms;
  bool started;
  ZglTimerSchedule schedule;
} Timer;

static struct {
  zgl_Handler load, draw, exit;
  zgl_UpdateHandler update;
} on;

static struct {
  Timer **items;
  size_t count, cap;
} timers;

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

/* ---- handlers and timers, registered before the loop or while it runs ---- */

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

/* A timer's call as zgl_schedule_run makes it: false once the handler
 * ended the loop. */
static bool CallTimer(void *timer) {
  ((Timer *)timer)->handler();
  return !Stopping();
}

static uint64_t ClockNow(void *ctx) {
  (void)ctx;
  return Now();
}

/* Calls every timer its owed calls, the catch-up bounded by the time the
 * pass's calls take together (timer_schedule.h). Returns false when a
 * handler ended the loop: nothing else may be called after that. */
static bool RunTimers(void) {
  uint64_t now = Now();
  ZglTimerPass timer_pass = {0};
  /* By index: a handler may add timers (and grow the array). */
  for (size_t i = 0; i < timers.count; i++) {
    Timer *timer = timers.items[i];
    if (!timer->started) {
      zgl_schedule_start(&timer->schedule, timer->interval_ms, now);
      timer->started = true;
    }
    ZglTimerCalls calls = {CallTimer, ClockNow, timer};
    if (!zgl_schedule_run(&timer->schedule, &timer_pass, now, &calls)) {
      return false;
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
  SDL_Renderer *renderer = zgl_video_renderer();
  SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
  SDL_RenderClear(renderer);
  if (on.draw != NULL) {
    on.draw();
  }
  SDL_RenderPresent(renderer);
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
  if (!zgl_video_paced() || now >= pass.next_frame) {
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
    pass.next_frame += zgl_video_frame_period_us();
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
  if (!zgl_video_paced()) {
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
  zgl_input_reset();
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
