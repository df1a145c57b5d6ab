/* Linux: SIGINT, SIGTERM and SIGHUP caught with sigaction (SDL's own
 * handlers are switched off in video.c), SIGPIPE ignored while the loop
 * runs, stderr quieted by pointing descriptor 2 at /dev/null, the
 * desktop's scale read from X11's Xft.dpi resource, and the game's icon,
 * baked into the library, set on the window. */
#include <SDL_image.h>
#include <SDL_syswm.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include "platform.h"

/* The game's icon as a PNG file, made at build time (window_icon.c). */
extern const unsigned char zgl_window_icon_png[];
extern const size_t zgl_window_icon_png_size;

static volatile sig_atomic_t signalled;

/* The requests that end the loop as a closed window does: an interrupt, a
 * termination, and the terminal going away (a console program's window
 * closed). Then SIGPIPE, ignored: output whose reader has gone (the
 * program piped into `head`, a closed terminal) fails with EPIPE and loses
 * those lines instead of ending the program, as a full disk does. */
static const int kStopSignals[] = {SIGINT, SIGTERM, SIGHUP};
enum { kStopCount = sizeof kStopSignals / sizeof kStopSignals[0] };
static struct sigaction old_stop[kStopCount], old_pipe;

static void OnSignal(int sig) {
  (void)sig;
  signalled = 1;
}

void zgl_platform_catch_stop_requests(void) {
  struct sigaction action;
  memset(&action, 0, sizeof action);
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  signalled = 0;
  for (int i = 0; i < kStopCount; i++) {
    sigaction(kStopSignals[i], &action, &old_stop[i]);
  }
  action.sa_handler = SIG_IGN;
  sigaction(SIGPIPE, &action, &old_pipe);
}

bool zgl_platform_stop_requested(void) { return signalled != 0; }

void zgl_platform_release_stop_requests(void) {
  for (int i = 0; i < kStopCount; i++) {
    sigaction(kStopSignals[i], &old_stop[i], NULL);
  }
  sigaction(SIGPIPE, &old_pipe, NULL);
}

int zgl_stderr_silence(void) {
  fflush(stderr);
  int saved = dup(STDERR_FILENO);
  int null_fd = open("/dev/null", O_WRONLY);
  if (saved >= 0 && null_fd >= 0) {
    dup2(null_fd, STDERR_FILENO);
  }
  if (null_fd >= 0) {
    close(null_fd);
  }
  return saved;
}

void zgl_stderr_restore(int saved) {
  if (saved >= 0) {
    fflush(stderr);
    dup2(saved, STDERR_FILENO);
    close(saved);
  }
}

/* The value of Xft.dpi in an X resource database's text ("Xft.dpi:\t192"
 * on a line of its own), or 0 when it has none. */
static double XftDpi(const char *resources) {
  static const char kName[] = "Xft.dpi:";
  for (const char *line = resources; line != NULL && *line != 0;) {
    if (strncmp(line, kName, sizeof kName - 1) == 0) {
      return strtod(line + sizeof kName - 1, NULL); /* strtod skips the blanks */
    }
    line = strchr(line, '\n');
    line = line != NULL ? line + 1 : NULL;
  }
  return 0;
}

/* Desktops on X11 (GNOME, KDE, Xfce) publish their scale as the Xft.dpi
 * resource, which toolkits follow; SDL's own DPI there is the monitor's
 * physical one, from the millimetres it reports, which is no setting of
 * the user's. Xlib is SDL's, already loaded: its one function is looked
 * up there rather than linked. */
double zgl_platform_display_scale(SDL_Window *window, int display) {
  (void)display;
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) {
    return 0;
  }
  void *xlib = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
  if (xlib == NULL) {
    return 0;
  }
  char *(*resources)(Display *) = (char *(*)(Display *))dlsym(xlib, "XResourceManagerString");
  double dpi = resources != NULL ? XftDpi(resources(info.info.x11.display)) : 0;
  dlclose(xlib);
  return dpi > 0 ? dpi / 96.0 : 0;
}

void zgl_platform_set_window_icon(SDL_Window *window) {
  SDL_RWops *file = SDL_RWFromConstMem(zgl_window_icon_png, (int)zgl_window_icon_png_size);
  SDL_Surface *icon = file != NULL ? IMG_Load_RW(file, 1) : NULL;
  if (icon != NULL) {
    SDL_SetWindowIcon(window, icon);
    SDL_FreeSurface(icon);
  }
}
