/* The programs' file names and reading whole files (path.c). */
#ifndef TARVO_ZGL_PATH_H
#define TARVO_ZGL_PATH_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* A malloc'd copy of a program's path with `\` turned into `/`; NULL when
 * out of memory or path is NULL. */
char *zgl_path_normalize(const char *path);

/* Reads a whole regular file. On failure returns NULL and writes a short
 * reason into err. The caller frees the bytes. */
uint8_t *zgl_read_file(const char *normalized_path, size_t *size, char *err, size_t errlen);

/* The one line a failed load writes on stderr: what, which file, why. */
void zgl_report_load_failure(const char *what, const char *path, const char *reason);

#ifdef __cplusplus
}
#endif

#endif
