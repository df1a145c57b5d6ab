// The physics world: bodies, level, drawing, reset, ropes and the laser.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <iostream>
#include <map>
#include <set>
#include <sstream>

#include "tests/support/uHeap.h"
#include "tests/support/uProgramFixture.h"

namespace {

using ::testing::Contains;
using ::testing::ElementsAre;

// Slack for comparisons with positions that Box2D keeps in single precision, while the tests
// compute theirs in doubles. Near 500 neighbouring singles lie about 0.00003 apart, so a few
// roundings pass and a wrong pixel does not.
constexpr double kNear = 1e-3;

// The call that draws a 4 by 4 white square centred on the point. The rectangle is given by its
// top left corner, hence the shift by 2: a marker on (250, 150) starts at (248, 148).
std::string Marker(double x, double y) {
  return Call("pr2d_Rect", x - 2, y - 2, 4, 4, Hex{0xFFFFFF}, 255, 0);
}

std::string Line(double x1, double y1, double x2, double y2, uint32_t color = 0xFFFFFF) {
  return Call("pr2d_Line", x1, y1, x2, y2, Hex{color}, 255, 0);
}

// ------------------------------------------------------------ bodies

using WorldOfEachProgram = TEachProgram;

TEST_P(WorldOfEachProgram, BuildLevelAddsASecondCopyWithoutRemovingAnything) {
  ASSERT_TRUE(Start());
  const size_t base = BodyCount();
  // Asked of Box2D itself, beside BodyCount(), so that bodies and joints the world's own lists
  // have lost track of still count.
  const int32 physicsBodies = World().FPhysics->GetBodyCount();
  const int32 joints = World().FPhysics->GetJointCount();
  engine.MoveMouse(900, 700);  // a beam that stays off the ropes
  // The middle of the first copy's first rope, in the programs with ropes.
  const b2Body *unlisted = !World().FRopes.empty()          ? World().FRopes[0]->FSegments[8]
                           : !World().FRopeSegments.empty() ? World().FRopeSegments[8]
                                                            : nullptr;
  // Kept by value because GetPosition returns a reference into the body, which would move along
  // with it. The pointer stays usable across BuildLevel, which destroys nothing, but must not be
  // followed after the Reset further down.
  const b2Vec2 before = unlisted != nullptr ? unlisted->GetPosition() : b2Vec2_zero;
  World().BuildLevel();
  EXPECT_EQ(BodyCount(), 2 * base);
  EXPECT_EQ(World().FPhysics->GetBodyCount(), 2 * physicsBodies);
  engine.Tick(5);
  EXPECT_EQ(World().FPhysics->GetBodyCount(), 2 * physicsBodies) << "the first copy stays";
  if (unlisted != nullptr) {
    EXPECT_GT(b2Distance(unlisted->GetPosition(), before), 0.1f)
        << "its ropes, no longer listed, go on moving";
  }
  World().Reset();
  EXPECT_EQ(BodyCount(), base);
  EXPECT_EQ(World().FPhysics->GetBodyCount(), physicsBodies);
  EXPECT_EQ(World().FPhysics->GetJointCount(), joints) << "no joint of the second copy is left";
}

TEST_P(WorldOfEachProgram, MemoryStaysFlatOverTenThousandResets) {
  ASSERT_TRUE(Start());
  engine.SetRecording(false);
  const auto resets = [this](int count) {
    for (int i = 0; i < count; ++i) {
      engine.Click(M_BMIDDLE);
      engine.Tick();
      TakeConsole();
    }
  };
  // A warm-up, so that buffers which grow once and are then reused are already in the baseline.
  resets(100);
  const size_t before = HeapInUse();
  resets(10000);
  // 16384 bytes over 10000 resets is less than 2 bytes per reset, so even one small block leaked
  // each time breaks the limit, while a one-off growth of a buffer fits in it.
  EXPECT_LT(HeapInUse(), before + 16 * 1024);
}

INSTANTIATE_FOR_EACH_PROGRAM(WorldOfEachProgram);

class Bodies : public TProgramTest {};

// Degrees become radians by 0.017453292 and radians degrees by
// 57.29578049. For these angles pi / 180 and 180 / pi land on other
// singles, so the pinned values tell the factors apart.
TEST_F(Bodies, AnglesGoThroughTheWorldsDecimalFactors) {
  ASSERT_TRUE(Start(ProtoB));
  b2Body *box = World().AddBox(false, 300, 200, 50, 50, 25);
  // Compared exactly on purpose: a tolerance would hide the last digit, which is what tells one
  // conversion factor from the other.
  EXPECT_EQ(box->GetAngle(), 0.436332285f);
  struct Case {
    float radians;
    const char *drawn;
  };
  const Case cases[] = {
      {0.16f, "9.16732502"}, {0.44f, "25.210144"}, {-0.02f, "-1.14591563"}, {-1.99f, "-114.0186"}};
  for (const Case &c : cases) {
    // Sets the angle directly and draws without a tick, so that the simulation cannot change the
    // value before it is converted.
    box->SetTransform(box->GetPosition(), c.radians);
    engine.ClearCalls();
    engine.Draw();
    // The newest body is drawn first, so the front call is this box. Its corner is the centre
    // minus half the size: 300 - 25 = 275 and 200 - 25 = 175.
    EXPECT_EQ(engine.CallsTo("ssprite2d_Draw").front(),
              "ssprite2d_Draw(box, 275, 175, 50, 50, " + std::string(c.drawn) + ", 255, 0x100000)");
  }
}

// proto_b's outline of a body at (x, y) turned by theta radians, with
// half extents hw and hh: the centre mark, the corners (-hw, -hh), (hw, -hh),
// (hw, hh), (-hw, hh) turned with the body, then the edges between them.
TCalls Outline(double x, double y, double hw, double hh, double theta) {
  const double c = std::cos(theta);
  const double s = std::sin(theta);
  double cx[4];
  double cy[4];
  const double dx[4] = {-hw, hw, hw, -hw};
  const double dy[4] = {-hh, -hh, hh, hh};
  TCalls calls = {Call("pr2d_Rect", x - 4, y - 4, 8, 8, Hex{0xFFFFFF}, 255, 0)};
  for (int k = 0; k < 4; ++k) {
    // The usual rotation of an offset about the centre. For the pivot at (500, 400) with half
    // extents 10 and 25 degrees, corner 0 is the offset (-10, -10) and lands on x = 500 - 9.063 +
    // 4.226 = 495.163 and y = 400 - 4.226 - 9.063 = 386.711.
    cx[k] = x + dx[k] * c - dy[k] * s;
    cy[k] = y + dx[k] * s + dy[k] * c;
    calls.push_back(Marker(cx[k], cy[k]));
  }
  // The edges come after all four corner marks, in the order of the corners. The modulo closes the
  // outline: for k = 3 the edge runs from corner 3 back to corner 0.
  for (int k = 0; k < 4; ++k) calls.push_back(Line(cx[k], cy[k], cx[(k + 1) % 4], cy[(k + 1) % 4]));
  return calls;
}

TEST_F(Bodies, ProtoBOutlinesEveryBodyBeforeItsSprite) {
  ASSERT_TRUE(Start(ProtoB));
  engine.MoveMouse(300, 200);
  engine.Click(M_BLEFT);
  engine.Click(M_BRIGHT);
  engine.Tick();
  engine.ClearCalls();
  engine.Draw();
  // Newest first. Squares and also the two long bodies, whose outlines a
  // swap of half width and half height would stand on end.
  TCalls expected;
  const auto add = [&expected](const TCalls &calls) {
    expected.insert(expected.end(), calls.begin(), calls.end());
  };
  add(Outline(300, 200, 25, 25, 0.0174532924));  // the ball, turned by 1 degree
  // A ball's sprite is twice as wide as its outline: the half extent 25 gives an outline of 50 and
  // a sprite of 100, whose corner is at 300 - 50 = 250. The pivot below follows the same rule with
  // 10, 20 and 40.
  add({"ssprite2d_Draw(PBT_g, 250, 150, 100, 100, 1, 255, 0x100000)"});
  add({"pr2d_Rect(271, 171, 8, 8, 0xFFFFFF, 255, 0)", Marker(250, 150), Marker(300, 150),
       Marker(300, 200), Marker(250, 200), Line(250, 150, 300, 150), Line(300, 150, 300, 200),
       Line(300, 200, 250, 200), Line(250, 200, 250, 150),
       "ssprite2d_Draw(box, 250, 150, 50, 50, 0, 255, 0x100000)"});
  // The plank has had a tick to settle on its pivot.
  const b2Body *plank = World().FBodies[2];
  const b2Vec2 p = plank->GetPosition();
  // The plank's expected calls are built from the body's own position, so these two checks pin
  // that position independently. Without them a plank in the wrong place would still match itself.
  ASSERT_NEAR(p.x, 500, 0.1);
  ASSERT_NEAR(p.y, 400, 0.1);
  add(Outline(p.x, p.y, 200, 1, plank->GetAngle()));
  add({Call("ssprite2d_Draw", "box", p.x - 200, p.y - 1, 400, 2, plank->GetAngle() * 57.29578049,
            255, Hex{0x100000})});
  add(Outline(500, 400, 10, 10, 0.436332285));  // the pivot, turned by 25 degrees
  add({"ssprite2d_Draw(PBT_g, 480, 380, 40, 40, 24.9999981, 255, 0x100000)"});
  add({"pr2d_Rect(496, 496, 8, 8, 0xFFFFFF, 255, 0)", Marker(100, 492), Marker(900, 492),
       Marker(900, 508), Marker(100, 508), Line(100, 492, 900, 492), Line(900, 492, 900, 508),
       Line(900, 508, 100, 508), Line(100, 508, 100, 492),
       "ssprite2d_Draw(box, 100, 492, 800, 16, 0, 255, 0x100000)"});
  ASSERT_EQ(World().FPhysics->GetBodyCount(), 5) << "every body is in the list above";
  const TCalls draws = engine.Draws();
  // Guards the iterator range below, which skips the first drawing call and then takes as many
  // calls as are expected.
  ASSERT_GT(draws.size(), expected.size());
  EXPECT_CALLS_NEAR(TCalls(draws.begin() + 1, draws.begin() + 1 + expected.size()), kNear,
                    expected);
}

using ProgramWithoutOutlines = TEachProgram;

TEST_P(ProgramWithoutOutlines, DrawsNoOutlines) {
  ASSERT_TRUE(Start());
  engine.Draw();
  // Told apart by size: an outline has an 8 by 8 centre mark, whereas the rope markers these
  // programs may draw are 4 by 4 and must not count.
  EXPECT_THAT(engine.CallsTo("pr2d_Rect"), Not(Contains(::testing::HasSubstr(", 8, 8,"))));
}

INSTANTIATE_FOR_PROGRAMS(ProgramWithoutOutlines, &ProtoA, &ProtoC);

TEST_F(Bodies, RopeSegmentsOfProtoACarryTheirRopeNotABodyRecord) {
  ASSERT_TRUE(Start(ProtoA));
  ASSERT_EQ(World().FRopes.size(), 3u);
  for (TRope *rope : World().FRopes) {
    for (b2Body *segment : rope->FSegments) {
      EXPECT_EQ(RopeOf(segment), rope);
      EXPECT_EQ(RecordOf(segment), nullptr);
    }
  }
  for (b2Body *body : World().FBodies) {
    EXPECT_EQ(RopeOf(body), nullptr);
    ASSERT_NE(RecordOf(body), nullptr);
  }
  engine.Draw();
  // The three ropes have 16 + 16 + 11 = 43 segments, so a sprite for each of them would raise this
  // count from 8 to 51.
  EXPECT_EQ(engine.CallsTo("ssprite2d_Draw").size(), 8u) << "segments are drawn as ropes only";
}

// ------------------------------------------------------------ ropes

TEST(MakeRope, CutsTheRopeIntoSegmentsOfAtMostTheMaximumLength) {
  struct Case {
    b2Vec2 from, to;
    size_t segments;
    double segmentLength;
  };
  // The count is one more than the whole part of length / 20: 300 gives 15 + 1 = 16 pieces of
  // 18.75, 40 gives 2 + 1 = 3, and 50 (a 30-40-50 slope) gives 2 + 1 = 3. The exception is a rope
  // of exactly 20, which stays in one piece.
  const Case cases[] = {
      {{200, 100}, {500, 100}, 16, 18.75},
      {{650, 450}, {850, 450}, 11, 200.0 / 11},
      {{0, 0}, {20, 0}, 1, 20},
      {{0, 0}, {40, 0}, 3, 40.0 / 3},
      {{0, 0}, {30, 40}, 3, 50.0 / 3},
  };
  for (const Case &c : cases) {
    b2World world(b2Vec2(0, 10));
    // A default definition makes a static body at the origin, so neither pin is at an end of the
    // rope. That does no harm here, as the world is never stepped and the joints are merely
    // counted.
    b2BodyDef pinDef;
    b2Body *start = world.CreateBody(&pinDef);
    b2Body *end = world.CreateBody(&pinDef);
    std::vector<b2Body *> segments;
    MakeRope(c.from, c.to, world, 20, 1, 0, start, end, segments);
    ASSERT_EQ(segments.size(), c.segments);
    // One joint between each two neighbours and one at each end body: 16 segments have 15 + 2 =
    // 17.
    EXPECT_EQ(world.GetJointCount(), static_cast<int32>(c.segments + 1));
    const b2Body *first = segments.front();
    EXPECT_NEAR(first->GetMass(), c.segmentLength, 1e-3);
    // The inertia of a thin rod about its centre is m * L * L / 12, and the mass equals the length
    // here, which leaves L cubed / 12.
    EXPECT_NEAR(first->GetInertia(), c.segmentLength * c.segmentLength * c.segmentLength / 12,
                1e-2);
    EXPECT_NEAR(first->GetFixtureList()->GetFriction(), 0, 0);
    const b2Vec2 mid = 0.5f * (c.from + c.to);
    const b2Vec2 middle = segments[segments.size() / 2]->GetPosition();
    // With an odd count the middle segment is centred on the middle of the rope, for instance
    // index 5 of 11. With an even count that point falls on the joint between two segments, so
    // there is no centre to compare.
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
  // 18.75 cubed / 12. A solid box of the same mass and length but one pixel wide would have 18.75
  // * (351.5625 + 1) / 12, about 550.88, so the value shows that the width does not enter.
  EXPECT_FLOAT_EQ(segments[0]->GetInertia(), 549.31640625f);
  EXPECT_EQ(world.GetJointCount(), 15) << "no end bodies: only the joints between segments";
}

TEST(Reflect, MirrorsTheDirectionOnTheSurface) {
  struct Case {
    TPoint d, n, expected;
  };
  const double s = std::sqrt(0.5);
  // The expected values follow r = d - 2 (d . n) n for a normal n of length 1. In the second case
  // d . n = -s, so r = (s, s) + 2s * (0, -1) = (s, -s): a beam going down to the right leaves a
  // floor going up to the right, as y grows downwards. In the grazing case d . n is 0 and nothing
  // is taken off.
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
        // More than one hot segment means the beam wandered, and the heat of either would then not
        // tell the number of ticks. The callers require an index of at least 0, so -1 and -2 both
        // fail there.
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
    // Taken before the first tick, so that segments an earlier break disabled are not reported
    // again. This lets a test break the same rope twice.
    const std::vector<bool> before = Enabled(rope);
    // A segment held in the beam throughout breaks on the 27th tick. The rest of the 120 allows
    // for a sagging rope that carries the beam from one segment to the next and starts the heating
    // anew.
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

  // Reads the state from the bodies: proto_a disables a broken segment and leaves it in the list,
  // so its index and pointer stay valid and two snapshots can be compared entry by entry.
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

TEST_F(Ropes, ProtoASegmentBreaksOnThe27thTickAndFreesTheBall) {
  ASSERT_TRUE(Start(ProtoA));
  AimAtTheLeftRope();
  engine.Tick(26);
  TRope &left = *World().FRopes[0];
  const int hot = HotSegment(left);
  ASSERT_GE(hot, 0) << "one segment took the whole beam";
  // Each tick in the beam nets 10 - 1 = 9, so 26 ticks give 234 and the segment still holds. The
  // next tick breaks it.
  EXPECT_EQ(left.FHeat[hot], 26 * 9);
  EXPECT_TRUE(left.FSegments[hot]->IsEnabled());
  engine.ClearCalls();
  engine.Draw();
  const b2Vec2 p = left.FSegments[hot]->GetPosition();
  const b2Vec2 q = left.FSegments[hot + 1]->GetPosition();
  // The colour follows from the heat: red stays at 255 while green and blue are 255 - 234 = 21,
  // which is 0x15.
  EXPECT_THAT(engine.Draws(), Contains(Line(p.x, p.y, q.x, q.y, 0xFF1515)));

  engine.Tick();  // the 27th
  // A rope with a movable end loses everything from the break to that end, not just the hot
  // segment. If segment 13 breaks, 13 to 15 go and 0 to 12 stay on the pin.
  for (int i = 0; i < static_cast<int>(left.FSegments.size()); ++i) {
    EXPECT_EQ(left.FSegments[i]->IsEnabled(), i < hot) << "segment " << i;
  }
  // The cut rope no longer has a movable end. This matters for a later break, which then takes a
  // single segment, as ProtoASecondBreakRemovesOnlyThatSegment checks.
  EXPECT_FALSE(left.FEndDynamic);
  const b2Body *ball = World().FBodies[4];
  const b2Vec2 before = ball->GetPosition();
  engine.Tick(60);
  const b2Vec2 after = ball->GetPosition();
  EXPECT_GT(after.y, before.y + 20) << "the ball swings down on the right rope";
  // The right rope is 300 long from its pin at (800, 100). The extra 10 leaves room for joints
  // that give a little under the ball's weight.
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
  // The cut runs from the ball, which is at index 0 of this rope, up to and including the break: a
  // break at 2 takes 0, 1 and 2 and leaves 3 to 15.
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
  // The last segment's centre is half of 18.75, about 9.4, from the pin when it is attached, so 12
  // allows for some stretch but not for a loose segment.
  EXPECT_LT(b2Distance(right.FSegments[15]->GetPosition(), pin), 12)
      << "the rest hangs from the right pin";
  // The index is valid because the break is at 3 or lower. At least 12 segments remain, 225 pixels
  // of rope below a pin at y = 100, so the free end has ample length to pass 150.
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
  // Cooling applies from the first tick without the beam, so the values run 89, 88 and so on to 0
  // with no step held or skipped.
  for (int expected = 89; expected >= 0; --expected) {
    engine.Tick();
    ASSERT_EQ(left.FHeat[hot], expected);
  }
  // One tick more than the cooling needs, to show that the heat stops at 0 and does not go
  // negative.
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
  // Segments 0 and 10 are left out because a break there would leave nothing hanging on one side,
  // and the check for two halves would be empty.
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
  // Makes sure that segment second + 1 is still in place and lies before the first break, since
  // its fall is checked at the end.
  ASSERT_LE(second, first - 2) << "a piece lies between the two breaks";
  std::vector<bool> expected(16, false);
  // What remains is the part before the first break without the second one's segment. With breaks
  // at 13 and 0, segments 1 to 12 are enabled.
  for (int i = 0; i < first; ++i) expected[i] = i != second;
  EXPECT_EQ(Enabled(left), expected) << "breaks at " << first << " and " << second;

  engine.MoveMouse(900, 250);
  engine.Tick(60);
  const b2Vec2 pin(200, 100);
  EXPECT_GT(b2Distance(left.FSegments[second + 1]->GetPosition(), pin), 60)
      << "the piece between the breaks fell away from the pin";
}

TEST_F(Ropes, ProtoADrawsTwoMarkersAndALinePerPairOfActiveSegments) {
  ASSERT_TRUE(Start(ProtoA));
  TRope &diamonds = *World().FRopes[2];
  diamonds.FSegments[5]->SetEnabled(false);
  engine.Draw();
  TCalls expected;
  for (size_t i = 0; i + 1 < diamonds.FSegments.size(); ++i) {
    if (i == 4 || i == 5) continue;  // the pairs with the broken segment
    const b2Vec2 p = diamonds.FSegments[i]->GetPosition();
    const b2Vec2 q = diamonds.FSegments[i + 1]->GetPosition();
    // The markers belong to the pair, so a segment inside the rope is marked twice, once with each
    // neighbour. The 10 pairs less the 2 broken ones make 8 * 3 = 24 calls.
    expected.insert(expected.end(), {Marker(p.x, p.y), Marker(q.x, q.y), Line(p.x, p.y, q.x, q.y)});
  }
  const TCalls draws = engine.Draws();
  // The ropes are drawn in list order, so the 15 pairs of each of the first two, at three calls a
  // pair, come before this rope's calls.
  const size_t left = 15 * 3, right = 15 * 3;
  ASSERT_GE(draws.size(), 1 + left + right + expected.size());
  EXPECT_CALLS(
      TCalls(draws.begin() + 1 + left + right, draws.begin() + 1 + left + right + expected.size()),
      expected);
}

// proto_c's rope list against the world and the drawing: each entry left
// is a body of the world (the level's 6 bodies and the listed segments are
// all there is), and the polyline joins neighbouring entries only, with a
// gap wherever the beam took a segment.
::testing::AssertionResult SegmentListMatchesWorldAndDrawing(TWorld &world, TTestEngine &engine) {
  const std::vector<b2Body *> &segments = world.FRopeSegments;
  std::set<const b2Body *> bodies;
  for (const b2Body *body = world.FPhysics->GetBodyList(); body; body = body->GetNext()) {
    bodies.insert(body);
  }
  const auto listed = std::count_if(segments.begin(), segments.end(), [](b2Body *s) { return s; });
  // Holds for an unchanged level: a body added by a test would be neither one of the 6 nor a
  // listed segment, and would make this check fail.
  if (static_cast<size_t>(6 + listed) != bodies.size()) {
    return ::testing::AssertionFailure()
           << listed << " segments listed, " << bodies.size() - 6 << " in the world";
  }
  TCalls expected;
  const b2Body *previous = nullptr;
  for (const b2Body *segment : segments) {
    if (segment != nullptr) {
      // Compares the bare pointer before the segment is used. An entry left behind for a destroyed
      // body would dangle, and asking it for its position would be undefined behaviour.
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
    // Also assigned when the entry is null, which makes the gap: the entries A, B, null, D give
    // marks for A, B and D but a line from A to B only. The list holds both ropes in a row, so the
    // left rope's last segment is joined to the right rope's first.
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
  ASSERT_EQ(segments.size(), 32u);
  // Unlike proto_a, this program destroys the body and nulls its entry. The list keeps its 32
  // places, so an index goes on meaning the same segment.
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
  // All these beams meet the shield, which covers x from 230 to 430 and y from 140 to 160. From
  // the origin (500, 250) the beam towards x = 100 reaches y = 160 at x = 300, and the one towards
  // x = 350 reaches it at x = 425.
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
  EXPECT_EQ(World().FPhysics->GetBodyCount(), 6 + 32);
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
    // Converted to the base class first, because the address is stored as a plain number: whoever
    // turns it back into a TUserData pointer needs the address of that base part, which need not
    // equal the record's own.
    body->GetUserData().pointer = reinterpret_cast<uintptr_t>(static_cast<TUserData *>(&record));
    return body;
  };
  b2Body *far = make(segmentRecord);
  b2Body *near = make(segmentRecord);
  b2Body *box = make(boxRecord);
  // Box2D may report in any order; each report clips the ray to its fraction.
  TRayCastAnyCallback callback(true);
  // Calls the callback directly to fix the order from far to near. Each nearer hit has to drop
  // what was gathered beyond it: the segment at 0.8 goes when the box reports 0.5, and the box
  // gives way to the segment at 0.3.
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

// ------------------------------------------------------------ reset lines

// Writes into the console, as Box2D lets each body's fixture go, the name
// of the body: between a reset's "Me n" and "dbody n" it shows which body
// the n-th lines are about.
class TGoodbyes : public b2DestructionListener {
 public:
  void SayGoodbye(b2Joint *) override {}
  // Box2D calls this from within the destruction of a body, while the fixture still points to it,
  // so the body can be looked up. It is used as a key and not read.
  void SayGoodbye(b2Fixture *fixture) override {
    const auto found = FNames.find(fixture->GetBody());
    std::cout << "(" << (found == FNames.end() ? "?" : found->second) << ")\n";
  }
  std::map<const b2Body *, std::string> FNames;
};

TEST_F(Ropes, ProtoCResetWritesThreeLinesPerBodyMostRecentFirst) {
  ASSERT_TRUE(Start(ProtoC));
  engine.MoveMouse(900, 700);  // a beam that stays off the ropes
  engine.Tick();
  World().AddBox(true, 150, 300, 20, 20, 0);
  World().AddBall(true, 850, 300, 10, 0);
  TGoodbyes goodbyes;
  const char *const level[] = {"floor", "pivot", "plank", "left pin", "ball", "right pin"};
  for (size_t i = 0; i < 6; ++i) goodbyes.FNames[World().FBodies[i]] = level[i];
  goodbyes.FNames[World().FBodies[6]] = "new box";
  goodbyes.FNames[World().FBodies[7]] = "new ball";
  ASSERT_EQ(World().FRopeSegments.size(), 32u);
  for (size_t i = 0; i < 32; ++i) {
    goodbyes.FNames[World().FRopeSegments[i]] =
        (i < 16 ? "left " : "right ") + std::to_string(i % 16);
  }
  ASSERT_EQ(World().FPhysics->GetBodyCount(), 6 + 32 + 2);
  // Set once the names are complete, as a body without a name would be written as a question mark.
  World().FPhysics->SetDestructionListener(&goodbyes);
  engine.Click(M_BMIDDLE);
  engine.Tick();
  // The world holds just a pointer to the listener, which is a local of this test, so it is taken
  // off before it goes out of scope.
  World().FPhysics->SetDestructionListener(nullptr);

  // The reverse of the order of creation: Box2D puts each new body at the head of its list. The
  // level's bodies came first, then the left rope, the right rope, the box and the ball.
  std::vector<std::string> newestFirst = {"new ball", "new box"};
  for (int i = 15; i >= 0; --i) newestFirst.push_back("right " + std::to_string(i));
  for (int i = 15; i >= 0; --i) newestFirst.push_back("left " + std::to_string(i));
  newestFirst.insert(newestFirst.end(), std::rbegin(level), std::rend(level));
  std::string expected;
  for (size_t i = 0; i < newestFirst.size(); ++i) {
    const std::string n = std::to_string(i + 1);
    // The name stands between the lines of its number, which shows that the body is destroyed
    // after "Me FREE" and before "dbody". The first block is "Me 1", "Me FREE", "(new ball)",
    // "dbody 1".
    expected += "Me " + n + "\nMe FREE\n(" + newestFirst[i] + ")\ndbody " + n + "\n";
  }
  EXPECT_EQ(TakeConsole(), expected);
}

using ProgramWithoutConsole = TEachProgram;

TEST_P(ProgramWithoutConsole, WritesNoResetLines) {
  ASSERT_TRUE(Start());
  engine.ClickAt(300, 200, M_BLEFT);
  engine.Tick();
  const size_t withBox = BodyCount();
  engine.Click(M_BMIDDLE);
  engine.Tick();
  ASSERT_EQ(BodyCount(), withBox - 1) << "the reset ran";
  EXPECT_EQ(TakeConsole(), "");
}

INSTANTIATE_FOR_PROGRAMS(ProgramWithoutConsole, &ProtoA, &ProtoB);

// ------------------------------------------------------------ laser

using LaserOfEachProgram = TEachProgram;

// Ray casts per tick at most.
size_t LaserBudget(const TVariant &program) {
  // Programs are told apart by address, so the argument must be one of the named variants
  // themselves. A copy would match neither and get proto_c's 20.
  if (&program == &ProtoA) return 10;
  if (&program == &ProtoB) return 50;
  return 20;
}

TEST_P(LaserOfEachProgram, ClearLineRunsFromTheOriginToThePointer) {
  ASSERT_TRUE(Start());
  engine.MoveMouse(800, 250);
  engine.Tick();
  // The path lists the points the beam reaches and leaves out its start, so an unobstructed beam
  // has one entry.
  ASSERT_EQ(World().FLaserPath.size(), 1u);
  EXPECT_EQ(World().FLaserPath[0].x, 800);
  EXPECT_EQ(World().FLaserPath[0].y, 250);
  engine.ClearCalls();
  engine.Draw();
  EXPECT_THAT(engine.Draws(), Contains("pr2d_Line(500, 250, 800, 250, 0xFFFFFF, 255, 0)"));
}

TEST_P(LaserOfEachProgram, PointerOnTheOriginCastsNothing) {
  ASSERT_TRUE(Start());
  // The pointer gives a beam of length 0, which has no direction to normalise, and Box2D asserts
  // that a ray has some length. The path must still hold one point for drawing.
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
  ASSERT_EQ(path.size(), LaserBudget(*GetParam()));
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
  // The reflected beam meets nothing and ends 1000 pixels from the bounce: 390 - 1000 = -610.
  EXPECT_NEAR(path[1].y, -610, kNear);
}

TEST_F(Laser, ProtoBBouncesOffThePlankUpToTheRight) {
  ASSERT_TRUE(Start(ProtoB));
  engine.MoveMouse(600, 450);
  engine.Tick();
  const std::vector<TPoint> &path = World().FLaserPath;
  ASSERT_EQ(path.size(), 2u);
  EXPECT_NEAR(path[0].y, 399, 0.05);
  // The plank's top is 1 above its centre at 400, so the beam falls 399 - 250 = 149. It goes 100
  // across for 200 down, half a pixel sideways per pixel of fall, which gives x = 574.5.
  EXPECT_NEAR(path[0].x, 500 + 149 * 0.5, 0.1);
  // Mirrored on a level surface: the same slope, upwards.
  EXPECT_NEAR((path[1].x - path[0].x) * 2, path[0].y - path[1].y, 1);
  EXPECT_GT(path[1].x, path[0].x);
}

}  // namespace
