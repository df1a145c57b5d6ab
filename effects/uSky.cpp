/*
 * TSky builds its clouds one after another and steps them in that order. Every growth step goes
 * through Phase, which they share. A cloud that has left on the right goes through Init again and
 * draws new random numbers.
 */
#include "effects/uSky.h"

#include <cmath>

#include "abi/zgl_abi.h"

const uint32_t CloudColors[3] = {0xFFFFFF, 0xFFFFFF, 0xE4DED1};

float Phase = 5.0f;

float PhaseStep(int32_t dir, float lo, float hi) {
  double result = hi;
  switch (static_cast<int>(std::lround(Phase))) {
    case 1:
      result = lo;
      break;
    case 2:
      result = lo + (static_cast<double>(hi) - lo) * 0.2;
      break;
    case 3:
      result = lo + (static_cast<double>(hi) - lo) * 0.5;
      break;
    case 4:
      result = lo + (static_cast<double>(hi) - lo) * 0.7;
      break;
    default:
      break;
  }
  // Moves after the result is chosen, so it counts from the next call: +1 at 5 gives 5.2 and wraps
  // to 1, -1 at 1 gives 0.8 and wraps to 5.
  Phase = static_cast<float>(Phase + dir / 5.0);
  if (Phase < 1) {
    Phase = 5;
  } else if (Phase > 5) {
    Phase = 1;
  }
  return static_cast<float>(result);
}

TClouds::TClouds(TRandom random) : FRandom(random) {
  // Separate statements fix the order of the draws; as arguments of one call it would be
  // unspecified.
  const int32_t x = FRandom(ZGL_CANVAS_WIDTH);
  const int32_t y = FRandom(256);
  Init(-1, static_cast<float>(x), static_cast<float>(y));
}

void TClouds::Init(int32_t dir, float x, float y) {
  FFrame = static_cast<uint8_t>(FRandom(8) + 1);
  // The size must come before the position: with dir -1, x 0 and a width of 200, FX becomes -200
  // and the right edge starts at 0.
  FWidth = static_cast<float>(FRandom(128) + 128);
  FHeight = static_cast<float>(FRandom(64) + 64);
  // Worked out in double precision and stored as singles.
  FX = static_cast<float>(dir * static_cast<double>(FWidth) + x);
  FY = static_cast<float>(dir * static_cast<double>(FHeight) + y);
  FSpeedX = static_cast<float>(FRandom(10) * 0.005 + 0.25);
  FSpeedY = static_cast<float>(-0.02 - FRandom(10) * 0.001);
  FAlpha = static_cast<float>(FRandom(75) + 75);
  FColor = CloudColors[FRandom(3)];
}

void TClouds::Update() {
  FX += FSpeedX;
  FY += FSpeedY;
  FWidth += PhaseStep(-1, 0.017f, 0.07f);
  FHeight += PhaseStep(+1, 0.017f, 0.07f);
  // Fades until it is no longer above 10, and stays there.
  if (FAlpha > 10) FAlpha = static_cast<float>(FAlpha - 0.025);
  if (FX - FWidth > ZGL_CANVAS_WIDTH) {
    const int32_t y = FRandom(256);
    Init(-1, 0, static_cast<float>(y));
  }
}

TSky::TSky(int32_t count, TRandom random) : FLast(count - 1) {
  FClouds.reserve(static_cast<size_t>(count));
  for (int32_t i = 0; i <= FLast; ++i) FClouds.push_back(std::make_unique<TClouds>(random));
}

void TSky::Update() {
  for (const std::unique_ptr<TClouds> &cloud : FClouds) cloud->Update();
}
