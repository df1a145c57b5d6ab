#include "game/uGame.h"

#include <string>

#include "engine/uZenGL.h"
#include "resources/uResources.h"

TGame::TGame(TAppScenes *owner, const TGameVariant &variant, std::ostream *console, TRandom random)
    : TGameScene(owner),
      FMap(std::make_unique<TMap>(variant.World, variant.View, variant.Hud, console)),
      FCounter(variant.Counter),
      FMenuKey(variant.MenuKey),
      FSkyMoves(variant.SkyMoves) {
  FWinPage = std::make_unique<TWinPage>(this);
  FLosePage = std::make_unique<TLosePage>(this);
  FParticles = std::make_unique<TParticles>();
  FSky = std::make_unique<TSky>(50, random);
}

void TGame::Reset() {
  FMap->BuildLevel();
  FParticles->Update();
  FLosePage->FShown = false;
  FWinPage->FShown = false;
}

void TGame::Start(int32_t param) {
  (void)param;
  Reset();
}

void TGame::Update(double dt) { FMap->FWorld->Update(dt); }

void TGame::Timer() {
  FMap->Process();
  FParticles->Update();
  // A shown page takes this tick's input: a click on its button must not
  // also reach the playfield under it.
  if (FWinPage->Step() && FLosePage->Step()) {
    if (FMap->FWon) FWinPage->Show();
    if (mouse_Click(M_BLEFT) || mouse_Click(M_BRIGHT) || mouse_Click(M_BMIDDLE)) {
      FMap->Click(mouse_X(), mouse_Y());
    }
  }
  if (FMenuKey && key_Press(K_ESCAPE)) App().ChangeScene(App().MainMenu());
  if (FSkyMoves) FSky->Update();
}

void TGame::Draw() {
  FMap->Draw();
  FParticles->Draw();
  FLosePage->Draw();
  FWinPage->Draw();
  const TCounterBox &box = FCounter;
  pr2d_Rect(box.X, box.Y, box.W, box.H, 0x353535, 200, PR2D_FILL);
  pr2d_Rect(box.X, box.Y, box.W, box.H, 0xFFFFFF, 200, 0);
  // FBodies lists what AddBox and AddBall made, so rope segments are not counted: a fresh Seesaw
  // level shows 3, for floor, pivot and plank.
  const std::string count = std::to_string(FMap->FWorld->FBodies.size());
  text_Draw(GameFont, box.TextX, box.TextY, count.c_str(), box.TextFlags);
}
