#include "ui/uMenuHow.h"

#include "engine/uZenGL.h"

TMenuHow::TMenuHow(TAppScenes *owner, EngineTexture *const *picture)
    : TMenu(owner), FPicture(picture) {
  FPage = std::make_unique<TMenuPage>(512, 80, 524, 600, 0xAAAAAA, this);
}

void TMenuHow::Draw() {
  TMenu::Draw();
  if (FPicture == nullptr) return;
  // 512 x 512 from just below the box's top, over the box and the button.
  ssprite2d_Draw(*FPicture, static_cast<float>(FPage->FX - 256), static_cast<float>(FPage->FY + 6),
                 512, 512, 0, 255, FX_BLEND);
}
