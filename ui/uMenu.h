// Menu scenes: a scene that holds one page, draws it, offers its buttons
// the pointer every tick and goes back to the main menu on Escape. Also the
// boxed menu page with its back button, on which the information pages are
// built.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "scene/uAppScenes.h"
#include "ui/uPage.h"

class TMenu;

// The buttons of menu pages: 256 x 128 sprites with a 184 x 40 hit
// rectangle, acting on the application.
class TMenuButton : public TPageButton {
 public:
  TMenuButton(int32_t x, int32_t y, std::string caption, TAppScenes *owner);

  TAppScenes *const FOwner;
};

namespace uMenu {

// The back button of boxed menu pages: switches to the main menu.
class TButton : public TMenuButton {
 public:
  using TMenuButton::TMenuButton;
  void OnClick() override;
};

}  // namespace uMenu

class TMenuPage : public TPage {
 public:
  // A page without box and without back button (the main menu's).
  TMenuPage(int32_t offsetX, int32_t offsetY, TMenu *owner);
  // A boxed page with a back button "Меню" centred on the anchor, 40
  // pixels above the box's bottom edge.
  TMenuPage(int32_t offsetX, int32_t offsetY, int32_t width, int32_t height, uint32_t color,
            TMenu *owner);

  uMenu::TButton *FBackButton = nullptr;
};

class TMenu : public tScene {
 public:
  explicit TMenu(TAppScenes *owner) : tScene(owner) {}

  void Draw() override;
  // Processes the page (its buttons may ask for a scene), then Escape asks
  // for the main menu; the later request replaces the earlier one.
  void Timer() override;

  // The application, which created this scene.
  TAppScenes &App() const { return *static_cast<TAppScenes *>(FOwner); }

  std::unique_ptr<TMenuPage> FPage;
};
