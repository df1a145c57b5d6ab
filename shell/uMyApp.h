// The application object: the program's one scene manager. It sets the
// window up, creates every scene once the engine can load resources, hands
// the engine's update to the current scene and lets the game scene go at
// exit.
#pragma once

#include <memory>

#include "game/uGame.h"
#include "scene/uAppScenes.h"
#include "shell/uVariant.h"

class TMyApp final : public TAppScenes {
 public:
  // Sets the screen options and shows the cursor; creates no scene yet:
  // scenes need resources, which load at the engine's load event.
  explicit TMyApp(const TVariant &variant);

  // Loads the resources, creates the scenes, starts a new game and makes
  // the game scene current without a fade.
  void Load();
  // Forwards the engine's per-frame update to the current scene, also
  // while a fade runs.
  void Update(double dt);
  // Destroys the game scene (the engine's exit event).
  void Shutdown();

  tScene *MainMenu() const override { return FMainMenu.get(); }
  tScene *AuthorPage() const override { return FMenuI.get(); }
  tScene *GameScene() const override { return FGame.get(); }

  std::unique_ptr<tScene> FMainMenu;
  std::unique_ptr<tScene> FMenuI;
  std::unique_ptr<tScene> FMenuHow;
  std::unique_ptr<tScene> FMenuPlayer;
  std::unique_ptr<TGame> FGame;

 private:
  const TVariant &FVariant;
};
