#include "scene/uScene.h"

#include "engine/uZenGL.h"

void tScene::Activate() { FOwner->FScene = this; }

void tSceneMng::Draw() {
  if (FInTransition) {
    DrawTransition();
  } else if (FScene != nullptr) {
    FScene->Draw();
  }
}

void tSceneMng::Timer() {
  if (FInTransition) {
    StepTransition();
  } else if (FScene != nullptr) {
    FScene->Timer();
  }
}

void tSceneMng::ChangeScene(tScene *scene, int32_t kind) {
  FPassParam = false;
  Request(scene, kind);
}

void tSceneMng::ChangeSceneParam(tScene *scene, int32_t param, int32_t kind) {
  FParam = param;
  FPassParam = true;
  Request(scene, kind);
}

void tSceneMng::Request(tScene *scene, int32_t kind) {
  FInTransition = true;
  FNextScene = scene;
  FSwitchScene = true;
  InitTransition(kind);
}

void tSceneMng::InitTransition(int32_t kind) {
  FFadeKind = kind;
  // The white fade, the one kind there is: up by 5 per tick until past 250,
  // then down by 5 until below 5. The swap happens on the tick that finds
  // the rising alpha past its bound, so the screen is fully white then.
  FFadeAlpha = 0;
  FFadeLimit = 250;
  FFadeStep = 5;
  FFirstHalf = true;
  FFadeLimit2 = 5;
  FFadeStep2 = -5;
  FFadeColor = 0xFFFFFF;
}

void tSceneMng::StepTransition() {
  const bool passed =
      (FFadeStep > 0 && FFadeAlpha > FFadeLimit) || (FFadeStep < 0 && FFadeAlpha < FFadeLimit);
  if (!passed) {
    FFadeAlpha += FFadeStep;
    return;
  }
  if (FFirstHalf) {
    if (FSwitchScene) FScene = FNextScene;
    if (FPassParam && FScene != nullptr) FScene->Start(FParam);
    FFadeLimit = FFadeLimit2;
    FFadeStep = FFadeStep2;
    FFirstHalf = false;
  } else {
    FInTransition = false;
  }
}

void tSceneMng::DrawTransition() {
  if (FScene != nullptr) FScene->Draw();
  pr2d_Rect(0, 0, kFadeWidth, kFadeHeight, FFadeColor, static_cast<uint8_t>(FFadeAlpha & 0xFF),
            PR2D_FILL);
}
