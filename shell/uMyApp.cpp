#include "shell/uMyApp.h"

#include <iostream>

#include "engine/uZenGL.h"
#include "game/uResources.h"

TMyApp::TMyApp(const TVariant &variant) : FVariant(variant) {
  scr_SetOptions(1024, 768, 0, false, true);
  wnd_ShowCursor(true);
}

void TMyApp::Load() {
  LoadResources(FVariant.Resources);
  FGame = std::make_unique<TGame>(this, FVariant.Game, FVariant.Console ? &std::cout : nullptr);
  FGame->Reset();
  FGame->Activate();
}

void TMyApp::Update(double dt) {
  if (FScene != nullptr) FScene->Update(dt);
}

void TMyApp::Shutdown() {
  if (FScene == FGame.get()) FScene = nullptr;
  if (FNextScene == FGame.get()) FNextScene = nullptr;
  FGame.reset();
}
