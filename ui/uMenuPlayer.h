// The name entry: a page that asks for the player's name, shows what the
// engine's text reading has collected so far with a blinking caret behind
// it, and returns to the main menu on Enter or on its "ОК" button.
#pragma once

#include <cstdint>
#include <string>

#include "ui/uMenu.h"

class TPagePlayer : public TMenuPage {
 public:
  using TMenuPage::TMenuPage;

  void Draw() override;
  // The button, then the name as the engine has it now, the caret's phase,
  // and Enter.
  void Process() override;

  std::string FName;        // Windows-1251 bytes, as the engine reports them
  uint8_t FCaretPhase = 0;  // +8 a tick, wrapping; the caret shows above 128
};

class TMenuPlayer : public TMenu {
 public:
  // Starts the engine's text reading, from an empty name, at most 20
  // characters; nothing ends it.
  explicit TMenuPlayer(TAppScenes *owner);
};
