// The world under the play screen as Box2D is asked to run it: the bodies'
// material, gravity and sleeping, and the solver's steps and iterations,
// each program's world held against a Box2D world that this file builds
// and steps itself.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <vector>

#include "tests/support/uProgramFixture.h"

namespace {

// Box2D keeps its lists newest first; these are oldest first.
std::vector<b2Body *> BodiesInCreationOrder(b2World &world) {
  std::vector<b2Body *> bodies;
  for (b2Body *body = world.GetBodyList(); body != nullptr; body = body->GetNext()) {
    bodies.push_back(body);
  }
  std::reverse(bodies.begin(), bodies.end());
  return bodies;
}

std::vector<b2Fixture *> FixturesInCreationOrder(b2Body &body) {
  std::vector<b2Fixture *> fixtures;
  for (b2Fixture *f = body.GetFixtureList(); f != nullptr; f = f->GetNext()) fixtures.push_back(f);
  std::reverse(fixtures.begin(), fixtures.end());
  return fixtures;
}

// The material of every fixture a body has.
struct TMaterial {
  float Density, Friction, Restitution;
};

// A world of Box2D's own, stepped by the test as each program is expected
// to step its world: a copy of the program's fresh level (bodies in
// creation order with their fixtures and mass, the revolute joints), into
// which the test then drops the boxes and balls it clicks into the game.
class TReferenceWorld {
 public:
  TReferenceWorld(b2World &level, int32_t velocityIterations, int32_t positionIterations)
      : FWorld(b2Vec2(0, 10)),
        FVelocityIterations(velocityIterations),
        FPositionIterations(positionIterations) {
    FWorld.SetAllowSleeping(true);
    std::vector<b2Body *> copies;
    for (b2Body *body : BodiesInCreationOrder(level)) {
      b2BodyDef def;
      def.type = body->GetType();
      def.position = body->GetPosition();
      def.angle = body->GetAngle();
      def.linearVelocity = body->GetLinearVelocity();
      def.angularVelocity = body->GetAngularVelocity();
      def.awake = body->IsAwake();
      def.enabled = body->IsEnabled();
      b2Body *copy = FWorld.CreateBody(&def);
      for (b2Fixture *fixture : FixturesInCreationOrder(*body)) {
        b2FixtureDef fixtureDef;
        fixtureDef.shape = fixture->GetShape();
        fixtureDef.density = fixture->GetDensity();
        fixtureDef.friction = fixture->GetFriction();
        fixtureDef.restitution = fixture->GetRestitution();
        copy->CreateFixture(&fixtureDef);
      }
      if (body->GetType() == b2_dynamicBody) {
        b2MassData mass;
        body->GetMassData(&mass);
        copy->SetMassData(&mass);
      }
      FCopyOf[body] = copy;
    }
    std::vector<b2Joint *> joints;
    for (b2Joint *joint = level.GetJointList(); joint != nullptr; joint = joint->GetNext()) {
      joints.push_back(joint);
    }
    std::reverse(joints.begin(), joints.end());
    for (b2Joint *joint : joints) {
      auto &revolute = dynamic_cast<b2RevoluteJoint &>(*joint);
      b2RevoluteJointDef def;
      def.bodyA = FCopyOf.at(revolute.GetBodyA());
      def.bodyB = FCopyOf.at(revolute.GetBodyB());
      def.localAnchorA = revolute.GetLocalAnchorA();
      def.localAnchorB = revolute.GetLocalAnchorB();
      def.referenceAngle = revolute.GetReferenceAngle();
      def.collideConnected = revolute.GetCollideConnected();
      FWorld.CreateJoint(&def);
    }
  }

  // One game tick: two steps of 1/30 s.
  void Tick() {
    for (int step = 0; step < 2; ++step) {
      FWorld.Step(1.0f / 30, FVelocityIterations, FPositionIterations);
    }
    FWorld.ClearForces();
  }

  // What a left click at (x, y) drops: a 50 x 50 box centred 25 up and
  // left of it; a right click: a ball of radius 25 on it, turned by one
  // degree. Both of density 1, friction 0.2, restitution 0.
  void DropBox(float x, float y) {
    b2PolygonShape shape;
    shape.SetAsBox(25, 25);
    Drop(x - 25, y - 25, 0, shape);
  }
  void DropBall(float x, float y) {
    b2CircleShape shape;
    shape.m_radius = 25;
    Drop(x, y, static_cast<float>(0.017453292), shape);
  }

  b2World FWorld;

 private:
  void Drop(float x, float y, float angle, const b2Shape &shape) {
    b2BodyDef def;
    def.type = b2_dynamicBody;
    def.position.Set(x, y);
    def.angle = angle;
    b2FixtureDef fixture;
    fixture.shape = &shape;
    fixture.density = 1;
    fixture.friction = 0.2f;
    fixture.restitution = 0;
    FWorld.CreateBody(&def)->CreateFixture(&fixture);
  }

  std::map<const b2Body *, b2Body *> FCopyOf;
  int32_t FVelocityIterations;
  int32_t FPositionIterations;
};

// Where the game's body and the reference's differ, if they do: the
// bodies in creation order, compared bit for bit (both worlds run the same
// Box2D on the same inputs, so any other solver shows as a difference).
::testing::AssertionResult SameBodies(b2World &game, b2World &reference) {
  const std::vector<b2Body *> ours = BodiesInCreationOrder(game);
  const std::vector<b2Body *> theirs = BodiesInCreationOrder(reference);
  if (ours.size() != theirs.size()) {
    return ::testing::AssertionFailure()
           << ours.size() << " bodies in the game, " << theirs.size() << " in the reference";
  }
  for (size_t i = 0; i < ours.size(); ++i) {
    const b2Vec2 p = ours[i]->GetPosition();
    const b2Vec2 q = theirs[i]->GetPosition();
    if (p != q || ours[i]->GetAngle() != theirs[i]->GetAngle()) {
      return ::testing::AssertionFailure()
             << "body " << i << " of " << ours.size() << " is at (" << FormatFloat(p.x) << ", "
             << FormatFloat(p.y) << ") turned by " << FormatFloat(ours[i]->GetAngle())
             << "; the reference has it at (" << FormatFloat(q.x) << ", " << FormatFloat(q.y)
             << ") turned by " << FormatFloat(theirs[i]->GetAngle());
    }
  }
  return ::testing::AssertionSuccess();
}

using WorldTuning = TEachProgram;

// Boxes and balls dropped at the laser's origin onto the seesaw, which
// tips, and left to tumble, roll and settle for six seconds of play: the
// stack exercises contacts, friction, the joints and sleeping, and the
// program's world must move exactly as a Box2D world stepped twice a tick
// by 1/30 s with the program's iteration counts, under gravity (0, 10).
TEST_P(WorldTuning, ScriptedPlayMovesTheWorldAsBox2DWithTheProgramsIterations) {
  ASSERT_TRUE(Start());
  const TExpectedProgram &expected = Expect();
  TReferenceWorld reference(*World().FPhysics, expected.VelocityIterations,
                            expected.PositionIterations);
  // The pointer on the laser's origin casts no ray: the beam leaves the
  // ropes alone, and only the solver moves anything.
  engine.MoveMouse(500, 250);
  for (int tick = 1; tick <= 400; ++tick) {
    const bool box = tick == 1 || tick == 60 || tick == 150;
    const bool ball = tick == 30 || tick == 100;
    if (box) engine.Click(M_BLEFT);
    if (ball) engine.Click(M_BRIGHT);
    engine.Tick();
    reference.Tick();
    if (box) reference.DropBox(500, 250);
    if (ball) reference.DropBall(500, 250);
    ASSERT_TRUE(SameBodies(*World().FPhysics, reference.FWorld)) << "after tick " << tick;
  }
  // What the script is for: the seesaw tipped and threw what fell on it.
  ASSERT_EQ(BodyCount(), expected.LevelBodies + 5);
  EXPECT_GT(std::abs(World().FBodies[2]->GetAngle()), 0.3f) << "the plank";
  EXPECT_LT(World().FBodies[expected.LevelBodies]->GetPosition().x, 300) << "the first box";
}

// The time Box2D needs: a body sleeps once it has lain still for half a
// second of simulation, 15 steps of 1/30 s, which the tick's two steps
// make 8 ticks from the one it lands in. Asleep, it no longer moves.
TEST_P(WorldTuning, BoxThatComesToRestOnTheFloorSleepsAfterHalfASecondStill) {
  ASSERT_TRUE(Start());
  engine.ClickAt(225, 425, M_BLEFT);  // a box centred at (200, 400), over the floor
  engine.Tick();
  engine.MoveMouse(500, 250);  // no beam
  b2Body *box = World().FBodies.back();
  int landed = 0;
  int asleep = 0;
  for (int tick = 1; tick <= 200 && asleep == 0; ++tick) {
    const float fallen = box->GetPosition().y;
    engine.Tick();
    if (landed == 0) {
      ASSERT_TRUE(box->IsAwake()) << "falling, tick " << tick;
      ASSERT_GT(box->GetPosition().y, fallen) << "falling, tick " << tick;
      if (box->GetLinearVelocity().Length() < 0.01f) landed = tick;
    } else if (!box->IsAwake()) {
      asleep = tick;
    }
  }
  ASSERT_GT(landed, 0) << "the box never came to rest";
  EXPECT_NEAR(box->GetPosition().y, 492 - 25, 0.1) << "on the floor";
  ASSERT_GT(asleep, 0) << "lay still from tick " << landed << " and never slept";
  EXPECT_EQ(asleep - landed, 8) << "landed in tick " << landed;
  const b2Vec2 resting = box->GetPosition();
  engine.Tick(100);
  EXPECT_FALSE(box->IsAwake());
  EXPECT_EQ(box->GetPosition(), resting);
}

// What every body is made of, as Box2D is told: the level's bodies and
// what the clicks drop have density 1, friction 0.2 and no bounce; rope
// segments density 1, no friction, no bounce (their mass is a thin rod's,
// set apart). Every body is left to Box2D's defaults otherwise.
TEST_P(WorldTuning, BodiesAreMadeOfTheirMaterialAndOtherwiseBox2DsDefaults) {
  ASSERT_TRUE(Start());
  engine.ClickAt(300, 200, M_BLEFT);
  engine.Tick();
  engine.ClickAt(600, 200, M_BRIGHT);
  engine.Tick();
  const std::vector<b2Body *> &listed = World().FBodies;
  ASSERT_EQ(listed.size(), Expect().LevelBodies + 2);
  size_t segments = 0;
  for (b2Body *body : BodiesInCreationOrder(*World().FPhysics)) {
    const bool segment = std::find(listed.begin(), listed.end(), body) == listed.end();
    segments += segment;
    const TMaterial expected = segment ? TMaterial{1, 0, 0} : TMaterial{1, 0.2f, 0};
    SCOPED_TRACE(segment ? "a rope segment" : "a box or ball");
    const std::vector<b2Fixture *> fixtures = FixturesInCreationOrder(*body);
    ASSERT_EQ(fixtures.size(), 1u);
    EXPECT_EQ(fixtures[0]->GetDensity(), expected.Density);
    EXPECT_EQ(fixtures[0]->GetFriction(), expected.Friction);
    EXPECT_EQ(fixtures[0]->GetRestitution(), expected.Restitution);
    EXPECT_FALSE(fixtures[0]->IsSensor());
    EXPECT_EQ(fixtures[0]->GetFilterData().categoryBits, 1);
    EXPECT_EQ(fixtures[0]->GetFilterData().maskBits, 0xFFFF);
    EXPECT_EQ(fixtures[0]->GetFilterData().groupIndex, 0);
    EXPECT_TRUE(body->IsSleepingAllowed());
    EXPECT_FALSE(body->IsBullet());
    EXPECT_FALSE(body->IsFixedRotation());
    EXPECT_EQ(body->GetLinearDamping(), 0);
    EXPECT_EQ(body->GetAngularDamping(), 0);
    EXPECT_EQ(body->GetGravityScale(), 1);
  }
  EXPECT_EQ(segments, Expect().RopeSegments);
}

TEST_P(WorldTuning, WorldPullsDownByTenAndLetsBodiesSleep) {
  ASSERT_TRUE(Start());
  const b2World &world = *World().FPhysics;
  EXPECT_EQ(world.GetGravity(), b2Vec2(0, 10));
  EXPECT_TRUE(world.GetAllowSleeping());
  EXPECT_TRUE(world.GetWarmStarting());
  EXPECT_TRUE(world.GetContinuousPhysics());
  EXPECT_FALSE(world.GetSubStepping());
}

INSTANTIATE_FOR_EACH_PROGRAM(WorldTuning);

}  // namespace
