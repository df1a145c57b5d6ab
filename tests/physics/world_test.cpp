// The physics world: its bodies and their angles, the level built into it
// (twice, too), its reset and the lines proto_c writes at a reset.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <iostream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "tests/support/uHeap.h"
#include "tests/support/uProgramFixture.h"

namespace {

using WorldOfEachProgram = TEachProgram;

TEST_P(WorldOfEachProgram, BuildLevelAddsASecondCopyWithoutRemovingAnything) {
  ASSERT_TRUE(Start());
  const size_t base = BodyCount();
  const int32 physicsBodies = World().FPhysics->GetBodyCount();
  const int32 joints = World().FPhysics->GetJointCount();
  engine.MoveMouse(900, 700);  // a beam that stays off the ropes
  // The middle of the first copy's first rope, in the programs with ropes.
  const b2Body *unlisted = !World().FRopes.empty()          ? World().FRopes[0]->FSegments[8]
                           : !World().FRopeSegments.empty() ? World().FRopeSegments[8]
                                                            : nullptr;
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

// The bodies of the fullest level, in the order they are made; each
// program's level is the first of them (proto_b's the seesaw, proto_c's up
// to the right pin, proto_a's all eight).
struct TLevelBody {
  const char *Name;
  uint8_t Kind;
  bool Dynamic;
  float X, Y, Width, Height, Degrees;
};

const TLevelBody kLevel[] = {
    {"floor", Tb2BodyMe::kBox, false, 500, 500, 800, 16, 0},
    {"pivot", Tb2BodyMe::kBall, false, 500, 400, 20, 20, 25},
    {"plank", Tb2BodyMe::kBox, true, 500, 400, 400, 2, 0},
    {"left pin", Tb2BodyMe::kBall, false, 200, 100, 10, 10, 0},
    {"hanging ball", Tb2BodyMe::kBall, true, 500, 100, 30, 30, 0},
    {"right pin", Tb2BodyMe::kBall, false, 800, 100, 10, 10, 0},
    {"left diamond", Tb2BodyMe::kBox, false, 650, 450, 12, 12, 45},
    {"right diamond", Tb2BodyMe::kBox, false, 850, 450, 12, 12, 45},
};

TEST_P(WorldOfEachProgram, LevelHoldsItsBodiesWhereTheyBelong) {
  ASSERT_TRUE(Start());
  ASSERT_EQ(BodyCount(), Expect().LevelBodies);
  for (size_t i = 0; i < BodyCount(); ++i) {
    const TLevelBody &expected = kLevel[i];
    SCOPED_TRACE(expected.Name);
    const b2Body &body = *World().FBodies[i];
    const Tb2BodyMe *record = RecordOf(&body);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->FKind, expected.Kind);
    EXPECT_EQ(record->FDynamic, expected.Dynamic);
    EXPECT_EQ(record->FWidth, expected.Width);
    EXPECT_EQ(record->FHeight, expected.Height);
    EXPECT_EQ(record->FHalfWidth, expected.Width / 2);
    EXPECT_EQ(record->FHalfHeight, expected.Height / 2);
    EXPECT_EQ(body.GetType(), expected.Dynamic ? b2_dynamicBody : b2_staticBody);
    EXPECT_EQ(body.GetPosition(), b2Vec2(expected.X, expected.Y));
    EXPECT_EQ(body.GetAngle(), static_cast<float>(expected.Degrees * 0.017453292));
    const b2Shape &shape = *body.GetFixtureList()->GetShape();
    if (expected.Kind == Tb2BodyMe::kBall) {
      ASSERT_EQ(shape.GetType(), b2Shape::e_circle);
      EXPECT_EQ(shape.m_radius, expected.Width / 2);
      EXPECT_EQ(static_cast<const b2CircleShape &>(shape).m_p, b2Vec2_zero);
    } else {
      ASSERT_EQ(shape.GetType(), b2Shape::e_polygon);
      const auto &box = static_cast<const b2PolygonShape &>(shape);
      ASSERT_EQ(box.m_count, 4);
      const float w = expected.Width / 2, h = expected.Height / 2;
      const b2Vec2 corners[] = {{-w, -h}, {w, -h}, {w, h}, {-w, h}};
      for (int k = 0; k < 4; ++k) EXPECT_EQ(box.m_vertices[k], corners[k]) << "corner " << k;
    }
  }
  // The seesaw: the plank turns on the pivot's centre and never touches it.
  b2Joint *seesaw = World().FPhysics->GetJointList();
  while (seesaw->GetNext() != nullptr) seesaw = seesaw->GetNext();  // the first one made
  ASSERT_EQ(seesaw->GetType(), e_revoluteJoint);
  EXPECT_EQ(seesaw->GetBodyA(), World().FBodies[2]);
  EXPECT_EQ(seesaw->GetBodyB(), World().FBodies[1]);
  EXPECT_EQ(seesaw->GetAnchorA(), b2Vec2(500, 400));
  EXPECT_EQ(seesaw->GetAnchorB(), b2Vec2(500, 400));
  EXPECT_FALSE(seesaw->GetCollideConnected());
  const auto &revolute = static_cast<const b2RevoluteJoint &>(*seesaw);
  EXPECT_FALSE(revolute.IsLimitEnabled());
  EXPECT_FALSE(revolute.IsMotorEnabled());
  EXPECT_EQ(World().FLaserOrigin.x, 500);
  EXPECT_EQ(World().FLaserOrigin.y, 250);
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
  resets(100);
  const size_t before = HeapInUse();
  resets(10000);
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
  EXPECT_EQ(box->GetAngle(), 0.436332285f);
  struct Case {
    float radians;
    const char *drawn;
  };
  const Case cases[] = {
      {0.16f, "9.16732502"}, {0.44f, "25.210144"}, {-0.02f, "-1.14591563"}, {-1.99f, "-114.0186"}};
  for (const Case &c : cases) {
    box->SetTransform(box->GetPosition(), c.radians);
    engine.ClearCalls();
    engine.Draw();
    EXPECT_EQ(engine.CallsTo("ssprite2d_Draw").front(),
              "ssprite2d_Draw(box, 275, 175, 50, 50, " + std::string(c.drawn) + ", 255, 0x100000)");
  }
}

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
  EXPECT_EQ(engine.CallsTo("ssprite2d_Draw").size(), Expected("proto_a").LevelBodies)
      << "segments are drawn as ropes only";
}

// Writes into the console, as Box2D lets each body's fixture go, the name
// of the body: between a reset's "Me n" and "dbody n" it shows which body
// the n-th lines are about.
class TGoodbyes : public b2DestructionListener {
 public:
  void SayGoodbye(b2Joint *) override {}
  void SayGoodbye(b2Fixture *fixture) override {
    const auto found = FNames.find(fixture->GetBody());
    std::cout << "(" << (found == FNames.end() ? "?" : found->second) << ")\n";
  }
  std::map<const b2Body *, std::string> FNames;
};

class ResetLines : public TProgramTest {};

TEST_F(ResetLines, ProtoCResetWritesThreeLinesPerBodyMostRecentFirst) {
  ASSERT_TRUE(Start(ProtoC));
  engine.MoveMouse(900, 700);  // a beam that stays off the ropes
  engine.Tick();
  World().AddBox(true, 150, 300, 20, 20, 0);
  World().AddBall(true, 850, 300, 10, 0);
  const TExpectedProgram &expected = Expected("proto_c");
  TGoodbyes goodbyes;
  const char *const level[] = {"floor", "pivot", "plank", "left pin", "ball", "right pin"};
  ASSERT_EQ(std::size(level), expected.LevelBodies);
  for (size_t i = 0; i < std::size(level); ++i) goodbyes.FNames[World().FBodies[i]] = level[i];
  goodbyes.FNames[World().FBodies[expected.LevelBodies]] = "new box";
  goodbyes.FNames[World().FBodies[expected.LevelBodies + 1]] = "new ball";
  ASSERT_EQ(World().FRopeSegments.size(), expected.RopeSegments);
  for (size_t i = 0; i < expected.RopeSegments; ++i) {
    goodbyes.FNames[World().FRopeSegments[i]] =
        (i < 16 ? "left " : "right ") + std::to_string(i % 16);
  }
  ASSERT_EQ(static_cast<size_t>(World().FPhysics->GetBodyCount()),
            expected.LevelBodies + expected.RopeSegments + 2);
  World().FPhysics->SetDestructionListener(&goodbyes);
  engine.Click(M_BMIDDLE);
  engine.Tick();
  World().FPhysics->SetDestructionListener(nullptr);

  std::vector<std::string> newestFirst = {"new ball", "new box"};
  for (int i = 15; i >= 0; --i) newestFirst.push_back("right " + std::to_string(i));
  for (int i = 15; i >= 0; --i) newestFirst.push_back("left " + std::to_string(i));
  newestFirst.insert(newestFirst.end(), std::rbegin(level), std::rend(level));
  std::string lines;
  for (size_t i = 0; i < newestFirst.size(); ++i) {
    const std::string n = std::to_string(i + 1);
    lines += "Me " + n + "\nMe FREE\n(" + newestFirst[i] + ")\ndbody " + n + "\n";
  }
  EXPECT_EQ(TakeConsole(), lines);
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

}  // namespace
