#include "tests/wine/uWine.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <sstream>

using namespace std::chrono_literals;

std::string Env(const char *name) {
  const char *value = std::getenv(name);
  return value != nullptr ? value : "";
}

namespace {

// The display a test put in place of the test binary's; empty for that.
std::string &DisplayInUse() {
  static std::string display;
  return display;
}

}  // namespace

const std::string &WineDisplay() {
  return DisplayInUse().empty() ? TXvfb::Display() : DisplayInUse();
}

std::vector<std::string> WineEnv(bool withDisplay) {
  std::vector<std::string> env = BareEnv();
  if (withDisplay) env.push_back("DISPLAY=" + WineDisplay());
  // A player's desktop runs Wine in a UTF-8 locale: Wine reads the host's
  // file names through it (in the C locale it cannot open a folder named in
  // Cyrillic at all, nor make a Windows name beyond ASCII, such as the
  // shortcuts' dash), and takes its code page from it (1252 for C.UTF-8).
  env.insert(env.end(), {"LANG=C.UTF-8", "WINEDEBUG=-all",
                         "WINEDLLOVERRIDES=mscoree,mshtml=;winemenubuilder.exe=d",
                         "WINEPREFIX=" + Env("WINEPREFIX")});
  return env;
}

std::string WineCommand(const std::string &tail) {
  // env -i drops the inherited environment, so only the entries added below reach Wine.
  std::string command = "env -i";
  for (const std::string &entry : WineEnv(true)) command += " '" + entry + "'";
  return command + " " + tail;
}

std::string Quoted(const std::string &text) {
  std::string quoted = "'";
  for (const char c : text) {
    if (c == '\'') {
      // Nothing can be escaped inside single quotes, so the quote is closed, an escaped apostrophe
      // added and the quote reopened: it's becomes 'it'\''s'.
      quoted += "'\\''";
    } else {
      quoted += c;
    }
  }
  return quoted += '\'';
}

TShellRun RunWine(const std::string &program, const std::string &args) {
  TShellRun run = Shell(WineCommand("wine " + Quoted(program) + " " + args));
  std::string out;
  for (size_t i = 0; i < run.Out.size(); ++i) {
    // A CR goes only when an LF follows directly: a lone or final CR stays, and CR CR LF becomes
    // CR LF.
    if (run.Out[i] != '\r' || i + 1 >= run.Out.size() || run.Out[i + 1] != '\n') {
      out += run.Out[i];
    }
  }
  run.Out = out;
  return run;
}

TShellRun RunCommandLine(const std::string &line) {
  return RunWine(Probe("command_probe.exe").string(), Quoted(line));
}

void WaitForWine(int seconds) {
  Shell(WineCommand("timeout " + std::to_string(seconds) + " wineserver -w"));
}

std::string WindowsPath(const fs::path &path) {
  // Made absolute and normalised as text first: /tmp/a/../b.exe gives Z:\tmp\b.exe.
  std::string windows = "Z:" + fs::absolute(path).lexically_normal().string();
  for (char &c : windows) {
    if (c == '/') c = '\\';
  }
  return windows;
}

fs::path HostPath(const std::string &windowsPath) {
  // Only an upper-case C: followed by a backslash is accepted; anything else gives an empty path.
  if (windowsPath.size() < 3 || (windowsPath.compare(0, 3, "C:\\") != 0)) return {};
  std::string rest = windowsPath.substr(3);
  for (char &c : rest) {
    if (c == '\\') c = '/';
  }
  return fs::path(Env("WINEPREFIX")) / "drive_c" / rest;
}

fs::path Probe(const std::string &exe) { return fs::path(Env("TARVO_WIN_TESTS")) / exe; }

::testing::AssertionResult Xdo(const std::string &args) {
  const TShellRun run = Shell("DISPLAY=" + WineDisplay() + " xdotool " + args + " 2>&1");
  if (run.Exit == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << "xdotool " << args << " failed with status " << run.Exit << ": " << run.Out;
}

namespace {

// A window's place and size, as xdotool reads them.
std::optional<TWindow> Geometry(const std::string &id) {
  TWindow window;
  window.Id = id;
  const TShellRun geometry = RunXdo(WineDisplay(), "getwindowgeometry --shell " + window.Id);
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
  if (geometry.Exit != 0 || window.W <= 0) return std::nullopt;
  return window;
}

}  // namespace

std::optional<TWindow> FindWindow(const std::string &title) {
  const TShellRun search = RunXdo(WineDisplay(), "search --onlyvisible --name '^" + title + "$'");
  if (search.Exit != 0 || search.Out.empty()) return std::nullopt;
  return Geometry(search.Out.substr(0, search.Out.find('\n')));
}

std::vector<TWindow> FindWindows(const std::string &pattern) {
  std::vector<TWindow> windows;
  const TShellRun search = RunXdo(WineDisplay(), "search --onlyvisible --name " + Quoted(pattern));
  std::istringstream ids(search.Out);
  for (std::string id; std::getline(ids, id);) {
    if (const auto window = Geometry(id)) windows.push_back(*window);
  }
  return windows;
}

bool TShownWindow::Has(const std::string &line) const {
  return std::find(Lines.begin(), Lines.end(), line) != Lines.end();
}

std::string TShownWindow::After(const std::string &start) const {
  for (const std::string &line : Lines) {
    if (line.starts_with(start)) return line.substr(start.size());
  }
  return "";
}

std::string TShownWindow::Text() const {
  std::string text = "window " + std::to_string(W) + "x" + std::to_string(H) + " " + Kind + "\n";
  for (const std::string &line : Lines) text += "  " + line + "\n";
  return text;
}

std::vector<TShownWindow> ShownWindows(const std::string &title) {
  std::vector<TShownWindow> windows;
  const TShellRun run = RunWine(Probe("window_probe.exe").string(), Quoted(title));
  if (run.Exit != 0) return windows;
  std::istringstream lines(run.Out);
  for (std::string line; std::getline(lines, line);) {
    if (line.starts_with("window ")) {
      TShownWindow window;
      std::istringstream words(line.substr(7));
      char by = 0;
      words >> window.W >> by >> window.H >> std::ws;
      std::getline(words, window.Kind);
      windows.push_back(window);
    } else if (!windows.empty()) {
      windows.back().Lines.push_back(line);
    }
  }
  return windows;
}

// Returns without waiting for the program to end; callers follow it with Wait on the program.
void AskToClose(const std::string &exe) { Shell(WineCommand("wine taskkill /IM " + exe)); }

::testing::AssertionResult ReadResources(const fs::path &file, TResources &out) {
  const TShellRun run = RunWine(Probe("resource_probe.exe").string(), Quoted(WindowsPath(file)));
  // Cleared first, so after a failed run only Text is filled and no values of an earlier file
  // remain.
  out = {};
  out.Text = run.Out;
  if (run.Exit != 0) {
    return ::testing::AssertionFailure() << "resource_probe.exe could not read " << file
                                         << " (status " << run.Exit << "): " << run.Out;
  }
  std::istringstream lines(run.Out);
  for (std::string line; std::getline(lines, line);) {
    const size_t eq = line.find('=');
    const size_t space = line.find(' ');
    if (line.rfind("icon ", 0) == 0) {
      out.Icon = line.substr(5);
    } else if (eq != std::string::npos && (space == std::string::npos || eq < space)) {
      out.Values[line.substr(0, eq)] = line.substr(eq + 1);
    } else if (space != std::string::npos && line.substr(space + 1) != "missing") {
      out.Values[line.substr(0, space)] = line.substr(space + 1);
    }
  }
  return ::testing::AssertionSuccess();
}

void TWineTest::SetUp() {
  ASSERT_FALSE(Env("WINEPREFIX").empty()) << "WINEPREFIX must name the run's Wine prefix";
  FDir =
      fs::temp_directory_path() / ("tarvo-wine-" + std::to_string(getpid()) + "-" +
                                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
  // A folder left under the same process id and test name would otherwise mix into this run.
  fs::remove_all(FDir);
  fs::create_directories(FDir);
}

void TWineTest::TearDown() {
  // The next test starts on a settled Wine; after a failure nothing of
  // this test may linger in it.
  if (HasFailure()) {
    Shell(WineCommand("wineserver -k"));
  } else {
    WaitForWine();
    fs::remove_all(FDir);
  }
  if (FServer) {
    WaitForWine();
    DisplayInUse().clear();
    FServer.reset();
  }
}

::testing::AssertionResult TWineTest::UseServer(const std::string &screen) {
  WaitForWine();
  FServer = std::make_unique<TXServer>();
  if (auto started = FServer->Start(screen); !started) return started;
  DisplayInUse() = FServer->Display();
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult TWineTest::WaitForScreen(TProgram *program, const std::string &what,
                                                    const TScreenCheck &check, milliseconds limit) {
  return ::WaitForScreen(WineDisplay(), program, what, check, limit,
                         FDir / ("failed-" + std::to_string(++FShots) + ".png"));
}

::testing::AssertionResult TWineTest::WaitForPlayScreen(TProgram *program, const std::string &title,
                                                        TWindow &window, int scale) {
  std::optional<TWindow> found;
  const auto running = [&] { return program == nullptr || program->Running(); };
  if (!Eventually([&] { return (found = FindWindow(title)) || !running(); }, 60s, kWinePoll) ||
      !found) {
    return ::testing::AssertionFailure() << "no window titled '" << title << "' (the program "
                                         << (running() ? "still runs" : "ended") << "); it wrote:\n"
                                         << (program != nullptr ? program->Stderr() : "");
  }
  window = *found;
  window.Scale = scale;
  double floor = 0;
  double below = 0;
  ::testing::AssertionResult shown = WaitForScreen(
      program, "the play screen",
      [&](const TScreen &screen) {
        floor = window.Brightness(screen, 100, 494, 800, 10);
        below = window.Brightness(screen, 0, 600, kCanvasW, 160);
        return floor > 40 && below < 5;
      },
      30s);
  if (!shown) shown << ": floor brightness " << floor << ", below the floor " << below;
  return shown;
}
