// The result pages: a light box saying "Вы выиграли" and a dark one saying
// "Вы проиграли", each with an "OK" button that hides the page and starts
// the level again.
#pragma once

#include "ui/uGamePage.h"

// The win page's "OK": hides the page at once, without a slide, and then
// has the game build the level anew, in the same tick.
class TButtonOk : public TGameButton {
 public:
  using TGameButton::TGameButton;
  void OnClick() override;
};

// The lose page's "OK", which does the same.
class TButtonLoseOk : public TButtonOk {
 public:
  using TButtonOk::TButtonOk;
};

// 512 x 512 at rest with its top at y 102, centred on x 512.
class TWinPage : public TGamePage {
 public:
  explicit TWinPage(TGameScene *owner);
};

class TLosePage : public TGamePage {
 public:
  explicit TLosePage(TGameScene *owner);
};
