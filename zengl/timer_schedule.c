/* Periodic timer reckoning over an injected time (see timer_schedule.h).
 * No SDL and no clock of its own. */
#include "timer_schedule.h"

void zgl_schedule_start(ZglTimerSchedule *schedule, uint32_t interval_ms, uint64_t now_us) {
  schedule->period_us = (uint64_t)(interval_ms == 0 ? 1 : interval_ms) * 1000u;
  schedule->next_due_us = now_us + schedule->period_us;
}

unsigned zgl_schedule_due(ZglTimerSchedule *schedule, uint64_t now_us) {
  if (now_us < schedule->next_due_us) {
    return 0;
  }
  uint64_t ended = (now_us - schedule->next_due_us) / schedule->period_us + 1;
  schedule->next_due_us += ended * schedule->period_us;
  return ended > ZGL_TIMER_MAX_CATCHUP ? ZGL_TIMER_MAX_CATCHUP : (unsigned)ended;
}
