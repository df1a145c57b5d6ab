#include "game/uWorldView.h"

#include <cmath>

#include "engine/uZenGL.h"
#include "resources/uResources.h"

namespace {

constexpr uint32_t kWhite = 0xFFFFFF;
constexpr double kPi = 3.141592654;

// What each kind of body is drawn with: its picture, centred on the body
// and `Scale` times the body's size. A ball's picture holds a glow around
// it, twice the ball's diameter. A body of another kind (a rope segment)
// is drawn with its rope, not here.
struct TBodyPicture {
  uint8_t Kind;
  EngineTexture *const *Texture;
  float Scale;
};

constexpr TBodyPicture kBodyPictures[] = {
    {Tb2BodyMe::kBox, &TexBox, 1},
    {Tb2BodyMe::kBall, &TexPBT_g, 2},
};

const TBodyPicture *PictureOf(uint8_t kind) {
  for (const TBodyPicture &picture : kBodyPictures) {
    if (picture.Kind == kind) return &picture;
  }
  return nullptr;
}

void DrawMarker(float x, float y) { pr2d_Rect(x - 2, y - 2, 4, 4, kWhite, 255, 0); }

}  // namespace

void TWorldView::Draw() const {
  DrawRopes();
  DrawBodies();
  DrawLaser();
}

void TWorldView::DrawRopes() const {
  // Each pair of neighbouring segments that are both still in the
  // simulation: a marker on each and a line coloured by the first one's
  // heat, from white (cool) to red (hot), green and blue lowered alike.
  for (const TRope *rope : FWorld.FRopes) {
    for (size_t i = 0; i + 1 < rope->FSegments.size(); ++i) {
      const b2Body *a = rope->FSegments[i];
      const b2Body *b = rope->FSegments[i + 1];
      if (!a->IsEnabled() || !b->IsEnabled()) continue;
      const b2Vec2 p = a->GetPosition();
      const b2Vec2 q = b->GetPosition();
      DrawMarker(p.x, p.y);
      DrawMarker(q.x, q.y);
      const uint32_t color = kWhite - static_cast<uint32_t>(rope->FHeat[i]) * 257u;
      pr2d_Line(p.x, p.y, q.x, q.y, color, 255, 0);
    }
  }
  // One white polyline through every listed segment, rope after rope; an
  // entry the laser destroyed (null) breaks it there.
  const b2Body *previous = nullptr;
  for (const b2Body *segment : FWorld.FRopeSegments) {
    if (segment != nullptr) {
      const b2Vec2 q = segment->GetPosition();
      DrawMarker(q.x, q.y);
      if (previous != nullptr) {
        const b2Vec2 p = previous->GetPosition();
        pr2d_Line(p.x, p.y, q.x, q.y, kWhite, 255, 0);
      }
    }
    previous = segment;
  }
}

void TWorldView::DrawBodies() const {
  for (const b2Body *body = FWorld.FPhysics->GetBodyList(); body != nullptr;
       body = body->GetNext()) {
    const Tb2BodyMe *record = RecordOf(body);
    const TBodyPicture *picture = record != nullptr ? PictureOf(record->FKind) : nullptr;
    if (picture == nullptr) continue;
    if (FVariant.BodyOutlines) DrawOutline(*body, *record);
    const b2Vec2 p = body->GetPosition();
    const float angle = static_cast<float>(body->GetAngle() * TWorld::kRadToDeg);
    const float w = picture->Scale * record->FWidth;
    const float h = picture->Scale * record->FHeight;
    ssprite2d_Draw(*picture->Texture, p.x - w / 2, p.y - h / 2, w, h, angle, 255, FX_BLEND);
  }
}

void TWorldView::DrawOutline(const b2Body &body, const Tb2BodyMe &record) const {
  const b2Vec2 p = body.GetPosition();
  const double theta = body.GetAngle();
  const float r =
      std::sqrt(record.FHalfWidth * record.FHalfWidth + record.FHalfHeight * record.FHalfHeight);
  const float a = std::atan2(-record.FHalfWidth, -record.FHalfHeight);
  pr2d_Rect(p.x - 4, p.y - 4, 8, 8, kWhite, 255, 0);
  // The box's corners (-w/2, -h/2), (+w/2, -h/2), (+w/2, +h/2), (-w/2, +h/2)
  // turned with the body.
  const double phi[4] = {a - theta, -theta - a, kPi - theta + a, kPi - theta - a};
  float cx[4];
  float cy[4];
  for (int k = 0; k < 4; ++k) {
    cx[k] = static_cast<float>(p.x + r * std::sin(phi[k]));
    cy[k] = static_cast<float>(p.y + r * std::cos(phi[k]));
    pr2d_Rect(cx[k] - 2, cy[k] - 2, 4, 4, kWhite, 255, 0);
  }
  for (int k = 0; k < 4; ++k) {
    pr2d_Line(cx[k], cy[k], cx[(k + 1) % 4], cy[(k + 1) % 4], kWhite, 255, 0);
  }
}

void TWorldView::DrawLaser() const {
  // A line from the origin to the first point, then from point to point.
  TPoint from = FWorld.FLaserOrigin;
  for (const TPoint &to : FWorld.FLaserPath) {
    pr2d_Line(static_cast<float>(from.x), static_cast<float>(from.y), static_cast<float>(to.x),
              static_cast<float>(to.y), kWhite, 255, 0);
    from = to;
  }
}
