// The play screen: the level map with its world and head-up display, the
// routing of mouse clicks to the map, and the counter box that shows how
// many boxes and balls the world holds.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <memory>

#include "game/uMap.h"
#include "scene/uScene.h"

// The counter box's rectangle and the point and flags of its number.
struct TCounterBox {
  float X;
  float Y;
  float W;
  float H;
  float TextX;
  float TextY;
  uint32_t TextFlags;
};

struct TGameVariant {
  TWorldVariant World;
  THudVariant Hud;
  TCounterBox Counter;
};

class TGame : public tScene {
 public:
  TGame(tSceneMng *owner, const TGameVariant &variant, std::ostream *console);

  void Draw() override;
  void Timer() override;
  void Update(double dt) override;
  // A parameterised scene change starts a new game; the value is not used.
  void Start(int32_t param) override;

  // A new game: the map builds the level anew.
  void Reset();

  std::unique_ptr<TMap> FMap;

 private:
  TCounterBox FCounter;
};
