// A long game on the real engine library: how the frame rate, the game's
// speed and the answer to a click fall as the world fills with bodies that
// have fallen off the floor's ends (they fall for ever and are simulated
// all along), and whether a new level brings back 60 frames a second.
//
//   long_game_bench [program [seconds [N...]]]
//       program  proto_a, proto_b or proto_c (default proto_a)
//       seconds  how long each load is measured (default 4)
//       N        bodies in the world (default 1000 2000 4000 6000 8000 10000)
//
// Run from a folder that holds libZenGL.so and Data/ (build/bin), on a
// display: bench/long_game.sh starts a private Xvfb server and does both.
//
// The program runs as a player runs it (its handlers, its 15 ms timer, the
// library's loop, window and renderer); the benchmark only wraps the draw
// handler and the timer to count and time them, and puts the bodies into
// the world between two ticks. For each N: the level anew, N boxes and
// balls of the size a click makes, nine in ten falling at full speed below
// the floor's ends (spread over the width, 60 pixels apart), the rest
// dropped over the floor; a second to settle; then frames a second, ticks
// a second (the game's speed: 66.7 is real time), and the time a tick and
// a frame take; then three left clicks, each timed from the click to the
// first frame that shows its box; then a middle click (a new level) and
// the frames a second after it.
#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/uZenGL.h"
#include "programs/uPrograms.h"
#include "shell/uMain.h"

namespace {

using TClock = std::chrono::steady_clock;

double SecondsSince(TClock::time_point start) {
  return std::chrono::duration<double>(TClock::now() - start).count();
}

struct TResult {
  int Bodies = 0;
  double Fps = 0;
  double TicksPerSecond = 0;
  double TickMs = 0;
  double FrameMs = 0;
  double WorstClickMs = 0;
  double FpsAfterReset = 0;
};

enum class TPhase { Fill, Settle, Measure, Click, Reset, AfterReset, Done };

struct TBench {
  std::vector<int> Loads;
  double Seconds = 4;
  size_t Load = 0;
  TPhase Phase = TPhase::Fill;
  TClock::time_point PhaseStart;
  int Frames = 0, Ticks = 0;
  double TickSeconds = 0, FrameSeconds = 0;
  int Clicks = 0;
  size_t BodiesBeforeClick = 0;
  size_t LevelBodies = 0;  // what the level itself holds
  TClock::time_point ClickAt;
  std::vector<TResult> Results;
};
TBench Bench;

void (*GameDraw)() = nullptr;
void (*GameTick)() = nullptr;
decltype(TEngineApi::zgl_Reg) EngineReg = nullptr;
decltype(TEngineApi::timer_Add) EngineTimerAdd = nullptr;

TWorld &World() { return *App->FGame->FMap->FWorld; }

void Enter(TPhase phase) {
  Bench.Phase = phase;
  Bench.PhaseStart = TClock::now();
  Bench.Frames = 0;
  Bench.Ticks = 0;
  Bench.TickSeconds = 0;
  Bench.FrameSeconds = 0;
}

// A click as the system reports it, at canvas pixels (the window is
// opened at the canvas size on a screen larger than it).
void Click(Uint8 button, int x, int y) {
  SDL_Window *window = SDL_GetMouseFocus();
  const Uint32 id = window != nullptr ? SDL_GetWindowID(window) : 1;
  SDL_Event event{};
  event.type = SDL_MOUSEMOTION;
  event.motion.windowID = id;
  event.motion.x = x;
  event.motion.y = y;
  SDL_PushEvent(&event);
  event = SDL_Event{};
  event.type = SDL_MOUSEBUTTONDOWN;
  event.button.windowID = id;
  event.button.button = button;
  event.button.state = SDL_PRESSED;
  event.button.clicks = 1;
  event.button.x = x;
  event.button.y = y;
  SDL_PushEvent(&event);
  event.type = SDL_MOUSEBUTTONUP;
  event.button.state = SDL_RELEASED;
  SDL_PushEvent(&event);
}

void Fill(int bodies) {
  App->FGame->FMap->BuildLevel();
  TWorld &world = World();
  Bench.LevelBodies = world.FBodies.size();
  const int fallen = bodies * 9 / 10;
  for (int i = 0; i < fallen; ++i) {
    const float x = 30.0f + 60.0f * static_cast<float>(i % 17);
    const float y = 900.0f + 60.0f * static_cast<float>(i / 17);
    b2Body *body = i % 2 == 0 ? world.AddBox(true, x - 25, y - 25, 50, 50, 0)
                              : world.AddBall(true, x, y, 25, 1);
    body->SetLinearVelocity(b2Vec2(0, 60));  // as fast as Box2D lets it fall here
  }
  for (int i = 0; i < bodies - fallen; ++i) {
    const float x = 130.0f + 60.0f * static_cast<float>(i % 13);
    const float y = 440.0f - 60.0f * static_cast<float>(i / 13);
    if (i % 2 == 0) {
      world.AddBox(true, x - 25, y - 25, 50, 50, 0);
    } else {
      world.AddBall(true, x, y, 25, 1);
    }
  }
}

// The scenario, advanced after each frame.
void Advance() {
  TBench &b = Bench;
  const double in = SecondsSince(b.PhaseStart);
  switch (b.Phase) {
    case TPhase::Fill:
      b.Results.push_back({});
      b.Results.back().Bodies = b.Loads[b.Load];
      Fill(b.Loads[b.Load]);
      Enter(TPhase::Settle);
      break;
    case TPhase::Settle:
      if (in >= 1) Enter(TPhase::Measure);
      break;
    case TPhase::Measure:
      if (in >= b.Seconds) {
        TResult &r = b.Results.back();
        r.Fps = b.Frames / in;
        r.TicksPerSecond = b.Ticks / in;
        r.TickMs = b.Ticks > 0 ? 1000 * b.TickSeconds / b.Ticks : 0;
        r.FrameMs = b.Frames > 0 ? 1000 * b.FrameSeconds / b.Frames : 0;
        b.Clicks = 0;
        Enter(TPhase::Click);
      }
      break;
    case TPhase::Click:
      if (b.Clicks > 0 && World().FBodies.size() > b.BodiesBeforeClick) {
        const double ms = 1000 * SecondsSince(b.ClickAt);
        b.Results.back().WorstClickMs = std::max(b.Results.back().WorstClickMs, ms);
        b.Clicks = -b.Clicks;  // answered; the next one after a pause
        b.PhaseStart = TClock::now();
      } else if (b.Clicks > 0 && SecondsSince(b.ClickAt) > 10) {
        b.Results.back().WorstClickMs = 10000;  // no answer: given up
        b.Clicks = -b.Clicks;
      } else if (b.Clicks <= 0 && in >= 0.3) {
        if (-b.Clicks == 3) {
          Click(SDL_BUTTON_MIDDLE, 500, 300);
          Enter(TPhase::Reset);
          break;
        }
        b.Clicks = 1 - b.Clicks;
        b.BodiesBeforeClick = World().FBodies.size();
        b.ClickAt = TClock::now();
        Click(SDL_BUTTON_LEFT, 300 + 60 * b.Clicks, 200);
      }
      break;
    case TPhase::Reset:
      if (World().FBodies.size() <= b.LevelBodies) Enter(TPhase::AfterReset);
      break;
    case TPhase::AfterReset:
      if (in >= 2) {
        b.Results.back().FpsAfterReset = b.Frames / in;
        if (++b.Load < b.Loads.size()) {
          Enter(TPhase::Fill);
        } else {
          Enter(TPhase::Done);
          zgl_Exit();
        }
      }
      break;
    case TPhase::Done:
      break;
  }
}

void BenchDraw() {
  const TClock::time_point start = TClock::now();
  GameDraw();
  Bench.FrameSeconds += SecondsSince(start);
  Bench.Frames++;
  Advance();
}

void BenchTick() {
  const TClock::time_point start = TClock::now();
  GameTick();
  Bench.TickSeconds += SecondsSince(start);
  Bench.Ticks++;
}

void BenchReg(uint16_t what, void *handler) {
  if (what == ZGL_EVENT_DRAW) {
    GameDraw = reinterpret_cast<void (*)()>(handler);
    handler = reinterpret_cast<void *>(&BenchDraw);
  }
  EngineReg(what, handler);
}

void *BenchTimerAdd(void (*handler)(), uint32_t interval) {
  GameTick = handler;
  return EngineTimerAdd(&BenchTick, interval);
}

// Binds libZenGL.so from the working folder, then wraps the two calls that
// register the draw handler and the timer.
bool BindAndWrap(TBindError *error) {
  if (!BindEngine("./libZenGL.so", error)) return false;
  EngineReg = Engine.zgl_Reg;
  EngineTimerAdd = Engine.timer_Add;
  Engine.zgl_Reg = &BenchReg;
  Engine.timer_Add = &BenchTimerAdd;
  return true;
}

}  // namespace

int main(int argc, char **argv) {
  const std::string program = argc > 1 ? argv[1] : "proto_a";
  const TVariant *variant = program == "proto_a"   ? &ProtoA
                            : program == "proto_b" ? &ProtoB
                            : program == "proto_c" ? &ProtoC
                                                   : nullptr;
  if (argc > 2) Bench.Seconds = std::atof(argv[2]);
  for (int i = 3; i < argc; ++i) Bench.Loads.push_back(std::atoi(argv[i]));
  if (Bench.Loads.empty()) Bench.Loads = {1000, 2000, 4000, 6000, 8000, 10000};
  if (variant == nullptr || Bench.Seconds <= 0 ||
      std::any_of(Bench.Loads.begin(), Bench.Loads.end(), [](int n) { return n < 1; })) {
    std::fprintf(stderr, "usage: long_game_bench [proto_a|proto_b|proto_c [seconds [N...]]]\n");
    return 2;
  }
  Enter(TPhase::Fill);
  const int status = RunProgram(*variant, &BindAndWrap);
  if (status != 0) return status;
  std::printf("%s, %.1f s a load\n", program.c_str(), Bench.Seconds);
  std::printf("%7s %8s %12s %10s %9s %10s %13s %12s\n", "bodies", "frames/s", "ticks/s", "speed",
              "tick ms", "draw ms", "worst click", "after reset");
  for (const TResult &r : Bench.Results) {
    std::printf("%7d %8.1f %12.1f %9.0f%% %9.1f %10.1f %10.0f ms %9.1f f/s\n", r.Bodies, r.Fps,
                r.TicksPerSecond, 100 * r.TicksPerSecond / (1000.0 / 15), r.TickMs, r.FrameMs,
                r.WorstClickMs, r.FpsAfterReset);
  }
  return Bench.Results.size() == Bench.Loads.size() ? 0 : 1;
}
