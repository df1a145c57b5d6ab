#include "physics/uRope.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kRopeMaxLength = 20;
constexpr float kRopeDensity = 1;
constexpr float kRopeFriction = 0;
// Half the thickness of a rope segment. Segments are thin boxes rather than
// line shapes: Box2D's line shapes do not collide with each other, and a
// ray starting on a line shape hits it again at once.
constexpr float kSegmentHalfThickness = 0.5f;

}  // namespace

// ---------------------------------------------------------------- ropes

TRope *RopeOf(const b2Body *body) {
  TUserData *data = UserDataOf(body);
  return data != nullptr && data->FTag == TUserData::TTag::Rope ? static_cast<TRope *>(data)
                                                                : nullptr;
}

void TRope::Attach() {
  FHeat.assign(FSegments.size(), 0);
  for (b2Body *segment : FSegments) SetUserData(segment, this);
}

void TRope::CoolDown() {
  for (int32_t &heat : FHeat) {
    if (heat > 0) --heat;
  }
}

void TRope::Cut(int32_t k) {
  const int32_t last = static_cast<int32_t>(FSegments.size()) - 1;
  if (FStartDynamic) {
    for (int32_t i = 0; i <= k; ++i) FSegments[i]->SetEnabled(false);
    FStartDynamic = false;
  }
  if (FEndDynamic) {
    for (int32_t i = k; i <= last; ++i) FSegments[i]->SetEnabled(false);
    FEndDynamic = false;
  }
}

void MakeRope(b2Vec2 p0, b2Vec2 p1, b2World &world, float maxLength, float density, float friction,
              b2Body *startBody, b2Body *endBody, std::vector<b2Body *> &segmentList) {
  b2BodyDef bodyDef;
  bodyDef.type = b2_dynamicBody;
  b2FixtureDef fixtureDef;
  fixtureDef.friction = friction;
  fixtureDef.density = density;
  fixtureDef.restitution = 0;
  b2RevoluteJointDef jointDef;
  jointDef.collideConnected = false;

  TPoint prev{p0.x, p0.y};
  b2Body *prevBody = startBody;
  const auto addSegment = [&](TPoint q) {
    const double dx = q.x - prev.x;
    const double dy = q.y - prev.y;
    const double length = std::hypot(dx, dy);
    bodyDef.position.Set(static_cast<float>((prev.x + q.x) / 2),
                         static_cast<float>((prev.y + q.y) / 2));
    b2Body *segment = world.CreateBody(&bodyDef);
    b2PolygonShape shape;
    shape.SetAsBox(static_cast<float>(length / 2), kSegmentHalfThickness, b2Vec2(0, 0),
                   static_cast<float>(std::atan2(dy, dx)));
    fixtureDef.shape = &shape;
    segment->CreateFixture(&fixtureDef);
    // A thin rod about its middle, whatever the box's thickness adds.
    b2MassData rod;
    rod.mass = static_cast<float>(density * length);
    rod.center.SetZero();
    rod.I = static_cast<float>(rod.mass * length * length / 12);
    segment->SetMassData(&rod);
    segmentList.push_back(segment);
    if (prevBody != nullptr) {
      jointDef.Initialize(prevBody, segment,
                          b2Vec2(static_cast<float>(prev.x), static_cast<float>(prev.y)));
      world.CreateJoint(&jointDef);
    }
    prevBody = segment;
    prev = q;
  };

  const double dx = static_cast<double>(p1.x) - p0.x;
  const double dy = static_cast<double>(p1.y) - p0.y;
  const double length = std::hypot(dx, dy);
  if (length > maxLength) {
    const int32_t k = static_cast<int32_t>(std::floor(length / maxLength)) + 1;
    const TPoint step{dx / k, dy / k};
    for (int32_t i = 0; i < k; ++i) addSegment({prev.x + step.x, prev.y + step.y});
  } else if (length > 0) {
    addSegment({p1.x, p1.y});
  }
  if (endBody != nullptr && prevBody != nullptr) {
    jointDef.Initialize(prevBody, endBody,
                        b2Vec2(static_cast<float>(prev.x), static_cast<float>(prev.y)));
    world.CreateJoint(&jointDef);
  }
}

// ---------------------------------------------------------------- models

namespace {

// TRope objects, listed in the world's FRopes: the beam stops on the first
// segment it meets and heats it; a segment kept in the beam breaks and
// cuts its rope, and every tick cools every segment a little.
class THeatedRopes final : public TRopeModel {
 public:
  THeatedRopes(b2World &world, std::vector<TRope *> &ropes)
      : TRopeModel(true), FWorld(world), FRopes(ropes) {}

  void Build(b2Vec2 from, b2Vec2 to, b2Body *startBody, b2Body *endBody) override {
    FRopeStore.push_back(std::make_unique<TRope>());
    TRope &rope = *FRopeStore.back();
    MakeRope(from, to, FWorld, kRopeMaxLength, kRopeDensity, kRopeFriction, startBody, endBody,
             rope.FSegments);
    rope.FStartDynamic = RecordOf(startBody)->FDynamic;
    rope.FEndDynamic = RecordOf(endBody)->FDynamic;
    rope.Attach();
    FRopes.push_back(&rope);
  }

  bool MeetBeam(b2Body *hit, const std::vector<b2Body *> &) override {
    TRope *rope = RopeOf(hit);
    if (rope == nullptr) return false;
    const auto at = std::find(rope->FSegments.begin(), rope->FSegments.end(), hit);
    const auto i = static_cast<size_t>(at - rope->FSegments.begin());
    rope->FHeat[i] += 10;
    if (rope->FHeat[i] > 240) {
      hit->SetEnabled(false);
      rope->Cut(static_cast<int32_t>(i));
    }
    return true;  // the beam stops on the rope it heats
  }

  void CoolDown() override {
    for (TRope *rope : FRopes) rope->CoolDown();
  }

  void Release() override { FRopeStore.clear(); }

 private:
  b2World &FWorld;
  std::vector<TRope *> &FRopes;
  // Ropes of an earlier level that a second BuildLevel unlisted stay owned
  // here: their segments still point at them.
  std::vector<std::unique_ptr<TRope>> FRopeStore;
};

// The segments of all the level's ropes in one list, the world's
// FRopeSegments, rope by rope, drawn as one polyline. Where the beam
// destroys what it reaches, the segments share one record of kind 3, which
// the laser's casts look for.
class TSegmentList final : public TRopeModel {
 public:
  TSegmentList(b2World &world, std::vector<b2Body *> &segments, bool destroyWhenHit)
      : TRopeModel(destroyWhenHit),
        FWorld(world),
        FSegments(segments),
        FDestroyWhenHit(destroyWhenHit) {}

  void Build(b2Vec2 from, b2Vec2 to, b2Body *startBody, b2Body *endBody) override {
    MakeRope(from, to, FWorld, kRopeMaxLength, kRopeDensity, kRopeFriction, startBody, endBody,
             FSegments);
  }

  void LevelBuilt() override {
    if (!FDestroyWhenHit) return;
    // One record, shared by every segment of this level.
    FRecords.push_back(std::make_unique<Tb2BodyMe>());
    FRecords.back()->FKind = Tb2BodyMe::kRopeSegment;
    for (b2Body *segment : FSegments) SetUserData(segment, FRecords.back().get());
  }

  bool CollectsSegments() const override { return FDestroyWhenHit; }

  bool MeetBeam(b2Body *, const std::vector<b2Body *> &reached) override {
    for (b2Body *segment : reached) {
      // The list keeps its place, so drawing can break the rope there.
      std::replace(FSegments.begin(), FSegments.end(), segment, static_cast<b2Body *>(nullptr));
      FWorld.DestroyBody(segment);
    }
    return false;
  }

  void Release() override { FRecords.clear(); }

 private:
  b2World &FWorld;
  std::vector<b2Body *> &FSegments;
  const bool FDestroyWhenHit;
  // One record per level built since the last reset.
  std::vector<std::unique_ptr<Tb2BodyMe>> FRecords;
};

}  // namespace

std::unique_ptr<TRopeModel> MakeRopeModel(TRopeKind kind, b2World &world,
                                          std::vector<TRope *> &ropes,
                                          std::vector<b2Body *> &segments) {
  if (kind == TRopeKind::HeatAndCut) return std::make_unique<THeatedRopes>(world, ropes);
  return std::make_unique<TSegmentList>(world, segments, kind == TRopeKind::DestroyWhenHit);
}
