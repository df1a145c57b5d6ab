// The installed game: `cmake --install` into a temporary DESTDIR with the
// prefix /usr, then the tree it made, its desktop entries and icons, and
// each launcher started the way a desktop starts it, under a private Xvfb
// server (tests/e2e/uEndToEnd.h). Needs Xvfb, xdotool and
// desktop-file-validate.
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>
#include <signal.h>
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
#include <vector>

#include "tests/e2e/uEndToEnd.h"

using namespace std::chrono_literals;

namespace {

// The install rules' folders, relative to the prefix (or absolute).
const fs::path kLauncherDir = TARVO_INSTALL_LAUNCHERDIR;
const fs::path kPkgDir = TARVO_INSTALL_PKGDIR;
const fs::path kDataDir = TARVO_INSTALL_DATADIR;
const fs::path kManDir = TARVO_INSTALL_MANDIR;
const fs::path kDocDir = TARVO_INSTALL_DOCDIR;

constexpr int kIconSizes[] = {16, 22, 24, 32, 48, 64, 128, 256};

struct TInstalledProgram {
  const char *name;
  const char *launcher;
  bool terminal;  // a console program: its desktop entry opens a terminal
};
constexpr TInstalledProgram kPrograms[] = {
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

// The installation made once for the whole run. The launchers show their
// windows on the run's X server (TXvfb).
class TInstall : public ::testing::Environment {
 public:
  static inline fs::path FRoot;
  static inline fs::path FStage;

  void SetUp() override {
    char name[] = "/tmp/tarvo-install-XXXXXX";
    ASSERT_NE(mkdtemp(name), nullptr);
    FRoot = name;
    FStage = FRoot / "stage";
    const TShellRun install = Shell("DESTDIR=" + Quote(FStage) + " " + Quote(TARVO_CMAKE_COMMAND) +
                                    " --install " + Quote(TARVO_BUILD_DIR) + " --prefix /usr 2>&1");
    ASSERT_EQ(install.Exit, 0) << install.Out;
  }

  void TearDown() override {
    if (::testing::UnitTest::GetInstance()->Passed()) {
      fs::remove_all(FRoot);
    } else {
      std::printf("the installation and screenshots are kept in %s\n", FRoot.c_str());
    }
  }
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

// The end-to-end tests' bare environment (HOME, PATH, the sanitizers'
// options) with the launchers' folder of `stage` first on the PATH, and
// DISPLAY only when asked for. WAYLAND_DISPLAY is never set.
std::vector<std::string> LauncherEnv(const fs::path &stage, bool display) {
  std::vector<std::string> env = display ? DisplayEnv() : BareEnv();
  for (std::string &entry : env) {
    if (entry.starts_with("PATH=")) entry.insert(5, Installed(kLauncherDir, stage).string() + ":");
  }
  return env;
}

std::string EnvValue(const std::vector<std::string> &env, const std::string &name) {
  for (const std::string &entry : env) {
    if (entry.starts_with(name + "=")) return entry.substr(name.size() + 1);
  }
  return {};
}

// Waits until the display shows a play screen whose pictures and font came
// from Data/: the floor is the crate picture stretched along y 492..508,
// and the head-up display's lines are text at the top left. Without Data/
// both stay black. Fails early when the program ends; the last screenshot
// is saved as `shotFile` on failure.
::testing::AssertionResult ShowsThePlayScreen(TProgram &child, const fs::path &shotFile) {
  double floor = 0;
  int text = 0;
  ::testing::AssertionResult shown = WaitForScreen(
      TXvfb::Display(), &child, "the play screen",
      [&](const TScreen &shot) {
        floor = shot.Brightness(100, 494, 800, 10);
        text = shot.BrightPixels(0, 0, 300, 70);
        return floor > 40 && text > 100 && shot.Brightness(0, 600, 1024, 160) < 5;
      },
      30s, shotFile);
  if (!shown) {
    shown << " (floor brightness " << floor << ", " << text
          << " bright pixels of head-up display text)";
    if (child.Running()) shown << "; the program wrote:\n" << child.Stderr();
  }
  return shown;
}

TEST(InstalledTree, HoldsTheGameLaunchersEntriesIconsManualAndDocsAndNothingElse) {
  const auto in = [](const fs::path &dir) {
    return Installed(dir).lexically_relative(TInstall::FStage);
  };
  std::set<fs::path> expected;
  for (const TInstalledProgram &program : kPrograms) {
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
  // The software centres' metadata, named for its component.
  expected.insert(in(kDataDir) / "metainfo/org.example.tarvo.metainfo.xml");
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
  for (const TInstalledProgram &program : kPrograms) {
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
  for (const TInstalledProgram &program : kPrograms) {
    const fs::path file =
        Installed(kDataDir) / "applications" / (std::string(program.launcher) + ".desktop");
    const TShellRun validate = Shell("desktop-file-validate " + Quote(file) + " 2>&1");
    EXPECT_EQ(validate.Exit, 0) << validate.Out;
    EXPECT_EQ(validate.Out.find("error"), std::string::npos) << validate.Out;
    EXPECT_EQ(validate.Out.find("warning"), std::string::npos) << validate.Out;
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
  for (const TInstalledProgram &program : kPrograms) {
    SCOPED_TRACE(program.name);
    const auto entry = DesktopEntry(Installed(kDataDir) / "applications" /
                                    (std::string(program.launcher) + ".desktop"));
    const std::vector<std::string> env = LauncherEnv(TInstall::FStage, true);
    const fs::path launcher = OnPath(entry.at("Exec"), EnvValue(env, "PATH"));
    ASSERT_FALSE(launcher.empty()) << "Exec=" << entry.at("Exec") << " is not on the PATH";

    TProgram child(launcher, elsewhere, env);
    ASSERT_GT(child.Pid(), 0);
    ASSERT_TRUE(ShowsThePlayScreen(child, TInstall::FRoot / (std::string(program.name) + ".png")));
    // The launcher has become the program, running in its own folder: a
    // signal to the launcher's process reaches the program itself.
    const fs::path proc = "/proc/" + std::to_string(child.Pid());
    EXPECT_EQ(fs::read_symlink(proc / "exe"), fs::canonical(Installed(kPkgDir) / program.name));
    EXPECT_EQ(fs::read_symlink(proc / "cwd"), fs::canonical(Installed(kPkgDir)));
    // The program's window carries the class the desktop entry names, so a
    // desktop matches the window to its entry and icon.
    EXPECT_EQ(
        RunXdo(TXvfb::Display(), "search --all --onlyvisible --pid " + std::to_string(child.Pid()) +
                                     " --class " + Quote(entry.at("StartupWMClass")))
            .Exit,
        0)
        << "no window of the program with the class " << entry.at("StartupWMClass");
    EXPECT_EQ(child.Stderr().find("cannot load"), std::string::npos) << child.Stderr();

    child.Signal(SIGTERM);
    EXPECT_EQ(child.Wait(10s), 0) << child.Stderr();
  }
}

TEST(Launchers, OneWhoseFolderLostTheEngineLibrarySaysSoAndEndsWithStatusOne) {
  // A copy of the installation elsewhere: the launchers find their folder
  // wherever the tree lies.
  const fs::path moved = TInstall::FRoot / "moved";
  fs::copy(TInstall::FStage, moved, fs::copy_options::recursive | fs::copy_options::copy_symlinks);
  ASSERT_TRUE(fs::remove(Installed(kPkgDir, moved) / "libZenGL.so"));
  for (const TInstalledProgram &program : kPrograms) {
    SCOPED_TRACE(program.name);
    // No DISPLAY and no WAYLAND_DISPLAY: no message box waits for a click.
    TProgram child(Installed(kLauncherDir, moved) / program.launcher, TInstall::FRoot,
                   LauncherEnv(moved, false));
    ASSERT_GT(child.Pid(), 0);
    EXPECT_EQ(child.Wait(10s), 1) << child.Stderr();
    EXPECT_NE(child.Stderr().find("Error while loading ZenGL"), std::string::npos)
        << child.Stderr();
  }
}

}  // namespace

int main(int argc, char **argv) {
  ::testing::InitGoogleTest(&argc, argv);
  // gtest owns them. The X server is up within 10 s or the run fails.
  ::testing::AddGlobalTestEnvironment(std::make_unique<TXvfb>(10s).release());
  ::testing::AddGlobalTestEnvironment(std::make_unique<TInstall>().release());
  return RUN_ALL_TESTS();
}
