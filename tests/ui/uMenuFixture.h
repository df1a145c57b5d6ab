// The menus' fixture: a whole program on the test engine, with proto_c's
// way into the main menu, clicks seen by the next tick, and scenes shown at
// once.
#pragma once

#include "tests/support/uProgramFixture.h"

class TMenuTest : public TProgramTest {
 protected:
  TMyApp &Application() { return *App; }
  tScene *Current() { return App->FScene; }
  tScene *MainMenu() { return App->FMainMenu.get(); }

  // proto_c's way into the menu: Escape in the game, then the whole fade.
  void EscapeToTheMainMenu() {
    engine.Press(K_ESCAPE);
    engine.Tick();
    engine.Tick(kFadeTicks);
    ASSERT_EQ(Current(), MainMenu());
    ASSERT_FALSE(App->FInTransition);
  }

  // A left click at (x, y) seen by the next tick.
  void ClickAt(int32_t x, int32_t y) {
    engine.ClickAt(x, y, M_BLEFT);
    engine.Tick();
  }

  // Makes `scene` current at once and clears what was recorded.
  void Show(tScene *scene) {
    scene->Activate();
    engine.ClearCalls();
  }
};
