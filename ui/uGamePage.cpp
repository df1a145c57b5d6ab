/*
 * Slides pages in over the game and draws their text. Show sets the offset far above the rest
 * position, Step shrinks it and then has the base page recompute its anchor, and Draw adds that
 * anchor to each text line. FShown gates both Step and Draw.
 */
#include "ui/uGamePage.h"

#include <cstdlib>

#include "engine/uZenGL.h"
#include "resources/uResources.h"

TGamePage::TGamePage(TGameScene *owner, int32_t width, int32_t height, int32_t offsetX,
                     int32_t offsetY, uint32_t color) {
  FWidth = width;
  FHeight = height;
  FOffsetX = offsetX;
  FOffsetY = offsetY;
  FColor = color;
  FAnchorX = FWidth / 2;
  FOwner = owner;
  FFramed = true;
  // The base page reads its reference through these pointers into this same object, so a copied
  // page would still follow the original's slide.
  FRefX = &FSlideX;
  FRefY = &FSlideY;
}

void TGamePage::AddText(std::string text, int32_t x, int32_t y, uint32_t color, uint32_t flags) {
  FLines.push_back({x, y, flags, color, std::move(text)});
}

namespace {

// 92 % of the offset, truncated toward zero; 3 pixels or less snap home.
// Integer arithmetic keeps the product exact: -1000 slides to -920 and
// -200 to -184, never one short.
int32_t Slid(int32_t offset) {
  if (std::abs(offset) <= 3) return 0;
  // Widened first because offset * 92 overflows 32 bits beyond about 23 million.
  return static_cast<int32_t>(static_cast<int64_t>(offset) * 92 / 100);
}

}  // namespace

bool TGamePage::Step() {
  if (!FShown) return true;
  FSlideX = Slid(FSlideX);
  FSlideY = Slid(FSlideY);
  Process();
  return false;
}

void TGamePage::Show() {
  FSlideX = 0;
  FSlideY = -1000;
  // Sets the anchor from the new offsets before Draw can run.
  Process();
  FShown = true;
}

void TGamePage::Draw() {
  if (!FShown) return;
  TPage::Draw();
  for (const TPageText &line : FLines) {
    text_DrawEx(GameFont, static_cast<float>(FX + line.X), static_cast<float>(FY + line.Y), 1.0f,
                1.0f, line.Text.c_str(), 250, line.Color, line.Flags);
  }
}

TGameButton::TGameButton(int32_t x, int32_t y, std::string caption, TGameScene *game,
                         TGamePage *page)
    : TPageButton(x, y, 128, 64, 100, 50, std::move(caption), true), FGame(game), FPage(page) {}
