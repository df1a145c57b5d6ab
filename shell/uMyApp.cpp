/*
 * Creates the scenes at the load event, passes frame updates to the current one and drops the game
 * scene at exit.
 */
#include "shell/uMyApp.h"

#include <iostream>

#include "engine/uZenGL.h"
#include "resources/uResources.h"
#include "shell/uRandom.h"
#include "ui/uMainMenu.h"
#include "ui/uMenuHow.h"
#include "ui/uMenuI.h"
#include "ui/uMenuPlayer.h"

TMyApp::TMyApp(const TVariant &variant) : FVariant(variant) {
  scr_SetOptions(ZGL_CANVAS_WIDTH, ZGL_CANVAS_HEIGHT, 0, false, true);
  wnd_ShowCursor(true);
}

void TMyApp::Load() {
  LoadResources(FVariant.Resources);
  FMainMenu = std::make_unique<TMainMenu>(this, FVariant.Menus.MainMenu);
  FGame = std::make_unique<TGame>(this, FVariant.Game, FVariant.Console ? &std::cout : nullptr,
                                  &Random);
  // Without these pages the three pointers stay null.
  if (FVariant.Menus.InfoPages) {
    FMenuI = std::make_unique<TMenuI>(this);
    FMenuHow = std::make_unique<TMenuHow>(this, FVariant.Menus.HowToPicture);
    FMenuPlayer = std::make_unique<TMenuPlayer>(this);
  }
  // The level is built before the scene becomes current, so the first frame and tick find it
  // complete.
  FGame->Reset();
  FGame->Activate();
}

void TMyApp::Update(double dt) {
  if (FScene != nullptr) FScene->Update(dt);
}

void TMyApp::Shutdown() {
  // The manager holds plain pointers, so both are cleared before the scene they point to is
  // destroyed.
  if (FScene == FGame.get()) FScene = nullptr;
  if (FNextScene == FGame.get()) FNextScene = nullptr;
  FGame.reset();
}
