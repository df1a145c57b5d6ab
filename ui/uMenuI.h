// The author page: a grey box with the credits and an "ОК" button back to
// the main menu.
#pragma once

#include <array>

#include "ui/uMenu.h"

// The credit lines as UTF-8: a heading with the game's title, then who made
// the game, its engine and its physics.
extern const std::array<const char *, 4> CreditLines;

class TMenuI : public TMenu {
 public:
  explicit TMenuI(TAppScenes *owner);

  // The page, then the heading larger and dark blue, the other lines
  // smaller and almost black, all centred on the page's anchor.
  void Draw() override;

 private:
  std::array<std::string, 4> FLines;  // CreditLines in the engine's code page
};
