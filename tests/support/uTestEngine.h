// The test engine: a second, in-process back-end of the engine interface.
// It records every call the game makes (as text, see uCalls.h), plays the
// user (pointer, clicks, keys, typed text) and plays the engine's loop by
// hand (load, timer ticks, update, draw, exit). Its text_GetWidth measures
// a glyph width (10 pixels unless a test sets another) plus the step per
// byte.
//
//   engine.ClickAt(300, 200, M_BLEFT);
//   engine.Tick();
//   engine.ClearCalls();
//   engine.Draw();
//   EXPECT_THAT(engine.Draws(), Contains("ssprite2d_Draw(box, 250, 150, 50, 50, 0, 255,
//   0x100000)"));
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/uZenGL.h"
#include "tests/support/uCalls.h"

class TTestEngine {
 public:
  // Resets the engine (no calls, no handlers, pointer at (0, 0), nothing
  // pressed, 60 frames a second, 10-pixel glyphs) and installs it as the
  // bound engine.
  static TTestEngine &Install();
  static TTestEngine &Get();
  // An engine binder for the program shell that installs this engine.
  static bool Bind(TBindError *error);

  // --- the user
  void MoveMouse(int32_t x, int32_t y);
  // The button went down (and stays clicked until the game clears clicks).
  void Click(uint8_t button);
  void ClickAt(int32_t x, int32_t y, uint8_t button);
  void Press(uint8_t scancode);
  // Keyboard input in Windows-1251 bytes, appended to the text being read.
  void Type(std::string_view bytes);
  void SetFps(uint32_t fps) { FFps = fps; }
  // What text_GetWidth counts per byte before the step: a fractional width
  // shows where the game rounds a measured width.
  void SetGlyphWidth(float width) { FGlyphWidth = width; }
  // Loading this path gives NULL, as a missing or broken file does.
  void FailLoading(std::string path) { FMissing.insert(std::move(path)); }

  // --- the engine's loop
  void Load();
  // Calls every registered timer `count` times, as the loop would.
  void Tick(int count = 1);
  void Update(double dt);
  void Draw();
  void Exit();
  bool ExitRequested() const { return FExitRequested; }

  // --- what the game did
  const TCalls &Calls() const { return FCalls; }
  // Only the calls that put something on screen, in order.
  TCalls Draws() const;
  // Only the calls to `name`.
  TCalls CallsTo(std::string_view name) const;
  void ClearCalls() { FCalls.clear(); }
  // Off: calls are served but not recorded (for benchmarks and soak runs).
  void SetRecording(bool on) { FRecording = on; }

  // State the operations read and change; public for the operations only.
  void Record(std::string call);
  bool FRecording = true;
  TCalls FCalls;
  zgl_Handler FOnLoad = nullptr;
  zgl_Handler FOnDraw = nullptr;
  zgl_UpdateHandler FOnUpdate = nullptr;
  zgl_Handler FOnExit = nullptr;
  std::vector<zgl_Handler> FTimers;
  int32_t FMouseX = 0;
  int32_t FMouseY = 0;
  bool FClicked[3] = {false, false, false};
  std::set<uint8_t> FPressed;
  bool FReadingText = false;
  std::string FText;
  uint32_t FTextMax = 0;
  uint32_t FFps = 60;
  float FGlyphWidth = 10.0f;
  bool FExitRequested = false;
  std::set<std::string> FMissing;
};
