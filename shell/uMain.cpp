#include "shell/uMain.h"

#include "engine/uPlatform.h"
#include "engine/uZenGL.h"
#include "shell/uRandom.h"

std::unique_ptr<TMyApp> App;

namespace {

void OnLoad() { App->Load(); }

void OnDraw() { App->Draw(); }

void OnUpdate(double dt) { App->Update(dt); }

void OnExit() { App->Shutdown(); }

// One tick of the game, after which the engine forgets this tick's presses
// and clicks: each is seen by one tick at most.
void OnTimer() {
  App->Timer();
  key_ClearState();
  mouse_ClearState();
}

}  // namespace

int RunProgram(const TVariant &variant, TEngineBinder bind) {
  Randomize(Platform::TickCountMs());
  TBindError error;
  if (!bind(&error)) {
    ReportEngineLoadFailure(error);
    return 1;
  }
  zgl_Reg(ZGL_EVENT_LOAD, reinterpret_cast<void *>(&OnLoad));
  zgl_Reg(ZGL_EVENT_DRAW, reinterpret_cast<void *>(&OnDraw));
  zgl_Reg(ZGL_EVENT_EXIT, reinterpret_cast<void *>(&OnExit));
  zgl_Reg(ZGL_EVENT_UPDATE, reinterpret_cast<void *>(&OnUpdate));
  timer_Add(&OnTimer, 15);
  App = std::make_unique<TMyApp>(variant);
  wnd_SetCaption(variant.Caption);
  zgl_Init(0, 0);
  return 0;
}
