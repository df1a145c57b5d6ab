// The driver of the tests under Wine: the zip's programs end to end
// (test_wine.cpp), the files' icon and version information, and the
// installer (test_installer.cpp), all on one private X server.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>

#include "tests/e2e/uEndToEnd.h"

using namespace std::chrono_literals;

int main(int argc, char **argv) {
  ::testing::InitGoogleTest(&argc, argv);
  // gtest owns it. The X server is up within 10 s or the run fails. Its
  // screen holds a window of the canvas's size with the frame Wine draws.
  ::testing::AddGlobalTestEnvironment(std::make_unique<TXvfb>(10s, "1280x1024x24").release());
  return RUN_ALL_TESTS();
}
