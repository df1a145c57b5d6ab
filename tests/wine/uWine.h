// The tests of the Windows build under Wine, driven from the Linux host
// (tools/test-windows.sh): what they share beyond the end-to-end support
// library (tests/e2e/uEndToEnd.h), which keeps the X server, the programs'
// output, the screenshots, xdotool and the polls. What is Wine's own is
// here: the programs run through `wine`, their windows have a frame that
// Wine draws and lie wherever Wine puts them, Windows paths, and the
// Windows helpers (errorbox_probe.exe, resource_probe.exe,
// shortcut_probe.exe, window_probe.exe, command_probe.exe) that read what
// only Windows' own functions show, or run what only Windows runs so.
//
// Wine takes from one to several seconds to start a program, so the polls
// here look every 100 ms and leave the cores to it (the screen waits, which
// read the server in-process, look every 25 ms).
//
// The environment tools/test-windows.sh sets:
//
//   WINEPREFIX          a Wine prefix made for this run
//   TARVO_WIN_FOLDER    the unzipped folder (proto_a.exe, ZenGL.dll, Data/, ...)
//   TARVO_WIN_TESTS     the Windows build's test folder, with the probes
//   TARVO_WIN_INSTALLER tarvo-setup-x86_64.exe
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tests/e2e/uEndToEnd.h"

constexpr milliseconds kWinePoll{100};

// An environment variable, empty when unset.
std::string Env(const char *name);

// The X server the programs run on and the helpers below look at: the test
// binary's (TXvfb), or the one a test put in its place with TWineTest's
// UseServer.
const std::string &WineDisplay();

// The environment Wine runs the programs in: the end-to-end tests' bare
// one (PATH, HOME) with a UTF-8 locale, the run's prefix, no Mono or Gecko
// installers, no menu entries on the host for the shortcuts made in the
// prefix, no WINEPATH (a folder must hold all its programs need).
std::vector<std::string> WineEnv(bool withDisplay);

// A shell command line running `tail` in that environment, on the test
// display.
std::string WineCommand(const std::string &tail);

// `text` as one word of a shell command line.
std::string Quoted(const std::string &text);

// Runs a Windows program with `args` (a shell's words) under Wine, with
// WineCommand, and waits for it: its status and what it wrote on standard
// output, with the CR of each CR LF dropped.
TShellRun RunWine(const std::string &program, const std::string &args);

// Runs a Windows command line exactly as given, as Windows runs an
// uninstall entry's (command_probe.exe; wine itself would quote each word
// that holds a space), and waits for it: its status.
TShellRun RunCommandLine(const std::string &line);

// Waits until every process of the prefix has ended, up to `seconds`.
void WaitForWine(int seconds = 30);

// A path of the host as Windows programs under Wine name it (drive Z: is
// the host's root), and a path of the prefix's drive C: on the host.
std::string WindowsPath(const fs::path &path);
fs::path HostPath(const std::string &windowsPath);

// A Windows helper of the Windows build's test folder, as a host path.
fs::path Probe(const std::string &exe);

// Runs xdotool on the test display. A move, click, focus or key that
// fails says so here, with xdotool's own words, instead of showing up later
// as a wait that timed out.
::testing::AssertionResult Xdo(const std::string &args);

// A Windows program started with `wine` in `folder`, its standard output
// and error read through pipes (Windows ends lines with CR LF). `exe` is
// what wine is given: a name in the folder or a Windows path; `args` follow
// it, each one argument of the Windows program.
class TWineProgram : public TProgram {
 public:
  TWineProgram(const fs::path &folder, const std::string &exe, bool withDisplay,
               const std::vector<std::string> &args = {})
      : TProgram("/usr/bin/wine", folder, WineEnv(withDisplay), WineArgs(exe, args)) {}

 private:
  static std::vector<std::string> WineArgs(const std::string &exe,
                                           const std::vector<std::string> &args) {
    std::vector<std::string> all = {exe};
    all.insert(all.end(), args.begin(), args.end());
    return all;
  }
};

// The canvas is 1024 x 768; the program's window is the canvas, times the
// display's scale, plus the frame that Wine draws itself when no window
// manager runs.
constexpr int kCanvasW = 1024;
constexpr int kCanvasH = 768;

// A top-level window of the test display, found by its exact title.
struct TWindow {
  std::string Id;
  int X = 0, Y = 0, W = 0, H = 0;
  // How many screen pixels a canvas pixel takes: the window opens at the
  // canvas times the display's scale (2 at 192 DPI).
  int Scale = 1;
  int ShownW() const { return kCanvasW * Scale; }
  int ShownH() const { return kCanvasH * Scale; }
  // The frame's left, right and bottom edges are equally wide; its top
  // holds the caption too.
  int Border() const { return (W - ShownW()) / 2; }
  int Caption() const { return H - ShownH() - 2 * Border(); }
  // Where the canvas's top left is on the screen.
  int CanvasX() const { return X + Border(); }
  int CanvasY() const { return Y + H - ShownH() - Border(); }
  // The screen pixel showing the top left of canvas pixel (x, y).
  int ScreenX(int x) const { return CanvasX() + x * Scale; }
  int ScreenY(int y) const { return CanvasY() + y * Scale; }
  // Mean brightness (0 to 255) of a rectangle of the canvas as `screen`
  // shows it; -1 when the rectangle leaves the screen: where the window
  // lies is Wine's choice.
  double Brightness(const TScreen &screen, int x, int y, int w, int h) const {
    x = ScreenX(x);
    y = ScreenY(y);
    w *= Scale;
    h *= Scale;
    return screen.Contains(x, y, w, h) ? screen.Brightness(x, y, w, h) : -1;
  }
};

std::optional<TWindow> FindWindow(const std::string &title);
// Every visible top-level window whose title matches `pattern`, an
// extended regular expression.
std::vector<TWindow> FindWindows(const std::string &pattern);

// A window as window_probe.exe reads it: its size, "pages" for a wizard
// (its pages are dialogs in it) or its owner ("owner none", "owner yes"),
// and what its visible controls show, a line each ("text Welcome to Tarvo
// Setup", "button Next >", "checkbox off Create a desktop shortcut", "edit
// C:\Program Files\Tarvo", "richedit MIT License", "icon").
struct TShownWindow {
  int W = 0, H = 0;
  std::string Kind;
  std::vector<std::string> Lines;
  bool Has(const std::string &line) const;
  // The first line that begins with `start`, without it; "" when none does.
  std::string After(const std::string &start) const;
  std::string Text() const;  // everything, for messages
};
// The visible top-level windows whose title begins with `title`; none when
// there is none or the probe failed.
std::vector<TShownWindow> ShownWindows(const std::string &title);

// Asks a program to close as the system does when its window is closed:
// a close message to each of its top-level windows (taskkill without /F).
void AskToClose(const std::string &exe);

// What resource_probe.exe reads from a file: the line describing its first
// icon ("16x16/32 32x32/32 48x48/32 256x256/png", "none"), and the rest of
// its lines by their first word ("fileversion", "type", "translation") or
// by the version string's name ("ProductName"). A string the file lacks
// is absent from Values.
struct TResources {
  std::string Icon;
  std::map<std::string, std::string> Values;
  std::string Text;  // everything the probe wrote, for messages
};
::testing::AssertionResult ReadResources(const fs::path &file, TResources &out);

// A test with a scratch folder of its own (kept when the test fails, with
// the last screenshot of a failed wait in it), which leaves Wine settled
// for the next test.
class TWineTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Starts an X server of its own with a screen of that size ("800x600x24")
  // for the rest of the test: the programs run there, and the helpers look
  // there. Wine settles first, as its desktop belongs to one X server, and
  // again at the end, before the server stops.
  ::testing::AssertionResult UseServer(const std::string &screen);

  // Polls screenshots until `check` holds; the last one is kept in the
  // scratch folder when it does not. Gives up early when `program` (when
  // given) ends.
  ::testing::AssertionResult WaitForScreen(TProgram *program, const std::string &what,
                                           const TScreenCheck &check, milliseconds limit);
  ::testing::AssertionResult WaitForScreen(TProgram &program, const std::string &what,
                                           const TScreenCheck &check, milliseconds limit) {
    return WaitForScreen(&program, what, check, limit);
  }

  // Waits for the program's window and for its play screen: the floor drawn
  // and the screen below it black. Fails early when the program ends; with
  // no program, waits for a game another program started. The window shows
  // the canvas `scale` times its size.
  ::testing::AssertionResult WaitForPlayScreen(TProgram *program, const std::string &title,
                                               TWindow &window, int scale = 1);
  ::testing::AssertionResult WaitForPlayScreen(TProgram &program, const std::string &title,
                                               TWindow &window, int scale = 1) {
    return WaitForPlayScreen(&program, title, window, scale);
  }

  fs::path FDir;

 private:
  int FShots = 0;
  std::unique_ptr<TXServer> FServer;
};
