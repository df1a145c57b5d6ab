/* Files on Windows: the library's names are UTF-8 and are opened by their
 * UTF-16 names, so a folder that the system's 8-bit code page cannot spell
 * (C:\Игры on a Windows set to code page 1252) works as any other. */
#include <errno.h>
#include <stdlib.h>
#include <windows.h>

#include "platform.h"

/* A malloc'd UTF-16 copy of a UTF-8 text; NULL when it is not UTF-8 or
 * memory runs out. */
static wchar_t *Wide(const char *utf8) {
  int n = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8, -1, NULL, 0);
  if (n <= 0) {
    errno = EILSEQ;
    return NULL;
  }
  wchar_t *wide = malloc((size_t)n * sizeof *wide);
  if (wide != NULL && MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8, -1, wide, n) != n) {
    free(wide);
    wide = NULL;
  }
  return wide;
}

FILE *zgl_platform_fopen(const char *path, const char *mode) {
  wchar_t *name = Wide(path), *how = Wide(mode);
  FILE *file = name != NULL && how != NULL ? _wfopen(name, how) : NULL;
  free(name);
  free(how);
  return file;
}

bool zgl_platform_is_file(const char *path) {
  wchar_t *name = Wide(path);
  DWORD attributes = name != NULL ? GetFileAttributesW(name) : INVALID_FILE_ATTRIBUTES;
  free(name);
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}
