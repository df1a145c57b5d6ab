// The game scene as its pages see it: the result pages' buttons start the
// level again through it, without knowing the play screen above them.
#pragma once

#include "scene/uScene.h"

class TGameScene : public tScene {
 public:
  using tScene::tScene;
  // Builds the level anew and hides the scene's pages.
  virtual void Reset() = 0;
};
