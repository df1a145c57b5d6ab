// The play screen: the level map with its world and head-up display, the
// routing of mouse clicks to the map, the counter box that shows how many
// boxes and balls the world holds, and what the screen holds on top of the
// map: the win and lose pages, the particle object and the sky.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <memory>

#include "effects/uParticle.h"
#include "effects/uSky.h"
#include "game/uMap.h"
#include "scene/uAppScenes.h"
#include "scene/uGameScene.h"
#include "ui/uWinPage.h"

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
  TWorldViewVariant View;
  THudVariant Hud;
  TCounterBox Counter;
  // Escape leaves the game for the main menu; the level stays as it is.
  bool MenuKey;
  // The clouds drift, one step a tick.
  bool SkyMoves;
};

class TGame : public TGameScene {
 public:
  // `random` is the program's generator, which places the clouds.
  TGame(TAppScenes *owner, const TGameVariant &variant, std::ostream *console, TRandom random);

  // The map, the particles, the result pages (each only while shown), then
  // the counter box.
  void Draw() override;
  // The world's tick; then, unless a result page is shown, the win check
  // and the clicks; then the menu key and the sky, where the program has
  // them, also under a shown page.
  void Timer() override;
  void Update(double dt) override;
  // A parameterised scene change starts a new game; the value is not used.
  void Start(int32_t param) override;

  // A new game: the map builds the level anew and both result pages hide.
  void Reset() override;

  std::unique_ptr<TMap> FMap;
  std::unique_ptr<TLosePage> FLosePage;
  std::unique_ptr<TWinPage> FWinPage;
  std::unique_ptr<TParticles> FParticles;
  std::unique_ptr<TSky> FSky;

 private:
  TAppScenes &App() const { return *static_cast<TAppScenes *>(FOwner); }

  const TCounterBox FCounter;
  const bool FMenuKey;
  const bool FSkyMoves;
};
