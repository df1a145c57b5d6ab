// The sky: clouds with a random frame, size, place, drift, opacity and
// tint. Advanced once per game tick, a cloud drifts right and slightly
// up, grows, fades to just below 10 and, once it has passed the right
// edge by its width, comes back at the left edge with new properties.
// Nothing draws the clouds yet; a cloud holds what a drawing would need
// (the frames of sky_m.PNG are 512 x 256).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

// The program's random generator: a uniform integer from 0 to n - 1. The
// sky draws from it in a fixed order, so a seeded run is repeatable.
using TRandom = int32_t (*)(int32_t n);

// The tints a cloud is given: white two times in three, light warm grey.
extern const uint32_t CloudColors[3];

// The growth phase shared by every cloud of the process, between 1 and 5.
extern float Phase;

// Lo, a point between Lo and Hi, or Hi, by the phase rounded to the nearest
// whole number; then moves the phase by dir / 5, wrapping past 1 and 5.
// Called with -1 and then +1 for each cloud, the phase swings between 5
// and 4.8, and every call gives Hi.
float PhaseStep(int32_t dir, float lo, float hi);

class TClouds {
 public:
  // A cloud with its right and bottom edges at a random point of the top
  // 1024 x 256 of the screen.
  explicit TClouds(TRandom random);

  // New random properties, placed dir times its new size from (x, y).
  void Init(int32_t dir, float x, float y);
  // One step of drift, growth and fading.
  void Update();

  float FX = 0;
  float FY = 0;
  float FSpeedX = 0;
  float FSpeedY = 0;
  float FWidth = 0;
  float FHeight = 0;
  uint8_t FFrame = 0;  // 1 to 8
  float FAlpha = 0;
  uint32_t FColor = 0;

 private:
  TRandom FRandom;
};

class TSky {
 public:
  TSky(int32_t count, TRandom random);

  // Advances every cloud by one step.
  void Update();

  int32_t FLast;  // index of the last cloud
  std::vector<std::unique_ptr<TClouds>> FClouds;
};
