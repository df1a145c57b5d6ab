// The loop of zgl_Init, each case in a child process with a deadline (the
// loop ends the process on failure, and a loop that never ends must fail
// the test rather than hang it). Children report what their handlers saw
// on stdout, one line per event.
#include "zengl/loop.h"

#include <errno.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "support.h"
#include "zengl/exports.h"
#include "zengl/video.h"

namespace {

using namespace zengl_test;

std::vector<std::string> Lines(const std::string &text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    lines.push_back(line);
  }
  return lines;
}

std::string Describe(const ChildResult &r) {
  std::ostringstream os;
  os << (r.timed_out ? "timed out"
         : r.exited  ? "exited " + std::to_string(r.exit_code)
                     : "killed by signal " + std::to_string(r.signal))
     << "\n--- stdout ---\n"
     << r.out << "--- stderr ---\n"
     << r.err;
  return os.str();
}

// A simulated clock: time moves only when the loop sleeps or a handler
// says it took long. A loop that spun instead of sleeping would never
// reach its end and the child would run into its deadline.
struct FakeClock {
  uint64_t now = 0;
  uint64_t sleeps = 0;
};
FakeClock fake;

void UseFakeClock() {
  static const ZglClock clock = {[](void *) { return fake.now; },
                                 [](void *, uint64_t us) {
                                   fake.now += us;
                                   fake.sleeps++;
                                 },
                                 nullptr};
  zgl_set_clock(&clock);
}

// Headless window of 64 x 48 with vsync asked for, as the programs do.
void HeadlessProgram() {
  UseHeadlessVideo();
  scr_SetOptions(64, 48, 0, false, true);
}

// ---- cadence ----

// What one child run of three simulated seconds saw.
struct Cadence {
  std::vector<uint64_t> timer_calls;  // simulated time of each call, us
  std::vector<uint64_t> frames;
  std::vector<double> update_ms;
  uint32_t fps_at_2500ms = 0;
  uint64_t sleeps = 0;
};

Cadence ParseCadence(const std::string &out) {
  Cadence c;
  for (const std::string &line : Lines(out)) {
    std::istringstream in(line);
    std::string kind;
    in >> kind;
    if (kind == "timer") {
      c.timer_calls.emplace_back();
      in >> c.timer_calls.back();
    } else if (kind == "frame") {
      c.frames.emplace_back();
      in >> c.frames.back();
    } else if (kind == "update") {
      c.update_ms.emplace_back();
      in >> c.update_ms.back();
    } else if (kind == "fps") {
      in >> c.fps_at_2500ms;
    } else if (kind == "sleeps") {
      in >> c.sleeps;
    }
  }
  return c;
}

// Runs the loop for 3 simulated seconds with a 15 ms timer. stall_frame:
// the frame whose draw handler takes 700 ms (0: none); timer_cost_us: what
// every call of the timer takes.
ChildResult RunCadence(unsigned stall_frame, uint64_t timer_cost_us = 0) {
  static unsigned stall;
  static uint64_t timer_cost;
  stall = stall_frame;
  timer_cost = timer_cost_us;
  return RunChild([] {
    HeadlessProgram();
    UseFakeClock();
    timer_Add(
        [] {
          Say("timer " + std::to_string(fake.now));
          static bool fps_said;
          if (!fps_said && fake.now >= 2500000) {
            fps_said = true;
            Say("fps " + std::to_string(zgl_Get(ZGL_FPS)));
          }
          fake.now += timer_cost;
          if (fake.now >= 3000000) {
            zgl_Exit();
          }
        },
        15);
    zgl_Reg(ZGL_EVENT_UPDATE,
            reinterpret_cast<void *>(+[](double ms) { Say("update " + std::to_string(ms)); }));
    zgl_Reg(ZGL_EVENT_DRAW, reinterpret_cast<void *>(+[] {
              static unsigned frame;
              Say("frame " + std::to_string(fake.now));
              if (++frame == stall) {
                fake.now += 700000;
              }
            }));
    zgl_Init(0, 0);
    Say("sleeps " + std::to_string(fake.sleeps));
  });
}

TEST(Loop, TimersKeepTheirCadenceAndVsyncFramesArePacedNearSixty) {
  ChildResult r = RunCadence(0);
  ASSERT_TRUE(r.exited && r.exit_code == 0) << Describe(r);
  Cadence c = ParseCadence(r.out);

  std::map<uint64_t, unsigned> timer_per_second, frames_per_second;
  for (uint64_t t : c.timer_calls) {
    timer_per_second[t / 1000000]++;
  }
  for (uint64_t t : c.frames) {
    frames_per_second[t / 1000000]++;
  }
  for (uint64_t s = 0; s < 3; s++) {
    EXPECT_TRUE(timer_per_second[s] == 66 || timer_per_second[s] == 67)
        << "second " << s << ": " << timer_per_second[s] << " timer calls";
    EXPECT_NEAR(frames_per_second[s], 60, 1) << "second " << s;
  }
  // Every timer call lands on the 15 ms grid from the loop's start.
  for (uint64_t t : c.timer_calls) {
    EXPECT_EQ(t % 15000, 0u) << t;
  }
  EXPECT_NEAR(c.fps_at_2500ms, 60, 1);
  // One update per frame, with the time since the previous one.
  ASSERT_EQ(c.update_ms.size(), c.frames.size());
  for (size_t i = 1; i < c.update_ms.size(); i++) {
    EXPECT_NEAR(c.update_ms[i], (c.frames[i] - c.frames[i - 1]) / 1000.0, 0.01) << "frame " << i;
  }
  // The loop slept until each deadline instead of spinning: at most one
  // sleep per timer call or frame.
  EXPECT_LE(c.sleeps, c.timer_calls.size() + c.frames.size());
}

TEST(Loop, ALateTimerMakesUpTenCallsInARowAndDropsTheRest) {
  ChildResult r = RunCadence(30);  // 700 ms stall: 46 periods missed
  ASSERT_TRUE(r.exited && r.exit_code == 0) << Describe(r);
  Cadence c = ParseCadence(r.out);
  std::map<uint64_t, unsigned> calls_at;
  for (uint64_t t : c.timer_calls) {
    calls_at[t]++;
  }
  unsigned bursts = 0;
  for (auto [t, n] : calls_at) {
    if (n > 1) {
      bursts++;
      EXPECT_EQ(n, 10u) << "calls in a row at " << t;
    }
  }
  EXPECT_EQ(bursts, 1u);
  // Apart from the burst the calls stay on the grid and 15 ms apart: the
  // dropped periods are not paid later.
  std::vector<uint64_t> times;
  for (auto [t, n] : calls_at) {
    times.push_back(t);
  }
  for (size_t i = 1; i < times.size(); i++) {
    if (calls_at[times[i - 1]] == 1 && calls_at[times[i]] == 1) {
      EXPECT_EQ(times[i] - times[i - 1], 15000u) << "after " << times[i - 1];
    }
  }
  EXPECT_LT(c.timer_calls.size(), 200u - 30u);
}

// A game whose tick has grown to 50 ms (a world of many thousand bodies)
// still draws: the catch-up stops once a pass's calls have taken 50 ms, so
// a frame follows every call, and the game runs slower instead.
TEST(Loop, ATimerOfFiftyMsACallStillLetsAFrameFollowEveryCall) {
  ChildResult r = RunCadence(0, 50000);
  ASSERT_TRUE(r.exited && r.exit_code == 0) << Describe(r);
  std::vector<std::string> kinds;
  for (const std::string &line : Lines(r.out)) {
    const std::string kind = line.substr(0, line.find(' '));
    if (kind == "timer" || kind == "frame") kinds.push_back(kind);
  }
  ASSERT_GE(kinds.size(), 40u) << Describe(r);
  for (size_t i = 1; i < kinds.size(); i++) {
    EXPECT_FALSE(kinds[i - 1] == "timer" && kinds[i] == "timer")
        << "two calls without a frame between them, at event " << i;
  }
  // 50 ms a call and a frame after each: about 20 calls a second, not 66.
  Cadence c = ParseCadence(r.out);
  EXPECT_LE(c.timer_calls.size(), 61u);
  EXPECT_GE(c.timer_calls.size(), 55u);
}

// ---- the frame count ----

// zgl_Get(700) is the number of frames presented during the last whole
// second of the loop, whenever it is asked. Here each frame's draw handler
// asks, then takes a quarter of a second, so frames are presented exactly
// on the quarters from 0.25 s: one lands on each second's first instant,
// which belongs to that second, not to the one before. One frame takes
// 2.5 s instead, leaving a whole second without any.
TEST(Loop, FrameCountIsTheFramesOfTheLastWholeSecondWhenAsked) {
  ChildResult r = RunChild([] {
    HeadlessProgram();
    UseFakeClock();
    Say("before the loop " + std::to_string(zgl_Get(ZGL_FPS)));
    zgl_Reg(ZGL_EVENT_DRAW, reinterpret_cast<void *>(+[] {
              static int frame;
              Say("frame " + std::to_string(frame) + " at " + std::to_string(fake.now) + ": " +
                  std::to_string(zgl_Get(ZGL_FPS)));
              if (frame == 12) {
                fake.now += 2500000;
                Say("after the long frame: " + std::to_string(zgl_Get(ZGL_FPS)));
              } else {
                fake.now += 250000;
              }
              if (++frame == 20) {
                Say("other queries " + std::to_string(zgl_Get(0)) + " " +
                    std::to_string(zgl_Get(ZGL_FPS - 1)) + " " +
                    std::to_string(zgl_Get(ZGL_FPS + 1)));
                zgl_Exit();
              }
            }));
    zgl_Init(0, 0);
  });
  ASSERT_TRUE(r.exited && r.exit_code == 0) << Describe(r);
  EXPECT_EQ(Lines(r.out), (std::vector<std::string>{
                              "before the loop 0",
                              // Presented at 0.25, 0.5, 0.75: none whole yet.
                              "frame 0 at 0: 0",
                              "frame 1 at 250000: 0",
                              "frame 2 at 500000: 0",
                              "frame 3 at 750000: 0",
                              // Second 0 had 3; the frame presented at 1.0 is second 1's.
                              "frame 4 at 1000000: 3",
                              "frame 5 at 1250000: 3",
                              "frame 6 at 1500000: 3",
                              "frame 7 at 1750000: 3",
                              "frame 8 at 2000000: 4",
                              "frame 9 at 2250000: 4",
                              "frame 10 at 2500000: 4",
                              "frame 11 at 2750000: 4",
                              "frame 12 at 3000000: 4",
                              // At 5.5 s the last whole second, 4 to 5, had none.
                              "after the long frame: 0",
                              "frame 13 at 5500000: 0",
                              "frame 14 at 5750000: 0",
                              // 5 to 6: the frames presented at 5.5 and 5.75.
                              "frame 15 at 6000000: 2",
                              "frame 16 at 6250000: 2",
                              "frame 17 at 6500000: 2",
                              "frame 18 at 6750000: 2",
                              "frame 19 at 7000000: 4",
                              "other queries 0 0 0",
                          }))
      << Describe(r);
}

// A loop started again counts its own frames: until its first whole
// second has passed, none.
TEST(Loop, FrameCountStartsAfreshWithEachLoop) {
  ChildResult r = RunChild([] {
    HeadlessProgram();
    UseFakeClock();
    zgl_Reg(ZGL_EVENT_DRAW, reinterpret_cast<void *>(+[] {
              static int frame;
              Say("frame " + std::to_string(frame) + ": " + std::to_string(zgl_Get(ZGL_FPS)));
              fake.now += 250000;
              if (++frame % 6 == 0) zgl_Exit();
            }));
    zgl_Init(0, 0);
    Say("again");
    zgl_Init(0, 0);
  });
  ASSERT_TRUE(r.exited && r.exit_code == 0) << Describe(r);
  EXPECT_EQ(Lines(r.out), (std::vector<std::string>{
                              "frame 0: 0", "frame 1: 0", "frame 2: 0", "frame 3: 0", "frame 4: 3",
                              "frame 5: 3", "again", "frame 6: 0", "frame 7: 0", "frame 8: 0",
                              "frame 9: 0", "frame 10: 3", "frame 11: 3"}))
      << Describe(r);
}

// ---- how the loop ends ----

struct ExitCase {
  const char *where;  // the handler that calls zgl_Exit, on its third call
};

void PrintTo(const ExitCase &c, std::ostream *os) { *os << "zgl_Exit in " << c.where; }

class ExitInsideAHandler : public ::testing::TestWithParam<ExitCase> {};

TEST_P(ExitInsideAHandler, EndsTheLoopRightAfterThatHandler) {
  static std::string where;
  where = GetParam().where;
  ChildResult r = RunChild([] {
    HeadlessProgram();
    UseFakeClock();
    static auto log = [](const std::string &event) {
      static std::map<std::string, int> calls;
      Say(event);
      if (event == where && (++calls[event] == 3 || event == "load")) {
        Say("zgl_Exit");
        zgl_Exit();
      }
    };
    zgl_Reg(ZGL_EVENT_LOAD, reinterpret_cast<void *>(+[] { log("load"); }));
    zgl_Reg(ZGL_EVENT_DRAW, reinterpret_cast<void *>(+[] { log("draw"); }));
    zgl_Reg(ZGL_EVENT_UPDATE, reinterpret_cast<void *>(+[](double) { log("update"); }));
    zgl_Reg(ZGL_EVENT_EXIT, reinterpret_cast<void *>(+[] { log("exit"); }));
    timer_Add([] { log("timer"); }, 15);
    timer_Add([] { log("other timer"); }, 15);
    zgl_Init(0, 0);
    Say("returned");
  });
  ASSERT_TRUE(r.exited && r.exit_code == 0) << Describe(r);
  std::vector<std::string> lines = Lines(r.out);
  auto at = std::find(lines.begin(), lines.end(), "zgl_Exit");
  ASSERT_NE(at, lines.end()) << Describe(r);
  EXPECT_EQ(std::vector<std::string>(at + 1, lines.end()),
            (std::vector<std::string>{"exit", "returned"}))
      << Describe(r);
}

INSTANTIATE_TEST_SUITE_P(Handlers, ExitInsideAHandler,
                         ::testing::Values(ExitCase{"load"}, ExitCase{"timer"}, ExitCase{"update"},
                                           ExitCase{"draw"}),
                         [](const ::testing::TestParamInfo<ExitCase> &info) {
                           return std::string(info.param.where);
                         });

struct EndCase {
  const char *name;
  int signal;        // sent by the parent once the loop runs, or 0
  Uint32 sdl_event;  // pushed by a timer handler once the loop runs, or 0
};

void PrintTo(const EndCase &c, std::ostream *os) { *os << c.name; }

class LoopEnd : public ::testing::TestWithParam<EndCase> {};

TEST_P(LoopEnd, EndsTheLoopRunsTheExitHandlerOnceAndReturns) {
  static EndCase end;
  end = GetParam();
  ChildResult r = RunChild(
      [] {
        HeadlessProgram();  // on the real clock
        zgl_Reg(ZGL_EVENT_LOAD, reinterpret_cast<void *>(+[] { Say("load"); }));
        zgl_Reg(ZGL_EVENT_EXIT, reinterpret_cast<void *>(+[] { Say("exit"); }));
        timer_Add(
            [] {
              static int ticks;
              if (++ticks == 1) {
                Say("running");
              }
              if (ticks == 5 && end.sdl_event != 0) {
                SDL_Event e{};
                e.type = end.sdl_event;
                if (e.type == SDL_WINDOWEVENT) {
                  e.window.event = SDL_WINDOWEVENT_CLOSE;
                  e.window.windowID = SDL_GetWindowID(zgl_video_window());
                }
                SDL_PushEvent(&e);
              }
            },
            15);
        zgl_Init(0, 0);
        Say("returned");
      },
      20000,
      [](pid_t pid, const std::string &out) {
        if (end.signal == 0 || out.find("running") == std::string::npos) {
          return false;
        }
        kill(pid, end.signal);
        return true;
      });
  ASSERT_TRUE(r.exited) << Describe(r);
  EXPECT_EQ(r.exit_code, 0) << Describe(r);
  std::vector<std::string> lines = Lines(r.out);
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "exit"), 1) << Describe(r);
  ASSERT_GE(lines.size(), 2u) << Describe(r);
  EXPECT_EQ(lines[lines.size() - 2], "exit");
  EXPECT_EQ(lines.back(), "returned");
}

INSTANTIATE_TEST_SUITE_P(
    Ways, LoopEnd,
    ::testing::Values(EndCase{"SIGTERM", SIGTERM, 0}, EndCase{"SIGINT", SIGINT, 0},
                      EndCase{"SIGHUP", SIGHUP, 0}, EndCase{"WindowClosed", 0, SDL_WINDOWEVENT},
                      EndCase{"Quit", 0, SDL_QUIT}),
    [](const ::testing::TestParamInfo<EndCase> &info) { return std::string(info.param.name); });

// Output nobody reads any more (`proto_c | head -c0`, a closed terminal)
// is a failed write inside the loop, not the program's end; after the loop
// SIGPIPE is what it was before.
TEST(Loop, AWriteToAClosedPipeFailsInsteadOfEndingTheProgram) {
  ChildResult r = RunChild([] {
    signal(SIGPIPE, SIG_DFL);  // as a player's shell starts a program
    HeadlessProgram();
    UseFakeClock();
    zgl_Reg(ZGL_EVENT_EXIT, reinterpret_cast<void *>(+[] { Say("exit"); }));
    timer_Add(
        [] {
          int ends[2];
          if (pipe(ends) != 0) return;
          close(ends[0]);
          const ssize_t written = write(ends[1], "line\n", 5);
          Say(written < 0 && errno == EPIPE ? "EPIPE" : "wrote " + std::to_string(written));
          close(ends[1]);
          zgl_Exit();
        },
        15);
    zgl_Init(0, 0);
    struct sigaction now;
    sigaction(SIGPIPE, nullptr, &now);
    Say(now.sa_handler == SIG_DFL ? "SIGPIPE default again" : "SIGPIPE left changed");
  });
  ASSERT_TRUE(r.exited) << Describe(r);
  EXPECT_EQ(r.exit_code, 0) << Describe(r);
  EXPECT_EQ(Lines(r.out), (std::vector<std::string>{"EPIPE", "exit", "SIGPIPE default again"}));
}

// ---- no display ----

struct NoDisplayCase {
  const char *name;
  const char *display;       // DISPLAY, kNoServer, or nullptr to unset it
  const char *video_driver;  // SDL_VIDEODRIVER, or nullptr to unset it
};

const char kNoServer[] = "a display no server answers";

// Other engineers' and tests' X servers come and go on this machine: take
// a display number that has neither a socket nor a lock file.
std::string DisplayWithoutServer() {
  for (int n = 77;; n++) {
    std::string number = std::to_string(n);
    if (access(("/tmp/.X11-unix/X" + number).c_str(), F_OK) != 0 &&
        access(("/tmp/.X" + number + "-lock").c_str(), F_OK) != 0) {
      return ":" + number;
    }
  }
}

void PrintTo(const NoDisplayCase &c, std::ostream *os) { *os << c.name; }

class NoDisplay : public ::testing::TestWithParam<NoDisplayCase> {};

TEST_P(NoDisplay, InitWritesOneLineAndExitsWithStatusOneCallingNoHandler) {
  static NoDisplayCase env;
  static std::string display;
  env = GetParam();
  display = env.display == kNoServer ? DisplayWithoutServer() : env.display ? env.display : "";
  ChildResult r = RunChild(
      [] {
        auto set = [](const char *name, const char *value) {
          value != nullptr ? setenv(name, value, 1) : unsetenv(name);
        };
        set("DISPLAY", env.display != nullptr ? display.c_str() : nullptr);
        set("SDL_VIDEODRIVER", env.video_driver);
        unsetenv("WAYLAND_DISPLAY");
        unsetenv("SDL_RENDER_DRIVER");
        zgl_Reg(ZGL_EVENT_LOAD, reinterpret_cast<void *>(+[] { Say("load"); }));
        zgl_Reg(ZGL_EVENT_DRAW, reinterpret_cast<void *>(+[] { Say("draw"); }));
        zgl_Reg(ZGL_EVENT_UPDATE, reinterpret_cast<void *>(+[](double) { Say("update"); }));
        zgl_Reg(ZGL_EVENT_EXIT, reinterpret_cast<void *>(+[] { Say("exit"); }));
        timer_Add([] { Say("timer"); }, 15);
        zgl_Init(0, 0);
        Say("returned");
      },
      20000);
  ASSERT_TRUE(r.exited) << Describe(r);
  EXPECT_EQ(r.exit_code, 1) << Describe(r);
  EXPECT_EQ(r.out, "") << "no handler may run";
  EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
  EXPECT_EQ(r.err.rfind("ZenGL: ", 0), 0u) << r.err;
  EXPECT_EQ(r.err.back(), '\n') << r.err;
}

INSTANTIATE_TEST_SUITE_P(
    Environments, NoDisplay,
    ::testing::Values(NoDisplayCase{"NoDisplayVariable", nullptr, nullptr},
                      NoDisplayCase{"NoDisplayVariableX11Asked", nullptr, "x11"},
                      NoDisplayCase{"NoServerAtTheDisplay", kNoServer, nullptr},
                      NoDisplayCase{"UnknownVideoDriver", nullptr, "no-such-driver"}),
    [](const ::testing::TestParamInfo<NoDisplayCase> &info) { return info.param.name; });

// ---- what is remembered before the window opens ----

TEST(Loop, OptionsGivenBeforeInitTakeEffectWhenTheWindowOpens) {
  ChildResult r = RunChild([] {
    UseHeadlessVideo();
    scr_SetOptions(200, 100, 0, false, true);
    wnd_SetCaption("\xD2\xE5\xF1\xF2 Tarvo");  // "Test" in Russian, Windows-1251
    wnd_ShowCursor(false);
    zgl_Reg(ZGL_EVENT_LOAD, reinterpret_cast<void *>(+[] {
              int w, h;
              SDL_GetWindowSize(zgl_video_window(), &w, &h);
              Say("size " + std::to_string(w) + "x" + std::to_string(h));
              Say(std::string("caption ") + SDL_GetWindowTitle(zgl_video_window()));
              Say("cursor " + std::to_string(SDL_ShowCursor(SDL_QUERY)));
              Say("mouse " + std::to_string(mouse_X()) + "," + std::to_string(mouse_Y()));
              char *text = key_GetText();
              Say(std::string("text [") + text + "]");
              zgl_FreeMem(text);
              zgl_Exit();
            }));
    zgl_Init(0, 0);
  });
  ASSERT_TRUE(r.exited && r.exit_code == 0) << Describe(r);
  EXPECT_EQ(Lines(r.out), (std::vector<std::string>{
                              "size 200x100",
                              "caption \xD0\xA2\xD0\xB5\xD1\x81\xD1\x82 Tarvo",
                              "cursor 0",
                              "mouse 0,0",
                              "text []",
                          }));
}

}  // namespace
