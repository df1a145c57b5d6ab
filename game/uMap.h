// The level map: stands between the play screen and the physics world. It
// owns the world, forwards the game's tick to it with the pointer as the
// laser's target, turns mouse clicks into boxes, balls or a new level, and
// draws the world (through its view) under the head-up display (the frame
// rate and the program's help lines).
#pragma once

#include <cstdint>
#include <iosfwd>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "game/uWorldView.h"
#include "physics/uWorld.h"

struct THudLine {
  float X;
  float Y;
  const char *Text;  // UTF-8; converted to the engine's code page once
};

struct THudVariant {
  // text_DrawEx at scale 1, step 0, alpha 255 and white, instead of
  // text_Draw; both with the top left of the text at the point.
  bool Extended;
  float FpsX;
  float FpsY;
  std::span<const THudLine> Lines;
};

class TMap {
 public:
  TMap(const TWorldVariant &world, const TWorldViewVariant &view, const THudVariant &hud,
       std::ostream *console);

  // A new level: whatever the world holds goes, and the level is built once.
  void BuildLevel();
  // The world's tick, its laser aimed at the pointer.
  void Process();
  void Draw();
  // Routes this tick's clicks at the pointer (x, y): left adds a box
  // centred 25 pixels up and left of the pointer, right a ball centred on
  // it, middle builds the level anew. Each button is tested on its own, in
  // that order, so that several clicked in one tick all take effect.
  void Click(int32_t x, int32_t y);

  bool FWon = false;
  std::unique_ptr<TWorld> FWorld;

 private:
  TWorldView FView;
  THudVariant FHud;
  std::vector<std::string> FHelp;  // the help lines in the engine's code page
};
