// Game pages: pages the game scene shows over the playfield. A game page is
// hidden until shown; Show puts it 1000 pixels above its place and every
// Step slides it 8 % of the way home, with its box, text lines and buttons,
// until it rests. One of its buttons, or the game's reset, hides it at once.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "scene/uGameScene.h"
#include "ui/uPage.h"

// One text line of a game page, relative to the page's anchor.
struct TPageText {
  int32_t X;
  int32_t Y;
  uint32_t Flags;
  uint32_t Color;
  std::string Text;  // Windows-1251 bytes
};

class TGamePage : public TPage {
 public:
  void Draw() override;

  void AddText(std::string text, int32_t x, int32_t y, uint32_t color, uint32_t flags);
  // Once per tick of the game scene. Hidden: true, and nothing changes.
  // Shown: the slide moves on, the buttons are offered the pointer (so a
  // button can be clicked while it slides), and false, telling the scene
  // to leave this tick's input alone; still false when a button has just
  // hidden the page.
  bool Step();
  // Shows the page from 1000 pixels above its place; the slide starts anew
  // also when the page was already shown.
  void Show();

  int32_t FSlideX = 0;
  int32_t FSlideY = 0;
  std::vector<TPageText> FLines;

 protected:
  // A boxed page of width x height centred horizontally on its anchor,
  // which is (FSlideX + offsetX, FSlideY + offsetY) from the first Process
  // on and (0, 0) before it.
  TGamePage(TGameScene *owner, int32_t width, int32_t height, int32_t offsetX, int32_t offsetY,
            uint32_t color);
};

// The buttons of game pages: 128 x 64 with a 100 x 50 hit rectangle.
class TGameButton : public TPageButton {
 public:
  TGameButton(int32_t x, int32_t y, std::string caption, TGameScene *game, TGamePage *page);

  TGameScene *const FGame;
  TGamePage *const FPage;
};
