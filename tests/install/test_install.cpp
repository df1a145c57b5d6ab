// The installed game: `cmake --install` into a temporary DESTDIR with the
// prefix /usr, then the tree it made, its desktop entries and icons, and
// each launcher started the way a desktop starts it, under a private Xvfb
// server. Needs Xvfb, xdotool, ImageMagick's import and
// desktop-file-validate.
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

namespace {

// The install rules' folders, relative to the prefix (or absolute).
const fs::path kLauncherDir = TARVO_INSTALL_LAUNCHERDIR;
const fs::path kPkgDir = TARVO_INSTALL_PKGDIR;
const fs::path kDataDir = TARVO_INSTALL_DATADIR;
const fs::path kManDir = TARVO_INSTALL_MANDIR;
const fs::path kDocDir = TARVO_INSTALL_DOCDIR;

constexpr int kIconSizes[] = {16, 22, 24, 32, 48, 64, 128, 256};

struct TProgram {
  const char *name;
  const char *launcher;
  bool terminal;  // a console program: its desktop entry opens a terminal
};
constexpr TProgram kPrograms[] = {
    {"proto_a", "tarvo-proto-a", false},
    {"proto_b", "tarvo-proto-b", false},
    {"proto_c", "tarvo-proto-c", true},
};

std::string Quote(const std::string &text) {
  std::string quoted = "'";
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

std::string ReadFile(const fs::path &file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Runs a shell command; returns its exit status, and what it wrote on both
// streams in `output`.
int Shell(const std::string &command, std::string *output) {
  output->clear();
  FILE *pipe = popen((command + " 2>&1").c_str(), "r");
  if (pipe == nullptr) return -1;
  char buffer[4096];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) output->append(buffer, n);
  const int status = pclose(pipe);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The installation made once for the whole run, and the X server the
// launchers show their windows on.
class TInstall : public ::testing::Environment {
 public:
  static inline fs::path FRoot;
  static inline fs::path FStage;
  static inline std::string FDisplay;

  void SetUp() override {
    char name[] = "/tmp/tarvo-install-XXXXXX";
    ASSERT_NE(mkdtemp(name), nullptr);
    FRoot = name;
    FStage = FRoot / "stage";
    std::string log;
    ASSERT_EQ(Shell("DESTDIR=" + Quote(FStage) + " " + Quote(TARVO_CMAKE_COMMAND) + " --install " +
                        Quote(TARVO_BUILD_DIR) + " --prefix /usr",
                    &log),
              0)
        << log;
    StartXvfb();
  }

  void TearDown() override {
    if (FXvfb > 0) {
      kill(FXvfb, SIGTERM);
      waitpid(FXvfb, nullptr, 0);
    }
    if (::testing::UnitTest::GetInstance()->Passed()) {
      fs::remove_all(FRoot);
    } else {
      std::printf("the installation and screenshots are kept in %s\n", FRoot.c_str());
    }
  }

 private:
  // -noreset keeps the server up when the last program closes, so the next
  // program never meets a server in the middle of its reset.
  void StartXvfb() {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    FXvfb = fork();
    if (FXvfb == 0) {
      close(fds[0]);
      const std::string fd = std::to_string(fds[1]);
      execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-noreset", "-nolisten", "tcp", "-screen",
             "0", "1024x768x24", static_cast<char *>(nullptr));
      _exit(127);
    }
    close(fds[1]);
    // The server writes its display number and a newline once it listens;
    // the pipe stays open until the newline is read, or the server would
    // fail that write and end.
    std::string number;
    for (char c = 0; c != '\n';) {
      pollfd ready{fds[0], POLLIN, 0};
      ASSERT_GT(poll(&ready, 1, 10000), 0) << "Xvfb gave no display number within 10 s";
      ASSERT_EQ(read(fds[0], &c, 1), 1) << "Xvfb ended while starting";
      number += c;
    }
    close(fds[0]);
    FDisplay = ":";
    FDisplay += std::to_string(std::atoi(number.c_str()));
    const auto deadline = Clock::now() + 10s;
    std::string output;
    while (Shell("DISPLAY=" + FDisplay + " xdotool getdisplaygeometry", &output) != 0) {
      ASSERT_LT(Clock::now(), deadline) << "Xvfb on " << FDisplay << " refuses clients: " << output;
      std::this_thread::sleep_for(50ms);
    }
  }

  pid_t FXvfb = -1;
};

// Where an install folder of the build lies in a staged tree `stage`.
fs::path Installed(const fs::path &dir, const fs::path &stage = TInstall::FStage) {
  return dir.is_absolute() ? stage / dir.relative_path() : stage / "usr" / dir;
}

// Every file and symbolic link below `root`, relative to it.
std::set<fs::path> Files(const fs::path &root) {
  std::set<fs::path> files;
  for (const auto &entry : fs::recursive_directory_iterator(root)) {
    if (!entry.is_directory() || entry.is_symlink())
      files.insert(entry.path().lexically_relative(root));
  }
  return files;
}

// The keys of a desktop entry's [Desktop Entry] group.
std::map<std::string, std::string> DesktopEntry(const fs::path &file) {
  std::map<std::string, std::string> keys;
  std::istringstream lines(ReadFile(file));
  bool inGroup = false;
  for (std::string line; std::getline(lines, line);) {
    if (line.starts_with('[')) {
      inGroup = line == "[Desktop Entry]";
    } else if (const size_t equals = line.find('='); inGroup && equals != std::string::npos) {
      keys[line.substr(0, equals)] = line.substr(equals + 1);
    }
  }
  return keys;
}

// A command looked up on a PATH as a desktop or a shell looks it up.
fs::path OnPath(const std::string &command, const std::string &path) {
  std::istringstream dirs(path);
  for (std::string dir; std::getline(dirs, dir, ':');) {
    const fs::path candidate = fs::path(dir) / command;
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return {};
}

// A bare environment: PATH with the launchers' folder of `stage` first,
// HOME, the sanitizers' options when the suite runs sanitized (leak
// checking off, as the end-to-end tests have it: the display libraries keep
// allocations until they are unloaded), and DISPLAY only when asked for.
// WAYLAND_DISPLAY is never set.
std::vector<std::string> LauncherEnv(const fs::path &stage, bool display) {
  std::vector<std::string> env = {"PATH=" + Installed(kLauncherDir, stage).string() +
                                  ":/usr/bin:/bin"};
  if (const char *home = std::getenv("HOME")) env.push_back(std::string("HOME=") + home);
  for (const char *name : {"ASAN_OPTIONS", "UBSAN_OPTIONS"}) {
    if (const char *value = std::getenv(name)) {
      env.push_back(std::string(name) + "=" + value +
                    (std::string(name) == "ASAN_OPTIONS" ? ":detect_leaks=0" : ""));
    }
  }
  if (display) env.push_back("DISPLAY=" + TInstall::FDisplay);
  return env;
}

std::string EnvValue(const std::vector<std::string> &env, const std::string &name) {
  for (const std::string &entry : env) {
    if (entry.starts_with(name + "=")) return entry.substr(name.size() + 1);
  }
  return {};
}

// A started program, its standard output and error going to files.
class TChild {
 public:
  TChild(const fs::path &program, const fs::path &cwd, std::vector<std::string> env,
         const fs::path &logs)
      : FLogs(logs) {
    fs::create_directories(logs);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, cwd.c_str());
    posix_spawn_file_actions_addopen(&actions, 1, (logs / "stdout").c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, (logs / "stderr").c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::string path = program.string();
    char *argv[] = {path.data(), nullptr};
    std::vector<char *> envp;
    for (std::string &entry : env) envp.push_back(entry.data());
    envp.push_back(nullptr);
    if (posix_spawn(&FPid, path.c_str(), &actions, nullptr, argv, envp.data()) != 0) FPid = -1;
    posix_spawn_file_actions_destroy(&actions);
  }
  ~TChild() {
    if (Running()) {
      kill(FPid, SIGKILL);
      waitpid(FPid, nullptr, 0);
    }
  }
  TChild(const TChild &) = delete;
  TChild &operator=(const TChild &) = delete;

  bool Running() {
    if (FPid <= 0 || FStatus >= 0) return false;
    int status = 0;
    if (waitpid(FPid, &status, WNOHANG) != FPid) return true;
    FStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return false;
  }
  // The exit status (128 + the signal for a killed process), or -1 when
  // the process is still running after `limit`.
  int WaitFor(Clock::duration limit) {
    for (const auto deadline = Clock::now() + limit; Running() && Clock::now() < deadline;) {
      std::this_thread::sleep_for(10ms);
    }
    return FStatus;
  }
  void Signal(int signal) { kill(FPid, signal); }
  std::string Stderr() const { return ReadFile(FLogs / "stderr"); }

  pid_t FPid = -1;

 private:
  fs::path FLogs;
  int FStatus = -1;
};

// A screenshot of the test display.
class TShot {
 public:
  explicit TShot(const fs::path &file) {
    std::string output;
    if (Shell("import -display " + TInstall::FDisplay + " -window root " + Quote(file), &output) !=
        0)
      return;
    FSurface.reset(IMG_Load(file.c_str()));
    if (FSurface) {
      FSurface.reset(SDL_ConvertSurfaceFormat(FSurface.get(), SDL_PIXELFORMAT_RGBA32, 0));
    }
  }
  explicit operator bool() const { return FSurface != nullptr; }
  // Mean brightness, from 0 to 255, of a rectangle.
  double Brightness(int x, int y, int w, int h) const {
    double sum = 0;
    ForEachPixel(x, y, w, h, [&](double brightness) { sum += brightness; });
    return sum / (w * h);
  }
  // How many pixels of a rectangle are brighter than mid-grey.
  int BrightPixels(int x, int y, int w, int h) const {
    int count = 0;
    ForEachPixel(x, y, w, h, [&](double brightness) { count += brightness > 128; });
    return count;
  }

 private:
  template <typename F>
  void ForEachPixel(int x, int y, int w, int h, F visit) const {
    for (int row = y; row < y + h; ++row) {
      const auto *pixel = static_cast<const uint8_t *>(FSurface->pixels) + row * FSurface->pitch;
      for (int column = x; column < x + w; ++column) {
        visit((pixel[column * 4] + pixel[column * 4 + 1] + pixel[column * 4 + 2]) / 3.0);
      }
    }
  }

  std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)> FSurface{nullptr, &SDL_FreeSurface};
};

// Waits until the display shows a play screen whose pictures and font came
// from Data/: the floor is the crate picture stretched along y 492..508,
// and the head-up display's lines are text at the top left. Without Data/
// both stay black. Fails early when the program ends.
::testing::AssertionResult ShowsThePlayScreen(TChild &child, const fs::path &shotFile) {
  double floor = 0;
  int text = 0;
  for (const auto deadline = Clock::now() + 30s; Clock::now() < deadline;) {
    if (!child.Running()) {
      return ::testing::AssertionFailure()
             << "the program ended with status " << child.WaitFor(0s) << ":\n"
             << child.Stderr();
    }
    const TShot shot(shotFile);
    if (shot) {
      floor = shot.Brightness(100, 494, 800, 10);
      text = shot.BrightPixels(0, 0, 300, 70);
      if (floor > 40 && text > 100 && shot.Brightness(0, 600, 1024, 160) < 5) {
        return ::testing::AssertionSuccess();
      }
    }
    std::this_thread::sleep_for(100ms);
  }
  return ::testing::AssertionFailure()
         << "no play screen within 30 s (floor brightness " << floor << ", " << text
         << " bright pixels of head-up display text), see " << shotFile << "; the program wrote:\n"
         << child.Stderr();
}

TEST(InstalledTree, HoldsTheGameLaunchersEntriesIconsManualAndDocsAndNothingElse) {
  const auto in = [](const fs::path &dir) {
    return Installed(dir).lexically_relative(TInstall::FStage);
  };
  std::set<fs::path> expected;
  for (const TProgram &program : kPrograms) {
    expected.insert(in(kLauncherDir) / program.launcher);
    expected.insert(in(kPkgDir) / program.name);
    expected.insert(in(kDataDir) / "applications" / (std::string(program.launcher) + ".desktop"));
    expected.insert(in(kManDir) / "man6" / (std::string(program.launcher) + ".6.gz"));
  }
  expected.insert(in(kPkgDir) / "libZenGL.so");
  for (const fs::path &file : Files(fs::path(TARVO_BIN_DIR) / "Data")) {
    expected.insert(in(kPkgDir) / "Data" / file);
  }
  for (int size : kIconSizes) {
    const std::string square = std::to_string(size) + "x" + std::to_string(size);
    expected.insert(in(kDataDir) / "icons/hicolor" / square / "apps/tarvo.png");
  }
  for (const char *doc : {"README.md", "copyright", "changelog.gz"}) {
    expected.insert(in(kDocDir) / doc);
  }
  for (const fs::path &file : Files(fs::path(TARVO_SOURCE_DIR) / "docs")) {
    expected.insert(in(kDocDir) / "docs" / file);
  }

  const std::set<fs::path> installed = Files(TInstall::FStage);
  for (const fs::path &file : expected) {
    EXPECT_TRUE(installed.contains(file)) << "missing: " << file;
  }
  for (const fs::path &file : installed) {
    EXPECT_TRUE(expected.contains(file)) << "not expected: " << file;
  }
  for (const TProgram &program : kPrograms) {
    for (const fs::path &file :
         {Installed(kLauncherDir) / program.launcher, Installed(kPkgDir) / program.name}) {
      EXPECT_NE(fs::status(file).permissions() & fs::perms::others_exec, fs::perms::none)
          << file << " is not executable by everyone";
    }
  }
}

// The part of `text` from the first `from` up to the first `to` after it.
std::string Between(const std::string &text, const std::string &from, const std::string &to) {
  const size_t start = text.find(from);
  if (start == std::string::npos) return {};
  const size_t end = text.find(to, start);
  return text.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

TEST(InstalledTree, CopyrightHoldsTheProjectsLicenceAndTheBakedFontsLicence) {
  const std::string copyright = ReadFile(Installed(kDocDir) / "copyright");

  // The MIT permission notice of LICENSE as the body of a field: each line
  // indented by one space, an empty line written " .".
  const std::string licence = ReadFile(fs::path(TARVO_SOURCE_DIR) / "LICENSE");
  const size_t notice = licence.find("Permission is hereby granted");
  ASSERT_NE(notice, std::string::npos);
  std::string body;
  std::istringstream lines(licence.substr(notice));
  for (std::string line; std::getline(lines, line);)
    body += line.empty() ? " .\n" : " " + line + "\n";
  EXPECT_NE(copyright.find("License: Expat\n" + body), std::string::npos)
      << "the copyright file lacks LICENSE's notice:\n"
      << body << "\nin:\n"
      << copyright;

  // The font's licence, as the package that supplied the font states it.
  const std::string font =
      Between(ReadFile(TARVO_FONT_COPYRIGHT), "License: bitstream-vera\n", "\n\n");
  ASSERT_FALSE(font.empty()) << TARVO_FONT_COPYRIGHT;
  EXPECT_NE(copyright.find("\nFiles: Data/font_1.zfi\n"), std::string::npos) << copyright;
  EXPECT_NE(copyright.find(font + "\n"), std::string::npos)
      << "the copyright file lacks the font's licence:\n"
      << font;
}

TEST(InstalledTree, EveryIconHasItsSizeTransparentCornersAndAnOpaqueMiddle) {
  for (int size : kIconSizes) {
    const std::string square = std::to_string(size) + "x" + std::to_string(size);
    const fs::path file = Installed(kDataDir) / "icons/hicolor" / square / "apps/tarvo.png";
    std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)> icon(IMG_Load(file.c_str()),
                                                                  &SDL_FreeSurface);
    ASSERT_TRUE(icon) << file << ": " << IMG_GetError();
    icon.reset(SDL_ConvertSurfaceFormat(icon.get(), SDL_PIXELFORMAT_RGBA32, 0));
    ASSERT_EQ(icon->w, size) << file;
    ASSERT_EQ(icon->h, size) << file;
    const auto alpha = [&](int x, int y) {
      return static_cast<const uint8_t *>(icon->pixels)[y * icon->pitch + x * 4 + 3];
    };
    for (auto [x, y] : {std::pair{0, 0}, {size - 1, 0}, {0, size - 1}, {size - 1, size - 1}}) {
      EXPECT_EQ(alpha(x, y), 0) << file << " at (" << x << ", " << y << ")";
    }
    EXPECT_EQ(alpha(size / 2, size / 2), 255) << file << " in the middle";
  }
}

TEST(DesktopEntries, PassTheValidatorAndOnlyTheConsoleProgramAsksForATerminal) {
  for (const TProgram &program : kPrograms) {
    const fs::path file =
        Installed(kDataDir) / "applications" / (std::string(program.launcher) + ".desktop");
    std::string output;
    EXPECT_EQ(Shell("desktop-file-validate " + Quote(file), &output), 0) << output;
    EXPECT_EQ(output.find("error"), std::string::npos) << output;
    EXPECT_EQ(output.find("warning"), std::string::npos) << output;
    const auto entry = DesktopEntry(file);
    EXPECT_EQ(entry.count("Name"), 1u) << file;
    EXPECT_EQ(entry.count("Comment"), 1u) << file;
    EXPECT_EQ(entry.at("Categories"), "Game;Simulation;") << file;
    EXPECT_EQ(entry.at("Terminal"), program.terminal ? "true" : "false") << file;
    EXPECT_TRUE(fs::exists(Installed(kDataDir) / "icons/hicolor/256x256/apps" /
                           (entry.at("Icon") + ".png")))
        << file << " names an icon that is not installed: " << entry.at("Icon");
  }
}

// Each program started through its desktop entry's Exec line, looked up on
// a PATH as the desktop would, from a working directory that has nothing to
// do with the game.
TEST(Launchers, EachStartedFromItsDesktopEntryShowsThePlayScreenAndEndsWithZeroOnSigterm) {
  const fs::path elsewhere = TInstall::FRoot / "elsewhere";
  fs::create_directories(elsewhere);
  for (const TProgram &program : kPrograms) {
    SCOPED_TRACE(program.name);
    const auto entry = DesktopEntry(Installed(kDataDir) / "applications" /
                                    (std::string(program.launcher) + ".desktop"));
    const std::vector<std::string> env = LauncherEnv(TInstall::FStage, true);
    const fs::path launcher = OnPath(entry.at("Exec"), EnvValue(env, "PATH"));
    ASSERT_FALSE(launcher.empty()) << "Exec=" << entry.at("Exec") << " is not on the PATH";

    TChild child(launcher, elsewhere, env, TInstall::FRoot / "logs" / program.name);
    ASSERT_GT(child.FPid, 0);
    ASSERT_TRUE(ShowsThePlayScreen(child, TInstall::FRoot / (std::string(program.name) + ".png")));
    // The launcher has become the program, running in its own folder: a
    // signal to the launcher's process reaches the program itself.
    const fs::path proc = "/proc/" + std::to_string(child.FPid);
    EXPECT_EQ(fs::read_symlink(proc / "exe"), fs::canonical(Installed(kPkgDir) / program.name));
    EXPECT_EQ(fs::read_symlink(proc / "cwd"), fs::canonical(Installed(kPkgDir)));
    // The window carries the class the desktop entry names, so a desktop
    // matches the window to its entry and icon.
    std::string found;
    EXPECT_EQ(Shell("DISPLAY=" + TInstall::FDisplay + " xdotool search --class " +
                        Quote(entry.at("StartupWMClass")),
                    &found),
              0)
        << "no window of class " << entry.at("StartupWMClass");
    EXPECT_EQ(child.Stderr().find("cannot load"), std::string::npos) << child.Stderr();

    child.Signal(SIGTERM);
    EXPECT_EQ(child.WaitFor(10s), 0) << child.Stderr();
  }
}

TEST(Launchers, OneWhoseFolderLostTheEngineLibrarySaysSoAndEndsWithStatusOne) {
  // A copy of the installation elsewhere: the launchers find their folder
  // wherever the tree lies.
  const fs::path moved = TInstall::FRoot / "moved";
  fs::copy(TInstall::FStage, moved, fs::copy_options::recursive | fs::copy_options::copy_symlinks);
  ASSERT_TRUE(fs::remove(Installed(kPkgDir, moved) / "libZenGL.so"));
  for (const TProgram &program : kPrograms) {
    SCOPED_TRACE(program.name);
    // No DISPLAY and no WAYLAND_DISPLAY: no message box waits for a click.
    TChild child(Installed(kLauncherDir, moved) / program.launcher, TInstall::FRoot,
                 LauncherEnv(moved, false),
                 TInstall::FRoot / "logs" / (std::string(program.name) + "-no-engine"));
    ASSERT_GT(child.FPid, 0);
    EXPECT_EQ(child.WaitFor(10s), 1) << child.Stderr();
    EXPECT_NE(child.Stderr().find("Error while loading ZenGL"), std::string::npos)
        << child.Stderr();
  }
}

}  // namespace

int main(int argc, char **argv) {
  ::testing::InitGoogleTest(&argc, argv);
  ::testing::AddGlobalTestEnvironment(std::make_unique<TInstall>().release());  // gtest owns it
  return RUN_ALL_TESTS();
}
