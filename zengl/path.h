/* The programs' file names, where a data file is read from, and reading
 * whole files (path.c). */
#ifndef TARVO_ZGL_PATH_H
#define TARVO_ZGL_PATH_H

#include <stdbool.h>
#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* A malloc'd copy of a program's path with `\` turned into `/`; NULL when
 * out of memory or path is NULL. */
char *zgl_path_normalize(const char *path);

/* Where a file the program names (normalized) is read from, as a malloc'd
 * path (NULL only when out of memory): the path itself when it is absolute
 * (a leading `/` or a drive letter) or names a file from the working
 * directory, which keeps precedence; else the same relative path inside
 * `base_dir` (the executable's folder, ending in a separator) when it
 * names a file there; else the path itself, so that the failure is the
 * one the program's own name gives. `is_file` tells whether a path names
 * a file; an empty or NULL base_dir is never looked in. */
char *zgl_path_locate(const char *normalized, const char *base_dir,
                      bool (*is_file)(const char *path));

/* The file a load reads for the path a program gave: normalized, then
 * located with the executable's folder as base_dir. NULL when path is
 * NULL or out of memory. */
char *zgl_data_path(const char *path);

/* Reads a whole regular file. On failure returns NULL and writes a short
 * reason into err. The caller frees the bytes. */
uint8_t *zgl_read_file(const char *normalized_path, size_t *size, char *err, size_t errlen);

/* The one line a failed load writes on stderr: what, which file, why. */
void zgl_report_load_failure(const char *what, const char *path, const char *reason);

#ifdef __cplusplus
}
#endif

#endif
