// End to end: the built programs, started as a player would start them,
// under a private Xvfb server, driven with xdotool and looked at through
// screenshots. Needs Xvfb, xdotool and ImageMagick's import.
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

const fs::path kBin = TARVO_BIN_DIR;

// A child process with its standard output and error read through pipes.
class TChild {
 public:
  TChild(const fs::path &program, const fs::path &cwd, std::vector<std::string> env) {
    int out[2];
    int err[2];
    if (pipe(out) != 0 || pipe(err) != 0) return;
    FPid = fork();
    if (FPid == 0) {
      dup2(out[1], 1);
      dup2(err[1], 2);
      close(out[0]);
      close(err[0]);
      if (chdir(cwd.c_str()) != 0) _exit(126);
      std::vector<char *> envp;
      for (std::string &entry : env) envp.push_back(entry.data());
      envp.push_back(nullptr);
      const std::string path = program.string();
      execle(path.c_str(), path.c_str(), static_cast<char *>(nullptr), envp.data());
      _exit(127);
    }
    close(out[1]);
    close(err[1]);
    FOut = out[0];
    FErr = err[0];
    fcntl(FOut, F_SETFL, O_NONBLOCK);
    fcntl(FErr, F_SETFL, O_NONBLOCK);
  }
  ~TChild() {
    if (FPid > 0 && !FExited) {
      kill(FPid, SIGKILL);
      waitpid(FPid, nullptr, 0);
    }
    if (FOut >= 0) close(FOut);
    if (FErr >= 0) close(FErr);
  }

  // Reads what the child wrote so far.
  void Drain() {
    char buffer[4096];
    for (auto [fd, text] : {std::pair{FOut, &FStdout}, std::pair{FErr, &FStderr}}) {
      ssize_t n;
      while ((n = read(fd, buffer, sizeof buffer)) > 0)
        text->append(buffer, static_cast<size_t>(n));
    }
  }

  // Waits for the child's end, up to `limit`; returns its exit status or -1.
  int Wait(std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline) {
      Drain();
      int status = 0;
      if (waitpid(FPid, &status, WNOHANG) == FPid) {
        FExited = true;
        Drain();
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      }
      std::this_thread::sleep_for(10ms);
    }
    return -1;
  }

  void Signal(int signal) { kill(FPid, signal); }

  pid_t FPid = -1;
  std::string FStdout;
  std::string FStderr;

 private:
  int FOut = -1;
  int FErr = -1;
  bool FExited = false;
};

int Shell(const std::string &command) { return std::system(command.c_str()); }

// A private X server for the test suite, started once.
class TXvfb : public ::testing::Environment {
 public:
  static std::string Display() { return FDisplay; }

  void SetUp() override {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    FPid = fork();
    if (FPid == 0) {
      close(fds[0]);
      const std::string fd = std::to_string(fds[1]);
      execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1024x768x24", "-nolisten",
             "tcp", static_cast<char *>(nullptr));
      _exit(127);
    }
    close(fds[1]);
    // Xvfb writes the number and then, separately, a newline; closing the
    // pipe before the newline is read would make that write fail and the
    // server end.
    std::string number;
    for (char c = 0; c != '\n';) {
      pollfd ready{fds[0], POLLIN, 0};
      ASSERT_GT(poll(&ready, 1, 10000), 0) << "Xvfb did not start";
      ASSERT_EQ(read(fds[0], &c, 1), 1) << "Xvfb ended at start";
      number += c;
    }
    close(fds[0]);
    FDisplay = ":";
    FDisplay += std::to_string(std::atoi(number.c_str()));
  }
  void TearDown() override {
    if (FPid > 0) {
      kill(FPid, SIGTERM);
      waitpid(FPid, nullptr, 0);
    }
  }

 private:
  static inline std::string FDisplay;
  pid_t FPid = -1;
};

// The environment of a program under test: a bare one, plus the
// sanitizers' options when the suite runs sanitized. Leak checking is off
// in the programs: the display libraries (Mesa, D-Bus) keep allocations
// that leave with them when they are unloaded, beyond what a suppression
// can name. The game's own leaks are checked by the unit suite.
std::vector<std::string> BareEnv() {
  std::vector<std::string> env = {"PATH=/usr/bin:/bin"};
  if (const char *home = std::getenv("HOME")) env.push_back(std::string("HOME=") + home);
  for (const char *name : {"ASAN_OPTIONS", "UBSAN_OPTIONS"}) {
    if (const char *value = std::getenv(name)) {
      env.push_back(std::string(name) + "=" + value +
                    (std::string(name) == "ASAN_OPTIONS" ? ":detect_leaks=0" : ""));
    }
  }
  return env;
}

std::vector<std::string> DisplayEnv() {
  std::vector<std::string> env = BareEnv();
  env.push_back("DISPLAY=" + TXvfb::Display());
  return env;
}

std::string Xdo(const std::string &args) {
  return "DISPLAY=" + TXvfb::Display() + " xdotool " + args + " >/dev/null 2>&1";
}

// Waits until the child's window, named `name`, is mapped on the test
// display, and a second more: the window shows before the program has
// loaded its data and entered its loop, and a click sent in that moment
// can be lost. Fails early when the child ends.
::testing::AssertionResult WaitForWindow(TChild &child, const std::string &name) {
  for (int i = 0; i < 300; ++i) {
    if (Shell(Xdo("search --onlyvisible --name '" + name + "'")) == 0) {
      std::this_thread::sleep_for(1s);
      return ::testing::AssertionSuccess();
    }
    const int status = child.Wait(50ms);
    if (status >= 0) {
      return ::testing::AssertionFailure()
             << "the program ended with status " << status << " before its window showed:\n"
             << child.FStderr;
    }
  }
  child.Drain();
  return ::testing::AssertionFailure()
         << "no window named " << name << " on " << TXvfb::Display() << "; the program wrote:\n"
         << child.FStderr;
}

// A screenshot of the whole test display.
struct TShot {
  explicit TShot(const fs::path &file) {
    if (Shell("import -display " + TXvfb::Display() + " -window root " + file.string()) == 0) {
      Surface.reset(IMG_Load(file.c_str()));
      if (Surface) {
        Surface.reset(SDL_ConvertSurfaceFormat(Surface.get(), SDL_PIXELFORMAT_RGBA32, 0));
      }
    }
  }
  // Mean brightness (0 to 255) of a rectangle.
  double Brightness(int x, int y, int w, int h) const {
    double sum = 0;
    for (int row = y; row < y + h; ++row) {
      const auto *pixels = static_cast<const uint8_t *>(Surface->pixels) + row * Surface->pitch;
      for (int column = x; column < x + w; ++column) {
        sum += (pixels[column * 4] + pixels[column * 4 + 1] + pixels[column * 4 + 2]) / 3.0;
      }
    }
    return sum / (w * h);
  }
  std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)> Surface{nullptr, &SDL_FreeSurface};
};

class EndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    FDir = fs::temp_directory_path() /
           ("tarvo-e2e-" + std::to_string(getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(FDir);
    fs::create_directories(FDir);
  }
  void TearDown() override {
    if (!HasFailure()) fs::remove_all(FDir);
  }

  // A folder holding just what a player would copy: the program, and
  // optionally the engine library and the Data folder.
  fs::path Install(const std::string &program, bool withEngine) {
    fs::copy_file(kBin / program, FDir / program);
    if (withEngine) {
      fs::copy_file(kBin / "libZenGL.so", FDir / "libZenGL.so");
      fs::copy(kBin / "Data", FDir / "Data", fs::copy_options::recursive);
    }
    return FDir / program;
  }

  fs::path FDir;
};

TEST_F(EndToEnd, WithoutItsEngineLibraryAProgramSaysSoAndEndsWithStatusOne) {
  for (const char *program : {"proto_a", "proto_b", "proto_c"}) {
    const fs::path exe = Install(program, false);
    const auto start = std::chrono::steady_clock::now();
    TChild child(exe, FDir, BareEnv());  // no DISPLAY: no message box to wait for
    EXPECT_EQ(child.Wait(5s), 1) << program;
    EXPECT_LT(std::chrono::steady_clock::now() - start, 2s) << program;
    EXPECT_NE(child.FStderr.find("Error while loading ZenGL"), std::string::npos) << child.FStderr;
  }
}

TEST_F(EndToEnd, CopiedProgramRunsDrawsAndEndsOnSigterm) {
  const fs::path exe = Install("proto_b", true);
  TChild child(exe, FDir, DisplayEnv());
  ASSERT_TRUE(WaitForWindow(child, "Tarvo"));
  const TShot shot(FDir / "proto_b.png");
  ASSERT_TRUE(shot.Surface);
  EXPECT_GT(shot.Brightness(100, 494, 800, 10), 40) << "the floor is drawn";
  EXPECT_LT(shot.Brightness(0, 600, 1024, 160), 5) << "below the floor the screen is black";
  child.Signal(SIGTERM);
  EXPECT_EQ(child.Wait(5s), 0) << child.FStderr;
}

TEST_F(EndToEnd, ProtoADropsABoxWhereClickedAndMiddleClickClearsIt) {
  const fs::path exe = Install("proto_a", true);
  TChild child(exe, FDir, DisplayEnv());
  ASSERT_TRUE(WaitForWindow(child, "Plinkwell"));
  // The box lands on the floor left of the seesaw: centred at (175, 467).
  Shell(Xdo("mousemove --sync 900 700"));
  std::this_thread::sleep_for(500ms);
  const TShot before(FDir / "before.png");
  Shell(Xdo("mousemove --sync 200 480 click 1 mousemove --sync 900 700"));
  std::this_thread::sleep_for(1500ms);
  const TShot dropped(FDir / "dropped.png");
  Shell(Xdo("click 2"));
  std::this_thread::sleep_for(1000ms);
  const TShot reset(FDir / "reset.png");
  ASSERT_TRUE(before.Surface && dropped.Surface && reset.Surface);
  const auto box = [](const TShot &shot) { return shot.Brightness(160, 452, 30, 30); };
  EXPECT_LT(box(before), 5);
  EXPECT_GT(box(dropped), 40) << "the crate lies where it was dropped";
  EXPECT_LT(box(reset), 5) << "the new level has no box";
  child.Signal(SIGTERM);
  EXPECT_EQ(child.Wait(5s), 0);
}

TEST_F(EndToEnd, ProtoCWritesItsResetLinesOnAMiddleClick) {
  const fs::path exe = Install("proto_c", true);
  TChild child(exe, FDir, DisplayEnv());
  ASSERT_TRUE(WaitForWindow(child, "Tarvo"));
  Shell(Xdo("mousemove --sync 500 700 click 2"));
  // Read until the lines stop coming.
  std::string lines;
  for (int quiet = 0, i = 0; i < 200 && quiet < 10; ++i) {
    std::this_thread::sleep_for(50ms);
    child.Drain();
    quiet = child.FStdout.size() == lines.size() && !lines.empty() ? quiet + 1 : 0;
    lines = child.FStdout;
  }
  // Three lines per body, most recent first; the level has 6 bodies and up
  // to 32 rope segments (the beam may have cut some).
  std::string expected;
  int n = 1;
  for (; expected.size() < lines.size(); ++n) {
    expected += "Me " + std::to_string(n) + "\nMe FREE\ndbody " + std::to_string(n) + "\n";
  }
  EXPECT_EQ(lines, expected);
  EXPECT_GE(n - 1, 6);
  EXPECT_LE(n - 1, 38);
  child.Signal(SIGTERM);
  EXPECT_EQ(child.Wait(5s), 0);
}

}  // namespace

int main(int argc, char **argv) {
  ::testing::InitGoogleTest(&argc, argv);
  ::testing::AddGlobalTestEnvironment(std::make_unique<TXvfb>().release());  // gtest owns it
  return RUN_ALL_TESTS();
}
