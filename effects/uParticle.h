// The play screen's particle object. The game scene advances it every tick
// and at every new level, and draws it between the world and the result
// pages; it has no effect yet, but those are the places where particles
// would be emitted, moved and drawn.
#pragma once

class TParticles {
 public:
  void Update() {}
  void Draw() {}
};
