/* What the engine library needs of the operating system beyond SDL: the
 * system's requests to stop a running loop, and quieting stderr around
 * libraries that print on their own. One implementation per system, chosen
 * by the build: platform_posix.c (Linux) and platform_win32.c (Windows). */
#ifndef TARVO_ZGL_PLATFORM_H
#define TARVO_ZGL_PLATFORM_H

#include <stdbool.h>

#ifdef __cplusplus
extern "C" {
#endif

/* From catch to release, the system's requests to stop the program end the
 * loop as a closed window does instead of ending the process: SIGINT and
 * SIGTERM on Linux; Ctrl+C, Ctrl+Break and closing the console on Windows.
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

#ifdef __cplusplus
}
#endif

#endif
