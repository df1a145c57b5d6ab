/* Files on Linux and in the browser: names are bytes, passed on as they
 * are, whatever the locale. */
#include <sys/stat.h>

#include "platform.h"

FILE *zgl_platform_fopen(const char *path, const char *mode) { return fopen(path, mode); }

bool zgl_platform_is_file(const char *path) {
  struct stat st;
  return stat(path, &st) == 0 && S_ISREG(st.st_mode);
}
