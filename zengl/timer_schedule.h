/* When a periodic timer is owed calls: a pure function of the schedule and
 * the current time, so that the cadence can be checked on a simulated
 * clock. The loop in loop.c drives one schedule per timer_Add. */
#ifndef TARVO_ZGL_TIMER_SCHEDULE_H
#define TARVO_ZGL_TIMER_SCHEDULE_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* A late timer makes up at most this many missed periods in a row. */
enum { ZGL_TIMER_MAX_CATCHUP = 10 };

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

#ifdef __cplusplus
}
#endif

#endif
