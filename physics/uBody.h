// What the world's bodies carry: every Box2D body of the world has as its
// user data a TUserData (a body record, or the rope a segment belongs to)
// or nothing, never anything else, so that the tag can tell what a body's
// user data points at. Also the world's point of doubles.
#pragma once

#include <box2d/box2d.h>

#include <cstdint>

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

inline void SetUserData(b2Body *body, TUserData *data) {
  body->GetUserData().pointer = reinterpret_cast<uintptr_t>(data);
}

inline TUserData *UserDataOf(const b2Body *body) {
  // Box2D 2.4 offers no const accessor; reading the value changes nothing.
  return reinterpret_cast<TUserData *>(const_cast<b2Body *>(body)->GetUserData().pointer);
}

// The body's record; null for a body that has none.
inline Tb2BodyMe *RecordOf(const b2Body *body) {
  TUserData *data = UserDataOf(body);
  return data != nullptr && data->FTag == TUserData::TTag::Record ? static_cast<Tb2BodyMe *>(data)
                                                                  : nullptr;
}
