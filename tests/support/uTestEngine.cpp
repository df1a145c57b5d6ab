#include "tests/support/uTestEngine.h"

#include <cstdlib>
#include <cstring>
#include <map>

// The opaque handles of this back-end: a name to show in recorded calls.
struct EngineTexture {
  std::string Name;
};
struct EngineFont {
  std::string Name;
};

namespace {

TTestEngine &E() { return TTestEngine::Get(); }

// Handles live as long as the test process: a resource global left over
// from an earlier test must never point at freed memory. One handle per
// file: a program started again (a soak does) loads the same handles, and
// the test engine's own memory stays flat.
template <class THandle>
THandle *HandleFor(const std::string &path) {
  // A map's elements keep their address when others are added, so the pointers handed out stay
  // valid. Each handle type has a map of its own: a texture and a font with one path are two
  // handles.
  static std::map<std::string, THandle> handles;
  return &handles[path];
}
std::map<const void *, std::string> &Names() {
  static std::map<const void *, std::string> names;
  return names;
}

std::string Stem(std::string path) {
  const size_t slash = path.find_last_of("\\/");
  // The folder goes first: a dot in a folder's name would otherwise be taken for the extension's,
  // and "v1.2/box" would give "v1".
  if (slash != std::string::npos) path.erase(0, slash + 1);
  const size_t dot = path.rfind('.');
  if (dot != std::string::npos) path.erase(dot);
  return path;
}

// Records the call only while recording: a run with recording off builds
// no text at all.
template <class... Args>
void Rec(std::string_view name, const Args &...args) {
  if (E().FRecording) E().Record(Call(name, args...));
}

Text T(const char *text) { return Text{text == nullptr ? std::string() : std::string(text)}; }

// The display name of a texture or font handle: its file's name without
// folder and extension ("Data\\box.PNG" is `box`), or NULL.
std::string HandleName(const void *handle) {
  if (handle == nullptr) return "NULL";
  const auto found = Names().find(handle);
  return found == Names().end() ? "unknown" : found->second;
}

// Each operation of the interface, as this back-end serves it.
struct Ops {
  // A handler registered again for the same event replaces the earlier one, and NULL takes it
  // away, which the loop functions below check for. Other events are recorded and otherwise
  // ignored.
  static void zgl_Reg(uint16_t what, void *handler) {
    Rec("zgl_Reg", what, handler == nullptr ? "NULL" : "handler");
    switch (what) {
      case ZGL_EVENT_LOAD:
        E().FOnLoad = reinterpret_cast<zgl_Handler>(handler);
        break;
      case ZGL_EVENT_DRAW:
        E().FOnDraw = reinterpret_cast<zgl_Handler>(handler);
        break;
      case ZGL_EVENT_UPDATE:
        E().FOnUpdate = reinterpret_cast<zgl_UpdateHandler>(handler);
        break;
      case ZGL_EVENT_EXIT:
        E().FOnExit = reinterpret_cast<zgl_Handler>(handler);
        break;
      default:
        break;
    }
  }
  static void *timer_Add(zgl_Handler handler, uint32_t interval) {
    // The word stands in for the function's address, which no expectation could spell out. The
    // interval is only recorded: Tick() runs each timer once per count whatever its interval.
    Rec("timer_Add", "handler", interval);
    E().FTimers.push_back(handler);
    return reinterpret_cast<void *>(E().FTimers.size());
  }
  static void scr_SetOptions(uint16_t w, uint16_t h, uint16_t refresh, bool fullscreen,
                             bool vsync) {
    Rec("scr_SetOptions", w, h, refresh, fullscreen, vsync);
  }
  static void wnd_ShowCursor(bool show) { Rec("wnd_ShowCursor", show); }
  static void wnd_SetCaption(const char *caption) { Rec("wnd_SetCaption", T(caption)); }
  static void zgl_Init(uint8_t fsaa, uint8_t stencil) { Rec("zgl_Init", fsaa, stencil); }
  static void zgl_Exit() {
    Rec("zgl_Exit");
    E().FExitRequested = true;
  }
  static uint32_t zgl_Get(uint32_t what) {
    Rec("zgl_Get", what);
    return what == ZGL_FPS ? E().FFps : 0;
  }
  static EngineTexture *tex_LoadFromFile(const char *path, uint32_t colorKey, uint32_t flags) {
    Rec("tex_LoadFromFile", T(path), Hex{colorKey}, Hex{flags});
    // Checked after recording, so a failed load still shows among the calls.
    if (E().FMissing.count(path) != 0) return nullptr;
    EngineTexture *texture = HandleFor<EngineTexture>(path);
    texture->Name = Stem(path);
    Names()[texture] = texture->Name;
    return texture;
  }
  static void tex_SetFrameSize(EngineTexture *texture, uint16_t w, uint16_t h) {
    Rec("tex_SetFrameSize", HandleName(texture), w, h);
  }
  static EngineFont *font_LoadFromFile(const char *path) {
    Rec("font_LoadFromFile", T(path));
    if (E().FMissing.count(path) != 0) return nullptr;
    EngineFont *font = HandleFor<EngineFont>(path);
    font->Name = Stem(path);
    Names()[font] = font->Name;
    return font;
  }
  static void pr2d_Rect(float x, float y, float w, float h, uint32_t color, uint8_t alpha,
                        uint32_t flags) {
    Rec("pr2d_Rect", x, y, w, h, Hex{color}, alpha, Hex{flags});
  }
  static void pr2d_Line(float x1, float y1, float x2, float y2, uint32_t color, uint8_t alpha,
                        uint32_t flags) {
    Rec("pr2d_Line", x1, y1, x2, y2, Hex{color}, alpha, Hex{flags});
  }
  static void ssprite2d_Draw(EngineTexture *texture, float x, float y, float w, float h,
                             float angle, uint8_t alpha, uint32_t flags) {
    Rec("ssprite2d_Draw", HandleName(texture), x, y, w, h, angle, alpha, Hex{flags});
  }
  static void text_Draw(EngineFont *font, float x, float y, const char *text, uint32_t flags) {
    Rec("text_Draw", HandleName(font), x, y, T(text), Hex{flags});
  }
  static void text_DrawEx(EngineFont *font, float x, float y, float scale, float step,
                          const char *text, uint8_t alpha, uint32_t color, uint32_t flags) {
    Rec("text_DrawEx", HandleName(font), x, y, scale, step, T(text), alpha, Hex{color}, Hex{flags});
  }
  // Counts bytes, which are letters only in a one-byte code page such as Windows-1251. With the
  // default glyph width and step 0, "Abc" measures 3 * 10 = 30.
  static float text_GetWidth(EngineFont *font, const char *text, float step) {
    Rec("text_GetWidth", HandleName(font), T(text), step);
    // A fixed-pitch stand-in: the glyph width and the step per byte.
    return font == nullptr ? 0.0f
                           : static_cast<float>(std::strlen(text)) * (E().FGlyphWidth + step);
  }
  static void batch2d_Begin() { Rec("batch2d_Begin"); }
  static void batch2d_End() { Rec("batch2d_End"); }
  static bool key_Press(uint8_t scancode) {
    Rec("key_Press", scancode);
    return E().FPressed.count(scancode) != 0;
  }
  static void key_BeginReadText(const char *text, uint32_t max) {
    Rec("key_BeginReadText", T(text), max);
    E().FReadingText = true;
    E().FText = std::string(text).substr(0, max);
    E().FTextMax = max;
  }
  static char *key_GetText() {
    Rec("key_GetText");
    // A separate copy from malloc, which the caller must give back through zgl_FreeMem() and its
    // free().
    return strdup(E().FText.c_str());
  }
  static void zgl_FreeMem(void *mem) {
    Rec("zgl_FreeMem");
    std::free(mem);
  }
  static int32_t mouse_X() {
    Rec("mouse_X");
    return E().FMouseX;
  }
  static int32_t mouse_Y() {
    Rec("mouse_Y");
    return E().FMouseY;
  }
  static bool mouse_Click(uint8_t button) {
    Rec("mouse_Click", button);
    return button < 3 && E().FClicked[button];
  }
  static void key_ClearState() {
    Rec("key_ClearState");
    E().FPressed.clear();
  }
  static void mouse_ClearState() {
    Rec("mouse_ClearState");
    for (bool &clicked : E().FClicked) clicked = false;
  }
};

TEngineApi Table() {
  TEngineApi table;
#define ZGL_OPERATION(ret, name, params, args) table.name = &Ops::name;
#include "abi/zgl_operations.def"
  return table;
}

}  // namespace

TTestEngine &TTestEngine::Get() {
  static TTestEngine engine;
  return engine;
}

TTestEngine &TTestEngine::Install() {
  TTestEngine &engine = Get();
  // Assigned in place: the references that fixtures hold to the engine stay valid. Recording comes
  // back on and the paths from FailLoading() are forgotten.
  engine = TTestEngine();
  Engine = Table();
  return engine;
}

bool TTestEngine::Bind(TBindError *) {
  Engine = Table();
  return true;
}

void TTestEngine::Record(std::string call) { FCalls.push_back(std::move(call)); }

void TTestEngine::MoveMouse(int32_t x, int32_t y) {
  FMouseX = x;
  FMouseY = y;
}

void TTestEngine::Click(uint8_t button) { FClicked[button] = true; }

void TTestEngine::ClickAt(int32_t x, int32_t y, uint8_t button) {
  MoveMouse(x, y);
  Click(button);
}

void TTestEngine::Press(uint8_t scancode) { FPressed.insert(scancode); }

void TTestEngine::Type(std::string_view bytes) {
  if (!FReadingText) return;
  for (char c : bytes) {
    // Bytes past the limit are dropped: with 18 of 20 taken, typing "abc" adds "ab".
    if (FText.size() < FTextMax) FText += c;
  }
}

void TTestEngine::Load() {
  if (FOnLoad != nullptr) FOnLoad();
}

void TTestEngine::Tick(int count) {
  // An exit request ends the run between ticks, not within one: the remaining timers of the
  // current tick still run, and later calls to Tick() do nothing.
  for (int i = 0; i < count && !FExitRequested; ++i) {
    for (zgl_Handler timer : FTimers) timer();
  }
}

void TTestEngine::Update(double dt) {
  if (FOnUpdate != nullptr) FOnUpdate(dt);
}

void TTestEngine::Draw() {
  if (FOnDraw != nullptr) FOnDraw();
}

void TTestEngine::Exit() {
  if (FOnExit != nullptr) FOnExit();
}

TCalls TTestEngine::Draws() const {
  static const char *const kDrawing[] = {"pr2d_Rect(",  "pr2d_Line(",   "ssprite2d_Draw(",
                                         "text_Draw(",  "text_DrawEx(", "batch2d_Begin(",
                                         "batch2d_End("};
  TCalls draws;
  for (const std::string &call : FCalls) {
    for (const char *prefix : kDrawing) {
      if (call.starts_with(prefix)) {
        draws.push_back(call);
        break;
      }
    }
  }
  return draws;
}

TCalls TTestEngine::CallsTo(std::string_view name) const {
  TCalls calls;
  // The parenthesis makes the match exact: without it, a query for text_Draw would also return the
  // text_DrawEx calls.
  const std::string prefix = std::string(name) + "(";
  for (const std::string &call : FCalls) {
    if (call.starts_with(prefix)) calls.push_back(call);
  }
  return calls;
}
