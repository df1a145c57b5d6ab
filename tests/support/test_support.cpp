// The test support itself: a helper that cannot fail hides the faults of
// every test built on it.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/support/uProgramFixture.h"

namespace {

using ::testing::HasSubstr;

// Lets TEST_F use the program fixture without a parameter, so that a test names the program it
// starts.
class ProgramFixture : public TProgramTest {};

TEST_F(ProgramFixture, RefusesASecondProgramInOneTest) {
  ASSERT_TRUE(Start(ProtoA));
  const ::testing::AssertionResult second = Start(ProtoB);
  EXPECT_FALSE(second);
  EXPECT_THAT(second.message(), HasSubstr("already runs"));
  // An assertion and not an expectation, since the tick below only says something about proto_a if
  // a single timer is registered.
  ASSERT_EQ(engine.FTimers.size(), 1u) << "the refused program registered nothing";
  engine.ClickAt(300, 200, M_BLEFT);
  engine.Tick();
  // Eight bodies belong to the fresh game and one comes from the click, so the click was handled
  // exactly once.
  EXPECT_EQ(BodyCount(), 8u + 1) << "proto_a still runs, alone";
}

}  // namespace
