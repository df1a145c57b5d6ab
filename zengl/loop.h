/* The loop of zgl_Init (loop.c): its clock, and the reading of the
 * system's events, which tests and the benchmark also drive by hand. */
#ifndef TARVO_ZGL_LOOP_H
#define TARVO_ZGL_LOOP_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* The loop's notion of time. The system clock by default; tests install a
 * simulated one whose sleep advances it, so the loop's cadence can be
 * checked without waiting. */
typedef struct ZglClock {
  uint64_t (*now_us)(void *ctx);
  void (*sleep_us)(void *ctx, uint64_t us);
  void *ctx;
} ZglClock;

/* NULL restores the system clock. */
void zgl_set_clock(const ZglClock *clock);

/* Reads every pending SDL event and hands it to the input state and the
 * loop (quit, window close). */
void zgl_poll_events(void);

#ifdef __cplusplus
}
#endif

#endif
