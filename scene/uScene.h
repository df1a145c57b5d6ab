// Screens and the scene manager. A scene is one screen of the game; the
// manager keeps the current one, routes the frame and the 15 ms tick to it,
// and changes scenes by a fade through white that swaps the scene at its
// midpoint, when the screen is fully white. The manager never creates or
// destroys scenes: their owner (the application object) does.
#pragma once

#include <cstdint>

#include "abi/zgl_abi.h"

class tSceneMng;

class tScene {
 public:
  explicit tScene(tSceneMng *owner) : FOwner(owner) {}
  virtual ~tScene() = default;
  tScene(const tScene &) = delete;
  tScene &operator=(const tScene &) = delete;

  virtual void Draw() {}
  // The scene's logic for one 15 ms tick; all input is read here or below.
  virtual void Timer() {}
  // The engine's per-frame update, forwarded while the scene is current.
  virtual void Update(double dt) { (void)dt; }
  // Called on the scene that a parameterised change switches to, at the
  // fade's midpoint.
  virtual void Start(int32_t param) { (void)param; }

  // Makes this scene its owner's current scene at once, without a fade and
  // without touching a fade that may be running.
  void Activate();

  // The scene's position; pages of the scene take their reference from it.
  int32_t FX = 0;
  int32_t FY = 0;
  tSceneMng *const FOwner;
};

class tSceneMng {
 public:
  // Full-screen size of the fade overlay.
  static constexpr float kFadeWidth = ZGL_CANVAS_WIDTH;
  static constexpr float kFadeHeight = ZGL_CANVAS_HEIGHT;

  // The engine's draw event: the fade when one runs, else the current scene.
  void Draw();
  // The 15 ms tick: one fade step when a fade runs (no scene is ticked
  // then), else the current scene's Timer.
  void Timer();
  // Requests a fade to `scene`. A request made while a fade runs restarts
  // the fade towards the new target. The current scene stays current until
  // the midpoint.
  void ChangeScene(tScene *scene, int32_t kind = 0);
  // As ChangeScene, and calls the target's Start with `param` at the midpoint.
  void ChangeSceneParam(tScene *scene, int32_t param, int32_t kind = 0);

  tScene *FScene = nullptr;
  tScene *FNextScene = nullptr;
  uint32_t FFadeColor = 0;
  int32_t FFadeKind = 0;
  int32_t FFadeAlpha = 0;
  int32_t FFadeLimit = 0;
  int32_t FFadeStep = 0;
  int32_t FFadeStep2 = 0;
  int32_t FFadeLimit2 = 0;
  bool FSwitchScene = false;
  bool FPassParam = false;
  bool FFirstHalf = false;
  bool FInTransition = false;
  int32_t FParam = 0;

 protected:
  void InitTransition(int32_t kind);
  void StepTransition();
  void DrawTransition();

 private:
  void Request(tScene *scene, int32_t kind);
};
