/* Preloaded into the programs of the sanitized end-to-end runs: dlclose
 * does nothing. SDL unloads the display libraries it loaded (Mesa's OpenGL
 * and EGL) when the program ends, before LeakSanitizer looks; what they
 * kept until then is then reported with no library left to name it by.
 * Kept loaded, their allocations are named by tests/lsan.supp, and leak
 * checking stays on for the engine library and the game. Built without the
 * sanitizers, so that it loads into any program the tests start. */
#include <dlfcn.h>

int dlclose(void *handle) {
  (void)handle;
  return 0;
}
