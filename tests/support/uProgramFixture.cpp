#include "tests/support/uProgramFixture.h"

#include <iostream>

#include "shell/uRandom.h"

TProgramTest::~TProgramTest() {
  App.reset();
  if (FSavedCout != nullptr) std::cout.rdbuf(FSavedCout);
}

void TProgramTest::Start(const TVariant &variant, uint32_t seed) {
  // A test may start several programs; the stream to give back is the first.
  if (FSavedCout == nullptr) FSavedCout = std::cout.rdbuf(FConsole.rdbuf());
  EXPECT_EQ(RunProgram(variant, &TTestEngine::Bind), 0);
  Randomize(seed);
  engine.Load();
  engine.ClearCalls();
  TakeConsole();
}

std::string TProgramTest::TakeConsole() {
  std::string text = FConsole.str();
  FConsole.str({});
  return text;
}

std::string ProgramName(const ::testing::TestParamInfo<const TVariant *> &info) {
  return info.param->Name;
}
