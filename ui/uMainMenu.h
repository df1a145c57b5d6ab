// The main menu: four buttons on a page without box, "Новая игра",
// "Продолжить", "Автор" and "Выход", and in some programs a logo over them.
#pragma once

#include "abi/zgl_abi.h"
#include "ui/uMenu.h"

// How a program's main menu looks.
struct TMainMenuVariant {
  bool DrawsPage;              // its buttons; a menu that draws nothing is never seen
  EngineTexture *const *Logo;  // drawn over the buttons' page; null: no logo
};

namespace uMainMenu {

// The main menu's buttons: menu buttons, each kind below with its action.
class TButton : public TMenuButton {
 public:
  using TMenuButton::TMenuButton;
};

}  // namespace uMainMenu

// "Новая игра": a fresh level, built at the fade's midpoint.
class TButton_Game : public uMainMenu::TButton {
 public:
  using TButton::TButton;
  void OnClick() override;
};

// "Продолжить": back to the game as it was left.
class TButton_How : public uMainMenu::TButton {
 public:
  using TButton::TButton;
  void OnClick() override;
};

// "Автор": the author page.
class TButton_I : public uMainMenu::TButton {
 public:
  using TButton::TButton;
  void OnClick() override;
};

// "Выход": ends the engine's loop, and with it the program.
class TButton_Exit : public uMainMenu::TButton {
 public:
  using TButton::TButton;
  void OnClick() override;
};

class TMainMenu : public TMenu {
 public:
  TMainMenu(TAppScenes *owner, const TMainMenuVariant &variant);

  void Draw() override;

 private:
  TMainMenuVariant FVariant;
};
