/*
 * Places and draws pages and tests their buttons against the mouse. Process moves the anchor after
 * its reference and gives each enabled button the mouse position relative to it; CheckMouse then
 * adjusts the glow and may call OnClick. Draw uses the anchor and glow left by that pass. Buttons
 * read the anchor through pointers into the page that owns them, so they move with it.
 */
#include "ui/uPage.h"

#include "engine/uZenGL.h"
#include "resources/uResources.h"

const int32_t ZeroOrigin = 0;

// Members are initialised in declaration order, so FHitLeft and FHitTop must stay declared before
// the right and bottom edges computed from them.
TPageButton::TPageButton(int32_t x, int32_t y, int32_t width, int32_t height, int32_t hitWidth,
                         int32_t hitHeight, std::string caption, bool enabled)
    : FEnabled(enabled),
      FX(x),
      FY(y),
      FWidth(width),
      FHeight(height),
      FLeft(x - width / 2),
      FTop(y - height / 2),
      FHitLeft(x - hitWidth / 2),
      FHitTop(y - hitHeight / 2),
      FHitRight(FHitLeft + hitWidth),
      FHitBottom(FHitTop + hitHeight),
      FHitWidth(hitWidth),
      FHitHeight(hitHeight),
      FCaption(std::move(caption)),
      FTexture(TexPBT1),
      FTextureGlow(TexPBT1_g) {}

bool TPageButton::CheckMouse(float mx, float my) {
  const bool inside = FHitLeft < mx && mx < FHitRight && FHitTop < my && my < FHitBottom;
  if (!inside) {
    // Steps of 7 held within 0 to 255: a full glow falls to 3 after 36 calls and to 0 on the next.
    FGlow = FGlow <= 7 ? 0 : FGlow - 7;
    return false;
  }
  FGlow = FGlow >= 245 ? 255 : FGlow + 7;
  if (!mouse_Click(M_BLEFT)) return false;
  OnClick();
  return true;
}

void TPageButton::Draw() {
  const float x = static_cast<float>(*FPageX + FLeft);
  const float y = static_cast<float>(*FPageY + FTop);
  const float w = static_cast<float>(FWidth);
  const float h = static_cast<float>(FHeight);
  ssprite2d_Draw(FTexture, x, y, w, h, 0, 255, FX_BLEND);
  ssprite2d_Draw(FTextureGlow, x, y, w, h, 0, static_cast<uint8_t>(FGlow), FX_BLEND);
  text_DrawEx(GameFont, static_cast<float>(*FPageX + FX), static_cast<float>(*FPageY + FY), 1.0f,
              0.0f, FCaption.c_str(), 252, 0xFFFFFF, TEXT_ALIGN_CENTER | TEXT_ALIGN_MIDDLE);
}

TPage::TPage(int32_t offsetX, int32_t offsetY, tScene *owner)
    : FOffsetX(offsetX), FOffsetY(offsetY), FOwner(owner) {
  if (owner != nullptr) {
    FRefX = &owner->FX;
    FRefY = &owner->FY;
  }
  // Set here as well, so that a Draw before the first Process already finds the right place.
  FX = *FRefX + FOffsetX;
  FY = *FRefY + FOffsetY;
}

TPage::TPage(int32_t offsetX, int32_t offsetY, int32_t width, int32_t height, uint32_t color,
             tScene *owner)
    : TPage(offsetX, offsetY, owner) {
  FWidth = width;
  FHeight = height;
  FAnchorX = width / 2;
  FColor = color;
  FFramed = true;
}

void TPage::Adopt(std::unique_ptr<TPageButton> button) {
  button->FPageX = &FX;
  button->FPageY = &FY;
  FButtons.push_back(std::move(button));
}

void TPage::Process() {
  FX = *FRefX + FOffsetX;
  FY = *FRefY + FOffsetY;
  const float mx = static_cast<float>(mouse_X() - FX);
  const float my = static_cast<float>(mouse_Y() - FY);
  // OnClick runs inside this loop, so it must not add or remove buttons of this page.
  for (const std::unique_ptr<TPageButton> &button : FButtons) {
    if (button->FEnabled) button->CheckMouse(mx, my);
  }
}

void TPage::Draw() {
  if (FFramed) {
    // The halo also lies under the box, which blends over it: width 480 at anchor 512 gives a box
    // from 272 to 752 and a halo from 256 to 768.
    pr2d_Rect(static_cast<float>(FX - FAnchorX - 16), static_cast<float>(FY - 16),
              static_cast<float>(FWidth + 32), static_cast<float>(FHeight + 32), FColor, 128,
              PR2D_FILL);
    pr2d_Rect(static_cast<float>(FX - FAnchorX), static_cast<float>(FY), static_cast<float>(FWidth),
              static_cast<float>(FHeight), FColor, 160, PR2D_FILL);
  }
  for (const std::unique_ptr<TPageButton> &button : FButtons) {
    if (button->FEnabled) button->Draw();
  }
}
