#include "tests/e2e/uEndToEnd.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <thread>

// Xlib last: its macros (None, Bool, Status) would clash with names above.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

using namespace std::chrono_literals;
using TClock = std::chrono::steady_clock;

const fs::path kBin = TARVO_BIN_DIR;

// A function-local static is built on first use, so it does not depend on the order in which
// globals are initialised. TXvfb::SetUp fills it; until then it is empty.
std::string &DisplayName() {
  static std::string display;
  return display;
}

// A failed request (a screenshot while the server goes away, say) must not
// end the test binary, which is what Xlib's own handler does.
int IgnoreXError(Display *, XErrorEvent *) { return 0; }

// unique_ptr does not call its deleter for a null pointer, so a failed XOpenDisplay needs no check
// here.
struct TDisplayCloser {
  void operator()(Display *display) const { XCloseDisplay(display); }
};
using TDisplayPtr = std::unique_ptr<Display, TDisplayCloser>;

TDisplayPtr Connect(const std::string &display) {
  // The static's initialiser runs once, so the handler, which holds for the whole process, is in
  // place before the first connection opens.
  static const bool handlerSet = (XSetErrorHandler(&IgnoreXError), true);
  (void)handlerSet;
  return TDisplayPtr(XOpenDisplay(display.c_str()));
}

// Steps back over lines + 1 newlines, because the newline that ends the text takes one. With
// "a\nb\nc\n" and 1, the search finds index 5, then 3, and returns "c\n". Text without a final
// newline gives one line more.
std::string Tail(const std::string &text, size_t lines) {
  size_t at = text.size();
  for (size_t n = 0; n <= lines && at != std::string::npos && at > 0; ++n) {
    at = text.rfind('\n', at - 1);
  }
  // Reaching the start means the text has no more lines than were asked for, so all of it is
  // returned.
  return at == std::string::npos || at == 0 ? text : text.substr(at + 1);
}

}  // namespace

// ---------------------------------------------------------------- polls and commands

bool Eventually(const std::function<bool()> &done, milliseconds limit, milliseconds period) {
  const auto deadline = TClock::now() + limit;
  for (;;) {
    // The check comes before the deadline, so a limit of zero still looks once and there is always
    // a look after the last sleep.
    if (done()) return true;
    if (TClock::now() >= deadline) return false;
    std::this_thread::sleep_for(period);
  }
}

TShellRun Shell(const std::string &command) {
  TShellRun run;
  FILE *pipe = popen(command.c_str(), "r");
  // The defaults stand when the shell could not be started: status -1 and no output.
  if (pipe == nullptr) return run;
  char buffer[4096];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) run.Out.append(buffer, n);
  // The output is read to its end first; closing the pipe earlier could break the command's
  // writes. pclose also waits for the shell and yields its status.
  const int status = pclose(pipe);
  run.Exit = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

TShellRun RunXdo(const std::string &display, const std::string &args) {
  // The arguments go in unquoted and the shell splits them, so an argument with spaces must bring
  // its own quotes.
  return Shell("DISPLAY=" + display + " xdotool " + args + " 2>/dev/null");
}

// ---------------------------------------------------------------- server

::testing::AssertionResult TXServer::Start(const std::string &screen, milliseconds limit) {
  int fds[2];
  if (pipe(fds) != 0) return ::testing::AssertionFailure() << "no pipe for Xvfb";
  FPid = fork();
  if (FPid == 0) {
    close(fds[0]);
    // A descriptor from pipe() stays open across exec, so Xvfb can write to it once it is told the
    // number.
    const std::string fd = std::to_string(fds[1]);
    execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(), "-nolisten",
           "tcp", "-noreset", static_cast<char *>(nullptr));
    // _exit leaves out the exit handlers and buffered output that the child inherited from the
    // test binary.
    _exit(127);
  }
  // With the parent's copy of the write end closed, the read below meets end of file as soon as
  // Xvfb ends or could not be executed, instead of waiting out the limit. A failed fork ends the
  // same way.
  close(fds[1]);
  // Xvfb writes the number and then, separately, a newline; closing the
  // pipe before the newline is read would make that write fail and the
  // server end.
  std::string number;
  for (char c = 0; c != '\n';) {
    pollfd ready{fds[0], POLLIN, 0};
    // A timeout makes poll return 0, and a closed pipe makes read return 0; either ends the wait.
    // FPid stays set, so Stop still ends and reaps a server that is running.
    if (poll(&ready, 1, static_cast<int>(limit.count())) <= 0 || read(fds[0], &c, 1) != 1) {
      close(fds[0]);
      return ::testing::AssertionFailure()
             << "Xvfb gave no display number within " << limit.count() << " ms";
    }
    number += c;
  }
  close(fds[0]);
  std::string display(1, ':');
  // atoi stops at the newline that was read along with the digits: "99\n" becomes 99 and the
  // display ":99".
  display += std::to_string(std::atoi(number.c_str()));
  FDisplay = std::move(display);
  return WaitForServer(FDisplay, limit);
}

void TXServer::Stop() {
  // Stop may run twice, from TearDown and from the destructor. The guard also matters after a
  // failed fork, since kill with -1 would signal every process this user may signal.
  if (FPid > 0) {
    kill(FPid, SIGTERM);
    waitpid(FPid, nullptr, 0);
    FPid = -1;
  }
}

const std::string &TXvfb::Display() { return DisplayName(); }

void TXvfb::SetUp() {
  ASSERT_TRUE(FServer.Start(FScreen, FStartLimit));
  DisplayName() = FServer.Display();
}

void TXvfb::TearDown() { FServer.Stop(); }

::testing::AssertionResult WaitForServer(const std::string &display, milliseconds limit) {
  // Each probe is a temporary, closed again before the next look.
  if (Eventually([&] { return Connect(display) != nullptr; }, limit)) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure()
         << "the X server " << display << " accepted no connection in " << limit.count() << " ms";
}

// ---------------------------------------------------------------- windows

namespace {

// A window's property as bytes, or nothing when it lacks it.
std::optional<std::string> Property(Display *x, Window window, const char *name) {
  // True asks for an existing atom only: a name that no client has used yet gives 0 and is not
  // created by the question.
  const Atom atom = XInternAtom(x, name, True);
  if (atom == 0) return std::nullopt;
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char *data = nullptr;
  // The length counts 32-bit units, so at most 16384 bytes are read. A window without the property
  // still yields Success, with type 0, hence the further tests.
  if (XGetWindowProperty(x, window, atom, 0, 4096, False, AnyPropertyType, &type, &format, &count,
                         &after, &data) != Success ||
      type == 0 || data == nullptr) {
    if (data != nullptr) XFree(data);
    return std::nullopt;
  }
  // Items of format 32 are longs in memory, whatever their size on the wire.
  const size_t size = format == 32 ? sizeof(long) : static_cast<size_t>(format / 8);
  // A single item of format 32 thus gives 8 bytes where a long has 8; VisibleWindows relies on
  // this size when it reads the process id.
  std::string bytes(reinterpret_cast<const char *>(data), count * size);
  XFree(data);
  return bytes;
}

}  // namespace

std::vector<TXWindow> VisibleWindows(const std::string &display) {
  std::vector<TXWindow> found;
  const TDisplayPtr connection = Connect(display);
  if (!connection) return found;
  Display *x = connection.get();
  Window root = 0, parent = 0;
  Window *children = nullptr;
  unsigned int count = 0;
  if (XQueryTree(x, DefaultRootWindow(x), &root, &parent, &children, &count) == 0) return found;
  for (unsigned int i = 0; i < count; ++i) {
    XWindowAttributes attributes;
    if (XGetWindowAttributes(x, children[i], &attributes) == 0 ||
        attributes.map_state != IsViewable) {
      continue;
    }
    TXWindow window;
    window.Id = children[i];
    window.X = attributes.x;
    window.Y = attributes.y;
    window.W = attributes.width;
    window.H = attributes.height;
    // SDL's message box names itself only in UTF-8, which xdotool's search
    // does not read.
    if (auto title = Property(x, children[i], "_NET_WM_NAME")) {
      window.Title = *title;
    } else if (auto name = Property(x, children[i], "WM_NAME")) {
      window.Title = *name;
    }
    if (auto pid = Property(x, children[i], "_NET_WM_PID"); pid && pid->size() == sizeof(long)) {
      long value = 0;
      std::memcpy(&value, pid->data(), sizeof value);
      window.Pid = static_cast<pid_t>(value);
    }
    found.push_back(std::move(window));
  }
  if (children != nullptr) XFree(children);
  return found;
}

std::optional<TXWindow> WindowOf(const std::string &display, pid_t pid, const std::string &title) {
  // The lowest matching window in the stack wins, and an empty title matches whatever window the
  // process has.
  for (TXWindow &window : VisibleWindows(display)) {
    if (window.Pid == pid && window.Title.find(title) != std::string::npos) return window;
  }
  return std::nullopt;
}

// ---------------------------------------------------------------- program

TProgram::TProgram(const fs::path &executable, const fs::path &folder, std::vector<std::string> env,
                   std::vector<std::string> args, const fs::path &stdoutFile) {
  int out[2];
  int err[2];
  if (pipe(out) != 0) return;
  if (pipe(err) != 0) {
    close(out[0]);
    close(out[1]);
    return;
  }
  FPid = fork();
  if (FPid == 0) {
    // An ignored signal stays ignored across exec: the test binary's own
    // dispositions must not hide what a program does with SIGPIPE.
    for (int number = 1; number < NSIG; ++number) signal(number, SIG_DFL);
    if (!stdoutFile.empty()) {
      const int file = open(stdoutFile.c_str(), O_WRONLY);
      if (file < 0) _exit(126);
      dup2(file, out[1]);
      close(file);
    }
    dup2(out[1], 1);
    dup2(err[1], 2);
    close(out[0]);
    close(err[0]);
    if (chdir(folder.c_str()) != 0) _exit(126);
    std::vector<char *> envp;
    for (std::string &entry : env) envp.push_back(entry.data());
    envp.push_back(nullptr);
    std::string path = executable.string();
    std::vector<char *> argv = {path.data()};
    for (std::string &arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    execve(path.c_str(), argv.data(), envp.data());
    _exit(127);
  }
  close(out[1]);
  close(err[1]);
  FOut = out[0];
  FErr = err[0];
  fcntl(FOut, F_SETFL, O_NONBLOCK);
  fcntl(FErr, F_SETFL, O_NONBLOCK);
}

TProgram::~TProgram() {
  // Once Wait has reaped the process its id may belong to another one, so it must not be
  // signalled. SIGKILL cannot be caught, so the waitpid that follows does not hang on a stubborn
  // program.
  if (FPid > 0 && !FExited) {
    kill(FPid, SIGKILL);
    waitpid(FPid, nullptr, 0);
  }
  if (FOut >= 0) close(FOut);
  if (FErr >= 0) close(FErr);
}

void TProgram::Drain() {
  char buffer[4096];
  // Reading stops at end of file or when the pipe is empty for now; both give a result that is not
  // positive.
  for (auto [fd, text] : {std::pair{FOut, &FStdout}, std::pair{FErr, &FStderr}}) {
    if (fd < 0) continue;
    ssize_t n;
    while ((n = read(fd, buffer, sizeof buffer)) > 0) text->append(buffer, static_cast<size_t>(n));
  }
}

void TProgram::CloseStdout() {
  Drain();
  if (FOut >= 0) close(FOut);
  FOut = -1;
}

const std::string &TProgram::Stdout() {
  Drain();
  return FStdout;
}

const std::string &TProgram::Stderr() {
  Drain();
  return FStderr;
}

// This look also collects the output and reaps a program that has ended.
bool TProgram::Running() { return Wait(0ms) < 0; }

int TProgram::Wait(milliseconds limit) {
  const auto deadline = TClock::now() + limit;
  while (!FExited && FPid > 0) {
    // A pipe holds a limited amount. Without this, a program that writes a lot would block on a
    // full pipe and never reach its end.
    Drain();
    int status = 0;
    // WNOHANG returns 0 while the program runs. A process can be reaped only once, so the status
    // is kept and later calls skip the loop and return it.
    if (waitpid(FPid, &status, WNOHANG) == FPid) {
      FExited = true;
      // A program killed by SIGKILL, signal 9, gives 137.
      FStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      break;
    }
    // Tested after waitpid, so a limit of 0 makes one look and does not sleep.
    if (TClock::now() >= deadline) return -1;
    std::this_thread::sleep_for(std::min(kPollPeriod, limit));
  }
  // The pipes may still hold what the program wrote just before it ended.
  Drain();
  return FStatus;
}

void TProgram::Signal(int signal) {
  if (FPid > 0 && !FExited) kill(FPid, signal);
}

// ---------------------------------------------------------------- screen

bool TScreen::Capture(const std::string &display) {
  const TDisplayPtr connection = Connect(display);
  if (!connection) return false;
  Display *x = connection.get();
  const Window root = DefaultRootWindow(x);
  XWindowAttributes attributes;
  if (XGetWindowAttributes(x, root, &attributes) == 0) return false;
  // An image of the root window includes the visible parts of the windows on it, so one request
  // takes in the whole screen.
  XImage *image = XGetImage(x, root, 0, 0, static_cast<unsigned>(attributes.width),
                            static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
  if (image == nullptr) return false;
  // The masks show that pixel values are already laid out as 0xRRGGBB. With another layout the
  // capture fails and the object keeps its earlier contents.
  const bool rgb =
      image->red_mask == 0xFF0000 && image->green_mask == 0xFF00 && image->blue_mask == 0xFF;
  if (rgb) {
    FWidth = image->width;
    FHeight = image->height;
    FPixels.resize(static_cast<size_t>(FWidth) * FHeight);
    for (int y = 0; y < FHeight; ++y) {
      for (int x = 0; x < FWidth; ++x) {
        // Pixels are stored row by row: on a screen 1024 wide, (5, 2) is at 2 * 1024 + 5 = 2053.
        // The mask drops the bits above the colour. This x hides the connection of the same name.
        FPixels[static_cast<size_t>(y) * FWidth + x] =
            static_cast<uint32_t>(XGetPixel(image, x, y) & 0xFFFFFF);
      }
    }
  }
  XDestroyImage(image);
  return rgb;
}

// The right and lower edges are exclusive: at width 1024, x = 924 with w = 100 fits and x = 925
// does not. Pixel checks no bounds, so a check unsure of the screen's size should ask here first.
bool TScreen::Contains(int x, int y, int w, int h) const {
  return !FPixels.empty() && x >= 0 && y >= 0 && w > 0 && h > 0 && x + w <= FWidth &&
         y + h <= FHeight;
}

namespace {

// The mean of a pixel's red, green and blue, from 0 to 255.
double Grey(uint32_t pixel) {
  // The channels weigh the same: pure red, 0xFF0000, gives 255 / 3 = 85.
  return (((pixel >> 16) & 0xFF) + ((pixel >> 8) & 0xFF) + (pixel & 0xFF)) / 3.0;
}

}  // namespace

// The sum is divided by w * h, so both must be above 0, which Contains also requires.
double TScreen::Brightness(int x, int y, int w, int h) const {
  double sum = 0;
  for (int row = y; row < y + h; ++row) {
    for (int column = x; column < x + w; ++column) sum += Grey(Pixel(column, row));
  }
  return sum / (w * h);
}

int TScreen::BrightPixels(int x, int y, int w, int h) const {
  int count = 0;
  for (int row = y; row < y + h; ++row) {
    // The comparison adds 0 or 1. Yellow, 0xFFFF00, has a grey of 170 and counts; pure red with 85
    // does not.
    for (int column = x; column < x + w; ++column) count += Grey(Pixel(column, row)) > 128;
  }
  return count;
}

bool TScreen::Save(const fs::path &file) const {
  if (FPixels.empty()) return false;
  // The surface borrows FPixels instead of copying it, so freeing the surface leaves the pixels
  // alone. The cast is there because SDL takes a non-const pointer; the pitch is in bytes, 4 for
  // each pixel.
  SDL_Surface *surface =
      SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t *>(FPixels.data()), FWidth, FHeight,
                                         32, FWidth * 4, SDL_PIXELFORMAT_RGB888);
  if (surface == nullptr) return false;
  const bool saved = IMG_SavePNG(surface, file.c_str()) == 0;
  SDL_FreeSurface(surface);
  return saved;
}

::testing::AssertionResult WaitForScreen(const std::string &display, TProgram *program,
                                         const std::string &what, const TScreenCheck &check,
                                         milliseconds limit, const fs::path &shot) {
  const auto deadline = TClock::now() + limit;
  TScreen last;
  do {
    TScreen screen;
    if (screen.Capture(display)) {
      if (check(screen)) return ::testing::AssertionSuccess();
      // Only a screen that failed the check is kept, for the message. If no capture succeeded,
      // last stays empty and Save returns false.
      last = std::move(screen);
    }
    // Running also drains the program's pipes, so it cannot stall on its output during a long
    // wait. Without a program only the deadline ends the loop.
    if (program != nullptr && !program->Running()) break;
    std::this_thread::sleep_for(kPollPeriod);
  } while (TClock::now() < deadline);
  ::testing::AssertionResult failure = ::testing::AssertionFailure();
  failure << "the screen did not show " << what << " within " << limit.count() << " ms";
  if (last.Save(shot)) {
    failure << "; the last screenshot is " << shot.string();
  } else {
    failure << "; no screenshot could be taken";
  }
  if (program != nullptr && !program->Running()) {
    failure << "; the program ended with status " << program->Wait(0ms) << ":\n"
            << program->Stderr();
  }
  return failure;
}

void KeepForDocs(const TScreen &screen, const std::string &name) {
  const char *folder = std::getenv("TARVO_SCREENSHOTS");
  if (folder == nullptr || folder[0] == '\0') return;
  // EXPECT records a failed save but lets the test go on.
  EXPECT_TRUE(screen.Save(fs::path(folder) / name))
      << "could not save " << name << " in " << folder;
}

// ---------------------------------------------------------------- environment

std::vector<std::string> BareEnv() {
  std::vector<std::string> env = {"PATH=/usr/bin:/bin"};
  if (const char *home = std::getenv("HOME")) env.push_back(std::string("HOME=") + home);
  // The sanitizers' options as the suite runs with them, leak checking
  // included: in a sanitized build the programs keep every library loaded
  // at exit (tests/support/keep_loaded.c, preloaded), so that what the
  // display libraries keep is still theirs when LeakSanitizer looks and
  // tests/lsan.supp names it; whatever else is left is a leak of ours.
  for (const char *name : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"}) {
    if (const char *value = std::getenv(name)) env.push_back(std::string(name) + "=" + value);
  }
#ifdef TARVO_KEEP_LOADED
  // The preloaded library comes before the sanitizer's run-time, which
  // otherwise insists on being first.
  const auto asan = std::find_if(env.begin(), env.end(), [](const std::string &entry) {
    return entry.starts_with("ASAN_OPTIONS=");
  });
  if (asan == env.end()) {
    env.push_back("ASAN_OPTIONS=verify_asan_link_order=0");
  } else {
    *asan += ":verify_asan_link_order=0";
  }
  env.push_back("LD_PRELOAD=" TARVO_KEEP_LOADED);
#endif
  return env;
}

std::vector<std::string> DisplayEnv() {
  std::vector<std::string> env = BareEnv();
  // The name is read at the time of the call, so this must come after TXvfb::SetUp. It does not
  // follow a test's UseServer.
  env.push_back("DISPLAY=" + TXvfb::Display());
  return env;
}

// ---------------------------------------------------------------- the test

void TEndToEndTest::SetUp() {
  const ::testing::TestInfo *test = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = std::string(test->test_suite_name()) + "." + test->name();
  for (char &c : name) {
    // Parameterised tests have slashes in their names, which would otherwise turn into nested
    // folders.
    if (c == '/') c = '_';
  }
  // The process id keeps test binaries that run at the same time apart; an old folder that happens
  // to have the same name is emptied first.
  FDir = fs::temp_directory_path() / ("tarvo-e2e-" + std::to_string(getpid()) + "-" + name);
  fs::remove_all(FDir);
  fs::create_directories(FDir);
  FDisplay = TXvfb::Display();
}

void TEndToEndTest::TearDown() {
  // The program is killed and reaped before its folder is removed, so it cannot write there
  // meanwhile.
  FProgram.reset();
  if (HasFailure()) {
    std::cerr << "kept for a look: " << FDir.string() << "\n";
  } else {
    fs::remove_all(FDir);
  }
}

fs::path TEndToEndTest::Install(const std::string &program, bool withEngine,
                                const std::string &subfolder) {
  const fs::path folder = FDir / subfolder;
  fs::create_directories(folder);
  // Overwriting lets a test install the same program again.
  fs::copy_file(kBin / program, folder / program, fs::copy_options::overwrite_existing);
  if (withEngine) {
    fs::copy_file(kBin / "libZenGL.so", folder / "libZenGL.so",
                  fs::copy_options::overwrite_existing);
    fs::copy(kBin / "Data", folder / "Data",
             fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  }
  return folder / program;
}

::testing::AssertionResult TEndToEndTest::Launch(const std::string &program,
                                                 const std::string &window,
                                                 const fs::path &stdoutFile) {
  return Start(Install(program, true), FDir, window, stdoutFile);
}

::testing::AssertionResult TEndToEndTest::Start(const fs::path &executable, const fs::path &folder,
                                                const std::string &window,
                                                const fs::path &stdoutFile) {
  const std::string program = executable.filename().string();
  if (auto ready = WaitForServer(FDisplay, kStartLimit); !ready) return ready;
  std::vector<std::string> env = BareEnv();
  env.push_back("DISPLAY=" + FDisplay);
  FProgram =
      std::make_unique<TProgram>(executable, folder, env, std::vector<std::string>{}, stdoutFile);
  const auto deadline = TClock::now() + kStartLimit;
  do {
    if (auto found = WindowOf(FDisplay, FProgram->Pid(), window)) {
      FWindow = *found;
      return ::testing::AssertionSuccess();
    }
    if (const int status = FProgram->Wait(kPollPeriod); status >= 0) {
      return ::testing::AssertionFailure()
             << program << " ended with status " << status << " before its window showed:\n"
             << FProgram->Stderr();
    }
  } while (TClock::now() < deadline);
  return ::testing::AssertionFailure()
         << "no window of " << program << " named " << window << " on " << FDisplay << " within "
         << kStartLimit.count() << " ms; it wrote:\n"
         << FProgram->Stderr();
}

::testing::AssertionResult TEndToEndTest::WaitForScreen(const std::string &what,
                                                        const TScreenCheck &check,
                                                        milliseconds limit) {
  // The leading :: picks the free function, which this method's name would otherwise hide. The
  // counter gives each wait its own file name, failed-1.png, then failed-2.png, so later failures
  // do not overwrite earlier pictures.
  return ::WaitForScreen(FDisplay, FProgram.get(), what, check, limit,
                         FDir / ("failed-" + std::to_string(++FShots) + ".png"));
}

::testing::AssertionResult TEndToEndTest::WaitForOutput(const std::string &what,
                                                        const TOutputCheck &check,
                                                        milliseconds limit) {
  const auto deadline = TClock::now() + limit;
  do {
    // The check sees all output since the start, not just what is new, so a line written before
    // this call satisfies it too. Launch must have created the program.
    if (check(FProgram->Stdout())) return ::testing::AssertionSuccess();
    if (!FProgram->Running()) {
      // Whatever it wrote before it ended is in now.
      if (check(FProgram->Stdout())) return ::testing::AssertionSuccess();
      return ::testing::AssertionFailure()
             << "the program ended with status " << FProgram->Wait(0ms) << " before writing "
             << what << "; its last lines:\n"
             << Tail(FProgram->Stdout(), 10) << "its errors:\n"
             << FProgram->Stderr();
    }
    std::this_thread::sleep_for(kPollPeriod);
  } while (TClock::now() < deadline);
  return ::testing::AssertionFailure() << "standard output did not show " << what << " within "
                                       << limit.count() << " ms; the last lines:\n"
                                       << Tail(FProgram->Stdout(), 10);
}

::testing::AssertionResult TEndToEndTest::Xdo(const std::string &args) {
  // RunXdo drops xdotool's errors, so the message can give only the arguments and the status.
  const int status = RunXdo(FDisplay, args).Exit;
  if (status == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "xdotool " << args << " failed with status " << status;
}

int TEndToEndTest::End(milliseconds limit) {
  // Does nothing if the program has already ended; Wait then returns the stored status. A program
  // that does not handle SIGTERM gives 128 + 15 = 143, so a result of 0 means it shut down by
  // itself. One that outlasts the limit is killed in TearDown.
  FProgram->Signal(SIGTERM);
  return FProgram->Wait(limit);
}
