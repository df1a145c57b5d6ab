// The physics world of the play screen: one Box2D world in screen pixels
// (one unit is one pixel, y grows downward, gravity (0, +10)), the level
// built into it (its ropes as the program's rope model has them, see
// uRope.h), boxes and balls added on request, and two simulation steps and
// the laser per game tick. The world simulates only, as Box2D does: it
// reads no input (the laser's target comes with each tick) and draws
// nothing (game/uWorldView.h draws what it holds).
//
// Box2D's assertions stay on in the system library, so nothing here hands
// it a degenerate call (a zero-length ray, a zero-size shape), and bodies
// are created and destroyed only outside Step and outside a ray cast.
#pragma once

#include <box2d/box2d.h>

#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "physics/uBody.h"
#include "physics/uRope.h"

// What the programs' worlds differ in.
enum class TLevel : uint8_t {
  Seesaw,                  // floor and seesaw
  HangingBall,             // and a ball hanging on two ropes between two pins
  HangingBallAndDiamonds,  // and a third rope between two fixed diamonds
};

struct TWorldVariant {
  TLevel Level;
  TRopeKind Ropes;
  int32_t VelocityIterations;
  int32_t PositionIterations;
  int32_t LaserBudget;  // ray casts per tick at most
};

// Collects one ray cast. Returning the fraction clips the ray at every
// report, so later reports are nearer and the last one is the nearest hit.
class TRayCastAnyCallback : public b2RayCastCallback {
 public:
  explicit TRayCastAnyCallback(bool collectRopeSegments = false)
      : FCollectRopeSegments(collectRopeSegments) {}

  float ReportFixture(b2Fixture *fixture, const b2Vec2 &point, const b2Vec2 &normal,
                      float fraction) override;

  // The rope segments (records of kind 3) reported no farther than the
  // nearest hit: the ones the beam really reaches.
  std::vector<b2Body *> ReachedRopeSegments() const;

  bool FHit = false;
  TPoint FPoint{};
  TPoint FNormal{};
  b2Body *FBody = nullptr;
  float FFraction = 1;

 private:
  struct TReport {
    b2Body *Body;
    float Fraction;
  };
  bool FCollectRopeSegments;
  std::vector<TReport> FRopeSegments;
};

// d - 2 (d . n) n: the direction d mirrored on a surface of unit normal n.
TPoint Reflect(TPoint d, TPoint n);

class TWorld {
 public:
  static constexpr double kDegToRad = 0.017453292;
  static constexpr double kRadToDeg = 57.29578049;
  static constexpr float kTimeStep = 1.0f / 30.0f;

  // An empty world. `console`, when given, receives a line per step of
  // every reset (flushed at once, so that a pipe sees it).
  explicit TWorld(const TWorldVariant &variant, std::ostream *console = nullptr);
  ~TWorld();
  TWorld(const TWorld &) = delete;
  TWorld &operator=(const TWorld &) = delete;

  // A box or ball centred on (x, y), turned by `angle` degrees.
  b2Body *AddBox(bool dynamic, float x, float y, float width, float height, float angle);
  b2Body *AddBall(bool dynamic, float x, float y, float radius, float angle);
  // Adds the level to whatever the world holds; removes nothing.
  void BuildLevel();
  // One game tick: two simulation steps, then the laser from FLaserOrigin
  // towards `laserTarget` (the pointer, in the game), then the ropes cool.
  void Process(TPoint laserTarget);
  void Update(double dt) { (void)dt; }
  // Destroys every body and joint and builds the level again.
  void Reset();

  TPoint FLaserOrigin{};
  std::vector<TPoint> FLaserPath;       // the beam's points of the last tick
  std::vector<b2Body *> FBodies;        // boxes and balls since the last reset
  std::vector<TRope *> FRopes;          // ropes of the last level built
  std::vector<b2Body *> FRopeSegments;  // segments of the last level built; null once destroyed
  std::unique_ptr<b2World> FPhysics;

 private:
  // A body of one fixture of density 1, with its own record.
  b2Body *AddBody(bool dynamic, float x, float y, float angle, const b2Shape &shape, uint8_t kind,
                  float width, float height);
  void CastLaser(TPoint target);
  void Log(const std::string &line) const;

  const TWorldVariant FVariant;
  std::ostream *FConsole;
  // The records of boxes and balls, released at reset.
  std::vector<std::unique_ptr<Tb2BodyMe>> FRecords;
  // Builds the ropes into FRopes or FRopeSegments and takes the laser's
  // hits on them, as the program's rope kind has it.
  std::unique_ptr<TRopeModel> FRopeModel;
};
