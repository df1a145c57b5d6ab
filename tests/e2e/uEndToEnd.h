// End-to-end support: the built programs, started as a player starts them
// (a folder holding the program, libZenGL.so and Data), on a private Xvfb
// server, driven with xdotool and looked at through screenshots. The
// library tarvo_e2e_support: the end-to-end tests, the installed game's
// tests and the Windows programs' tests under Wine share it.
//
// Nothing here sleeps for a fixed time: every wait polls for what the test
// needs (the server accepting connections, the window, a screen showing
// something, a line on standard output) up to a deadline, so a slow machine
// only makes a test slower, never wrong.
//
//   ASSERT_TRUE(Launch("proto_a", "Plinkwell"));
//   ASSERT_TRUE(WaitForScreen("the floor", [](const TScreen &s) {
//     return s.Brightness(100, 494, 800, 10) > 40;
//   }));
//   ASSERT_TRUE(Xdo("mousemove 200 480 click 1"));
//   ASSERT_TRUE(WaitForScreen("a box on the floor", [](const TScreen &s) {
//     return s.Brightness(160, 452, 30, 30) > 40;
//   }));
//   EXPECT_EQ(End(), 0);
//
// xdotool's `mousemove --sync` waits some 15 seconds when the pointer is
// already where it is sent; it is not needed either: one xdotool call's
// requests reach the server in order, and it syncs before it exits.
#pragma once

#include <gtest/gtest.h>
#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using std::chrono::milliseconds;

// How long a program may take to show its window and first frame, and an
// input to show its effect. Generous: the sanitized build on two busy cores
// is many times slower than a release build on an idle machine.
constexpr milliseconds kStartLimit{60000};
constexpr milliseconds kEffectLimit{20000};
// Between two looks of a poll: short against every deadline, long enough
// not to take a core from the program under test.
constexpr milliseconds kPollPeriod{25};

// Polls `done` every `period` until it holds (true) or `limit` has passed
// (false).
bool Eventually(const std::function<bool()> &done, milliseconds limit,
                milliseconds period = kPollPeriod);

// A shell command's exit status (-1 when it did not exit) and what it
// wrote on standard output; a command that wants its errors too says 2>&1.
struct TShellRun {
  int Exit = -1;
  std::string Out;
};
TShellRun Shell(const std::string &command);

// Runs xdotool with `args` (a shell's words) on `display`; its errors are
// dropped.
TShellRun RunXdo(const std::string &display, const std::string &args);

// A private Xvfb server with one screen of the given size (as Xvfb's
// -screen takes it, "1024x768x24"), started with -noreset (a server that
// resets when its last client leaves refuses the clients that connect
// meanwhile); Start returns once it accepts connections, or fails when the
// server gave no display number or accepted no connection within `limit`.
// Stopped with the object.
class TXServer {
 public:
  TXServer() = default;
  TXServer(const TXServer &) = delete;
  TXServer &operator=(const TXServer &) = delete;
  ~TXServer() { Stop(); }
  ::testing::AssertionResult Start(const std::string &screen, milliseconds limit = kStartLimit);
  void Stop();
  const std::string &Display() const { return FDisplay; }

 private:
  pid_t FPid = -1;
  std::string FDisplay;
};

// The private X server of the test binary, started once, with a 1024 x 768
// screen by default: the programs' windows fill it. Register it with
// ::testing::AddGlobalTestEnvironment.
class TXvfb : public ::testing::Environment {
 public:
  explicit TXvfb(milliseconds startLimit = kStartLimit, std::string screen = "1024x768x24")
      : FStartLimit(startLimit), FScreen(std::move(screen)) {}
  static const std::string &Display();
  void SetUp() override;
  void TearDown() override;

 private:
  milliseconds FStartLimit;
  std::string FScreen;
  TXServer FServer;
};

// Polls until the X server on `display` completes a connection.
::testing::AssertionResult WaitForServer(const std::string &display, milliseconds limit);

// A top-level window of an X server without a window manager (every
// top-level window is a child of the root window there).
struct TXWindow {
  unsigned long Id = 0;
  std::string Title;  // _NET_WM_NAME, or WM_NAME when the window has no other
  pid_t Pid = -1;     // _NET_WM_PID: SDL's windows carry it; -1 when absent
  // Where it lies on the screen and its size, when it was listed.
  int X = 0, Y = 0, W = 0, H = 0;
  // The id as xdotool takes it.
  std::string XdoId() const { return std::to_string(Id); }
};

// The top-level windows of `display` that are mapped and viewable, from the
// bottom of the stack to the top; none when the server cannot be reached.
std::vector<TXWindow> VisibleWindows(const std::string &display);

// The visible window of process `pid` whose title contains `title`, if
// there is one. A program's window is told by its process: two programs
// may share a title (proto_b and proto_c are both "Tarvo"), and the window
// of one that has just ended may still be up when the next one starts.
std::optional<TXWindow> WindowOf(const std::string &display, pid_t pid, const std::string &title);

// A child process with its standard output and error read through pipes:
// `executable` (no PATH look-up) started in `folder` with `args` after its
// name and only `env` as its environment, and every signal's action the
// system's default, as from a player's shell. With `stdoutFile` its
// standard output goes to that file instead (/dev/full: a full disk).
class TProgram {
 public:
  TProgram(const fs::path &executable, const fs::path &folder, std::vector<std::string> env,
           std::vector<std::string> args = {}, const fs::path &stdoutFile = {});
  ~TProgram();
  TProgram(const TProgram &) = delete;
  TProgram &operator=(const TProgram &) = delete;

  // Everything the program wrote so far.
  const std::string &Stdout();
  // Stops reading standard output and closes the pipe: the program's next
  // line meets a pipe whose reader has gone, as with `program | head -c0`.
  void CloseStdout();
  const std::string &Stderr();
  // Waits for the program's end, up to `limit`: its exit status (128 plus
  // the signal when a signal ended it), or -1 while it still runs.
  int Wait(milliseconds limit);
  bool Running();
  void Signal(int signal);
  // The process id, or -1 when no process could be started.
  pid_t Pid() const { return FPid; }

 private:
  void Drain();

  pid_t FPid = -1;
  int FOut = -1;
  int FErr = -1;
  bool FExited = false;
  int FStatus = -1;
  std::string FStdout;
  std::string FStderr;
};

// A screenshot of the whole test display, as 0xRRGGBB pixels.
class TScreen {
 public:
  // Takes one; false when the server cannot be reached.
  bool Capture(const std::string &display);
  // Whether a rectangle lies wholly on the screenshot.
  bool Contains(int x, int y, int w, int h) const;
  // Mean brightness (0 to 255) of a rectangle, which must lie on it.
  double Brightness(int x, int y, int w, int h) const;
  // How many pixels of a rectangle are brighter than mid-grey (128).
  int BrightPixels(int x, int y, int w, int h) const;
  uint32_t Pixel(int x, int y) const { return FPixels[static_cast<size_t>(y) * FWidth + x]; }
  bool Save(const fs::path &file) const;

  int FWidth = 0;
  int FHeight = 0;
  std::vector<uint32_t> FPixels;
};

// Saves the screen as <name> in the folder named by TARVO_SCREENSHOTS, when
// that is set (tools/screenshots.sh sets it): the README's pictures are
// what the end-to-end tests see.
void KeepForDocs(const TScreen &screen, const std::string &name);

using TScreenCheck = std::function<bool(const TScreen &)>;
using TOutputCheck = std::function<bool(const std::string &)>;

// Polls screenshots of `display` until `check` holds, up to `limit`; gives
// up early when `program` (when given) ends. On failure the last
// screenshot is saved as `shot` and named in the message.
::testing::AssertionResult WaitForScreen(const std::string &display, TProgram *program,
                                         const std::string &what, const TScreenCheck &check,
                                         milliseconds limit, const fs::path &shot);

// The environment of a program under test: a bare one (no DISPLAY), plus
// the sanitizers' options when the suite runs sanitized.
std::vector<std::string> BareEnv();
// The bare environment with the private server as DISPLAY.
std::vector<std::string> DisplayEnv();

// A test with a scratch folder of its own (kept when the test fails, with
// the last screenshot of a failed wait in it) and at most one program, on
// the test binary's server unless UseServer names another.
class TEndToEndTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Launch, WaitForScreen and Xdo use this server from now on.
  void UseServer(const TXServer &server) { FDisplay = server.Display(); }

  // Copies what a player would copy into the scratch folder, or into a
  // folder of that name inside it: the program and, with `withEngine`,
  // libZenGL.so and the Data folder. A second program to run beside the
  // first takes a folder of its own: copying over a library a running
  // program has mapped changes it under that program.
  fs::path Install(const std::string &program, bool withEngine, const std::string &subfolder = "");
  // Installs the program with its engine and data, waits until the server
  // accepts connections, starts the program and waits until a window of
  // its process, named `window` (a part of the caption will do), is mapped.
  // The window may not show a frame yet: wait for the screen to show what
  // is needed.
  // With `stdoutFile` the program writes its standard output there.
  ::testing::AssertionResult Launch(const std::string &program, const std::string &window,
                                    const fs::path &stdoutFile = {});
  // Starts `executable` with `folder` as its working folder (as a shortcut
  // or a desktop entry may) and waits for its window, as Launch does.
  ::testing::AssertionResult Start(const fs::path &executable, const fs::path &folder,
                                   const std::string &window, const fs::path &stdoutFile = {});
  TProgram &Program() { return *FProgram; }
  // The window Launch found.
  const TXWindow &ProgramWindow() const { return FWindow; }

  // Polls screenshots until `check` holds. On failure the last screenshot
  // is saved in the scratch folder and named in the message.
  ::testing::AssertionResult WaitForScreen(const std::string &what, const TScreenCheck &check,
                                           milliseconds limit = kEffectLimit);
  // Polls the program's standard output until `check` holds.
  ::testing::AssertionResult WaitForOutput(const std::string &what, const TOutputCheck &check,
                                           milliseconds limit = kEffectLimit);
  // Runs xdotool with `args` on the test display.
  ::testing::AssertionResult Xdo(const std::string &args);
  // Ends the program with SIGTERM: its exit status, or -1 when it did not
  // end within the limit.
  int End(milliseconds limit = kEffectLimit);

  fs::path FDir;

 private:
  std::string FDisplay;
  std::unique_ptr<TProgram> FProgram;
  TXWindow FWindow;
  int FShots = 0;
};
