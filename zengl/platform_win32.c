/* Windows: the console's Ctrl+C, Ctrl+Break and close events caught with
 * SetConsoleCtrlHandler (a program without a console never gets them),
 * stderr quieted by pointing the C runtime's descriptor 2 at NUL, and the
 * display's DPI setting as the scale. */
#include <fcntl.h>
#include <io.h>
#include <stdio.h>
#include <windows.h>

#include "platform.h"

static volatile LONG stop_requested;
/* Set once the loop has ended; the close event waits for it. */
static HANDLE loop_ended;

static BOOL WINAPI OnConsoleEvent(DWORD event) {
  switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
      InterlockedExchange(&stop_requested, 1);
      return TRUE;
    case CTRL_CLOSE_EVENT:
      /* The system ends the process when this handler returns (or after a
       * few seconds): hold it until the loop has run the exit handler. */
      InterlockedExchange(&stop_requested, 1);
      if (loop_ended != NULL) {
        WaitForSingleObject(loop_ended, 4000);
      }
      return TRUE;
    default:
      return FALSE;
  }
}

void zgl_platform_catch_stop_requests(void) {
  InterlockedExchange(&stop_requested, 0);
  if (loop_ended == NULL) {
    loop_ended = CreateEventA(NULL, TRUE, FALSE, NULL);
  } else {
    ResetEvent(loop_ended);
  }
  SetConsoleCtrlHandler(OnConsoleEvent, TRUE);
}

bool zgl_platform_stop_requested(void) {
  return InterlockedCompareExchange(&stop_requested, 0, 0) != 0;
}

void zgl_platform_release_stop_requests(void) {
  SetConsoleCtrlHandler(OnConsoleEvent, FALSE);
  if (loop_ended != NULL) {
    SetEvent(loop_ended);
  }
}

int zgl_stderr_silence(void) {
  fflush(stderr);
  int saved = _dup(_fileno(stderr));
  int null_fd = _open("NUL", _O_WRONLY);
  if (saved >= 0 && null_fd >= 0) {
    _dup2(null_fd, _fileno(stderr));
  }
  if (null_fd >= 0) {
    _close(null_fd);
  }
  return saved;
}

void zgl_stderr_restore(int saved) {
  if (saved >= 0) {
    fflush(stderr);
    _dup2(saved, _fileno(stderr));
    _close(saved);
  }
}

/* The programs declare themselves aware of each monitor's DPI (their
 * manifest), so SDL's sizes are the display's own pixels and SDL reads the
 * monitor's effective DPI, 96 at 100 %. A program that Windows scales
 * itself reads 96 whatever the setting. */
double zgl_platform_display_scale(SDL_Window *window, int display) {
  (void)window;
  float dpi = 0;
  if (SDL_GetDisplayDPI(display, NULL, &dpi, NULL) != 0 || !(dpi > 0)) {
    return 0;
  }
  return dpi / 96.0;
}

/* The window class SDL registers takes the program's first icon resource,
 * which every program carries at all its sizes. */
void zgl_platform_set_window_icon(SDL_Window *window) { (void)window; }
