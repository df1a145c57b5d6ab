#include "physics/uWorld.h"

#include <algorithm>
#include <cmath>
#include <ostream>
#include <string>

namespace {

constexpr double kLaserReach = 1000;

float ToRadians(float degrees) { return static_cast<float>(degrees * TWorld::kDegToRad); }

}  // namespace

// ---------------------------------------------------------------- laser

float TRayCastAnyCallback::ReportFixture(b2Fixture *fixture, const b2Vec2 &point,
                                         const b2Vec2 &normal, float fraction) {
  FHit = true;
  FPoint = {point.x, point.y};
  FNormal = {normal.x, normal.y};
  FBody = fixture->GetBody();
  FFraction = fraction;
  if (FCollectRopeSegments) {
    const Tb2BodyMe *record = RecordOf(FBody);
    if (record != nullptr && record->FKind == Tb2BodyMe::kRopeSegment) {
      FRopeSegments.push_back({FBody, fraction});
    }
  }
  // Returning the fraction clips the ray here, so Box2D goes on to report only fixtures no farther
  // away. They come in no fixed order, but the last report is therefore the nearest hit, and its
  // values are the ones left in the fields.
  return fraction;
}

std::vector<b2Body *> TRayCastAnyCallback::ReachedRopeSegments() const {
  std::vector<b2Body *> reached;
  for (const TReport &report : FRopeSegments) {
    // A segment may be reported before something nearer is found: one at 0.8 is dropped when a box
    // at 0.5 ends the ray. A body is listed once because the rope model destroys each entry.
    if (report.Fraction <= FFraction &&
        std::find(reached.begin(), reached.end(), report.Body) == reached.end()) {
      reached.push_back(report.Body);
    }
  }
  return reached;
}

// Mirrors d at a surface with normal n, which must have length 1. For d = (0.6, 0.8) and n = (0,
// -1) the dot product is -0.8 and the result (0.6, -0.8).
TPoint Reflect(TPoint d, TPoint n) {
  const double dot = d.x * n.x + d.y * n.y;
  return {d.x - 2.0 * dot * n.x, d.y - 2.0 * dot * n.y};
}

// ---------------------------------------------------------------- world

TWorld::TWorld(const TWorldVariant &variant, std::ostream *console)
    : FPhysics(std::make_unique<b2World>(b2Vec2(0, 10))),
      FVariant(variant),
      FConsole(console),
      FRopeModel(MakeRopeModel(variant.Ropes, *FPhysics, FRopes, FRopeSegments)) {
  FPhysics->SetAllowSleeping(true);
}

TWorld::~TWorld() = default;

b2Body *TWorld::AddBody(bool dynamic, float x, float y, float angle, const b2Shape &shape,
                        uint8_t kind, float width, float height) {
  b2BodyDef bodyDef;
  bodyDef.type = dynamic ? b2_dynamicBody : b2_staticBody;
  bodyDef.position.Set(x, y);
  bodyDef.angle = ToRadians(angle);
  b2Body *body = FPhysics->CreateBody(&bodyDef);
  // Box2D copies the shape, so callers may pass a local one.
  body->CreateFixture(&shape, 1.0f);
  auto record = std::make_unique<Tb2BodyMe>();
  record->FKind = kind;
  record->FDynamic = dynamic;
  record->FWidth = width;
  record->FHeight = height;
  record->FHalfWidth = width / 2;
  record->FHalfHeight = height / 2;
  // The body holds a bare pointer to the record. The record has its own heap block, so the pointer
  // stays good when FRecords grows, until Reset clears that list.
  SetUserData(body, record.get());
  FRecords.push_back(std::move(record));
  FBodies.push_back(body);
  return body;
}

b2Body *TWorld::AddBox(bool dynamic, float x, float y, float width, float height, float angle) {
  b2PolygonShape shape;
  // SetAsBox takes half extents, measured from the body's centre.
  shape.SetAsBox(width / 2, height / 2);
  return AddBody(dynamic, x, y, angle, shape, Tb2BodyMe::kBox, width, height);
}

b2Body *TWorld::AddBall(bool dynamic, float x, float y, float radius, float angle) {
  b2CircleShape shape;
  shape.m_radius = radius;
  return AddBody(dynamic, x, y, angle, shape, Tb2BodyMe::kBall, 2 * radius, 2 * radius);
}

void TWorld::BuildLevel() {
  AddBox(false, 500, 500, 800, 16, 0);  // the floor
  FLaserOrigin = {500.0, 250.0};
  b2Body *pivot = AddBall(false, 500, 400, 10, 25);
  b2Body *plank = AddBox(true, 500, 400, 400, 2, 0);
  b2RevoluteJointDef seesaw;
  seesaw.Initialize(plank, pivot, plank->GetPosition());
  // Pivot and plank share the centre (500, 400); without this the contact solver would push them
  // apart against the joint.
  seesaw.collideConnected = false;
  FPhysics->CreateJoint(&seesaw);
  if (FVariant.Level == TLevel::Seesaw) return;

  b2Body *leftPin = AddBall(false, 200, 100, 5, 0);
  b2Body *ball = AddBall(true, 500, 100, 15, 0);
  b2Body *rightPin = AddBall(false, 800, 100, 5, 0);
  // A new level lists only its own ropes; an earlier level's ropes stay in
  // the simulation, owned but no longer drawn.
  FRopes.clear();
  FRopeSegments.clear();
  // Build reads both end bodies' records, so the ends must come from AddBall or AddBox. A span of
  // 300 with segments of at most 20 gives floor(300 / 20) + 1 = 16 segments of 18.75.
  FRopeModel->Build({200, 100}, {500, 100}, leftPin, ball);
  FRopeModel->Build({500, 100}, {800, 100}, ball, rightPin);
  if (FVariant.Level == TLevel::HangingBallAndDiamonds) {
    b2Body *left = AddBox(false, 650, 450, 12, 12, 45);
    b2Body *right = AddBox(false, 850, 450, 12, 12, 45);
    FRopeModel->Build({650, 450}, {850, 450}, left, right);
  }
  // Must follow the last Build, since the model may tag every segment listed by then.
  FRopeModel->LevelBuilt();
}

void TWorld::Process(TPoint laserTarget) {
  for (int step = 0; step < 2; ++step) {
    FPhysics->Step(kTimeStep, FVariant.VelocityIterations, FVariant.PositionIterations);
  }
  FPhysics->ClearForces();
  CastLaser(laserTarget);
  FRopeModel->CoolDown();
}

void TWorld::CastLaser(TPoint target) {
  TPoint origin = FLaserOrigin;
  TPoint dest = target;
  FLaserPath.clear();
  const bool collectsSegments = FRopeModel->CollectsSegments();
  for (int32_t budget = FVariant.LaserBudget; budget > 0;) {
    const b2Vec2 from(static_cast<float>(origin.x), static_cast<float>(origin.y));
    const b2Vec2 to(static_cast<float>(dest.x), static_cast<float>(dest.y));
    // Box2D refuses a ray without length; the beam then is just its end.
    if ((to - from).LengthSquared() <= 0.0f) {
      FLaserPath.push_back(dest);
      break;
    }
    TRayCastAnyCallback callback(collectsSegments);
    FPhysics->RayCast(&callback, from, to);
    if (!callback.FHit) {
      FLaserPath.push_back(dest);
      break;
    }
    FLaserPath.push_back(callback.FPoint);
    // What the beam does to the ropes it met; a heated rope stops it.
    if (FRopeModel->BeamHit(callback.FBody, callback.ReachedRopeSegments())) break;
    const double dx = callback.FPoint.x - origin.x;
    const double dy = callback.FPoint.y - origin.y;
    const double length = std::hypot(dx, dy);
    if (length == 0) break;  // hit where the ray starts: no direction to bounce along
    const TPoint bounce = Reflect({dx / length, dy / length}, callback.FNormal);
    origin = callback.FPoint;
    dest = {origin.x + kLaserReach * bounce.x, origin.y + kLaserReach * bounce.y};
    --budget;
  }
}

void TWorld::Log(const std::string &line) const {
  // Each line goes through at once, so that a pipe sees it as it is written.
  if (FConsole != nullptr) *FConsole << line << std::endl;
}

void TWorld::Reset() {
  int32_t n = 1;
  for (b2Body *body = FPhysics->GetBodyList(); body != nullptr; ++n) {
    // Read before DestroyBody frees the body that holds the link.
    b2Body *next = body->GetNext();
    Log("Me " + std::to_string(n));
    // The user data is only tested for the log; what it points at is released below, once no body
    // refers to it.
    if (UserDataOf(body) != nullptr) {
      Log("Me FREE");
    } else {
      Log("Me OK 0");
      Log("Me OK 1");
    }
    FPhysics->DestroyBody(body);
    Log("dbody " + std::to_string(n));
    body = next;
  }
  for (b2Joint *joint = FPhysics->GetJointList(); joint != nullptr;) {
    b2Joint *next = joint->GetNext();
    FPhysics->DestroyJoint(joint);
    joint = next;
  }
  FBodies.clear();
  // The lists hold bare pointers, so they are emptied before Release frees the ropes.
  FRopes.clear();
  FRopeSegments.clear();
  FRopeModel->Release();
  FRecords.clear();
  BuildLevel();
}
