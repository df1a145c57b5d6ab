// The cost of one game tick of proto_b's world (two simulation steps and a
// laser of 50 casts) against plain Box2D doing the same work on the same
// bodies, and the cost of drawing the world through an engine that records
// nothing.
//
// Scene: proto_b's level (floor, seesaw), a static ceiling over the pivot
// at (500, 150), 100 x 10, that traps the beam aimed straight down, so
// that every tick casts all 50 rays, and N boxes of 20 x 20 on a grid:
// columns every 30 pixels at x 120..420 and 580..880 (clear of the beam),
// rows every 30 pixels from y 470 upwards. The boxes fall and pile up on
// the floor and the plank; both sides run the same number of ticks from
// the same start, so they simulate the same states.
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>
#include <malloc.h>

#include <cmath>
#include <memory>
#include <vector>

#include "game/uWorldView.h"
#include "physics/uWorld.h"
#include "programs/uPrograms.h"
#include "tests/support/uTestEngine.h"

namespace {

constexpr int kTicks = 300;
// Straight down at the pivot, under the ceiling: the beam bounces all its casts.
constexpr TPoint kLaserTarget{500, 600};

std::vector<b2Vec2> BoxPositions(int count) {
  std::vector<b2Vec2> positions;
  for (int row = 0; static_cast<int>(positions.size()) < count; ++row) {
    for (int column = 0; column < 22 && static_cast<int>(positions.size()) < count; ++column) {
      const float x = column < 11 ? 120.0f + 30.0f * column : 580.0f + 30.0f * (column - 11);
      positions.emplace_back(x, 470.0f - 30.0f * row);
    }
  }
  return positions;
}

std::unique_ptr<TWorld> GameWorld(int boxes) {
  auto world = std::make_unique<TWorld>(ProtoB.Game.World);
  world->BuildLevel();
  world->AddBox(false, 500, 150, 100, 10, 0);
  for (const b2Vec2 &p : BoxPositions(boxes)) world->AddBox(true, p.x, p.y, 20, 20, 0);
  return world;
}

void GameTick(benchmark::State &state) {
  std::unique_ptr<TWorld> world = GameWorld(static_cast<int>(state.range(0)));
  for (auto _ : state) world->Process(kLaserTarget);
  state.counters["casts"] = static_cast<double>(world->FLaserPath.size());
}

// Plain Box2D: the same bodies, the same two steps, and the same 50 casts
// bouncing between the pivot and the ceiling, with the least callback.
class TNearest : public b2RayCastCallback {
 public:
  float ReportFixture(b2Fixture *, const b2Vec2 &p, const b2Vec2 &n, float fraction) override {
    hit = true;
    point = p;
    normal = n;
    return fraction;
  }
  bool hit = false;
  b2Vec2 point{};
  b2Vec2 normal{};
};

void PlainTick(benchmark::State &state) {
  b2World world(b2Vec2(0, 10));
  const auto box = [&world](b2BodyType type, float x, float y, float w, float h, float degrees) {
    b2BodyDef def;
    def.type = type;
    def.position.Set(x, y);
    def.angle = static_cast<float>(degrees * 0.017453292);
    b2Body *body = world.CreateBody(&def);
    b2PolygonShape shape;
    shape.SetAsBox(w / 2, h / 2);
    body->CreateFixture(&shape, 1);
    return body;
  };
  box(b2_staticBody, 500, 500, 800, 16, 0);
  b2BodyDef pivotDef;
  pivotDef.position.Set(500, 400);
  pivotDef.angle = static_cast<float>(25 * 0.017453292);
  b2Body *pivot = world.CreateBody(&pivotDef);
  b2CircleShape circle;
  circle.m_radius = 10;
  pivot->CreateFixture(&circle, 1);
  b2Body *plank = box(b2_dynamicBody, 500, 400, 400, 2, 0);
  b2RevoluteJointDef seesaw;
  seesaw.Initialize(plank, pivot, plank->GetPosition());
  world.CreateJoint(&seesaw);
  box(b2_staticBody, 500, 150, 100, 10, 0);
  for (const b2Vec2 &p : BoxPositions(static_cast<int>(state.range(0)))) {
    box(b2_dynamicBody, p.x, p.y, 20, 20, 0);
  }
  int casts = 0;
  for (auto _ : state) {
    world.Step(1.0f / 30.0f, 7, 7);
    world.Step(1.0f / 30.0f, 7, 7);
    world.ClearForces();
    b2Vec2 from(500, 250);
    b2Vec2 to(500, 600);
    casts = 0;
    for (int budget = 50; budget > 0; --budget) {
      TNearest nearest;
      world.RayCast(&nearest, from, to);
      ++casts;
      if (!nearest.hit) break;
      b2Vec2 d = nearest.point - from;
      d.Normalize();
      const b2Vec2 r = d - 2 * b2Dot(d, nearest.normal) * nearest.normal;
      from = nearest.point;
      to = from + 1000 * r;
    }
    benchmark::DoNotOptimize(casts);
  }
  state.counters["casts"] = casts;
}

void DrawWorld(benchmark::State &state) {
  TTestEngine::Install().SetRecording(false);
  std::unique_ptr<TWorld> world = GameWorld(static_cast<int>(state.range(0)));
  world->Process(kLaserTarget);
  const TWorldView view(*world, ProtoB.Game.View);
  for (auto _ : state) view.Draw();
}

void Sizes(benchmark::internal::Benchmark *b) {
  for (int n : {0, 100, 500, 1000, 2000}) b->Arg(n);
}

}  // namespace

BENCHMARK(GameTick)->Apply(Sizes)->Iterations(kTicks)->Unit(benchmark::kMicrosecond);
BENCHMARK(PlainTick)->Apply(Sizes)->Iterations(kTicks)->Unit(benchmark::kMicrosecond);
BENCHMARK(DrawWorld)->Apply(Sizes)->Unit(benchmark::kMicrosecond);

// The first world to grow its contacts pays the page faults of a growing
// heap, which would bias whichever side runs first: the heap is kept once
// grown, and one throwaway run grows it before anything is measured.
int main(int argc, char **argv) {
  mallopt(M_TRIM_THRESHOLD, 1 << 30);
  mallopt(M_MMAP_THRESHOLD, 1 << 30);
  {
    std::unique_ptr<TWorld> warmup = GameWorld(2000);
    for (int tick = 0; tick < kTicks; ++tick) warmup->Process(kLaserTarget);
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
