/* Linux: SIGINT, SIGTERM and SIGHUP caught with sigaction (SDL's own
 * handlers are switched off in video.c), SIGPIPE ignored while the loop
 * runs, and stderr quieted by pointing descriptor 2 at /dev/null. */
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

#include "platform.h"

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
