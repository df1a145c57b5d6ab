#include "tests/support/uProgramFixture.h"

#include <iostream>

#include "shell/uRandom.h"

TProgramTest::~TProgramTest() {
  App.reset();
  // FConsole dies after this body, so std::cout must have its own buffer back by then.
  if (FSavedCout != nullptr) std::cout.rdbuf(FSavedCout);
}

::testing::AssertionResult TProgramTest::Start(const TVariant &variant, uint32_t seed) {
  if (!engine.FTimers.empty()) {
    return ::testing::AssertionFailure()
           << "a program already runs on this test's engine; starting " << variant.Name
           << " too would run every tick twice";
  }
  FSavedCout = std::cout.rdbuf(FConsole.rdbuf());
  if (const int status = RunProgram(variant, &TTestEngine::Bind); status != 0) {
    return ::testing::AssertionFailure() << variant.Name << " ended with status " << status;
  }
  Randomize(seed);
  engine.Load();
  engine.ClearCalls();
  TakeConsole();
  return ::testing::AssertionSuccess();
}

void TProgramTest::Stop() {
  engine.Exit();
  App.reset();
  if (FSavedCout != nullptr) std::cout.rdbuf(FSavedCout);
  FSavedCout = nullptr;
  TTestEngine::Install();
}

std::string TProgramTest::TakeConsole() {
  std::string text = FConsole.str();
  FConsole.str({});
  return text;
}

std::string ProgramName(const ::testing::TestParamInfo<const TVariant *> &info) {
  return info.param->Name;
}

void PrintTo(const TVariant *variant, std::ostream *os) {
  *os << (variant == nullptr ? "no program" : variant->Name);
}
