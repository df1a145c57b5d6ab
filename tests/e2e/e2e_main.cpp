// The end-to-end binary: every test in it shares one private X server.
#include <gtest/gtest.h>

#include "tests/e2e/uEndToEnd.h"

int main(int argc, char **argv) {
  ::testing::InitGoogleTest(&argc, argv);
  ::testing::AddGlobalTestEnvironment(new TXvfb);  // gtest owns it
  return RUN_ALL_TESTS();
}
