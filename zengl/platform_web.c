/* The browser, through Emscripten: the page's animation frames drive the
 * loop (one pass each, emscripten_set_main_loop), and the loop's end ends
 * the program with status 0. A page has no signals to catch and no stderr
 * to quiet: stderr goes to the browser's console, and what a library writes
 * there harms nobody.
 *
 * A finger on the canvas is turned into the mouse the programs know: the
 * pointer follows the finger, and a few gestures each give one click at
 * the finger's place (a finger lifted before it has been held long
 * enough: left; held still that long: right; a tap with two fingers:
 * middle). SDL's own translation, which presses the left button as soon as
 * a finger touches, is turned off. While a finger rests on the picture the
 * page is told how far it is on its way to a ball (Module.tarvoHold).
 *
 * When the browser takes the page's WebGL context away (mobile browsers do
 * under memory pressure) the loop pauses; when it gives the context back,
 * the window and its renderer are made again and every texture and font is
 * uploaded anew (video.h), and the game goes on where it was. */
#include <SDL.h>
#include <emscripten.h>
#include <emscripten/html5.h>
#include <malloc.h>
#include <stdlib.h>

#include "platform.h"
#include "video.h"

/* The gestures' limits, in milliseconds and CSS pixels (the window's units
 * in a page). */
enum { kTwoFingerTapMs = 300, kHoldMs = 500, kStillPx = 10, kMaxFingers = 2 };

typedef struct Finger {
  SDL_FingerID id;
  float x0, y0; /* where it touched, in window units */
  float x, y;   /* where it is */
  bool down;
} Finger;

/* One gesture: from the first finger touching to the last one lifting. */
static struct {
  Finger fingers[kMaxFingers];
  int seen;        /* fingers the gesture has had (at most kMaxFingers kept) */
  int down;        /* fingers on the canvas now, kept or not */
  int pointer;     /* the kept finger the pointer follows, or -1 */
  uint32_t start;  /* when the first finger touched (SDL ticks) */
  bool spent;      /* clicked, moved, cancelled or too many fingers: no (more) click */
  bool on_picture; /* the first finger touched the picture, not a bar */
  uint32_t window; /* the window's id, for the events made here */
} touch = {.pointer = -1};

/* The fingers the browser cancelled (a system gesture, an alert): SDL
 * reports their end as a lift, which must not click. Kept until that lift
 * is read; a few are plenty, as each goes at its own lift. */
enum { kCancelledKept = 8 };
static struct {
  SDL_FingerID ids[kCancelledKept];
  int count;
} cancelled;

/* Called by the page's capturing touchcancel listener (see
 * zgl_platform_run_loop) before SDL queues the finger's end. */
EMSCRIPTEN_KEEPALIVE void zgl_web_touch_cancelled(double id) {
  if (cancelled.count == kCancelledKept) {
    /* The oldest one's lift never came (SDL's queue was full). */
    for (int i = 1; i < kCancelledKept; i++) {
      cancelled.ids[i - 1] = cancelled.ids[i];
    }
    cancelled.count--;
  }
  cancelled.ids[cancelled.count++] = (SDL_FingerID)id;
}

/* True, once, when the finger's end is the browser's cancelling it. */
static bool TakeCancelled(SDL_FingerID id) {
  for (int i = 0; i < cancelled.count; i++) {
    if (cancelled.ids[i] == id) {
      cancelled.ids[i] = cancelled.ids[--cancelled.count];
      return true;
    }
  }
  return false;
}

static void PushMouse(Uint32 type, Uint8 button, float x, float y) {
  SDL_Event event = {0};
  event.type = type;
  if (type == SDL_MOUSEMOTION) {
    event.motion.windowID = touch.window;
    event.motion.which = SDL_TOUCH_MOUSEID;
    event.motion.x = (Sint32)x;
    event.motion.y = (Sint32)y;
  } else {
    event.button.windowID = touch.window;
    event.button.which = SDL_TOUCH_MOUSEID;
    event.button.button = button;
    event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    event.button.clicks = 1;
    event.button.x = (Sint32)x;
    event.button.y = (Sint32)y;
  }
  SDL_PushEvent(&event);
}

static void Click(Uint8 button, const Finger *finger) {
  PushMouse(SDL_MOUSEMOTION, 0, finger->x, finger->y);
  PushMouse(SDL_MOUSEBUTTONDOWN, button, finger->x, finger->y);
  PushMouse(SDL_MOUSEBUTTONUP, button, finger->x, finger->y);
}

static Finger *Kept(SDL_FingerID id) {
  for (int i = 0; i < touch.seen && i < kMaxFingers; i++) {
    if (touch.fingers[i].down && touch.fingers[i].id == id) {
      return &touch.fingers[i];
    }
  }
  return NULL;
}

static void OnFinger(const SDL_TouchFingerEvent *event) {
  /* SDL gives the finger's place as a fraction of the canvas. */
  SDL_Window *window = SDL_GetWindowFromID(event->windowID);
  int w = 0, h = 0;
  if (window != NULL) {
    SDL_GetWindowSize(window, &w, &h);
    touch.window = event->windowID;
  }
  float x = event->x * (float)w, y = event->y * (float)h;

  if (event->type == SDL_FINGERDOWN) {
    if (touch.down++ == 0) {
      int32_t cx, cy;
      touch.seen = 0;
      touch.pointer = -1;
      touch.spent = false;
      touch.start = event->timestamp;
      touch.on_picture = zgl_video_pointer_to_canvas((int)x, (int)y, &cx, &cy);
    }
    if (touch.seen >= kMaxFingers) {
      touch.spent = true; /* three fingers and more make nothing */
      return;
    }
    Finger *finger = &touch.fingers[touch.seen];
    *finger = (Finger){event->fingerId, x, y, x, y, true};
    if (touch.pointer < 0) {
      touch.pointer = touch.seen;
      PushMouse(SDL_MOUSEMOTION, 0, x, y);
    }
    touch.seen++;
    return;
  }

  Finger *finger = Kept(event->fingerId);
  bool cancel = event->type == SDL_FINGERUP && TakeCancelled(event->fingerId);
  if (cancel) {
    touch.spent = true; /* a cancelled touch adds nothing */
  }
  if (finger != NULL && !cancel) {
    finger->x = x;
    finger->y = y;
    float dx = x - finger->x0, dy = y - finger->y0;
    if (dx * dx + dy * dy >= (float)(kStillPx * kStillPx)) {
      touch.spent = true; /* a drag: it only moves the pointer */
    }
    if (touch.pointer >= 0 && finger == &touch.fingers[touch.pointer]) {
      PushMouse(SDL_MOUSEMOTION, 0, x, y);
    }
  }
  if (event->type != SDL_FINGERUP) {
    return;
  }
  if (finger != NULL) {
    finger->down = false;
    if (touch.pointer >= 0 && finger == &touch.fingers[touch.pointer]) {
      /* The pointer goes over to a finger still down, if any. */
      touch.pointer = -1;
      for (int i = 0; i < touch.seen && i < kMaxFingers; i++) {
        if (touch.fingers[i].down) {
          touch.pointer = i;
        }
      }
    }
  }
  if (touch.down > 0 && --touch.down > 0) {
    return;
  }
  /* The last finger has lifted. One finger lifted before its hold made a
   * ball is a box, however long it rested: no time in between does
   * nothing. */
  uint32_t held = event->timestamp - touch.start;
  if (!touch.spent && touch.seen == 1 && held < kHoldMs) {
    Click(SDL_BUTTON_LEFT, &touch.fingers[0]);
  } else if (!touch.spent && touch.seen == 2 && held < kTwoFingerTapMs) {
    Click(SDL_BUTTON_MIDDLE, &touch.fingers[0]);
  }
  touch.seen = 0;
  touch.pointer = -1;
}

/* What the page shows of a resting finger: how far it is on its way to a
 * ball, from 0 when it touches to 1 when the ball is dropped; negative
 * when no finger rests on the picture. Told to the page only when it
 * changes. */
static void ShowHold(float x, float y, double fraction) {
  static double shown = -1;
  if (fraction < 0 && shown < 0) {
    return;
  }
  shown = fraction;
  EM_ASM(
      {
        if (Module["tarvoHold"]) Module["tarvoHold"]($0, $1, $2);
      },
      x, y, fraction);
}

/* Before each pass: the finger events since the last one become mouse
 * events in the same queue, and a finger held long enough clicks. */
static void TranslateTouch(void) {
  SDL_Event event;
  while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FINGERDOWN, SDL_FINGERMOTION) == 1) {
    OnFinger(&event.tfinger);
  }
  const Finger *first = &touch.fingers[0];
  if (touch.down != 1 || touch.seen != 1 || touch.spent || !touch.on_picture) {
    ShowHold(0, 0, -1);
    return;
  }
  uint32_t held = SDL_GetTicks() - touch.start;
  if (held >= kHoldMs) {
    touch.spent = true; /* lifting it afterwards adds nothing */
    Click(SDL_BUTTON_RIGHT, first);
    ShowHold(first->x0, first->y0, 1);
    return;
  }
  ShowHold(first->x0, first->y0, (double)held / kHoldMs);
}

/* The page's WebGL context: lost (the loop pauses) and given back (the
 * window and renderer are made again before the next pass). */
static struct { bool lost, restored; } graphics;

EMSCRIPTEN_KEEPALIVE void zgl_web_graphics_lost(void) {
  graphics.lost = true;
  graphics.restored = false;
}

EMSCRIPTEN_KEEPALIVE void zgl_web_graphics_restored(void) {
  if (graphics.lost) {
    graphics.restored = true;
  }
}

/* True when the pass may run: the graphics are there, or were given back
 * and the renderer made again. */
static bool GraphicsReady(void) {
  if (!graphics.lost) {
    return true;
  }
  /* Input that arrives meanwhile would all act at once afterwards; the
   * gesture under way has lost its end. */
  SDL_FlushEvents(SDL_KEYDOWN, SDL_MULTIGESTURE);
  touch.down = 0;
  touch.seen = 0;
  touch.pointer = -1;
  ShowHold(0, 0, -1);
  if (!graphics.restored) {
    return false;
  }
  graphics.restored = false;
  if (!zgl_video_reopen()) {
    /* The page says so once the context stays away; another restore may
     * still bring it. */
    return false;
  }
  graphics.lost = false;
  return true;
}

/* A change of devicePixelRatio alone (the window moved to another screen)
 * comes with no resize event, which is where SDL gives the canvas its
 * device pixels: each pass looks, and sends the page one. */
static void FollowPixelRatio(void) {
  static double ratio;
  double now = emscripten_get_device_pixel_ratio();
  if (now == ratio) {
    return;
  }
  if (ratio != 0) {
    EM_ASM({ window.dispatchEvent(new Event("resize")); });
  }
  ratio = now;
}

static const ZglLoopSteps *running;

static void OnAnimationFrame(void) {
  if (!GraphicsReady()) {
    return;
  }
  FollowPixelRatio();
  TranslateTouch();
  if (running->pass()) {
    return;
  }
  emscripten_cancel_main_loop();
  running->finish();
  /* As on the desktop once zgl_Init has returned and main with it: the
   * runtime ends (static objects are destroyed) and the page's onExit
   * hook says that the program has ended. */
  exit(0);
}

/* Listeners of the window's capturing phase, which run before SDL's own
 * on the canvas (and are not removed with a WebGL context, as Emscripten's
 * are).
 *
 * SDL's touch handler asks to cancel every finger's end, which the browser
 * cannot do for a cancelled touch (nor for one it already scrolls with)
 * and reports on the console: the request is dropped for those. The
 * fingers of a cancelled touch are named to the gestures first.
 *
 * Asking to cancel the loss of the WebGL context lets the browser give it
 * back. */
// clang-format off
EM_JS(void, ListenToThePage, (void), {
  ["touchstart", "touchmove", "touchend", "touchcancel"].forEach(function(type) {
    window.addEventListener(type, function(event) {
      if (!event.cancelable) event.preventDefault = function() {};
      if (type != "touchcancel") return;
      for (var i = 0; i < event.changedTouches.length; i++) {
        Module["_zgl_web_touch_cancelled"](event.changedTouches[i].identifier);
      }
    }, true);
  });
  var canvas = Module["canvas"];
  canvas.addEventListener("webglcontextlost", function(event) {
    event.preventDefault();
    Module["_zgl_web_graphics_lost"]();
  });
  canvas.addEventListener("webglcontextrestored", function() {
    Module["_zgl_web_graphics_restored"]();
  });
});
// clang-format on

void zgl_platform_run_loop(const ZglLoopSteps *steps) {
  running = steps;
  /* The gestures above make the clicks; SDL's translation would press the
   * left button on every touch. */
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  ListenToThePage();
  /* 0 frames a second: the browser's animation frames. Simulating an
   * endless loop unwinds the caller's stack here, so zgl_Init does not
   * return while the page plays. */
  emscripten_set_main_loop(OnAnimationFrame, 0, 1);
}

bool zgl_platform_paces_frames(void) { return true; }

/* The canvas gets the device's pixels (its CSS size times
 * devicePixelRatio) rather than being blown up by the browser; the pointer
 * stays in CSS pixels, the window's units. (Without WebGL the window is
 * made without them: see video.c.) */
bool zgl_platform_device_pixels(void) { return true; }

/* The page sizes the canvas (shell.html), and the browser shows the
 * page's icon. */
bool zgl_platform_places_window(void) { return false; }

double zgl_platform_display_scale(SDL_Window *window, int display) {
  (void)window;
  (void)display;
  return 0;
}

void zgl_platform_set_window_icon(SDL_Window *window) { (void)window; }

void zgl_platform_catch_stop_requests(void) {}

bool zgl_platform_stop_requested(void) { return false; }

void zgl_platform_release_stop_requests(void) {}

int zgl_stderr_silence(void) { return -1; }

void zgl_stderr_restore(int saved) { (void)saved; }

/* The bytes the program holds on its heap: what a page's long runs watch
 * for leaks (the heap's own size only ever grows). */
EMSCRIPTEN_KEEPALIVE size_t zgl_web_heap_in_use(void) { return mallinfo().uordblks; }
