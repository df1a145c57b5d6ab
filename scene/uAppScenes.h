// The application object as its scenes and buttons see it: the scene
// manager that runs their fades, and the scenes a button or key switches
// to. The scenes are created one after another at load (the main menu
// before the game and the author page), so a switch asks for its target
// when it is made, never earlier.
#pragma once

#include "scene/uScene.h"

class TAppScenes : public tSceneMng {
 public:
  virtual tScene *MainMenu() const = 0;
  // The author page; none in a program without information pages.
  virtual tScene *AuthorPage() const = 0;
  virtual tScene *GameScene() const = 0;

 protected:
  ~TAppScenes() = default;
};
