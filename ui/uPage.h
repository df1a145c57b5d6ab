// Pages and page buttons: the panels of every menu and result page. A page
// is an anchor on the screen that follows a reference point (its scene's
// position, or a game page's slide offsets), optionally drawn as a
// translucent box with a fainter halo, and an ordered list of buttons it
// owns. A button is a sprite with a glow sprite on top that brightens while
// the pointer is over its hit rectangle (which may be smaller than the
// sprite) and dims when it leaves, with a caption centred on it; a left
// click inside the hit rectangle calls its OnClick.
//
// Button positions are relative to the page's anchor. Captions are
// Windows-1251 bytes, handed to the engine unchanged.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "abi/zgl_abi.h"
#include "scene/uScene.h"

// What a reference that is bound to nothing else reads: 0.
extern const int32_t ZeroOrigin;

class TPageButton {
 public:
  // The sprite is width x height centred on (x, y); the hit rectangle is
  // hitWidth x hitHeight centred on the same point. The textures are read
  // from the resource globals here, so buttons are made after they load.
  TPageButton(int32_t x, int32_t y, int32_t width, int32_t height, int32_t hitWidth,
              int32_t hitHeight, std::string caption, bool enabled);
  virtual ~TPageButton() = default;
  TPageButton(const TPageButton &) = delete;
  TPageButton &operator=(const TPageButton &) = delete;

  virtual void OnClick() {}
  virtual void Draw();
  // Offers the button the pointer (mx, my), relative to the page's anchor:
  // the glow follows, and a left click inside the hit rectangle, whose
  // edges count as outside, calls OnClick. True when this call clicked.
  bool CheckMouse(float mx, float my);

  bool FEnabled;  // a disabled button is neither drawn nor offered the pointer
  const int32_t *FPageX = &ZeroOrigin;
  const int32_t *FPageY = &ZeroOrigin;
  int32_t FX;
  int32_t FY;
  int32_t FWidth;
  int32_t FHeight;
  int32_t FLeft;
  int32_t FTop;
  int32_t FHitLeft;
  int32_t FHitTop;
  int32_t FHitRight;
  int32_t FHitBottom;
  int32_t FHitWidth;
  int32_t FHitHeight;
  int32_t FGlow = 0;  // alpha of the glow sprite, 0 to 255
  std::string FCaption;
  EngineTexture *FTexture;
  EngineTexture *FTextureGlow;
};

class TPage {
 public:
  // A page without a box, anchored at its offsets from the owner scene's
  // position, or from (0, 0) without an owner.
  TPage(int32_t offsetX, int32_t offsetY, tScene *owner);
  // A boxed page: a width x height box centred horizontally on the anchor
  // and hanging down from it, with a 16-pixel halo around it.
  TPage(int32_t offsetX, int32_t offsetY, int32_t width, int32_t height, uint32_t color,
        tScene *owner);
  virtual ~TPage() = default;
  TPage(const TPage &) = delete;
  TPage &operator=(const TPage &) = delete;

  // Box, halo and enabled buttons, at the anchor of the last Process.
  virtual void Draw();
  // Once per tick: the anchor follows its reference, then every enabled
  // button is offered the pointer, also after one of them took a click.
  virtual void Process();

  // The page owns the button from now on and binds it to its anchor;
  // buttons are drawn and offered the pointer in the order they were added.
  template <class TButtonClass>
  TButtonClass *AddButton(std::unique_ptr<TButtonClass> button) {
    TButtonClass *added = button.get();
    Adopt(std::move(button));
    return added;
  }

  int32_t FX = 0;
  int32_t FY = 0;
  int32_t FOffsetX = 0;
  int32_t FOffsetY = 0;
  const int32_t *FRefX = &ZeroOrigin;
  const int32_t *FRefY = &ZeroOrigin;
  uint32_t FColor = 0;
  int32_t FWidth = 0;
  int32_t FHeight = 0;
  int32_t FAnchorX = 0;  // from the box's left edge to the anchor
  bool FShown = false;   // game pages only
  bool FFramed = false;
  tScene *FOwner = nullptr;
  std::vector<std::unique_ptr<TPageButton>> FButtons;

 protected:
  // For pages that bind their references themselves (game pages): anchor
  // (0, 0) until the first Process.
  TPage() = default;

 private:
  void Adopt(std::unique_ptr<TPageButton> button);
};
