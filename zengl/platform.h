/* What the engine library needs of the operating system beyond SDL: who
 * drives the loop, the system's requests to stop a running loop, quieting
 * stderr around libraries that print on their own, the display's scale,
 * and opening files by any name. One implementation per system, chosen by
 * the build: platform_posix.c (Linux) and platform_win32.c (Windows) with
 * run_desktop.c, platform_web.c (the browser, through Emscripten); the
 * files: file_posix.c (Linux, the browser) and file_win32.c (Windows). */
#ifndef TARVO_ZGL_PLATFORM_H
#define TARVO_ZGL_PLATFORM_H

#include <SDL.h>
#include <stdbool.h>
#include <stdio.h>

#ifdef __cplusplus
extern "C" {
#endif

/* The loop of zgl_Init in three steps, which loop.c provides. `pass` runs
 * one pass (events, due timers, update and frame) and returns false once
 * the loop is to end; `wait` waits for the next pass to be due; `finish`
 * runs the exit handler and closes the window, once, after the last pass. */
typedef struct ZglLoopSteps {
  bool (*pass)(void);
  void (*wait)(void);
  void (*finish)(void);
} ZglLoopSteps;

/* Runs the loop. The desktop: pass and wait until pass says to end, then
 * finish, and returns. The browser: one pass per animation frame; the call
 * never returns (the page keeps the program alive), and after finish the
 * program ends with status 0, as on the desktop when zgl_Init returns. */
void zgl_platform_run_loop(const ZglLoopSteps *steps);

/* True when the system itself spaces the passes by the display's frames
 * (the browser's animation frames): the loop then draws on every pass
 * instead of keeping its own frame deadlines. */
bool zgl_platform_paces_frames(void);

/* True when the window's drawing surface is to have the device's own
 * pixels, more than the window's units on a high-density screen (a page's
 * canvas: its CSS size times devicePixelRatio), rather than being enlarged
 * by the system. The pointer stays in the window's units. */
bool zgl_platform_device_pixels(void);

/* True where the library chooses the window's opening size and place
 * (the desktop: the canvas times the display's scale, kept within the
 * display's usable area); false where the system sizes it (a page's
 * canvas). */
bool zgl_platform_places_window(void);

/* The scale the system sets for the display (1 at 96 DPI, 2 at 192 DPI),
 * or 0 where it sets none. Asked once SDL's video is up; `window` is a
 * window on that display, not yet shown. */
double zgl_platform_display_scale(SDL_Window *window, int display);

/* Gives the window the game's icon where the library sets it (X11's
 * _NET_WM_ICON on Linux); on Windows the window takes the program's own
 * icon resource, and a page has none. */
void zgl_platform_set_window_icon(SDL_Window *window);

/* From catch to release, the system's requests to stop the program end the
 * loop as a closed window does instead of ending the process: SIGINT,
 * SIGTERM and SIGHUP on Linux (where output to a reader that has gone,
 * SIGPIPE, is then a failed write rather than the process's end); Ctrl+C,
 * Ctrl+Break and closing the console on Windows.
 * Release puts back what was there before. */
void zgl_platform_catch_stop_requests(void);
bool zgl_platform_stop_requested(void);
void zgl_platform_release_stop_requests(void);

/* Points stderr at the null device until zgl_stderr_restore gets the
 * returned value back. For calls into libraries that print their own lines
 * (libpng on a corrupt file, libwayland without a session): the library is
 * single-threaded, so nothing else loses output meanwhile. */
int zgl_stderr_silence(void);
void zgl_stderr_restore(int saved);

/* Files by the names the library uses: the system's bytes on Linux and in
 * the browser, UTF-8 on Windows, where they are opened by their UTF-16
 * names, so that any folder name works whatever the code page. */
FILE *zgl_platform_fopen(const char *path, const char *mode);
/* True when path names a file (not a folder) that exists. */
bool zgl_platform_is_file(const char *path);

#ifdef __cplusplus
}
#endif

#endif
