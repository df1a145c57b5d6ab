// Ropes: how a rope is cut into segments, proto_a's heated segments that
// break and cut their rope, and proto_c's segments that the beam destroys.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "tests/support/uProgramFixture.h"
#include "tests/support/uWorldViewCalls.h"

namespace {

using ::testing::Contains;

TEST(MakeRope, CutsTheRopeIntoSegmentsOfAtMostTheMaximumLength) {
  struct Case {
    b2Vec2 from, to;
    size_t segments;
    double segmentLength;
  };
  const Case cases[] = {
      {{200, 100}, {500, 100}, 16, 18.75},
      {{650, 450}, {850, 450}, 11, 200.0 / 11},
      {{0, 0}, {20, 0}, 1, 20},
      {{0, 0}, {40, 0}, 3, 40.0 / 3},
      {{0, 0}, {30, 40}, 3, 50.0 / 3},
  };
  for (const Case &c : cases) {
    b2World world(b2Vec2(0, 10));
    b2BodyDef pinDef;
    b2Body *start = world.CreateBody(&pinDef);
    b2Body *end = world.CreateBody(&pinDef);
    std::vector<b2Body *> segments;
    MakeRope(c.from, c.to, world, 20, 1, 0, start, end, segments);
    ASSERT_EQ(segments.size(), c.segments);
    EXPECT_EQ(world.GetJointCount(), static_cast<int32>(c.segments + 1));
    const b2Body *first = segments.front();
    EXPECT_NEAR(first->GetMass(), c.segmentLength, 1e-3);
    EXPECT_NEAR(first->GetInertia(), c.segmentLength * c.segmentLength * c.segmentLength / 12,
                1e-2);
    EXPECT_NEAR(first->GetFixtureList()->GetFriction(), 0, 0);
    const b2Vec2 mid = 0.5f * (c.from + c.to);
    const b2Vec2 middle = segments[segments.size() / 2]->GetPosition();
    if (segments.size() % 2 == 1) {
      EXPECT_NEAR(middle.x, mid.x, 1e-3);
      EXPECT_NEAR(middle.y, mid.y, 1e-3);
    }
  }
}

TEST(MakeRope, SegmentOfEighteenAndThreeQuarterPixelsIsAThinRod) {
  b2World world(b2Vec2(0, 10));
  std::vector<b2Body *> segments;
  MakeRope({200, 100}, {500, 100}, world, 20, 1, 0, nullptr, nullptr, segments);
  EXPECT_FLOAT_EQ(segments[0]->GetMass(), 18.75f);
  EXPECT_FLOAT_EQ(segments[0]->GetInertia(), 549.31640625f);
  EXPECT_EQ(world.GetJointCount(), 15) << "no end bodies: only the joints between segments";
}

// TRope::Cut on its own, on a rope of ten segments: a break at k takes the
// part from k to the dynamic end (both included) out of the simulation and
// forgets that end; a part that ends on a static body stays. Cut does not
// disable the broken segment itself where no part goes: its caller does.
TEST(CutRope, DisablesFromTheBreakToEachDynamicEndAndLetsThatEndGo) {
  struct Case {
    const char *name;
    bool startDynamic, endDynamic;
    int32_t k;
    const char *enabled;  // after the cut, segment 0 first: '+' enabled, '-' not
  };
  const Case cases[] = {
      {"towards the dynamic end", false, true, 4, "++++------"},
      {"towards the dynamic start", true, false, 4, "-----+++++"},
      {"from the first segment to the dynamic end", false, true, 0, "----------"},
      {"the last segment, at the dynamic end", false, true, 9, "+++++++++-"},
      {"the first segment, at the dynamic start", true, false, 0, "-+++++++++"},
      {"from the last segment to the dynamic start", true, false, 9, "----------"},
      {"both ends dynamic", true, true, 4, "----------"},
      {"between two static ends", false, false, 4, "++++++++++"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    b2World world(b2Vec2(0, 10));
    TRope rope;
    MakeRope({0, 0}, {190, 0}, world, 20, 1, 0, nullptr, nullptr, rope.FSegments);
    ASSERT_EQ(rope.FSegments.size(), 10u);
    rope.Attach();
    rope.FStartDynamic = c.startDynamic;
    rope.FEndDynamic = c.endDynamic;
    rope.Cut(c.k);
    std::string enabled;
    for (const b2Body *segment : rope.FSegments) enabled += segment->IsEnabled() ? '+' : '-';
    EXPECT_EQ(enabled, c.enabled);
    EXPECT_FALSE(rope.FStartDynamic);
    EXPECT_FALSE(rope.FEndDynamic);
  }
}

// Each end is let go once: a second break on the same rope, its ends
// forgotten, takes nothing more along.
TEST(CutRope, SecondCutTakesNothingMoreAlong) {
  b2World world(b2Vec2(0, 10));
  TRope rope;
  MakeRope({0, 0}, {190, 0}, world, 20, 1, 0, nullptr, nullptr, rope.FSegments);
  rope.Attach();
  rope.FStartDynamic = true;
  rope.FEndDynamic = false;
  rope.Cut(2);
  rope.Cut(6);
  std::string enabled;
  for (const b2Body *segment : rope.FSegments) enabled += segment->IsEnabled() ? '+' : '-';
  EXPECT_EQ(enabled, "---+++++++");
}

// The joint between two bodies, or null.
b2Joint *JointBetween(const b2Body *a, const b2Body *b) {
  for (const b2JointEdge *edge = a->GetJointList(); edge != nullptr; edge = edge->next) {
    if (edge->other == b) return edge->joint;
  }
  return nullptr;
}

// The level's ropes, in the order they are made: between which of the
// level's bodies (by their place in FBodies), from where to where, in how
// many segments, and which of their ends hold a dynamic body.
struct TLevelRope {
  const char *Name;
  size_t Start, End;
  b2Vec2 From, To;
  size_t Segments;
  bool StartDynamic, EndDynamic;
};

const TLevelRope kLevelRopes[] = {
    {"left", 3, 4, {200, 100}, {500, 100}, 16, false, true},
    {"right", 4, 5, {500, 100}, {800, 100}, 16, true, false},
    {"diamonds", 6, 7, {650, 450}, {850, 450}, 11, false, false},
};

using LevelRopes = TEachProgram;

TEST_P(LevelRopes, HangBetweenTheirBodiesJoinedAtEachEnd) {
  ASSERT_TRUE(Start());
  const bool heated = GetParam() == &ProtoA;
  const size_t ropes = heated ? 3 : 2;
  ASSERT_EQ(heated ? World().FRopes.size() : ropes, ropes);
  size_t listed = 0;  // proto_c: where the rope starts in the one list of segments
  for (size_t r = 0; r < ropes; ++r) {
    const TLevelRope &expected = kLevelRopes[r];
    SCOPED_TRACE(expected.Name);
    std::vector<b2Body *> segments;
    if (heated) {
      const TRope &rope = *World().FRopes[r];
      segments = rope.FSegments;
      EXPECT_EQ(rope.FStartDynamic, expected.StartDynamic);
      EXPECT_EQ(rope.FEndDynamic, expected.EndDynamic);
    } else {
      ASSERT_LE(listed + expected.Segments, World().FRopeSegments.size());
      segments.assign(
          World().FRopeSegments.begin() + static_cast<std::ptrdiff_t>(listed),
          World().FRopeSegments.begin() + static_cast<std::ptrdiff_t>(listed + expected.Segments));
      listed += expected.Segments;
    }
    ASSERT_EQ(segments.size(), expected.Segments);
    const b2Body *start = World().FBodies[expected.Start];
    const b2Body *end = World().FBodies[expected.End];
    b2Joint *first = JointBetween(start, segments.front());
    b2Joint *last = JointBetween(segments.back(), end);
    ASSERT_NE(first, nullptr) << "the first segment hangs from the start body";
    ASSERT_NE(last, nullptr) << "the end body hangs from the last segment";
    EXPECT_EQ(first->GetBodyA(), start);
    EXPECT_EQ(last->GetBodyB(), end);
    EXPECT_NEAR(first->GetAnchorA().x, expected.From.x, 1e-3);
    EXPECT_NEAR(first->GetAnchorA().y, expected.From.y, 1e-3);
    EXPECT_NEAR(last->GetAnchorB().x, expected.To.x, 1e-3);
    EXPECT_NEAR(last->GetAnchorB().y, expected.To.y, 1e-3);
  }
  EXPECT_EQ(listed, heated ? 0 : World().FRopeSegments.size());
}

INSTANTIATE_FOR_PROGRAMS(LevelRopes, &ProtoA, &ProtoC);

class Ropes : public TProgramTest {
 protected:
  // Aims the beam steeply up at the left rope's 14th segment, so that the
  // beam stays on it while the rope sags.
  void AimAtTheLeftRope() { engine.MoveMouse(444, 70); }

  // The rope's one heated segment, or -1.
  static int HotSegment(const TRope &rope) {
    int hot = -1;
    for (size_t i = 0; i < rope.FHeat.size(); ++i) {
      if (rope.FHeat[i] > 0) {
        if (hot >= 0) return -2;
        hot = static_cast<int>(i);
      }
    }
    return hot;
  }

  // Holds the beam towards (x, y) until a segment of `rope` breaks: the
  // index of the segment that broke, or -1 when none did within 120 ticks.
  int BreakWithTheBeam(const TRope &rope, int32_t x, int32_t y) {
    engine.MoveMouse(x, y);
    const std::vector<bool> before = Enabled(rope);
    for (int tick = 0; tick < 120; ++tick) {
      engine.Tick();
      for (size_t i = 0; i < before.size(); ++i) {
        // A cut takes cool segments along; the one that broke is the hot one.
        if (before[i] && !rope.FSegments[i]->IsEnabled() && rope.FHeat[i] > 200) {
          return static_cast<int>(i);
        }
      }
    }
    return -1;
  }

  static std::vector<bool> Enabled(const TRope &rope) {
    std::vector<bool> enabled;
    for (const b2Body *segment : rope.FSegments) enabled.push_back(segment->IsEnabled());
    return enabled;
  }
};

TEST_F(Ropes, ProtoAHeatsTheSegmentInTheBeamAndStopsTheBeamThere) {
  ASSERT_TRUE(Start(ProtoA));
  AimAtTheLeftRope();
  engine.Tick();
  const TRope &left = *World().FRopes[0];
  const int hot = HotSegment(left);
  ASSERT_GE(hot, 0);
  EXPECT_EQ(left.FHeat[hot], 9) << "plus 10 in the beam, minus 1 cooling";
  ASSERT_EQ(World().FLaserPath.size(), 1u) << "the beam ends on the rope";
  EXPECT_NEAR(World().FLaserPath[0].y, 100, 1);
}

// A segment breaks once the beam takes its heat past 240; at 240 it holds.
TEST_F(Ropes, ProtoASegmentHoldsAtAHeatOf240AndBreaksPastIt) {
  ASSERT_TRUE(Start(ProtoA));
  AimAtTheLeftRope();
  engine.Tick();
  TRope &left = *World().FRopes[0];
  const int hot = HotSegment(left);
  ASSERT_GE(hot, 0);
  left.FHeat[hot] = 230;
  engine.Tick();  // 240 in the beam, then it cools to 239
  EXPECT_EQ(left.FHeat[hot], 239);
  EXPECT_TRUE(left.FSegments[hot]->IsEnabled());
  EXPECT_EQ(HotSegment(left), hot) << "the beam is still on it";
  engine.Tick();  // 249
  EXPECT_FALSE(left.FSegments[hot]->IsEnabled());
}

TEST_F(Ropes, ProtoASegmentBreaksOnThe27thTickAndFreesTheBall) {
  ASSERT_TRUE(Start(ProtoA));
  AimAtTheLeftRope();
  engine.Tick(26);
  TRope &left = *World().FRopes[0];
  const int hot = HotSegment(left);
  ASSERT_GE(hot, 0) << "one segment took the whole beam";
  EXPECT_EQ(left.FHeat[hot], 26 * 9);
  EXPECT_TRUE(left.FSegments[hot]->IsEnabled());
  engine.ClearCalls();
  engine.Draw();
  const b2Vec2 p = left.FSegments[hot]->GetPosition();
  const b2Vec2 q = left.FSegments[hot + 1]->GetPosition();
  EXPECT_THAT(engine.Draws(), Contains(Line(p.x, p.y, q.x, q.y, 0xFF1515)));

  engine.Tick();  // the 27th
  for (int i = 0; i < static_cast<int>(left.FSegments.size()); ++i) {
    EXPECT_EQ(left.FSegments[i]->IsEnabled(), i < hot) << "segment " << i;
  }
  EXPECT_FALSE(left.FEndDynamic);
  const b2Body *ball = World().FBodies[4];
  const b2Vec2 before = ball->GetPosition();
  engine.Tick(60);
  const b2Vec2 after = ball->GetPosition();
  EXPECT_GT(after.y, before.y + 20) << "the ball swings down on the right rope";
  EXPECT_LT(b2Distance(after, b2Vec2(800, 100)), 310) << "still held by the right rope";
  const TRope &right = *World().FRopes[1];
  for (const b2Body *segment : right.FSegments) EXPECT_TRUE(segment->IsEnabled());
}

TEST_F(Ropes, ProtoABreakNextToTheBallOnTheRopeStartingThereFreesTheBall) {
  ASSERT_TRUE(Start(ProtoA));
  const TRope &right = *World().FRopes[1];  // from the ball to the right pin
  ASSERT_TRUE(right.FStartDynamic);
  ASSERT_FALSE(right.FEndDynamic);
  const int broken = BreakWithTheBeam(right, 556, 70);
  ASSERT_GE(broken, 0);
  ASSERT_LE(broken, 3) << "a segment next to the ball";
  std::vector<bool> expected(16, true);
  for (int i = 0; i <= broken; ++i) expected[i] = false;
  EXPECT_EQ(Enabled(right), expected) << "the part from the ball to the break goes";
  EXPECT_FALSE(right.FStartDynamic);
  EXPECT_EQ(Enabled(*World().FRopes[0]), std::vector<bool>(16, true));

  const b2Body *ball = World().FBodies[4];
  const b2Vec2 before = ball->GetPosition();
  engine.MoveMouse(500, 260);  // a short beam, out of everything's way
  engine.Tick(60);
  const b2Vec2 after = ball->GetPosition();
  EXPECT_LT(after.x, before.x - 20) << "the ball swings left and down on the left rope";
  EXPECT_GT(after.y, before.y + 20);
  EXPECT_LT(b2Distance(after, b2Vec2(200, 100)), 310) << "still held by the left rope";
  const b2Vec2 pin(800, 100);
  EXPECT_LT(b2Distance(right.FSegments[15]->GetPosition(), pin), 12)
      << "the rest hangs from the right pin";
  EXPECT_GT(right.FSegments[broken + 1]->GetPosition().y, 150) << "its free end has dropped";
}

TEST_F(Ropes, ProtoAHeatFadesBackToWhiteOneStepPerTick) {
  ASSERT_TRUE(Start(ProtoA));
  AimAtTheLeftRope();
  engine.Tick(10);
  const TRope &left = *World().FRopes[0];
  const int hot = HotSegment(left);
  ASSERT_GE(hot, 0);
  ASSERT_EQ(left.FHeat[hot], 90);
  engine.MoveMouse(900, 250);
  for (int expected = 89; expected >= 0; --expected) {
    engine.Tick();
    ASSERT_EQ(left.FHeat[hot], expected);
  }
  engine.Tick();
  EXPECT_EQ(left.FHeat[hot], 0);
  engine.ClearCalls();
  engine.Draw();
  for (const std::string &line : engine.CallsTo("pr2d_Line")) {
    EXPECT_THAT(line, ::testing::HasSubstr("0xFFFFFF")) << "every rope is white again";
  }
}

TEST_F(Ropes, ProtoABreakOnARopeBetweenStaticEndsRemovesOnlyThatSegment) {
  ASSERT_TRUE(Start(ProtoA));
  const TRope &diamonds = *World().FRopes[2];
  const int broken = BreakWithTheBeam(diamonds, 830, 470);
  ASSERT_GE(broken, 1);
  ASSERT_LE(broken, 9) << "a segment with neighbours on both sides";
  std::vector<bool> expected(11, true);
  expected[broken] = false;
  EXPECT_EQ(Enabled(diamonds), expected) << "broken: " << broken;
  engine.Tick(30);
  EXPECT_EQ(Enabled(diamonds), expected) << "each half hangs from its diamond";
  for (const TRope *rope : {World().FRopes[0], World().FRopes[1]}) {
    EXPECT_EQ(Enabled(*rope), std::vector<bool>(16, true)) << "the ball's ropes are untouched";
  }
}

TEST_F(Ropes, ProtoASecondBreakRemovesOnlyThatSegment) {
  ASSERT_TRUE(Start(ProtoA));
  const TRope &left = *World().FRopes[0];
  const int first = BreakWithTheBeam(left, 444, 70);
  ASSERT_GE(first, 8);
  ASSERT_FALSE(left.FEndDynamic) << "the first break let the ball go";
  // Then low at the pin, where the piece left hanging there moves least.
  const int second = BreakWithTheBeam(left, 185, 101);
  ASSERT_GE(second, 0);
  ASSERT_LE(second, first - 2) << "a piece lies between the two breaks";
  std::vector<bool> expected(16, false);
  for (int i = 0; i < first; ++i) expected[i] = i != second;
  EXPECT_EQ(Enabled(left), expected) << "breaks at " << first << " and " << second;

  engine.MoveMouse(900, 250);
  engine.Tick(60);
  const b2Vec2 pin(200, 100);
  EXPECT_GT(b2Distance(left.FSegments[second + 1]->GetPosition(), pin), 60)
      << "the piece between the breaks fell away from the pin";
}

// proto_c's rope list against the world and the drawing: each entry left
// is a body of the world (the level's bodies and the listed segments are
// all there is), and the polyline joins neighbouring entries only, with a
// gap wherever the beam took a segment.
::testing::AssertionResult SegmentListMatchesWorldAndDrawing(TWorld &world, TTestEngine &engine) {
  const std::vector<b2Body *> &segments = world.FRopeSegments;
  std::set<const b2Body *> bodies;
  for (const b2Body *body = world.FPhysics->GetBodyList(); body; body = body->GetNext()) {
    bodies.insert(body);
  }
  const size_t level = Expected("proto_c").LevelBodies;
  const auto listed = std::count_if(segments.begin(), segments.end(), [](b2Body *s) { return s; });
  if (level + listed != bodies.size()) {
    return ::testing::AssertionFailure()
           << listed << " segments listed, " << bodies.size() - level << " in the world";
  }
  TCalls expected;
  const b2Body *previous = nullptr;
  for (const b2Body *segment : segments) {
    if (segment != nullptr) {
      if (bodies.count(segment) == 0) {
        return ::testing::AssertionFailure() << "a listed segment is no body of the world";
      }
      const b2Vec2 q = segment->GetPosition();
      expected.push_back(Marker(q.x, q.y));
      if (previous != nullptr) {
        const b2Vec2 p = previous->GetPosition();
        expected.push_back(Line(p.x, p.y, q.x, q.y));
      }
    }
    previous = segment;
  }
  engine.ClearCalls();
  engine.Draw();
  const TCalls draws = engine.Draws();
  if (draws.size() < 1 + expected.size()) return ::testing::AssertionFailure() << "too few draws";
  return SameCalls(expected, TCalls(draws.begin() + 1, draws.begin() + 1 + expected.size()));
}

TEST_F(Ropes, ProtoCDestroysTheSegmentTheBeamReachesAndBreaksTheRopeThere) {
  ASSERT_TRUE(Start(ProtoC));
  AimAtTheLeftRope();
  engine.Tick();
  const std::vector<b2Body *> &segments = World().FRopeSegments;
  ASSERT_EQ(segments.size(), Expected("proto_c").RopeSegments);
  EXPECT_EQ(segments[13], nullptr) << "the segment in the beam's way";
  // The beam bounces on and may reach more of the ropes in the same tick.
  ASSERT_GE(World().FLaserPath.size(), 2u) << "the beam bounced off the spot";
  EXPECT_NEAR(World().FLaserPath[0].y, 100, 1);
  EXPECT_TRUE(SegmentListMatchesWorldAndDrawing(World(), engine));

  // A sweep along both ropes takes more, while the pieces fall.
  const auto gone = std::count(segments.begin(), segments.end(), nullptr);
  for (int32_t x = 150; x <= 850; x += 10) {
    engine.MoveMouse(x, 60);
    engine.Tick();
  }
  engine.Tick(100);
  EXPECT_GT(std::count(segments.begin(), segments.end(), nullptr), gone + 4);
  EXPECT_TRUE(SegmentListMatchesWorldAndDrawing(World(), engine));
}

TEST_F(Ropes, ProtoCBeamSparesSegmentsBehindWhatItHits) {
  ASSERT_TRUE(Start(ProtoC));
  World().AddBox(false, 330, 150, 200, 20, 0);  // a shield between the laser and the left rope
  for (int x = 100; x <= 350; x += 5) {
    engine.MoveMouse(x, 70);
    engine.Tick();
  }
  EXPECT_EQ(std::count(World().FRopeSegments.begin(), World().FRopeSegments.end(), nullptr), 0);
}

// The end-to-end test of the reset lines counts on this: with the pointer
// there the beam bounces off the floor out to the right, so a fresh level
// keeps all its bodies. (Straight down it would bounce between the pivot
// and the hanging ball, and a hair's sway sends it into the ropes.)
TEST_F(Ropes, ProtoCBeamTowardsTheLowerRightStaysOffTheRopes) {
  ASSERT_TRUE(Start(ProtoC));
  engine.MoveMouse(900, 700);
  for (int tick = 1; tick <= 2000; ++tick) {
    engine.Tick();
    ASSERT_EQ(std::count(World().FRopeSegments.begin(), World().FRopeSegments.end(), nullptr), 0)
        << "tick " << tick;
  }
  EXPECT_EQ(static_cast<size_t>(World().FPhysics->GetBodyCount()),
            Expected("proto_c").LevelBodies + Expected("proto_c").RopeSegments);
}

}  // namespace
