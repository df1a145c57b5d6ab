// What each program is expected to be, stated once for every C++ test that
// depends on it: the in-process tests, the end-to-end tests and the tests
// under Wine. The tests hold the programs to this table; they never read
// these values back from the programs' own descriptions, which are what is
// under test. (The browser tests keep theirs in tests/web/expected.mjs.)
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <string_view>

struct TExpectedProgram {
  const char *Name;
  const char *Caption;
  // Boxes and balls of a fresh level: the counter box's number.
  size_t LevelBodies;
  // The Box2D bodies of a fresh level beyond those: its rope segments.
  size_t RopeSegments;
  // Ray casts of the laser per tick at most: the beam's hits, so one more
  // than its bounces.
  size_t LaserBudget;
  // The solver's iterations in each of the two steps of a tick.
  int32_t VelocityIterations;
  int32_t PositionIterations;
};

inline constexpr TExpectedProgram kExpectedPrograms[] = {
    {.Name = "proto_a",
     .Caption = "Plinkwell - prototype 1",
     .LevelBodies = 8,
     .RopeSegments = 16 + 16 + 11,
     .LaserBudget = 10,
     .VelocityIterations = 7,
     .PositionIterations = 5},
    {.Name = "proto_b",
     .Caption = "Tarvo",
     .LevelBodies = 3,
     .RopeSegments = 0,
     .LaserBudget = 50,
     .VelocityIterations = 7,
     .PositionIterations = 7},
    {.Name = "proto_c",
     .Caption = "Tarvo",
     .LevelBodies = 6,
     .RopeSegments = 16 + 16,
     .LaserBudget = 20,
     .VelocityIterations = 7,
     .PositionIterations = 5},
};

// The row of the program of that name. A name the table lacks fails the
// test that asked, which then goes on with a row of zeros.
inline const TExpectedProgram &Expected(std::string_view name) {
  for (const TExpectedProgram &program : kExpectedPrograms) {
    if (name == program.Name) return program;
  }
  ADD_FAILURE() << "no expectations for a program named \"" << name << "\"";
  static const TExpectedProgram kNone{"", "", 0, 0, 0, 0, 0};
  return kNone;
}

// A whole fade through white between two scenes, in ticks; the scene
// switches at its midpoint.
inline constexpr int kFadeTicks = 104;

// Where a click hits each button: its centre on screen. Every button is
// centred across the screen.
inline constexpr int32_t kButtonX = 512;
// The main menu's, in the order of its page: "Новая игра", "Продолжить",
// "Автор", "Выход".
inline constexpr int32_t kNewGameY = 320;
inline constexpr int32_t kContinueY = 380;
inline constexpr int32_t kAuthorY = 440;
inline constexpr int32_t kExitY = 500;
inline constexpr int32_t kMainMenuButtonYs[] = {kNewGameY, kContinueY, kAuthorY, kExitY};
// The back buttons: the author page's "ОК", the how-to page's "Меню", the
// name page's "ОК"; and the result pages' "OK" once they have slid in.
inline constexpr int32_t kAuthorOkY = 496;
inline constexpr int32_t kHowToMenuY = 640;
inline constexpr int32_t kNameOkY = 416;
inline constexpr int32_t kResultOkY = 550;
