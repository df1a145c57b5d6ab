// The physics world of the play screen: one Box2D world in screen pixels
// (one unit is one pixel, y grows downward, gravity (0, +10)), the level
// built into it, boxes and balls added on request, two simulation steps and
// the laser per game tick, and drawing through the engine.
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

#include "abi/zgl_abi.h"

// What the programs' worlds differ in.
enum class TLevel : uint8_t {
  Seesaw,                  // floor and seesaw
  HangingBall,             // and a ball hanging on two ropes between two pins
  HangingBallAndDiamonds,  // and a third rope between two fixed diamonds
};

enum class TRopeKind : uint8_t {
  None,
  HeatAndCut,      // TRope objects: the beam heats a segment until it breaks
  DestroyWhenHit,  // one list of segments: the beam destroys what it reaches
};

struct TWorldVariant {
  TLevel Level;
  TRopeKind Ropes;
  int32_t VelocityIterations;
  int32_t PositionIterations;
  int32_t LaserBudget;  // ray casts per tick at most
  bool BodyOutlines;    // white corner marks and edges under every body
};

// The pictures the world draws its bodies with.
struct TBodyTextures {
  EngineTexture *Box;
  EngineTexture *Ball;
};

struct TPoint {
  double x;
  double y;
};

// A body's user data points at one of these. The tag tells a body record
// from a rope, so a rope segment's rope is never read as a box or a ball.
struct TUserData {
  enum class TTag : uint8_t { Record, Rope };
  explicit TUserData(TTag tag) : FTag(tag) {}
  const TTag FTag;
};

// The record of a box, a ball or (in a segment list) a rope segment.
struct Tb2BodyMe : TUserData {
  static constexpr uint8_t kBox = 1;
  static constexpr uint8_t kBall = 2;
  static constexpr uint8_t kRopeSegment = 3;

  Tb2BodyMe() : TUserData(TTag::Record) {}
  float FWidth = 0;  // a ball: its diameter
  float FHeight = 0;
  float FHalfWidth = 0;  // a ball: its radius
  float FHalfHeight = 0;
  bool FDynamic = false;
  uint8_t FKind = 0;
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
  // The segments' centres joined by lines coloured from white (cool) to red
  // (hot); a pair with a broken segment is skipped.
  void Draw() const;

  std::vector<b2Body *> FSegments;  // from the rope's start to its end
  std::vector<int32_t> FHeat;       // one per segment
  bool FStartDynamic = false;
  bool FEndDynamic = false;
};

Tb2BodyMe *RecordOf(const b2Body *body);
TRope *RopeOf(const b2Body *body);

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

// Builds a rope from p0 to p1 out of segments no longer than maxLength,
// joined to each other and to the two end bodies (either may be null) by
// revolute joints, and appends the segments to segmentList in order.
void MakeRope(b2Vec2 p0, b2Vec2 p1, b2World &world, float maxLength, float density, float friction,
              b2Body *startBody, b2Body *endBody, std::vector<b2Body *> &segmentList);

class TWorld {
 public:
  static constexpr double kDegToRad = 0.017453292;
  static constexpr double kRadToDeg = 57.29578049;
  static constexpr float kTimeStep = 1.0f / 30.0f;

  // An empty world. `console`, when given, receives a line per step of
  // every reset (flushed at once, so that a pipe sees it).
  TWorld(const TWorldVariant &variant, TBodyTextures textures, std::ostream *console = nullptr);
  ~TWorld();
  TWorld(const TWorld &) = delete;
  TWorld &operator=(const TWorld &) = delete;

  // A box or ball centred on (x, y), turned by `angle` degrees.
  b2Body *AddBox(bool dynamic, float x, float y, float width, float height, float angle);
  b2Body *AddBall(bool dynamic, float x, float y, float radius, float angle);
  // Adds the level to whatever the world holds; removes nothing.
  void BuildLevel();
  // One game tick: two simulation steps, then the laser, then the ropes cool.
  void Process();
  void Update(double dt) { (void)dt; }
  // Ropes, bodies (newest first), then the laser path.
  void Draw() const;
  // Destroys every body and joint and builds the level again.
  void Reset();

  TPoint FLaserOrigin{};
  std::vector<TPoint> FLaserPath;
  std::vector<b2Body *> FBodies;        // boxes and balls since the last reset
  std::vector<TRope *> FRopes;          // ropes of the last level built
  std::vector<b2Body *> FRopeSegments;  // segments of the last level built; null once destroyed
  std::unique_ptr<b2World> FPhysics;

 private:
  // A body of one fixture of density 1, with its own record.
  b2Body *AddBody(bool dynamic, float x, float y, float angle, const b2Shape &shape, uint8_t kind,
                  float width, float height);
  void BuildRope(b2Vec2 from, b2Vec2 to, b2Body *startBody, b2Body *endBody);
  void CastLaser();
  void DestroyRopeSegment(b2Body *segment);
  void DrawOutline(const b2Body &body, const Tb2BodyMe &record) const;
  void DrawSegmentList() const;
  void Log(const std::string &line) const;

  const TWorldVariant FVariant;
  TBodyTextures FTextures;
  std::ostream *FConsole;
  // Owned user data, released at reset. Ropes of an earlier level that a
  // second BuildLevel unlisted stay owned here: their segments still point
  // at them.
  std::vector<std::unique_ptr<Tb2BodyMe>> FRecords;
  std::vector<std::unique_ptr<TRope>> FRopeStore;
};
