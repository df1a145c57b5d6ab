#include "game/uMap.h"

#include "engine/uCodePage.h"
#include "engine/uZenGL.h"
#include "resources/uResources.h"

TMap::TMap(const TWorldVariant &world, const TWorldViewVariant &view, const THudVariant &hud,
           std::ostream *console)
    : FWorld(std::make_unique<TWorld>(world, console)), FView(*FWorld, view), FHud(hud) {
  for (const THudLine &line : FHud.Lines) FHelp.push_back(Utf8ToCp1251(line.Text));
}

void TMap::BuildLevel() { FWorld->Reset(); }

void TMap::Process() {
  // Two statements: the order of a call's arguments is not fixed, and the
  // engine is asked for x first.
  const int32_t x = mouse_X();
  const int32_t y = mouse_Y();
  FWorld->Process({static_cast<double>(x), static_cast<double>(y)});
}

void TMap::Click(int32_t x, int32_t y) {
  // AddBox takes the centre: a click at (300, 200) gives a box spanning 250 to 300 by 150 to 200.
  if (mouse_Click(M_BLEFT)) FWorld->AddBox(true, x - 25, y - 25, 50, 50, 0);
  if (mouse_Click(M_BRIGHT)) FWorld->AddBall(true, x, y, 25, 1);
  if (mouse_Click(M_BMIDDLE)) FWorld->Reset();
}

void TMap::Draw() {
  batch2d_Begin();
  FView.Draw();
  const auto drawLine = [this](float x, float y, const std::string &text) {
    if (FHud.Extended) {
      text_DrawEx(GameFont, x, y, 1.0f, 0.0f, text.c_str(), 255, 0xFFFFFF, 0);
    } else {
      text_Draw(GameFont, x, y, text.c_str(), 0);
    }
  };
  drawLine(FHud.FpsX, FHud.FpsY, "FPS: " + std::to_string(zgl_Get(ZGL_FPS)));
  for (size_t i = 0; i < FHelp.size(); ++i) drawLine(FHud.Lines[i].X, FHud.Lines[i].Y, FHelp[i]);
  batch2d_End();
}
