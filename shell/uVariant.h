// What sets one program apart from the others: a constant description per
// program, made in programs/ and handed to the shared code, which branches
// on it. Everything the three programs share is compiled once.
#pragma once

#include <span>

#include "game/uGame.h"
#include "resources/uResources.h"
#include "ui/uMainMenu.h"

struct TMenuVariant {
  TMainMenuVariant MainMenu;
  // The author, how-to-play and name-entry scenes, built on boxed pages
  // with a back button.
  bool InfoPages;
  // The picture on the how-to-play page; null: an empty page.
  EngineTexture *const *HowToPicture;
};

struct TVariant {
  const char *Name;
  const char *Caption;
  // The program writes its debug lines (one per step of a world reset) to
  // standard output.
  bool Console;
  std::span<const TResourceStep> Resources;
  TGameVariant Game;
  TMenuVariant Menus;
};
