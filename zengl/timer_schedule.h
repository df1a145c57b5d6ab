/* When a periodic timer is owed calls, and how many of them one pass of the
 * loop makes: pure functions of the schedule, the current time and an
 * injected clock, so that the cadence can be checked on a simulated clock.
 * The loop in loop.c drives one schedule per timer_Add. */
#ifndef TARVO_ZGL_TIMER_SCHEDULE_H
#define TARVO_ZGL_TIMER_SCHEDULE_H

#include <stdbool.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

enum {
  /* A late timer makes up at most this many missed periods in a row. */
  ZGL_TIMER_MAX_CATCHUP = 10,
  /* ... and none once the timer calls of one pass of the loop have taken
   * this long together, so that a slow handler slows the game down rather
   * than starving the frames. */
  ZGL_TIMER_PASS_BUDGET_US = 50000,
};

typedef struct ZglTimerSchedule {
  uint64_t period_us;
  uint64_t next_due_us; /* the end of the period not yet paid for */
} ZglTimerSchedule;

/* Starts the first period at now_us. An interval of 0 is taken as 1 ms. */
void zgl_schedule_start(ZglTimerSchedule *schedule, uint32_t interval_ms, uint64_t now_us);

/* The number of calls owed at now_us: one for each whole period that has
 * ended since the last reckoning, at most ZGL_TIMER_MAX_CATCHUP. The
 * schedule moves past now_us either way, so periods beyond the cap are
 * dropped rather than carried into the next reckoning. Due times stay on
 * the grid start + k * period, so late reckonings cause no drift. */
unsigned zgl_schedule_due(ZglTimerSchedule *schedule, uint64_t now_us);

/* One pass of the loop over its timers: the time their calls have taken
 * together so far. Zeroed at the start of every pass. */
typedef struct ZglTimerPass {
  uint64_t spent_us;
} ZglTimerPass;

/* What makes a timer's call and reads the time around it. `call` returns
 * false when the loop is to end (zgl_Exit or a stop request inside the
 * handler). */
typedef struct ZglTimerCalls {
  bool (*call)(void *ctx);
  uint64_t (*now_us)(void *ctx);
  void *ctx;
} ZglTimerCalls;

/* Makes the calls the timer is owed at now_us (zgl_schedule_due), one after
 * another, adding the time each takes to the pass. The first is always
 * made, so a timer is never starved by another's slow handler; each further
 * one, the catch-up, only while the pass's calls have taken less than
 * ZGL_TIMER_PASS_BUDGET_US together. Calls not made are dropped, as those
 * beyond the cap are. Returns false, with no further call, once a call
 * returned false. */
bool zgl_schedule_run(ZglTimerSchedule *schedule, ZglTimerPass *pass, uint64_t now_us,
                      const ZglTimerCalls *calls);

#ifdef __cplusplus
}
#endif

#endif
