#include "game/uGame.h"

#include <string>

#include "engine/uZenGL.h"
#include "game/uResources.h"

TGame::TGame(tSceneMng *owner, const TGameVariant &variant, std::ostream *console)
    : tScene(owner),
      FMap(std::make_unique<TMap>(variant.World, variant.Hud, TBodyTextures{TexBox, TexPBT_g},
                                  console)),
      FCounter(variant.Counter) {}

void TGame::Reset() { FMap->BuildLevel(); }

void TGame::Start(int32_t param) {
  (void)param;
  Reset();
}

void TGame::Update(double dt) { FMap->FWorld->Update(dt); }

void TGame::Timer() {
  FMap->Process();
  if (mouse_Click(M_BLEFT) || mouse_Click(M_BRIGHT) || mouse_Click(M_BMIDDLE)) {
    FMap->Click(mouse_X(), mouse_Y());
  }
}

void TGame::Draw() {
  FMap->Draw();
  const TCounterBox &box = FCounter;
  pr2d_Rect(box.X, box.Y, box.W, box.H, 0x353535, 200, PR2D_FILL);
  pr2d_Rect(box.X, box.Y, box.W, box.H, 0xFFFFFF, 200, 0);
  const std::string count = std::to_string(FMap->FWorld->FBodies.size());
  text_Draw(GameFont, box.TextX, box.TextY, count.c_str(), box.TextFlags);
}
