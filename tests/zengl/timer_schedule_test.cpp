// The timer cadence on a simulated clock: a 15 ms timer owes 66 or 67 calls
// in every second whatever the loop's rhythm, never drifts, and a late one
// makes up at most 10 periods in a row, and none once a pass's calls have
// taken 50 ms together, dropping the rest.
#include "zengl/timer_schedule.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <ostream>
#include <vector>

namespace {

constexpr uint64_t kMs = 1000;
constexpr uint64_t kSecond = 1000 * kMs;

struct Rhythm {
  const char *name;
  std::function<uint64_t(unsigned pass)> gap_us;  // time between two reckonings
};

// A fixed pseudo-random sequence of 1 to 15 ms, so a failure can be replayed.
uint64_t Jitter(unsigned pass) {
  uint32_t v = pass * 2654435761u;
  return 1 * kMs + (v >> 8) % (14 * kMs + 1);
}

// Runs a 15 ms schedule for `seconds` simulated seconds, reckoning after
// each gap; returns the calls credited to each second and the time of the
// last reckoning.
std::vector<unsigned> Simulate(const Rhythm &rhythm, unsigned seconds, uint64_t start,
                               uint64_t *last_reckoning) {
  ZglTimerSchedule schedule;
  zgl_schedule_start(&schedule, 15, start);
  std::vector<unsigned> per_second(seconds, 0);
  uint64_t now = start;
  for (unsigned pass = 0;; pass++) {
    uint64_t next = now + rhythm.gap_us(pass);
    if (next >= start + seconds * kSecond) {
      break;
    }
    now = next;
    unsigned calls = zgl_schedule_due(&schedule, now);
    EXPECT_LE(calls, ZGL_TIMER_MAX_CATCHUP);
    per_second[(now - start) / kSecond] += calls;
  }
  *last_reckoning = now;
  return per_second;
}

const Rhythm kEveryMillisecond{"EveryMillisecond", [](unsigned) { return 1 * kMs; }};
const Rhythm kOnTheGrid{"OnTheTimersOwnGrid", [](unsigned) { return 15 * kMs; }};
const Rhythm kFrames{"SixtyFramesASecond",
                     [](unsigned pass) { return (pass + 1) * kSecond / 60 - pass * kSecond / 60; }};
const Rhythm kJittered{"Jittered1To15Ms", Jitter};

// The loop wakes at each timer's deadline, so it reckons on time.
void PrintTo(const Rhythm &r, std::ostream *os) { *os << r.name; }

class TimerCadenceOnTime : public ::testing::TestWithParam<Rhythm> {};

TEST_P(TimerCadenceOnTime, A15MsTimerFires66Or67TimesInEverySecond) {
  uint64_t last;
  std::vector<unsigned> per_second = Simulate(GetParam(), 10, 123456, &last);
  unsigned total = 0;
  for (unsigned s = 0; s < per_second.size(); s++) {
    EXPECT_TRUE(per_second[s] == 66 || per_second[s] == 67)
        << "second " << s << ": " << per_second[s] << " calls";
    total += per_second[s];
  }
  EXPECT_TRUE(total == 666 || total == 667) << total;
}

INSTANTIATE_TEST_SUITE_P(LoopRhythms, TimerCadenceOnTime,
                         ::testing::Values(kEveryMillisecond, kOnTheGrid),
                         [](const ::testing::TestParamInfo<Rhythm> &info) {
                           return info.param.name;
                         });

// However the reckonings fall, every period that has ended is paid exactly
// once: the total never drifts from the 15 ms grid.
class TimerCadenceAnyRhythm : public ::testing::TestWithParam<Rhythm> {};

TEST_P(TimerCadenceAnyRhythm, PaysEveryEndedPeriodExactlyOnce) {
  const uint64_t start = 777;
  uint64_t last;
  std::vector<unsigned> per_second = Simulate(GetParam(), 30, start, &last);
  uint64_t total = 0;
  for (unsigned calls : per_second) {
    total += calls;
  }
  EXPECT_EQ(total, (last - start) / (15 * kMs));
}

INSTANTIATE_TEST_SUITE_P(LoopRhythms, TimerCadenceAnyRhythm,
                         ::testing::Values(kEveryMillisecond, kOnTheGrid, kFrames, kJittered),
                         [](const ::testing::TestParamInfo<Rhythm> &info) {
                           return info.param.name;
                         });

struct Lateness {
  double periods_late;
  unsigned expected_calls;
};

void PrintTo(const Lateness &l, std::ostream *os) {
  *os << l.periods_late << " periods late, " << l.expected_calls << " calls";
}

class TimerCatchUp : public ::testing::TestWithParam<Lateness> {};

TEST_P(TimerCatchUp, MakesUpMissedPeriodsUpToTenAndDropsTheRest) {
  ZglTimerSchedule schedule;
  zgl_schedule_start(&schedule, 15, 0);
  uint64_t late = uint64_t(GetParam().periods_late * 15 * kMs);
  EXPECT_EQ(zgl_schedule_due(&schedule, late), GetParam().expected_calls);
  // Nothing is carried over, and the cadence goes on from the original
  // grid: the next call falls due at the next multiple of 15 ms.
  EXPECT_EQ(zgl_schedule_due(&schedule, late), 0u);
  uint64_t next_grid = (late / (15 * kMs) + 1) * 15 * kMs;
  EXPECT_EQ(zgl_schedule_due(&schedule, next_grid - 1), 0u);
  EXPECT_EQ(zgl_schedule_due(&schedule, next_grid), 1u);
}

INSTANTIATE_TEST_SUITE_P(Periods, TimerCatchUp,
                         ::testing::Values(Lateness{0.5, 0}, Lateness{1, 1}, Lateness{2.5, 2},
                                           Lateness{10, 10}, Lateness{11, 10}, Lateness{66.7, 10},
                                           Lateness{100000, 10}));

TEST(TimerSchedule, AZeroIntervalIsOneMillisecond) {
  ZglTimerSchedule schedule;
  zgl_schedule_start(&schedule, 0, 0);
  EXPECT_EQ(zgl_schedule_due(&schedule, 999), 0u);
  EXPECT_EQ(zgl_schedule_due(&schedule, 5 * kMs), 5u);
}

// ---- the catch-up of one pass, bounded by the time its calls take ----

// Timer handlers on a simulated clock: each call advances it by the
// handler's cost and is logged by timer.
struct SimulatedHandlers {
  uint64_t now = 0;
  std::vector<uint64_t> cost_us;  // by timer
  std::vector<int> calls;         // by timer: calls made
  int current = 0;
  int end_after = -1;  // the call (counted over all timers) that ends the loop

  ZglTimerCalls For(int timer) {
    current = timer;
    return {[](void *ctx) {
              auto *h = static_cast<SimulatedHandlers *>(ctx);
              h->now += h->cost_us[h->current];
              h->calls[h->current]++;
              int made = 0;
              for (int n : h->calls) made += n;
              return made != h->end_after;
            },
            [](void *ctx) { return static_cast<SimulatedHandlers *>(ctx)->now; }, this};
  }
};

struct PassCase {
  const char *name;
  std::vector<uint64_t> cost_ms;  // of each timer's handler, one call
  double periods_late;            // of every timer, when the pass begins
  std::vector<int> expected_calls;
};

void PrintTo(const PassCase &c, std::ostream *os) { *os << c.name; }

class TimerPass : public ::testing::TestWithParam<PassCase> {};

TEST_P(TimerPass, MakesTheCatchUpOnlyWhileThePassHasTakenLessThan50Ms) {
  const PassCase &c = GetParam();
  SimulatedHandlers handlers;
  std::vector<ZglTimerSchedule> schedules(c.cost_ms.size());
  for (size_t t = 0; t < c.cost_ms.size(); t++) {
    zgl_schedule_start(&schedules[t], 15, 0);
    handlers.cost_us.push_back(c.cost_ms[t] * kMs);
    handlers.calls.push_back(0);
  }
  handlers.now = uint64_t(c.periods_late * 15 * kMs);
  const uint64_t pass_start = handlers.now;
  ZglTimerPass pass = {0};
  for (size_t t = 0; t < schedules.size(); t++) {
    ZglTimerCalls calls = handlers.For(int(t));
    EXPECT_TRUE(zgl_schedule_run(&schedules[t], &pass, pass_start, &calls));
  }
  EXPECT_EQ(handlers.calls, c.expected_calls);
  EXPECT_EQ(pass.spent_us, handlers.now - pass_start);
  // What was not made is dropped: the next pass, one period on, owes one
  // call again, not the rest.
  for (size_t t = 0; t < schedules.size(); t++) {
    const uint64_t next_grid = (pass_start / (15 * kMs) + 1) * 15 * kMs;
    EXPECT_EQ(zgl_schedule_due(&schedules[t], next_grid), 1u) << "timer " << t;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Handlers, TimerPass,
    ::testing::Values(
        // Quick handlers: the cap of ten decides.
        PassCase{"QuickHandlerTwentyLate", {1}, 20, {10}},
        PassCase{"QuickHandlerThreeLate", {1}, 3, {3}},
        // Past 50 ms together no further call: 20 + 20 + 20 is the last.
        PassCase{"TwentyMsHandler", {20}, 20, {3}}, PassCase{"ThirtyMsHandler", {30}, 20, {2}},
        // 49 ms has not taken 50 yet; 50 has.
        PassCase{"FortyNineMsHandler", {49}, 20, {2}},
        // With a handler of 50 ms a frame follows every call.
        PassCase{"FiftyMsHandler", {50}, 20, {1}}, PassCase{"SecondsLongHandler", {3000}, 20, {1}},
        // One pass, one budget: a slow first timer leaves the second its
        // first call and no catch-up; a quick first leaves it the rest.
        PassCase{"SlowTimerThenQuickTimer", {60, 1}, 5, {1, 1}},
        PassCase{"QuickTimerThenSlowTimer", {5, 20}, 5, {5, 2}}),
    [](const ::testing::TestParamInfo<PassCase> &info) { return std::string(info.param.name); });

TEST(TimerPass, ACallThatEndsTheLoopIsTheLastOne) {
  SimulatedHandlers handlers;
  handlers.cost_us = {1 * kMs};
  handlers.calls = {0};
  handlers.end_after = 2;
  ZglTimerSchedule schedule;
  zgl_schedule_start(&schedule, 15, 0);
  handlers.now = 8 * 15 * kMs;
  ZglTimerPass pass = {0};
  ZglTimerCalls calls = handlers.For(0);
  EXPECT_FALSE(zgl_schedule_run(&schedule, &pass, handlers.now, &calls));
  EXPECT_EQ(handlers.calls[0], 2);
}

}  // namespace
