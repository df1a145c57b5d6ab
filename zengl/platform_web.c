/* The browser, through Emscripten: the page's animation frames drive the
 * loop (one pass each, emscripten_set_main_loop), and the loop's end ends
 * the program with status 0. A page has no signals to catch and no stderr
 * to quiet: stderr goes to the browser's console, and what a library writes
 * there harms nobody. */
#include <emscripten.h>
#include <stdlib.h>

#include "platform.h"

static const ZglLoopSteps *running;

static void OnAnimationFrame(void) {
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
  /* 0 frames a second: the browser's animation frames. Simulating an
   * endless loop unwinds the caller's stack here, so zgl_Init does not
   * return while the page plays. */
  emscripten_set_main_loop(OnAnimationFrame, 0, 1);
}

bool zgl_platform_paces_frames(void) { return true; }

void zgl_platform_catch_stop_requests(void) {}

bool zgl_platform_stop_requested(void) { return false; }

void zgl_platform_release_stop_requests(void) {}

int zgl_stderr_silence(void) { return -1; }

void zgl_stderr_restore(int saved) { (void)saved; }
