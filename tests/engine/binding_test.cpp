// The engine binding: the library bound by name beside the executable,
// all or nothing, and what the program says and does when it cannot be.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <optional>
#include <string>

#include "engine/uPlatform.h"
#include "engine/uZenGL.h"
#include "tests/support/uProgramFixture.h"

namespace {

namespace fs = std::filesystem;

#ifdef _WIN32
// Windows shows the message box whatever the environment holds; the Windows
// suite runs where no display can show it (tools/test-windows.sh).
class TNoDisplay {};
#else
// Takes DISPLAY and WAYLAND_DISPLAY away for its lifetime and puts them
// back after. Where a display is set, the engine-load failure shows a
// modal message box, and a test run from a desktop would wait for a click.
class TNoDisplay {
 public:
  TNoDisplay() {
    for (size_t i = 0; i < std::size(kNames); ++i) {
      if (const char *value = std::getenv(kNames[i])) FSaved[i] = value;
      unsetenv(kNames[i]);
    }
  }
  ~TNoDisplay() {
    for (size_t i = 0; i < std::size(kNames); ++i) {
      if (FSaved[i]) setenv(kNames[i], FSaved[i]->c_str(), 1);
    }
  }
  TNoDisplay(const TNoDisplay &) = delete;
  TNoDisplay &operator=(const TNoDisplay &) = delete;

 private:
  static constexpr const char *kNames[] = {"DISPLAY", "WAYLAND_DISPLAY"};
  std::optional<std::string> FSaved[std::size(kNames)];
};
#endif

// The engine binding and what follows when it fails.
class Binding : public ::testing::Test {
  TNoDisplay FNoDisplay;
};

// The message goes to standard error, the reason (when the binder gave
// one) on a line of its own under it.
TEST_F(Binding, FailureRegistersNothingAndEndsWithStatusOne) {
  struct Case {
    const char *reason;
    const char *said;
  };
  static const Case cases[] = {
      {"no engine here", "Error while loading ZenGL\n  no engine here\n"},
      {"", "Error while loading ZenGL\n"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.reason);
    static const Case *current;
    current = &c;
    TTestEngine &engine = TTestEngine::Install();
    App.reset();
    testing::internal::CaptureStderr();
    const int status = RunProgram(ProtoA, [](std::string *error) {
      *error = current->reason;
      return false;
    });
    const std::string stderrText = testing::internal::GetCapturedStderr();
    EXPECT_EQ(status, 1);
    EXPECT_TRUE(engine.Calls().empty());
    EXPECT_EQ(App, nullptr);
    EXPECT_EQ(stderrText, c.said);
  }
}

TEST_F(Binding, MissingFileIsReportedAndLeavesTheTableAlone) {
  TTestEngine::Install();
  const TEngineApi before = Engine;
  std::string error;
  EXPECT_FALSE(BindEngine("/nonexistent/libZenGL.so", &error));
  EXPECT_THAT(error, ::testing::HasSubstr("/nonexistent/libZenGL.so"));
  EXPECT_EQ(Engine.pr2d_Rect, before.pr2d_Rect);
}

TEST_F(Binding, LibraryLackingAnOperationIsRefusedByName) {
  TTestEngine::Install();
  const TEngineApi before = Engine;
  std::string error;
  EXPECT_FALSE(BindEngine(TARVO_INCOMPLETE_ENGINE, &error));
  EXPECT_EQ(error, TARVO_INCOMPLETE_ENGINE " lacks mouse_ClearState")
      << "the file and the operation";
  EXPECT_EQ(Engine.zgl_Reg, before.zgl_Reg) << "binding is all or nothing";
  EXPECT_FALSE(BindEngine(TARVO_ENGINE_LACKING_TWO, &error));
  EXPECT_EQ(error, TARVO_ENGINE_LACKING_TWO " lacks pr2d_Line")
      << "the first in the interface's order";
}

TEST_F(Binding, LooksBesideTheExecutableNotInTheWorkingDirectory) {
  const fs::path cwd = fs::current_path();
  fs::current_path(fs::temp_directory_path());
  const fs::path path = EngineLibraryBesideExecutable();
  fs::current_path(cwd);
  EXPECT_EQ(path.filename(), Platform::EngineLibraryName);
  EXPECT_TRUE(path.is_absolute()) << path;
  EXPECT_TRUE(fs::equivalent(path.parent_path(), TARVO_TEST_BINARY_DIR)) << path;
}

}  // namespace
