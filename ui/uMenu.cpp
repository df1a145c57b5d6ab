/*
 * Gives menus their shared drawing, input and way back to the main menu through FPage, which must
 * be set before the first Draw or Timer.
 */
#include "ui/uMenu.h"

#include "engine/uCodePage.h"
#include "engine/uZenGL.h"

TMenuButton::TMenuButton(int32_t x, int32_t y, std::string caption, TAppScenes *owner)
    : TPageButton(x, y, 256, 128, 184, 40, std::move(caption), true), FOwner(owner) {}

namespace uMenu {

void TButton::OnClick() { FOwner->ChangeScene(FOwner->MainMenu()); }

}  // namespace uMenu

TMenuPage::TMenuPage(int32_t offsetX, int32_t offsetY, TMenu *owner)
    : TPage(offsetX, offsetY, owner) {}

TMenuPage::TMenuPage(int32_t offsetX, int32_t offsetY, int32_t width, int32_t height,
                     uint32_t color, TMenu *owner)
    : TPage(offsetX, offsetY, width, height, color, owner) {
  // owner is dereferenced here, so it must not be null. A height of 400 puts the button at y 360.
  FBackButton = AddButton(
      std::make_unique<uMenu::TButton>(0, height - 40, Utf8ToCp1251("Меню"), &owner->App()));
}

void TMenu::Draw() { FPage->Draw(); }

void TMenu::Timer() {
  FPage->Process();
  // Tested after the buttons, so if one is clicked in the same tick, this request comes last.
  if (key_Press(K_ESCAPE)) App().ChangeScene(App().MainMenu());
}
