// The play screen's picture of the world: proto_b's outlines under every
// body, none in the other programs, and proto_a's ropes as markers and
// lines between the segments still in the simulation.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>

#include "tests/support/uProgramFixture.h"
#include "tests/support/uWorldViewCalls.h"

namespace {

using ::testing::Contains;

constexpr double kNear = 1e-3;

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
    cx[k] = x + dx[k] * c - dy[k] * s;
    cy[k] = y + dx[k] * s + dy[k] * c;
    calls.push_back(Marker(cx[k], cy[k]));
  }
  for (int k = 0; k < 4; ++k) calls.push_back(Line(cx[k], cy[k], cx[(k + 1) % 4], cy[(k + 1) % 4]));
  return calls;
}

class WorldView : public TProgramTest {};

TEST_F(WorldView, ProtoBOutlinesEveryBodyBeforeItsSprite) {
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
  add({"ssprite2d_Draw(PBT_g, 250, 150, 100, 100, 1, 255, 0x100000)"});
  add({"pr2d_Rect(271, 171, 8, 8, 0xFFFFFF, 255, 0)", Marker(250, 150), Marker(300, 150),
       Marker(300, 200), Marker(250, 200), Line(250, 150, 300, 150), Line(300, 150, 300, 200),
       Line(300, 200, 250, 200), Line(250, 200, 250, 150),
       "ssprite2d_Draw(box, 250, 150, 50, 50, 0, 255, 0x100000)"});
  // The plank has had a tick to settle on its pivot.
  const b2Body *plank = World().FBodies[2];
  const b2Vec2 p = plank->GetPosition();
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
  ASSERT_GT(draws.size(), expected.size());
  EXPECT_CALLS_NEAR(TCalls(draws.begin() + 1, draws.begin() + 1 + expected.size()), kNear,
                    expected);
}

using ProgramWithoutOutlines = TEachProgram;

TEST_P(ProgramWithoutOutlines, DrawsNoOutlines) {
  ASSERT_TRUE(Start());
  engine.Draw();
  EXPECT_THAT(engine.CallsTo("pr2d_Rect"), Not(Contains(::testing::HasSubstr(", 8, 8,"))));
}

INSTANTIATE_FOR_PROGRAMS(ProgramWithoutOutlines, &ProtoA, &ProtoC);

TEST_F(WorldView, ProtoADrawsTwoMarkersAndALinePerPairOfActiveSegments) {
  ASSERT_TRUE(Start(ProtoA));
  TRope &diamonds = *World().FRopes[2];
  diamonds.FSegments[5]->SetEnabled(false);
  engine.Draw();
  TCalls expected;
  for (size_t i = 0; i + 1 < diamonds.FSegments.size(); ++i) {
    if (i == 4 || i == 5) continue;  // the pairs with the broken segment
    const b2Vec2 p = diamonds.FSegments[i]->GetPosition();
    const b2Vec2 q = diamonds.FSegments[i + 1]->GetPosition();
    expected.insert(expected.end(), {Marker(p.x, p.y), Marker(q.x, q.y), Line(p.x, p.y, q.x, q.y)});
  }
  const TCalls draws = engine.Draws();
  const size_t left = 15 * 3, right = 15 * 3;
  ASSERT_GE(draws.size(), 1 + left + right + expected.size());
  EXPECT_CALLS(
      TCalls(draws.begin() + 1 + left + right, draws.begin() + 1 + left + right + expected.size()),
      expected);
}

}  // namespace
