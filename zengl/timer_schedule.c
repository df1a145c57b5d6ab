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

bool zgl_schedule_run(ZglTimerSchedule *schedule, ZglTimerPass *pass, uint64_t now_us,
                      const ZglTimerCalls *calls) {
  unsigned owed = zgl_schedule_due(schedule, now_us);
  for (unsigned made = 0; made < owed; made++) {
    if (made > 0 && pass->spent_us >= ZGL_TIMER_PASS_BUDGET_US) {
      break;
    }
    uint64_t before = calls->now_us(calls->ctx);
    bool goes_on = calls->call(calls->ctx);
    uint64_t after = calls->now_us(calls->ctx);
    pass->spent_us += after - before;
    if (!goes_on) {
      return false;
    }
  }
  return true;
}
