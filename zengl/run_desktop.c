/* The desktop's loop (Linux and Windows): the thread that called zgl_Init
 * runs pass after pass, waiting in between, until the loop ends; zgl_Init
 * then returns to the program. */
#include "platform.h"

void zgl_platform_run_loop(const ZglLoopSteps *steps) {
  while (steps->pass()) {
    steps->wait();
  }
  steps->finish();
}

/* The loop keeps its own frame deadlines (vsync or not). */
bool zgl_platform_paces_frames(void) { return false; }

/* A desktop window keeps one pixel per unit, as the programs have always
 * drawn it. */
bool zgl_platform_device_pixels(void) { return false; }

/* The library opens the window at the canvas times the display's scale,
 * fitted to the display (placement.h). */
bool zgl_platform_places_window(void) { return true; }
