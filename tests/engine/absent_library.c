/* A library that an engine library needs and that is never where the
 * system looks for it (see needy_engine.c). */
#ifdef _WIN32
#define ABSENT_EXPORT __declspec(dllexport)
#else
#define ABSENT_EXPORT __attribute__((visibility("default")))
#endif

ABSENT_EXPORT int tarvo_absent_answer(void) { return 42; }
