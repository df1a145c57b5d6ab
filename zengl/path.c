/* File names as the programs give them: relative to the working directory,
 * with `\` read as `/` (which Windows reads as a separator too), or, when
 * the working directory has no such file, to the executable's folder, so a
 * program started from anywhere finds the Data folder beside it. Paths are
 * the system's own bytes on Linux and UTF-8 on Windows (platform.h opens
 * them by their UTF-16 names there). Also reads whole files for the font
 * decoder and words the one stderr line of a failed load. */
#include "path.h"

#include <SDL.h>
#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>

#include "platform.h"

/* Larger than any valid font (16 + 224 * 12 + 4096 * 4096 bytes); a bigger
 * file is refused before it is read. */
enum { kMaxFileBytes = 32 * 1024 * 1024 };

char *zgl_path_normalize(const char *path) {
  if (path == NULL) {
    return NULL;
  }
  char *copy = strdup(path);
  if (copy == NULL) {
    return NULL;
  }
  for (char *p = copy; *p != 0; p++) {
    if (*p == '\\') {
      *p = '/';
    }
  }
  return copy;
}

static bool IsAbsolute(const char *path) {
  bool drive =
      ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z')) && path[1] == ':';
  return path[0] == '/' || drive;
}

char *zgl_path_locate(const char *normalized, const char *base_dir,
                      bool (*is_file)(const char *path)) {
  if (normalized == NULL) {
    return NULL;
  }
  if (IsAbsolute(normalized) || is_file(normalized) || base_dir == NULL || base_dir[0] == 0) {
    return strdup(normalized);
  }
  size_t base = strlen(base_dir), rest = strlen(normalized);
  char *beside = malloc(base + rest + 1);
  if (beside == NULL) {
    return NULL;
  }
  memcpy(beside, base_dir, base);
  memcpy(beside + base, normalized, rest + 1);
  if (is_file(beside)) {
    return beside;
  }
  free(beside);
  return strdup(normalized);
}

/* The executable's folder, asked once: it does not change while the
 * program runs. Empty when the system cannot tell. */
static const char *ExecutableDir(void) {
  static char *dir;
  if (dir == NULL) {
    dir = SDL_GetBasePath();
    if (dir == NULL) {
      dir = SDL_strdup("");
    }
  }
  return dir != NULL ? dir : "";
}

char *zgl_data_path(const char *path) {
  char *normalized = zgl_path_normalize(path);
  if (normalized == NULL) {
    return NULL;
  }
  char *located = zgl_path_locate(normalized, ExecutableDir(), zgl_platform_is_file);
  free(normalized);
  return located;
}

uint8_t *zgl_read_file(const char *normalized_path, size_t *size, char *err, size_t errlen) {
  FILE *file = zgl_platform_fopen(normalized_path, "rb");
  if (file == NULL) {
    snprintf(err, errlen, "%s", strerror(errno));
    return NULL;
  }
  struct stat st;
  if (fstat(fileno(file), &st) != 0 || !S_ISREG(st.st_mode)) {
    snprintf(err, errlen, "not a regular file");
    fclose(file);
    return NULL;
  }
  if (st.st_size > kMaxFileBytes) {
    snprintf(err, errlen, "file too large (%lld bytes)", (long long)st.st_size);
    fclose(file);
    return NULL;
  }
  /* One spare byte so that an empty file still gets a buffer. */
  uint8_t *data = malloc((size_t)st.st_size + 1);
  if (data == NULL) {
    snprintf(err, errlen, "out of memory");
    fclose(file);
    return NULL;
  }
  size_t got = fread(data, 1, (size_t)st.st_size, file);
  bool failed = ferror(file) != 0;
  fclose(file);
  if (failed || got != (size_t)st.st_size) {
    snprintf(err, errlen, "read error");
    free(data);
    return NULL;
  }
  *size = got;
  return data;
}

void zgl_report_load_failure(const char *what, const char *path, const char *reason) {
  /* Reasons come from decoders and SDL; keep the report on one line. */
  char line[512];
  snprintf(line, sizeof line, "ZenGL: cannot load %s \"%s\": %s", what,
           path == NULL ? "(null)" : path,
           reason == NULL || *reason == 0 ? "unknown error" : reason);
  for (char *p = line; *p != 0; p++) {
    if (*p == '\n' || *p == '\r') {
      *p = ' ';
    }
  }
  fprintf(stderr, "%s\n", line);
  fflush(stderr);
}
