/* Linux: SIGINT and SIGTERM caught with sigaction (SDL's own handlers are
 * switched off in video.c), and stderr quieted by pointing descriptor 2 at
 * /dev/null. */
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

#include "platform.h"

static volatile sig_atomic_t signalled;
static struct sigaction old_int, old_term;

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
  sigaction(SIGINT, &action, &old_int);
  sigaction(SIGTERM, &action, &old_term);
}

bool zgl_platform_stop_requested(void) { return signalled != 0; }

void zgl_platform_release_stop_requests(void) {
  sigaction(SIGINT, &old_int, NULL);
  sigaction(SIGTERM, &old_term, NULL);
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
