// End to end on Windows: the programs of the Windows zip, unzipped, run
// under Wine on a private Xvfb server, driven with xdotool and looked at
// through screenshots. Runs on the Linux host (tools/test-windows.sh):
//
//   TARVO_WIN_FOLDER  the unzipped folder (proto_a.exe, ZenGL.dll, Data/, ...)
//   TARVO_WIN_PROBE   errorbox_probe.exe, which reads a message box's texts
//   WINEPREFIX        a Wine prefix made for this run
//
// Every wait polls for what it needs with a deadline: Wine takes from one
// to several seconds to start a program.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

namespace {

std::string Env(const char *name) {
  const char *value = std::getenv(name);
  return value != nullptr ? value : "";
}

// Polls `done` every 100 ms until it holds or `limit` has passed.
bool Eventually(const std::function<bool()> &done, std::chrono::milliseconds limit) {
  const auto deadline = Clock::now() + limit;
  for (;;) {
    if (done()) return true;
    if (Clock::now() >= deadline) return false;
    std::this_thread::sleep_for(100ms);
  }
}

// A private X server for the whole run. -noreset: the server would reset
// when its last client leaves, and refuse the next program meanwhile.
class TXvfb : public ::testing::Environment {
 public:
  static const std::string &Display() { return FDisplay; }

  void SetUp() override {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    FPid = fork();
    if (FPid == 0) {
      close(fds[0]);
      const std::string fd = std::to_string(fds[1]);
      execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1024x768x24", "-nolisten",
             "tcp", "-noreset", static_cast<char *>(nullptr));
      _exit(127);
    }
    close(fds[1]);
    std::string number;
    for (char c = 0; c != '\n';) {
      pollfd ready{fds[0], POLLIN, 0};
      ASSERT_GT(poll(&ready, 1, 10000), 0) << "Xvfb did not start";
      ASSERT_EQ(read(fds[0], &c, 1), 1) << "Xvfb ended at start";
      number += c;
    }
    close(fds[0]);
    FDisplay = ":" + std::to_string(std::atoi(number.c_str()));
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

// The output of a shell command and its exit status.
struct TRun {
  int Status;
  std::string Out;
};

TRun Shell(const std::string &command) {
  TRun run{-1, {}};
  FILE *pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return run;
  char buffer[4096];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) run.Out.append(buffer, n);
  const int status = pclose(pipe);
  run.Status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

// The environment Wine runs the programs in: the run's prefix, no Mono or
// Gecko installers, no WINEPATH (the folder must hold all a program needs).
std::vector<std::string> WineEnv(bool withDisplay) {
  std::vector<std::string> env = {
      "PATH=/usr/bin:/bin", "WINEDEBUG=-all",
      "WINEDLLOVERRIDES=mscoree,mshtml=", "WINEPREFIX=" + Env("WINEPREFIX")};
  if (!Env("HOME").empty()) env.push_back("HOME=" + Env("HOME"));
  if (withDisplay) env.push_back("DISPLAY=" + TXvfb::Display());
  return env;
}

std::string WineCommand(const std::string &tail) {
  std::string command = "env -i";
  for (const std::string &entry : WineEnv(true)) command += " '" + entry + "'";
  return command + " " + tail;
}

std::string Xdo(const std::string &args) {
  return "DISPLAY=" + TXvfb::Display() + " xdotool " + args + " 2>/dev/null";
}

// A Windows program started with `wine` in its folder, its standard output
// and error read through pipes.
class TWineProgram {
 public:
  TWineProgram(const fs::path &folder, const std::string &exe, bool withDisplay,
               std::vector<std::string> args = {}) {
    int out[2];
    int err[2];
    if (pipe(out) != 0 || pipe(err) != 0) return;
    FPid = fork();
    if (FPid == 0) {
      dup2(out[1], 1);
      dup2(err[1], 2);
      close(out[0]);
      close(err[0]);
      if (chdir(folder.c_str()) != 0) _exit(126);
      std::vector<std::string> env = WineEnv(withDisplay);
      std::vector<char *> envp;
      for (std::string &entry : env) envp.push_back(entry.data());
      envp.push_back(nullptr);
      std::vector<std::string> argv = {"wine", exe};
      argv.insert(argv.end(), args.begin(), args.end());
      std::vector<char *> argp;
      for (std::string &arg : argv) argp.push_back(arg.data());
      argp.push_back(nullptr);
      execve("/usr/bin/wine", argp.data(), envp.data());
      _exit(127);
    }
    close(out[1]);
    close(err[1]);
    FOut = out[0];
    FErr = err[0];
    fcntl(FOut, F_SETFL, O_NONBLOCK);
    fcntl(FErr, F_SETFL, O_NONBLOCK);
  }
  ~TWineProgram() {
    if (FPid > 0 && !FExited) {
      kill(FPid, SIGKILL);
      waitpid(FPid, nullptr, 0);
    }
    if (FOut >= 0) close(FOut);
    if (FErr >= 0) close(FErr);
  }

  // Reads what the program wrote so far; Windows ends lines with CR LF.
  void Drain() {
    char buffer[4096];
    for (auto [fd, text] : {std::pair{FOut, &FStdout}, std::pair{FErr, &FStderr}}) {
      ssize_t n;
      while ((n = read(fd, buffer, sizeof buffer)) > 0) {
        text->append(buffer, static_cast<size_t>(n));
      }
    }
  }

  bool Running() {
    if (FExited) return false;
    int status = 0;
    if (waitpid(FPid, &status, WNOHANG) == FPid) {
      FExited = true;
      FStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      Drain();
      return false;
    }
    return true;
  }

  // The exit status, or -1 when the program still runs after `limit`.
  int Wait(std::chrono::milliseconds limit) {
    Eventually(
        [&] {
          Drain();
          return !Running();
        },
        limit);
    return FExited ? FStatus : -1;
  }

  std::string FStdout;
  std::string FStderr;

 private:
  pid_t FPid = -1;
  int FOut = -1;
  int FErr = -1;
  bool FExited = false;
  int FStatus = -1;
};

// A screenshot of the whole test display, as 8-bit RGB.
struct TShot {
  TShot() {
    const TRun run =
        Shell("import -display " + TXvfb::Display() + " -window root -depth 8 ppm:- 2>/dev/null");
    std::istringstream in(run.Out);
    std::string magic;
    int max = 0;
    in >> magic >> Width >> Height >> max;
    in.get();
    if (run.Status == 0 && magic == "P6" && max == 255 && Width > 0 && Height > 0) {
      Pixels.resize(static_cast<size_t>(Width) * Height * 3);
      in.read(reinterpret_cast<char *>(Pixels.data()), static_cast<std::streamsize>(Pixels.size()));
    }
    if (in.gcount() != static_cast<std::streamsize>(Pixels.size()) || Pixels.empty()) {
      Pixels.clear();
      Width = Height = 0;
    }
  }
  bool Valid() const { return !Pixels.empty(); }
  // Mean brightness (0 to 255) of a rectangle in screen pixels; -1 when
  // there is no screenshot or the rectangle leaves it.
  double Brightness(int x, int y, int w, int h) const {
    if (!Valid() || x < 0 || y < 0 || x + w > Width || y + h > Height) return -1;
    double sum = 0;
    for (int row = y; row < y + h; ++row) {
      for (int column = x; column < x + w; ++column) {
        const uint8_t *p = &Pixels[(static_cast<size_t>(row) * Width + column) * 3];
        sum += (p[0] + p[1] + p[2]) / 3.0;
      }
    }
    return sum / (w * h);
  }
  int Width = 0;
  int Height = 0;
  std::vector<uint8_t> Pixels;
};

// The canvas is 1024 x 768; the program's window is the canvas plus the
// frame that Wine draws itself when no window manager runs.
constexpr int kCanvasW = 1024;
constexpr int kCanvasH = 768;

// A top-level window of the test display, found by its exact title.
struct TWindow {
  std::string Id;
  int X = 0, Y = 0, W = 0, H = 0;
  // Where the canvas's top left is on the screen: the frame's left, right
  // and bottom edges are equally wide, its top holds the caption too.
  int CanvasX() const { return X + (W - kCanvasW) / 2; }
  int CanvasY() const { return Y + H - kCanvasH - (W - kCanvasW) / 2; }
};

std::optional<TWindow> FindWindow(const std::string &title) {
  const TRun search = Shell(Xdo("search --onlyvisible --name '^" + title + "$'"));
  if (search.Status != 0 || search.Out.empty()) return std::nullopt;
  TWindow window;
  window.Id = search.Out.substr(0, search.Out.find('\n'));
  const TRun geometry = Shell(Xdo("getwindowgeometry --shell " + window.Id));
  std::istringstream lines(geometry.Out);
  for (std::string line; std::getline(lines, line);) {
    const auto eq = line.find('=');
    if (eq == std::string::npos) continue;
    const std::string key = line.substr(0, eq);
    const int value = std::atoi(line.c_str() + eq + 1);
    if (key == "X") window.X = value;
    if (key == "Y") window.Y = value;
    if (key == "WIDTH") window.W = value;
    if (key == "HEIGHT") window.H = value;
  }
  if (geometry.Status != 0 || window.W <= 0) return std::nullopt;
  return window;
}

// Waits for the program's window and for its play screen: the floor drawn
// and the screen below it black. Fails early when the program ends.
::testing::AssertionResult WaitForPlayScreen(TWineProgram &program, const std::string &title,
                                             TWindow &window) {
  std::optional<TWindow> found;
  if (!Eventually([&] { return (found = FindWindow(title)) || !program.Running(); }, 60s) ||
      !found) {
    program.Drain();
    return ::testing::AssertionFailure()
           << "no window titled '" << title << "' (the program "
           << (program.Running() ? "still runs" : "ended") << "); it wrote:\n"
           << program.FStderr;
  }
  window = *found;
  double floor = 0;
  double below = 0;
  const bool shown = Eventually(
      [&] {
        const TShot shot;
        floor = shot.Brightness(window.CanvasX() + 100, window.CanvasY() + 494, 800, 10);
        below = shot.Brightness(window.CanvasX(), window.CanvasY() + 600, kCanvasW, 160);
        return floor > 40 && below < 5;
      },
      30s);
  if (!shown) {
    return ::testing::AssertionFailure()
           << "no play screen: floor brightness " << floor << ", below the floor " << below;
  }
  return ::testing::AssertionSuccess();
}

// Asks a program to close as the system does when its window is closed:
// a close message to each of its top-level windows (taskkill without /F).
void AskToClose(const std::string &exe) { Shell(WineCommand("wine taskkill /IM " + exe)); }

class WineEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    const fs::path unzipped = Env("TARVO_WIN_FOLDER");
    ASSERT_TRUE(fs::is_regular_file(unzipped / "proto_a.exe"))
        << "TARVO_WIN_FOLDER must name the unzipped folder; it is '" << unzipped.string() << "'";
    ASSERT_FALSE(Env("WINEPREFIX").empty()) << "WINEPREFIX must name the run's Wine prefix";
    FDir = fs::temp_directory_path() /
           ("tarvo-wine-" + std::to_string(getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(FDir);
    fs::copy(unzipped, FDir, fs::copy_options::recursive);
  }
  void TearDown() override {
    // The next program starts on a settled Wine; after a failure nothing
    // of this test may linger in it.
    Shell(WineCommand(HasFailure() ? "wineserver -k" : "timeout 30 wineserver -w"));
    if (!HasFailure()) fs::remove_all(FDir);
  }

  fs::path FDir;
};

struct TProgram {
  const char *Exe;
  const char *Title;
};
const TProgram kPrograms[] = {
    {"proto_a.exe", "Plinkwell - prototype 1"},
    {"proto_b.exe", "Tarvo"},
    {"proto_c.exe", "Tarvo"},
};

TEST_F(WineEndToEnd, EveryProgramShowsItsPlayScreenAndEndsWithStatusZeroWhenAskedToClose) {
  for (const TProgram &p : kPrograms) {
    TWineProgram program(FDir, p.Exe, true);
    TWindow window;
    ASSERT_TRUE(WaitForPlayScreen(program, p.Title, window)) << p.Exe;
    AskToClose(p.Exe);
    EXPECT_EQ(program.Wait(20s), 0) << p.Exe << " wrote:\n" << program.FStderr;
    Shell(WineCommand("timeout 30 wineserver -w"));
  }
}

TEST_F(WineEndToEnd, ProtoALeftClickDropsABox) {
  TWineProgram program(FDir, "proto_a.exe", true);
  TWindow window;
  ASSERT_TRUE(WaitForPlayScreen(program, "Plinkwell - prototype 1", window));
  const auto at = [&](int x, int y) {
    return std::to_string(window.CanvasX() + x) + " " + std::to_string(window.CanvasY() + y);
  };
  // A box dropped at (200, 480) lands on the floor left of the seesaw,
  // centred at (175, 467). The pointer waits away from there, so that the
  // beam aimed at it crosses nothing of that place.
  const auto box = [&](const TShot &shot) {
    return shot.Brightness(window.CanvasX() + 160, window.CanvasY() + 452, 30, 30);
  };
  Shell(Xdo("mousemove --sync " + at(900, 700)));
  const TShot before;
  ASSERT_TRUE(before.Valid());
  EXPECT_LT(box(before), 5) << "no box before the click";
  Shell(Xdo("mousemove --sync " + at(200, 480) + " click 1"));
  double seen = 0;
  EXPECT_TRUE(Eventually(
      [&] {
        seen = box(TShot());
        return seen > 40;
      },
      10s))
      << "no crate where it was dropped: brightness " << seen;
  AskToClose("proto_a.exe");
  EXPECT_EQ(program.Wait(20s), 0) << program.FStderr;
}

TEST_F(WineEndToEnd, ProtoCWritesItsResetLinesToItsConsoleOnAMiddleClick) {
  TWineProgram program(FDir, "proto_c.exe", true);
  TWindow window;
  ASSERT_TRUE(WaitForPlayScreen(program, "Tarvo", window));
  program.Drain();
  EXPECT_EQ(program.FStdout, "") << "nothing before the reset";
  Shell(Xdo("mousemove --sync " + std::to_string(window.CanvasX() + 500) + " " +
            std::to_string(window.CanvasY() + 700) + " click 2"));
  // Each line is flushed as it is written: wait until they stop coming.
  std::string last;
  int quiet = 0;
  Eventually(
      [&] {
        program.Drain();
        quiet = program.FStdout == last && !last.empty() ? quiet + 1 : 0;
        last = program.FStdout;
        return quiet >= 10;
      },
      20s);
  // The console's text mode ends every line with CR LF.
  std::string lines;
  for (size_t i = 0; i < last.size(); ++i) {
    if (last[i] == '\r') {
      EXPECT_EQ(last.substr(i, 2), "\r\n") << "a CR only before LF, at byte " << i;
      continue;
    }
    lines += last[i];
  }
  EXPECT_EQ(std::count(last.begin(), last.end(), '\n'), std::count(last.begin(), last.end(), '\r'));
  // Three lines per body; the level has 6 bodies and up to 32 rope
  // segments (the beam may have cut some).
  std::string expected;
  int n = 1;
  for (; expected.size() < lines.size(); ++n) {
    expected += "Me " + std::to_string(n) + "\nMe FREE\ndbody " + std::to_string(n) + "\n";
  }
  EXPECT_EQ(lines, expected);
  EXPECT_GE(n - 1, 6);
  EXPECT_LE(n - 1, 38);
  AskToClose("proto_c.exe");
  EXPECT_EQ(program.Wait(20s), 0) << program.FStderr;
}

TEST_F(WineEndToEnd, WithoutZenGLDllEachProgramShowsTheErrorBoxAndEndsWithStatusOne) {
  fs::remove(FDir / "ZenGL.dll");
  const fs::path probe = Env("TARVO_WIN_PROBE");
  ASSERT_TRUE(fs::is_regular_file(probe)) << "TARVO_WIN_PROBE must name errorbox_probe.exe";
  for (const TProgram &p : kPrograms) {
    TWineProgram program(FDir, p.Exe, true);
    // The box is modal: the program waits in it until it is closed.
    const TRun found = Shell(WineCommand("wine '" + probe.string() + "' 30000"));
    ASSERT_EQ(found.Status, 0) << p.Exe << ": " << found.Out << program.FStderr;
    EXPECT_EQ(found.Out, "owner none\r\nicon\r\ntext Error while loading ZenGL\r\n") << p.Exe;
    std::optional<TWindow> box;
    ASSERT_TRUE(Eventually([&] { return (box = FindWindow("Error")).has_value(); }, 10s)) << p.Exe;
    // The icon is the error one: red.
    const TShot shot;
    ASSERT_TRUE(shot.Valid());
    int red = 0;
    for (int y = std::max(box->Y, 0); y < std::min(box->Y + box->H, shot.Height); ++y) {
      for (int x = std::max(box->X, 0); x < std::min(box->X + box->W, shot.Width); ++x) {
        const uint8_t *px = &shot.Pixels[(static_cast<size_t>(y) * shot.Width + x) * 3];
        red += px[0] > 180 && px[1] < 90 && px[2] < 90;
      }
    }
    EXPECT_GT(red, 100) << p.Exe << ": red pixels of the error icon";
    EXPECT_FALSE(FindWindow(p.Title)) << p.Exe << ": no game window opens";
    EXPECT_TRUE(program.Running()) << p.Exe << " waits in its box";
    // No window manager gives the box the focus: the test does, then
    // presses Return through the X server as a keyboard would (a key sent
    // to the window instead leaves the next box of the same server closing
    // itself at once).
    Shell(Xdo("windowfocus --sync " + box->Id));
    Shell(Xdo("key Return"));
    EXPECT_EQ(program.Wait(20s), 1) << p.Exe;
    EXPECT_NE(program.FStderr.find("Error while loading ZenGL"), std::string::npos)
        << p.Exe << " wrote:\n"
        << program.FStderr;
    Shell(WineCommand("timeout 30 wineserver -w"));
  }
}

}  // namespace

int main(int argc, char **argv) {
  ::testing::InitGoogleTest(&argc, argv);
  ::testing::AddGlobalTestEnvironment(std::make_unique<TXvfb>().release());  // gtest owns it
  return RUN_ALL_TESTS();
}
