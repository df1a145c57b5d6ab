// The result pages: a light box saying "Вы выиграли" and a dark one saying
// "Вы проиграли", each with an "OK" button that hides the page and starts
// the level again.
#pragma once

#include "ui/uGamePage.h"

class TButtonOk : public TGameButton {
 public:
  using TGameButton::TGameButton;
  void OnClick() override;
};

class TButtonLoseOk : public TGameButton {
 public:
  using TGameButton::TGameButton;
  void OnClick() override;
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
