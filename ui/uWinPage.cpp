/*
 * Builds the two result pages, alike except for colours, message and button class, and defines the
 * click handler they share, which hides the page before it resets the game.
 */
#include "ui/uWinPage.h"

#include "abi/zgl_abi.h"
#include "engine/uCodePage.h"

namespace {

constexpr int32_t kSize = 512;
// A little above the middle of the screen: (768 - 512) / 2.5.
const int32_t kTop = static_cast<int32_t>((ZGL_CANVAS_HEIGHT - kSize) / 2.5);

}  // namespace

void TButtonOk::OnClick() {
  FPage->FShown = false;
  FGame->Reset();
}

TWinPage::TWinPage(TGameScene *owner) : TGamePage(owner, kSize, kSize, 512, kTop, 0xFFCCCC) {
  // ASCII bytes are the same in UTF-8 and Windows-1251, so only the Cyrillic message needs
  // converting.
  AddButton(std::make_unique<TButtonOk>(0, FHeight - 64, "OK", owner, this));
  AddText(Utf8ToCp1251("Вы выиграли"), 0, 256, 0x000000, TEXT_ALIGN_CENTER);
}

TLosePage::TLosePage(TGameScene *owner) : TGamePage(owner, kSize, kSize, 512, kTop, 0x303030) {
  AddButton(std::make_unique<TButtonLoseOk>(0, FHeight - 64, "OK", owner, this));
  AddText(Utf8ToCp1251("Вы проиграли"), 0, 256, 0xFFFFFF, TEXT_ALIGN_CENTER);
}
