// The laser: its beam from the origin towards the target, its bounces as
// in a mirror, the program's budget of casts, and which fixtures a cast
// keeps.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>

#include "tests/support/uProgramFixture.h"
#include "tests/support/uWorldViewCalls.h"

namespace {

using ::testing::Contains;
using ::testing::ElementsAre;

constexpr double kNear = 1e-3;

TEST(Reflect, MirrorsTheDirectionOnTheSurface) {
  struct Case {
    TPoint d, n, expected;
  };
  const double s = std::sqrt(0.5);
  const Case cases[] = {
      {{0, 1}, {0, -1}, {0, -1}},  {{s, s}, {0, -1}, {s, -s}}, {{1, 0}, {-1, 0}, {-1, 0}},
      {{s, -s}, {-s, s}, {-s, s}}, {{1, 0}, {0, 1}, {1, 0}},  // grazing: unchanged
  };
  for (const Case &c : cases) {
    const TPoint r = Reflect(c.d, c.n);
    EXPECT_NEAR(r.x, c.expected.x, 1e-12);
    EXPECT_NEAR(r.y, c.expected.y, 1e-12);
  }
}

TEST(RayCastCallback, KeepsOnlyTheSegmentsNoFartherThanTheNearestHit) {
  b2World world(b2Vec2(0, 0));
  Tb2BodyMe segmentRecord;
  segmentRecord.FKind = Tb2BodyMe::kRopeSegment;
  Tb2BodyMe boxRecord;
  boxRecord.FKind = Tb2BodyMe::kBox;
  const auto make = [&world](Tb2BodyMe &record) {
    b2BodyDef def;
    b2Body *body = world.CreateBody(&def);
    b2PolygonShape shape;
    shape.SetAsBox(1, 1);
    body->CreateFixture(&shape, 1);
    body->GetUserData().pointer = reinterpret_cast<uintptr_t>(static_cast<TUserData *>(&record));
    return body;
  };
  b2Body *far = make(segmentRecord);
  b2Body *near = make(segmentRecord);
  b2Body *box = make(boxRecord);
  // Box2D may report in any order; each report clips the ray to its fraction.
  TRayCastAnyCallback callback(true);
  callback.ReportFixture(far->GetFixtureList(), {0, 0}, {0, -1}, 0.8f);
  callback.ReportFixture(box->GetFixtureList(), {0, 0}, {0, -1}, 0.5f);
  callback.ReportFixture(near->GetFixtureList(), {0, 0}, {0, -1}, 0.3f);
  EXPECT_THAT(callback.ReachedRopeSegments(), ElementsAre(near));
  EXPECT_EQ(callback.FBody, near);

  TRayCastAnyCallback hidden(true);
  hidden.ReportFixture(far->GetFixtureList(), {0, 0}, {0, -1}, 0.8f);
  hidden.ReportFixture(box->GetFixtureList(), {0, 0}, {0, -1}, 0.5f);
  EXPECT_TRUE(hidden.ReachedRopeSegments().empty()) << "the box hides the segment behind it";
}

using LaserOfEachProgram = TEachProgram;

TEST_P(LaserOfEachProgram, ClearLineRunsFromTheOriginToThePointer) {
  ASSERT_TRUE(Start());
  engine.MoveMouse(800, 250);
  engine.Tick();
  ASSERT_EQ(World().FLaserPath.size(), 1u);
  EXPECT_EQ(World().FLaserPath[0].x, 800);
  EXPECT_EQ(World().FLaserPath[0].y, 250);
  engine.ClearCalls();
  engine.Draw();
  EXPECT_THAT(engine.Draws(), Contains("pr2d_Line(500, 250, 800, 250, 0xFFFFFF, 255, 0)"));
}

TEST_P(LaserOfEachProgram, PointerOnTheOriginCastsNothing) {
  ASSERT_TRUE(Start());
  engine.MoveMouse(500, 250);
  engine.Tick();
  ASSERT_EQ(World().FLaserPath.size(), 1u);
  EXPECT_EQ(World().FLaserPath[0].x, 500);
  EXPECT_EQ(World().FLaserPath[0].y, 250);
  engine.ClearCalls();
  engine.Draw();
  EXPECT_THAT(engine.Draws(), Contains("pr2d_Line(500, 250, 500, 250, 0xFFFFFF, 255, 0)"));
}

// The trap is two flat, level mirrors below and above the origin: a beam
// bouncing between them keeps its slant, so a rounding error of the first
// hit only moves it sideways by as much again at each bounce. Between the
// round pivot (radius 10) and a ceiling 235 px above it the same error grew
// some ninetyfold from one hit of the pivot to the next, and the beam left
// the trap within a few bounces wherever Box2D and libm round otherwise
// (as on arm64).
TEST_P(LaserOfEachProgram, TrappedBeamStopsAtTheProgramsBudget) {
  ASSERT_TRUE(Start());
  World().AddBox(false, 500, 150, 100, 10, 0);  // a ceiling, its face at y 155
  World().AddBox(false, 500, 350, 100, 10, 0);  // a floor over the pivot, its face at y 345
  engine.MoveMouse(500, 600);
  engine.Tick();
  const std::vector<TPoint> &path = World().FLaserPath;
  ASSERT_EQ(path.size(), Expect().LaserBudget);
  for (size_t i = 0; i < path.size(); ++i) {
    EXPECT_NEAR(path[i].x, 500, kNear) << "point " << i;
    EXPECT_NEAR(path[i].y, i % 2 == 0 ? 345 : 155, 0.1) << "point " << i;
  }
  // One line per point, and none beyond the last hit.
  TCalls beam = {Line(500, 250, path[0].x, path[0].y)};
  for (size_t i = 1; i < path.size(); ++i) {
    beam.push_back(Line(path[i - 1].x, path[i - 1].y, path[i].x, path[i].y));
  }
  engine.ClearCalls();
  engine.Draw();
  const TCalls lines = engine.CallsTo("pr2d_Line");
  ASSERT_GE(lines.size(), beam.size());
  EXPECT_CALLS(TCalls(lines.end() - beam.size(), lines.end()), beam);
}

// A cast that meets something where it starts gives no direction to
// bounce along: the beam ends there. Here the beam comes straight down onto
// a line (the fraction a quarter, so the hit lands exactly on it) and
// bounces straight up from the line itself, which reports the new cast at
// once.
TEST_P(LaserOfEachProgram, HitWhereABounceStartsEndsTheBeamThere) {
  ASSERT_TRUE(Start());
  b2BodyDef def;
  b2Body *line = World().FPhysics->CreateBody(&def);
  b2EdgeShape edge;
  edge.SetTwoSided(b2Vec2(400, 300), b2Vec2(600, 300));
  line->CreateFixture(&edge, 0);
  engine.MoveMouse(500, 450);
  engine.Tick();
  const std::vector<TPoint> &path = World().FLaserPath;
  ASSERT_EQ(path.size(), 2u);
  for (const TPoint &point : path) {
    EXPECT_EQ(point.x, 500);
    EXPECT_EQ(point.y, 300);
  }
}

INSTANTIATE_FOR_EACH_PROGRAM(LaserOfEachProgram);

class Laser : public TProgramTest {};

// The world reads no input: its beam aims where the tick says, wherever the
// pointer is, and a tick asks the engine nothing.
TEST_F(Laser, WorldTickAimsAtTheTargetItIsGivenAndCallsNoEngine) {
  engine.MoveMouse(100, 600);
  TWorld world(ProtoB.Game.World);
  world.BuildLevel();
  world.Process({800, 250});
  ASSERT_EQ(world.FLaserPath.size(), 1u);
  EXPECT_EQ(world.FLaserPath[0].x, 800);
  EXPECT_EQ(world.FLaserPath[0].y, 250);
  world.Process({500, 600});
  ASSERT_EQ(world.FLaserPath.size(), 2u) << "off the pivot, straight up";
  EXPECT_NEAR(world.FLaserPath[0].y, 390, kNear);
  EXPECT_THAT(engine.Calls(), ::testing::IsEmpty());
}

TEST_F(Laser, ProtoBBouncesOffThePivotStraightUp) {
  ASSERT_TRUE(Start(ProtoB));
  engine.MoveMouse(500, 600);
  engine.Tick();
  const std::vector<TPoint> &path = World().FLaserPath;
  ASSERT_EQ(path.size(), 2u);
  EXPECT_NEAR(path[0].x, 500, kNear);
  EXPECT_NEAR(path[0].y, 390, kNear);
  EXPECT_NEAR(path[1].x, 500, kNear);
  EXPECT_NEAR(path[1].y, -610, kNear);
}

TEST_F(Laser, ProtoBBouncesOffThePlankUpToTheRight) {
  ASSERT_TRUE(Start(ProtoB));
  engine.MoveMouse(600, 450);
  engine.Tick();
  const std::vector<TPoint> &path = World().FLaserPath;
  ASSERT_EQ(path.size(), 2u);
  EXPECT_NEAR(path[0].y, 399, 0.05);
  EXPECT_NEAR(path[0].x, 500 + 149 * 0.5, 0.1);
  // Mirrored on a level surface: the same slope, upwards.
  EXPECT_NEAR((path[1].x - path[0].x) * 2, path[0].y - path[1].y, 1);
  EXPECT_GT(path[1].x, path[0].x);
}

}  // namespace
