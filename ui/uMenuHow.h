// The how-to-play page: a tall grey box with a "Меню" button back to the
// main menu and, in some programs, the how-to picture over it.
#pragma once

#include "abi/zgl_abi.h"
#include "ui/uMenu.h"

class TMenuHow : public TMenu {
 public:
  // `picture`: the slot of the texture shown on the page, or null for none.
  TMenuHow(TAppScenes *owner, EngineTexture *const *picture);

  void Draw() override;

 private:
  EngineTexture *const *FPicture;
};
