/* The browser, through Emscripten: the page's animation frames drive the
 * loop (one pass each, emscripten_set_main_loop), and the loop's end ends
 * the program with status 0. A page has no signals to catch and no stderr
 * to quiet: stderr goes to the browser's console, and what a library writes
 * there harms nobody.
 *
 * A finger on the canvas is turned into the mouse the programs know: the
 * pointer follows the finger, and a few gestures each give one click at
 * the finger's place (a tap: left; a finger held still: right; a tap with
 * two fingers: middle). SDL's own translation, which presses the left
 * button as soon as a finger touches, is turned off. */
#include <SDL.h>
#include <emscripten.h>
#include <malloc.h>
#include <stdlib.h>

#include "platform.h"

/* The gestures' limits, in milliseconds and CSS pixels (the window's units
 * in a page). */
enum { kTapMs = 300, kHoldMs = 500, kStillPx = 10, kMaxFingers = 2 };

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
  bool spent;      /* clicked, moved or too many fingers: no (more) click */
  uint32_t window; /* the window's id, for the events made here */
} touch = {.pointer = -1};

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
      touch.seen = 0;
      touch.pointer = -1;
      touch.spent = false;
      touch.start = event->timestamp;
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
  if (finger != NULL) {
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
  /* The last finger has lifted. */
  if (!touch.spent && event->timestamp - touch.start < kTapMs) {
    Click(touch.seen == 1 ? SDL_BUTTON_LEFT : SDL_BUTTON_MIDDLE, &touch.fingers[0]);
  }
  touch.seen = 0;
  touch.pointer = -1;
}

/* Before each pass: the finger events since the last one become mouse
 * events in the same queue, and a finger held long enough clicks. */
static void TranslateTouch(void) {
  SDL_Event event;
  while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FINGERDOWN, SDL_FINGERMOTION) == 1) {
    OnFinger(&event.tfinger);
  }
  if (touch.down == 1 && touch.seen == 1 && !touch.spent &&
      SDL_GetTicks() - touch.start >= kHoldMs) {
    touch.spent = true; /* lifting it afterwards adds nothing */
    Click(SDL_BUTTON_RIGHT, &touch.fingers[0]);
  }
}

static const ZglLoopSteps *running;

static void OnAnimationFrame(void) {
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

void zgl_platform_run_loop(const ZglLoopSteps *steps) {
  running = steps;
  /* The gestures above make the clicks; SDL's translation would press the
   * left button on every touch. */
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  /* 0 frames a second: the browser's animation frames. Simulating an
   * endless loop unwinds the caller's stack here, so zgl_Init does not
   * return while the page plays. */
  emscripten_set_main_loop(OnAnimationFrame, 0, 1);
}

bool zgl_platform_paces_frames(void) { return true; }

/* The canvas gets the device's pixels (its CSS size times
 * devicePixelRatio) rather than being blown up by the browser; the pointer
 * stays in CSS pixels, the window's units. */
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
