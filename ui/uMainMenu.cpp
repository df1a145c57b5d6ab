/*
 * Fills a menu page with four buttons whose clicks change the scene or stop the engine, and draws
 * the variant's logo, if it has one.
 */
#include "ui/uMainMenu.h"

#include "engine/uCodePage.h"
#include "engine/uZenGL.h"

void TButton_Game::OnClick() { FOwner->ChangeSceneParam(FOwner->GameScene(), 0); }

void TButton_How::OnClick() { FOwner->ChangeScene(FOwner->GameScene()); }

void TButton_I::OnClick() { FOwner->ChangeScene(FOwner->AuthorPage()); }

void TButton_Exit::OnClick() { zgl_Exit(); }

TMainMenu::TMainMenu(TAppScenes *owner, const TMainMenuVariant &variant)
    : TMenu(owner), FVariant(variant) {
  FPage = std::make_unique<TMenuPage>(512, 64, this);
  // 60 pixels apart: the sprites overlap, the hit rectangles do not.
  FPage->AddButton(std::make_unique<TButton_Game>(0, 256, Utf8ToCp1251("Новая игра"), owner));
  FPage->AddButton(std::make_unique<TButton_How>(0, 316, Utf8ToCp1251("Продолжить"), owner));
  FPage->AddButton(std::make_unique<TButton_I>(0, 376, Utf8ToCp1251("Автор"), owner));
  FPage->AddButton(std::make_unique<TButton_Exit>(0, 436, Utf8ToCp1251("Выход"), owner));
}

void TMainMenu::Draw() {
  // Skips the logo too, while TMenu::Timer still processes the buttons.
  if (!FVariant.DrawsPage) return;
  TMenu::Draw();
  // Process sets FY to the reference plus 64, so the reference cancels out: y is 180 - 64 = 116.
  if (FVariant.Logo != nullptr) {
    // Above the first button's sprite, wherever the page's reference is.
    const float y = static_cast<float>(*FPage->FRefY - FPage->FY + 180);
    // Logo is dereferenced at each draw, so the texture may be assigned after the menu is built.
    ssprite2d_Draw(*FVariant.Logo, 128, y, 1024, 128, 0, 255, FX_BLEND);
  }
}
