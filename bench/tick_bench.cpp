// The game's tick on world_bench's GameTick scene, as a plain program that
// builds the same way for this machine and for WebAssembly (run under
// Node.js), so that the two can be compared: proto_b's level, the ceiling
// that keeps the beam bouncing all 50 casts, N boxes of 20 x 20 on the same
// grid, the pointer at (500, 600). Each run builds the world afresh and
// times 300 ticks from the start, as GameTick does; the program prints the
// mean tick of each run and the median of the runs, in microseconds.
//
//   tick_bench [N [RUNS]]        (N = 1000, RUNS = 7 by default)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "physics/uWorld.h"
#include "programs/uPrograms.h"

namespace {

constexpr int kTicks = 300;
// The pointer, which aims the beam.
constexpr TPoint kLaserTarget{500, 600};

std::unique_ptr<TWorld> GameWorld(int boxes) {
  auto world = std::make_unique<TWorld>(ProtoB.Game.World);
  world->BuildLevel();
  world->AddBox(false, 500, 150, 100, 10, 0);
  int placed = 0;
  for (int row = 0; placed < boxes; ++row) {
    for (int column = 0; column < 22 && placed < boxes; ++column, ++placed) {
      const float x = column < 11 ? 120.0f + 30.0f * column : 580.0f + 30.0f * (column - 11);
      world->AddBox(true, x, 470.0f - 30.0f * row, 20, 20, 0);
    }
  }
  return world;
}

// The mean of kTicks ticks from a fresh world, in microseconds.
double MeanTickUs(int boxes) {
  std::unique_ptr<TWorld> world = GameWorld(boxes);
  const auto start = std::chrono::steady_clock::now();
  for (int tick = 0; tick < kTicks; ++tick) world->Process(kLaserTarget);
  const std::chrono::duration<double, std::micro> spent = std::chrono::steady_clock::now() - start;
  if (world->FLaserPath.size() < 50) std::fprintf(stderr, "the beam made fewer than 50 casts\n");
  return spent.count() / kTicks;
}

}  // namespace

int main(int argc, char **argv) {
  const int boxes = argc > 1 ? std::atoi(argv[1]) : 1000;
  const int runs = argc > 2 ? std::atoi(argv[2]) : 7;
  if (boxes < 0 || runs < 1) {
    std::fprintf(stderr, "usage: tick_bench [N [RUNS]]\n");
    return 2;
  }
  // The first world grows the heap; it is not counted.
  MeanTickUs(boxes);
  std::vector<double> means;
  for (int run = 0; run < runs; ++run) {
    means.push_back(MeanTickUs(boxes));
    std::printf("run %d: %.1f us a tick\n", run + 1, means.back());
  }
  std::sort(means.begin(), means.end());
  std::printf("N = %d: median %.1f us a tick over %d runs of %d ticks\n", boxes,
              means[means.size() / 2], runs, kTicks);
  return 0;
}
