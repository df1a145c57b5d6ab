// Ropes: chains of thin segments joined end to end by revolute joints and
// hung between two bodies; and the rope models, what each program's laser
// does to a level's ropes and how the world keeps them (game/uWorldView.h
// draws them from the world's lists).
#pragma once

#include <box2d/box2d.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "physics/uBody.h"

enum class TRopeKind : uint8_t {
  None,            // one list of segments, which the beam bounces off
  HeatAndCut,      // TRope objects: the beam heats a segment until it breaks
  DestroyWhenHit,  // one list of segments: the beam destroys what it reaches
};

// A chain of thin segments joined end to end, hung between two bodies,
// that the laser heats and breaks.
class TRope : public TUserData {
 public:
  TRope() : TUserData(TTag::Rope) {}

  // Sizes the heat counters to the segments, all cool, and makes this rope
  // the user data of every segment.
  void Attach();
  // Lowers every positive heat counter by one.
  void CoolDown();
  // Segment k broke: the part of the rope leading to a dynamic end leaves
  // the simulation, freeing that body; a part hanging from a static end
  // stays. Each end is let go once.
  void Cut(int32_t k);

  std::vector<b2Body *> FSegments;  // from the rope's start to its end
  std::vector<int32_t> FHeat;       // one per segment
  bool FStartDynamic = false;
  bool FEndDynamic = false;
};

TRope *RopeOf(const b2Body *body);

// Builds a rope from p0 to p1 out of segments no longer than maxLength,
// joined to each other and to the two end bodies (either may be null) by
// revolute joints, and appends the segments to segmentList in order.
void MakeRope(b2Vec2 p0, b2Vec2 p1, b2World &world, float maxLength, float density, float friction,
              b2Body *startBody, b2Body *endBody, std::vector<b2Body *> &segmentList);

// A rope model: the one place where the programs' ropes differ. It builds
// the level's ropes into the world's lists (the TRope objects, or the one
// list of segments) and takes the laser's hits; whatever it creates besides
// Box2D's bodies it owns until Release.
class TRopeModel {
 public:
  virtual ~TRopeModel() = default;

  // One rope of the level, with the maximum segment length, density and
  // friction of the game's ropes, between two bodies that have records.
  virtual void Build(b2Vec2 from, b2Vec2 to, b2Body *startBody, b2Body *endBody) = 0;
  // After the last rope of a level.
  virtual void LevelBuilt() {}
  // Whether the laser's casts are to collect the rope segments they reach.
  virtual bool CollectsSegments() const { return false; }
  // A cast of the beam ended on `hit`, having reached the collected
  // `reached` segments on its way. True when the beam stops there;
  // otherwise it bounces, and `hit` may be gone. Decided here, inline,
  // for ropes the beam leaves alone: the laser casts up to 50 rays a tick.
  bool BeamHit(b2Body *hit, const std::vector<b2Body *> &reached) {
    return FBeamAffectsRopes && MeetBeam(hit, reached);
  }
  // Once per tick, after the laser.
  virtual void CoolDown() {}
  // The world's reset, once every body is gone: what the model owns goes.
  virtual void Release() {}

 protected:
  explicit TRopeModel(bool beamAffectsRopes) : FBeamAffectsRopes(beamAffectsRopes) {}
  // BeamHit where the beam affects the ropes.
  virtual bool MeetBeam(b2Body *hit, const std::vector<b2Body *> &reached) = 0;

 private:
  const bool FBeamAffectsRopes;
};

// The model of `kind`, building into `world` and keeping the level's ropes
// in `ropes` (HeatAndCut) or its segments in `segments` (the others).
std::unique_ptr<TRopeModel> MakeRopeModel(TRopeKind kind, b2World &world,
                                          std::vector<TRope *> &ropes,
                                          std::vector<b2Body *> &segments);
