// Runs a whole program (shell, application object, scenes) on the test
// engine: the program binds the test engine, registers its handlers and
// returns from the engine's loop at once, leaving the test to play the loop.
#pragma once

#include <gtest/gtest.h>

#include <sstream>

#include "programs/uPrograms.h"
#include "shell/uMain.h"
#include "tests/support/uExpected.h"
#include "tests/support/uTestEngine.h"

class TProgramTest : public ::testing::Test {
 protected:
  ~TProgramTest() override;

  // Runs the program up to its first frame: the engine's load event has
  // built the level; the calls made so far are cleared. Standard output is
  // captured from here on (see TakeConsole()). One program per test: a
  // second one would register its timer beside the first one's, and every
  // tick would run twice. Use it as ASSERT_TRUE(Start(...)): nothing after
  // a failed start is worth running.
  [[nodiscard]] ::testing::AssertionResult Start(const TVariant &variant, uint32_t seed = 1);
  // Ends the running program as the engine's loop ends (its exit event,
  // then the application object goes with the process) and gives the test
  // a fresh engine, on which the next Start may run a program again.
  void Stop();

  TGame &Game() { return *App->FGame; }
  TWorld &World() { return *App->FGame->FMap->FWorld; }
  size_t BodyCount() { return World().FBodies.size(); }
  // What the program wrote to standard output since Start (or the last call).
  std::string TakeConsole();

  TTestEngine &engine = TTestEngine::Install();

 private:
  std::ostringstream FConsole;
  std::streambuf *FSavedCout = nullptr;
};

// A test run once per program.
class TEachProgram : public TProgramTest, public ::testing::WithParamInterface<const TVariant *> {
 protected:
  [[nodiscard]] ::testing::AssertionResult Start(uint32_t seed = 1) {
    return TProgramTest::Start(*GetParam(), seed);
  }
  // What the program is expected to be (uExpected.h).
  static const TExpectedProgram &Expect() { return Expected(GetParam()->Name); }
};

// Names parameterised tests after the program: `.../proto_a`.
std::string ProgramName(const ::testing::TestParamInfo<const TVariant *> &info);
// A failure of a test run once per program names the program
// ("GetParam() = proto_a"), not its description's address.
void PrintTo(const TVariant *variant, std::ostream *os);

#define INSTANTIATE_FOR_EACH_PROGRAM(Suite) \
  INSTANTIATE_FOR_PROGRAMS(Suite, &ProtoA, &ProtoB, &ProtoC)
// A test run once for each of the programs named (&ProtoA, ...).
#define INSTANTIATE_FOR_PROGRAMS(Suite, ...) \
  INSTANTIATE_TEST_SUITE_P(Programs, Suite, ::testing::Values(__VA_ARGS__), ProgramName)
