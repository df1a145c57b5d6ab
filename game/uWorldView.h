// The play screen's picture of the physics world, drawn through the engine
// from what the world holds, which it reads and never changes (the world
// itself neither draws nor reads input, as Box2D keeps drawing out of its
// solver behind b2Draw): the ropes of the last level built, every box and
// ball with its picture, then the laser's path of the last tick.
#pragma once

#include "physics/uWorld.h"

struct TWorldViewVariant {
  bool BodyOutlines;  // white corner marks and edges under every body
};

class TWorldView {
 public:
  // `world` outlives the view.
  TWorldView(const TWorld &world, const TWorldViewVariant &variant)
      : FWorld(world), FVariant(variant) {}

  // The ropes (the heated ropes of FRopes, each from its start, then the
  // polyline of FRopeSegments), the bodies newest first (as Box2D lists
  // them), then the beam.
  void Draw() const;

 private:
  void DrawRopes() const;
  void DrawBodies() const;
  void DrawOutline(const b2Body &body, const Tb2BodyMe &record) const;
  void DrawLaser() const;

  const TWorld &FWorld;
  const TWorldViewVariant FVariant;
};
