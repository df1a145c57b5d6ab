#include "ui/uMenuPlayer.h"

#include <cstdlib>

#include "engine/uCodePage.h"
#include "engine/uZenGL.h"
#include "resources/uResources.h"

void TPagePlayer::Process() {
  TPage::Process();
  // The engine hands out a copy that is ours to free.
  char *text = key_GetText();
  FName = text;
  zgl_FreeMem(text);
  FCaretPhase = static_cast<uint8_t>(FCaretPhase + 8);
  if (key_Press(K_ENTER)) {
    TAppScenes &app = static_cast<TMenu *>(FOwner)->App();
    app.ChangeScene(app.MainMenu());
  }
}

void TPagePlayer::Draw() {
  TPage::Draw();
  static const std::string prompt = Utf8ToCp1251("Введите свое имя:");
  text_DrawEx(GameFont, static_cast<float>(FX), static_cast<float>(FY + 16), 1.0f, 0.0f,
              prompt.c_str(), 240, 0x551111, TEXT_ALIGN_CENTER);
  // Centred on the screen, not on the anchor.
  text_DrawEx(GameFont, 512.0f, static_cast<float>(FY + 64), 1.0f, 0.0f, FName.c_str(), 235,
              0x772222, TEXT_ALIGN_CENTER);
  if (FCaretPhase > 128) {
    // The caret's left edge at the right end of the centred name.
    const float width = text_GetWidth(GameFont, FName.c_str(), 0.0f);
    const int64_t x = static_cast<int64_t>(static_cast<double>(width) + ZGL_CANVAS_WIDTH) / 2;
    pr2d_Rect(static_cast<float>(x), static_cast<float>(FY + 64), 10.0f, 30.0f, 0x992222, 119,
              PR2D_FILL);
  }
}

TMenuPlayer::TMenuPlayer(TAppScenes *owner) : TMenu(owner) {
  auto page = std::make_unique<TPagePlayer>(512, 256, 400, 200, 0xAAAAAA, this);
  page->FBackButton->FCaption = Utf8ToCp1251("ОК");
  key_BeginReadText(page->FName.c_str(), 20);
  FPage = std::move(page);
}
