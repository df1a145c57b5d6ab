/*
 * Shows the credits on a boxed page: the constructor converts the UTF-8 lines once, and each Draw
 * puts the stored results over the page, which TMenu has to draw first.
 */
#include "ui/uMenuI.h"

#include "engine/uCodePage.h"
#include "engine/uZenGL.h"
#include "resources/uResources.h"

const std::array<const char *, 4> CreditLines = {
    "Tarvo",
    "Игра: разработчики проекта Tarvo",
    "Движок: своя библиотека на SDL2",
    "Физика: библиотека Box2D",
};

TMenuI::TMenuI(TAppScenes *owner) : TMenu(owner) {
  FPage = std::make_unique<TMenuPage>(512, 256, 480, 280, 0xAAAAAA, this);
  FPage->FBackButton->FCaption = Utf8ToCp1251("ОК");
  for (size_t i = 0; i < CreditLines.size(); ++i) FLines[i] = Utf8ToCp1251(CreditLines[i]);
}

void TMenuI::Draw() {
  TMenu::Draw();
  const float x = static_cast<float>(FPage->FX);
  text_DrawEx(GameFont, x, static_cast<float>(FPage->FY + 24), 0.98f, 0.0f, FLines[0].c_str(), 230,
              0x000055, TEXT_ALIGN_CENTER);
  // k counts lines from 1, hence FLines[k - 1]; the three rows start 80, 120 and 160 pixels below
  // the box's top.
  for (int k = 2; k <= 4; ++k) {
    text_DrawEx(GameFont, x, static_cast<float>(FPage->FY + 40 * k), 0.8f, 0.0f,
                FLines[k - 1].c_str(), 200, 0x111111, TEXT_ALIGN_CENTER);
  }
}
