// What the Windows build ships beyond the programs' behaviour, under Wine:
// the icon and version information Windows shows for each file (read with
// Windows' own functions by resource_probe.exe), the files' time stamps,
// and the installer, run silently as a script or an administrator runs it
// and page by page as a player does: what it lays out, the shortcuts, the
// uninstall entry, the game started as its shortcut and the last page
// start it, the uninstall that must take all of that away again, and what
// both do with the game running, with another installer at work, with
// folders they created and with a folder someone deleted.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>

#include "tests/support/uExpected.h"
#include "tests/wine/uWine.h"

using namespace std::chrono_literals;

namespace {

// The icon the programs and the installer carry, image by image, as
// artgen draws it and tarvo.ico packs it: bitmaps with alpha, and the
// largest as PNG.
constexpr char kGameIcon[] = "16x16/32 32x32/32 48x48/32 256x256/png";
const std::string kVersion = TARVO_VERSION;
const std::string kPublisher = TARVO_PUBLISHER;

// The version information every file of ours carries, as Windows shows it
// in a file's properties: `file` is the name it ships under.
void ExpectOurVersion(const TResources &r, const std::string &file, const std::string &description,
                      const std::string &type) {
  SCOPED_TRACE(file + ", as resource_probe.exe read it:\n" + r.Text);
  const auto value = [&](const std::string &name) -> std::string {
    const auto found = r.Values.find(name);
    return found != r.Values.end() ? found->second : "(missing)";
  };
  EXPECT_EQ(value("fileversion"), kVersion + ".0");
  EXPECT_EQ(value("productversion"), kVersion + ".0");
  EXPECT_EQ(value("type"), type);
  // US English, Unicode: the block Explorer reads the strings from.
  EXPECT_EQ(value("translation"), "0409 04b0");
  EXPECT_EQ(value("ProductName"), "Tarvo");
  EXPECT_EQ(value("CompanyName"), kPublisher);
  EXPECT_EQ(value("FileDescription"), description);
  EXPECT_EQ(value("FileVersion"), kVersion);
  EXPECT_EQ(value("ProductVersion"), kVersion);
  EXPECT_EQ(value("OriginalFilename"), file);
  EXPECT_EQ(value("InternalName"), fs::path(file).stem().string());
  const std::string copyright = value("LegalCopyright");
  EXPECT_EQ(copyright.rfind("Copyright ", 0), 0u) << copyright;
  EXPECT_TRUE(copyright.ends_with(" " + kPublisher)) << copyright;
}

using WineFiles = TWineTest;

TEST_F(WineFiles, EachFileOfTheZipCarriesItsVersionAndEachProgramTheGameIcon) {
  struct TShipped {
    const char *File;
    const char *Description;
    const char *Type;
    const char *Icon;
  };
  const TShipped shipped[] = {
      {"proto_a.exe", "Tarvo proto_a", "app", kGameIcon},
      {"proto_b.exe", "Tarvo proto_b", "app", kGameIcon},
      {"proto_c.exe", "Tarvo proto_c", "app", kGameIcon},
      {"ZenGL.dll", "Tarvo engine library", "dll", "none"},
  };
  const fs::path unzipped = Env("TARVO_WIN_FOLDER");
  for (const TShipped &s : shipped) {
    TResources r;
    ASSERT_TRUE(ReadResources(unzipped / s.File, r));
    EXPECT_EQ(r.Icon, s.Icon) << s.File;
    ExpectOurVersion(r, s.File, s.Description, s.Type);
  }
}

// What Windows reads from each program's manifest when it starts it: the
// program draws at the display's own pixels on every monitor (so Windows
// must not stretch it), is written for Windows 7 to 11, and runs as the
// user who starts it. The engine library carries none: a DLL runs in the
// program's.
TEST_F(WineFiles, EachProgramsManifestDeclaresPerMonitorDpiAwarenessAndItsSystems) {
  const std::string supported =
      "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a} {1f676c76-80e1-4239-95bb-83d0f6d0da78} "
      "{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38} {35138b9a-5d96-4fbd-8e2d-a2440225f93a}";
  const fs::path unzipped = Env("TARVO_WIN_FOLDER");
  for (const char *program : {"proto_a.exe", "proto_b.exe", "proto_c.exe"}) {
    TResources r;
    ASSERT_TRUE(ReadResources(unzipped / program, r));
    SCOPED_TRACE(std::string(program) + ", as resource_probe.exe read it:\n" + r.Text);
    EXPECT_EQ(r.Values.count("manifest"), 0u);
    EXPECT_EQ(r.Values["dpiAwareness"], "PerMonitorV2, PerMonitor");
    EXPECT_EQ(r.Values["dpiAware"], "true/pm");
    EXPECT_EQ(r.Values["supportedOS"], supported);
    EXPECT_EQ(r.Values["runLevel"], "asInvoker");
  }
  TResources engine;
  ASSERT_TRUE(ReadResources(unzipped / "ZenGL.dll", engine));
  EXPECT_EQ(engine.Values["manifest"], "none") << engine.Text;
}

TEST_F(WineFiles, TheInstallerCarriesTheGameIconAndItsVersion) {
  const fs::path setup = Env("TARVO_WIN_INSTALLER");
  ASSERT_TRUE(fs::is_regular_file(setup)) << "TARVO_WIN_INSTALLER must name the installer";
  TResources r;
  ASSERT_TRUE(ReadResources(setup, r));
  EXPECT_EQ(r.Icon, kGameIcon);
  ExpectOurVersion(r, "tarvo-setup-x86_64.exe", "Tarvo installer", "app");
}

// ------------------------------------------------------------ the time stamps

std::string Contents(const fs::path &file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// The time stamps of a Windows executable or DLL: its file header's and its
// export and resource tables' (when it has them).
struct TPeTimes {
  uint32_t Header = 0;
  std::optional<uint32_t> Exports;
  std::optional<uint32_t> Resources;
};

std::optional<TPeTimes> ReadPeTimes(const fs::path &file) {
  const std::string bytes = Contents(file);
  bool inside = true;
  const auto u32 = [&](size_t at) -> uint32_t {
    if (at + 4 > bytes.size()) {
      inside = false;
      return 0;
    }
    uint32_t value = 0;
    for (int i = 3; i >= 0; --i) value = value << 8 | static_cast<uint8_t>(bytes[at + i]);
    return value;
  };
  const auto u16 = [&](size_t at) { return u32(at) & 0xFFFF; };
  if (bytes.compare(0, 2, "MZ") != 0) return std::nullopt;
  const size_t pe = u32(0x3C);
  if (bytes.compare(pe, 4, std::string("PE\0\0", 4)) != 0) return std::nullopt;
  TPeTimes times;
  times.Header = u32(pe + 8);
  const size_t sections = u16(pe + 6);
  const size_t optional = pe + 24;
  const size_t sectionTable = optional + u16(pe + 20);
  // The data directories: PE32+ has 64-bit fields before them.
  const size_t directories = optional + (u16(optional) == 0x20B ? 112 : 96);
  // A directory's time stamp: its second field, where its address lies in
  // the file.
  const auto stamp = [&](int directory) -> std::optional<uint32_t> {
    const uint32_t rva = u32(directories + 8 * directory);
    if (rva == 0) return std::nullopt;
    for (size_t i = 0; i < sections; ++i) {
      const size_t section = sectionTable + 40 * i;
      const uint32_t address = u32(section + 12);
      const uint32_t size = std::max(u32(section + 8), u32(section + 16));
      if (rva >= address && rva < address + size) return u32(u32(section + 20) + rva - address + 4);
    }
    inside = false;
    return std::nullopt;
  };
  times.Exports = stamp(0);
  times.Resources = stamp(2);
  if (!inside) return std::nullopt;
  return times;
}

// Two builds of one commit make the same files: no executable or DLL
// carries the time it was linked. Each time stamp is 0 or the source's
// time, which every file is dated with (stage.cmake).
TEST_F(WineFiles, NoBinaryOfTheZipCarriesTheTimeItWasLinked) {
  const fs::path unzipped = Env("TARVO_WIN_FOLDER");
  int binaries = 0;
  for (const auto &entry : fs::recursive_directory_iterator(unzipped)) {
    const std::string extension = entry.path().extension().string();
    if (extension != ".exe" && extension != ".dll") continue;
    ++binaries;
    const std::string name = entry.path().lexically_relative(unzipped).string();
    struct stat info {};
    ASSERT_EQ(stat(entry.path().c_str(), &info), 0) << name;
    const auto source = static_cast<uint32_t>(info.st_mtime);
    const std::optional<TPeTimes> times = ReadPeTimes(entry.path());
    ASSERT_TRUE(times) << name << " is no executable or DLL that can be read";
    EXPECT_EQ(times->Header, source) << name << ": the file header's time";
    for (const auto &[table, time] :
         {std::pair{"export", times->Exports}, std::pair{"resource", times->Resources}}) {
      if (time) {
        EXPECT_TRUE(*time == 0 || *time == source)
            << name << ": the " << table << " table's time " << *time;
      }
    }
  }
  // The programs, ZenGL.dll and the two SDL DLLs.
  EXPECT_GE(binaries, 6);
}

// ---------------------------------------------------------------- the installer

// Every file and folder below `folder`, as paths relative to it; none when
// the folder is absent.
std::set<std::string> Tree(const fs::path &folder) {
  std::set<std::string> tree;
  std::error_code error;
  for (fs::recursive_directory_iterator it(folder, error), end; !error && it != end;
       it.increment(error)) {
    // Lexically: the users' folders hold links to the host's home.
    tree.insert(it->path().lexically_relative(folder).generic_string());
  }
  return tree;
}

// The lines a probe wrote as "name value", by name ("arguments" alone
// gives an empty value).
std::map<std::string, std::string> Fields(const std::string &text) {
  std::map<std::string, std::string> fields;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    const size_t space = line.find(' ');
    fields[line.substr(0, space)] = space == std::string::npos ? "" : line.substr(space + 1);
  }
  return fields;
}

struct TRegValue {
  std::string Type;
  std::string Data;
  bool operator==(const TRegValue &) const = default;
};
std::ostream &operator<<(std::ostream &out, const TRegValue &v) {
  return out << v.Type << " '" << v.Data << "'";
}
using TRegKey = std::map<std::string, TRegValue>;

// The values of a registry key as `reg query` lists them ("    Name    TYPE
// data"); nothing when the key is absent.
std::optional<TRegKey> RegistryKey(const std::string &key) {
  const TShellRun run = RunWine("reg", "query " + Quoted(key));
  if (run.Exit != 0) return std::nullopt;
  TRegKey values;
  std::istringstream lines(run.Out);
  const std::string gap = "    ";
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind(gap, 0) != 0) continue;
    const size_t type = line.find(gap + "REG_", gap.size());
    if (type == std::string::npos) continue;
    const size_t data = line.find(gap, type + gap.size());
    values[line.substr(gap.size(), type - gap.size())] = {
        line.substr(type + gap.size(), data - type - gap.size()),
        data == std::string::npos ? "" : line.substr(data + gap.size())};
  }
  return values;
}

// The key and its subkeys as `reg query` lists them (full names, one a
// line, where the values are indented).
std::set<std::string> RegistryKeys(const std::string &key) {
  std::set<std::string> keys;
  std::istringstream lines(RunWine("reg", "query " + Quoted(key)).Out);
  for (std::string line; std::getline(lines, line);) {
    if (!line.empty() && line[0] != ' ') keys.insert(line);
  }
  return keys;
}

const char kUninstallKey[] = "HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall";
const std::string kEntry = std::string(kUninstallKey) + "\\Tarvo";
const char kInstalled[] = "C:\\Program Files\\Tarvo";
const char kMenu[] = "C:\\ProgramData\\Microsoft\\Windows\\Start Menu\\Programs\\Tarvo";
const char kDesktop[] = "C:\\users\\Public\\Desktop";
// A folder of the player's choice whose parent is not there yet.
const char kGamesParent[] = "C:\\My Games";
const char kGames[] = "C:\\My Games\\Tarvo";

// The programs and their desktop entries' comments (tests/CMakeLists.txt
// writes the rows from the build's list).
struct TProgramRow {
  const char *Name;
  const char *Comment;
};
const TProgramRow kPrograms[] = {
#include "programs.inc"
};
// A Windows path as one word of a command line.
std::string Quote(const std::string &path) {
  std::string quoted = "\"";
  quoted += path;
  quoted += '"';
  return quoted;
}

// A shortcut is named for what it starts; the dash is an em dash.
std::string ShortcutName(const std::string &program) { return "Tarvo \u2014 " + program + ".lnk"; }

// What the installer could touch on the prefix's drive: programs, data
// shared by all users, the users' folders (the uninstaller's own
// temporary copy left aside) and the top folders a player may choose.
std::set<std::string> DriveTree() {
  const fs::path drive = HostPath("C:\\");
  std::set<std::string> tree;
  for (const auto &top : fs::directory_iterator(drive)) {
    const std::string name = top.path().filename().string();
    if (name == "windows") continue;
    tree.insert(name);
    for (const std::string &path : Tree(top.path())) {
      if (path.find("/Temp") == std::string::npos) tree.insert(name + "/" + path);
    }
  }
  return tree;
}

// What differs between two trees or lists: "" when nothing does.
std::string Changes(const std::set<std::string> &before, const std::set<std::string> &after) {
  std::string changes;
  for (const std::string &path : after) {
    if (!before.contains(path)) changes += "\n  appeared: " + path;
  }
  for (const std::string &path : before) {
    if (!after.contains(path)) changes += "\n  vanished: " + path;
  }
  return changes;
}

// Every file and folder below `folders` with its size, and the times its
// content and its entry last changed: a file written again, even with the
// same bytes, or a folder that gained or lost an entry, shows here.
std::map<std::string, std::string> Touched(const std::vector<fs::path> &folders) {
  std::map<std::string, std::string> state;
  for (const fs::path &folder : folders) {
    std::set<std::string> paths = Tree(folder);
    paths.insert(".");
    for (const std::string &path : paths) {
      struct stat info {};
      const fs::path file = folder / path;
      if (lstat(file.c_str(), &info) != 0) continue;
      std::ostringstream line;
      line << info.st_size << " " << info.st_mtim.tv_sec << "." << info.st_mtim.tv_nsec << " "
           << info.st_ctim.tv_sec << "." << info.st_ctim.tv_nsec;
      state[file.string()] = line.str();
    }
  }
  return state;
}

class WineInstaller : public TWineTest {
 protected:
  void SetUp() override {
    TWineTest::SetUp();
    FSetup = Env("TARVO_WIN_INSTALLER");
    FUnzipped = Env("TARVO_WIN_FOLDER");
    ASSERT_TRUE(fs::is_regular_file(FSetup)) << "TARVO_WIN_INSTALLER must name the installer";
    ASSERT_TRUE(fs::is_regular_file(FUnzipped / "proto_a.exe")) << "TARVO_WIN_FOLDER";
    // Each test starts where no installation was made or is left.
    ASSERT_FALSE(fs::exists(HostPath(kInstalled)));
    ASSERT_FALSE(fs::exists(HostPath(kGamesParent)));
    ASSERT_FALSE(RegistryKey(kEntry)) << kEntry << " is left from an earlier test";
    FDriveBefore = DriveTree();
    // A fresh prefix may have no uninstall entries at all.
    FEntriesBefore = RegistryKeys(kUninstallKey);
  }

  // The installer's command line, with `tail` after it.
  std::string SetupCommand(const std::string &tail) const {
    std::string line = Quote(WindowsPath(FSetup));
    if (!tail.empty()) line += " " + tail;
    return line;
  }

  // Installs silently (with /D= into `folder`, when given) and waits until
  // Wine has settled.
  ::testing::AssertionResult InstallSilently(const std::string &folder = "") {
    const TShellRun run = RunCommandLine(SetupCommand(folder.empty() ? "/S" : "/S /D=" + folder));
    WaitForWine();
    if (run.Exit == 0) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "the silent install ended with " << run.Exit << ": " << run.Out;
  }

  // A command line of the uninstall entry ("QuietUninstallString",
  // "UninstallString"); "" when there is none.
  static std::string EntryCommand(const std::string &name) {
    const auto values = RegistryKey(kEntry);
    if (!values || !values->contains(name)) return "";
    return values->at(name).Data;
  }

  // Runs the entry's silent uninstall as Windows runs it and waits until
  // the uninstaller's copy outside the folder has ended too: its status.
  int UninstallSilently() {
    const std::string quiet = EntryCommand("QuietUninstallString");
    EXPECT_FALSE(quiet.empty()) << kEntry << " has no QuietUninstallString";
    if (quiet.empty()) return -1;
    const TShellRun run = RunCommandLine(quiet);
    WaitForWine();
    return run.Exit;
  }

  // Expects the prefix as it was before the test: no file, shortcut,
  // folder or uninstall entry left.
  void ExpectNothingLeft() {
    EXPECT_FALSE(RegistryKey(kEntry)) << kEntry << " is still there";
    EXPECT_EQ(Changes(FEntriesBefore, RegistryKeys(kUninstallKey)), "");
    EXPECT_EQ(Changes(FDriveBefore, DriveTree()), "");
  }

  // Polls the windows titled `title...` until one satisfies `check`.
  ::testing::AssertionResult WaitForShown(const std::string &title, const std::string &what,
                                          const std::function<bool(const TShownWindow &)> &check,
                                          TShownWindow &found, milliseconds limit = 30s) {
    std::vector<TShownWindow> last;
    const bool seen = Eventually(
        [&] {
          last = ShownWindows(title);
          for (const TShownWindow &window : last) {
            if (check(window)) {
              found = window;
              return true;
            }
          }
          return false;
        },
        limit, kWinePoll);
    if (seen) return ::testing::AssertionSuccess();
    std::string shown;
    for (const TShownWindow &window : last) shown += window.Text();
    return ::testing::AssertionFailure()
           << "no window '" << title << "...' shows " << what << "; shown:\n"
           << (shown.empty() ? "(none)" : shown);
  }
  // A wizard's page that shows the line `heading`.
  ::testing::AssertionResult WaitForPage(const std::string &title, const std::string &heading,
                                         TShownWindow &page) {
    return WaitForShown(
        title, "the page '" + heading + "'",
        [&](const TShownWindow &w) { return w.Kind == "pages" && w.Has("text " + heading); }, page);
  }
  // A message box (no wizard) that says `text`.
  ::testing::AssertionResult WaitForBox(const std::string &title, const std::string &text,
                                        TShownWindow &box) {
    return WaitForShown(
        title, "a box saying '" + text + "'",
        [&](const TShownWindow &w) {
          return w.Kind != "pages" && w.After("text ").find(text) != std::string::npos;
        },
        box);
  }

  // Focuses the X window of `shown` (the one titled `title...` of its size)
  // and presses `keys` as a keyboard would.
  ::testing::AssertionResult Press(const std::string &title, const TShownWindow &shown,
                                   const std::string &keys) {
    for (const TWindow &window : FindWindows("^" + title)) {
      if (window.W == shown.W && window.H == shown.H) {
        ::testing::AssertionResult focused = Xdo("windowfocus --sync " + window.Id);
        if (!focused) return focused;
        return Xdo("key " + keys);
      }
    }
    return ::testing::AssertionFailure()
           << "no window '" << title << "...' of " << shown.W << "x" << shown.H;
  }

  // The screen, for the installer's notes, when TARVO_SCREENSHOTS is set.
  void Keep(const std::string &name) {
    TScreen screen;
    if (screen.Capture(WineDisplay())) KeepForDocs(screen, name);
  }

  fs::path FSetup;
  fs::path FUnzipped;
  std::set<std::string> FDriveBefore;
  std::set<std::string> FEntriesBefore;
};

TEST_F(WineInstaller, SilentInstallPutsEverythingInPlaceAndSilentUninstallTakesItAllAway) {
  const fs::path installed = HostPath(kInstalled);
  const fs::path menu = HostPath(kMenu);
  ASSERT_FALSE(fs::exists(menu));
  ASSERT_TRUE(InstallSilently());

  // The folder holds what the zip holds, byte for byte, and the uninstaller.
  std::set<std::string> expected = Tree(FUnzipped);
  expected.insert("uninstall.exe");
  ASSERT_EQ(Changes(expected, Tree(installed)), "");
  uintmax_t bytes = 0;
  for (const std::string &path : expected) {
    if (!fs::is_regular_file(installed / path)) continue;
    bytes += fs::file_size(installed / path);
    if (path != "uninstall.exe") {
      EXPECT_TRUE(Contents(installed / path) == Contents(FUnzipped / path)) << path;
    }
  }

  // One shortcut per program for all users, named for what it starts, each
  // starting its program in the installation folder, with the program's
  // icon and its comment.
  std::set<std::string> shortcuts;
  for (const TProgramRow &p : kPrograms) shortcuts.insert(ShortcutName(p.Name));
  EXPECT_EQ(Tree(menu), shortcuts);
  std::map<std::string, std::string> shortcutA;
  for (const TProgramRow &p : kPrograms) {
    const fs::path link = menu / ShortcutName(p.Name);
    const TShellRun read = RunWine(Probe("shortcut_probe.exe").string(), Quoted(WindowsPath(link)));
    ASSERT_EQ(read.Exit, 0) << p.Name << ": " << read.Out;
    const std::map<std::string, std::string> fields = Fields(read.Out);
    const std::string exe = std::string(kInstalled) + "\\" + p.Name + ".exe";
    EXPECT_EQ(fields, (std::map<std::string, std::string>{{"target", exe},
                                                          {"arguments", ""},
                                                          {"workdir", kInstalled},
                                                          {"icon", exe + ",0"},
                                                          {"description", p.Comment}}))
        << read.Out;
    if (std::string(p.Name) == "proto_a") shortcutA = fields;
  }

  // The uninstall entry Windows lists under Apps. Its commands start the
  // uninstaller in the folder with _?=, so that it looks for a running game
  // before it hands over to its copy (and its status says so).
  EXPECT_TRUE(RegistryKeys(kUninstallKey)
                  .contains("HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows\\CurrentVersion\\"
                            "Uninstall\\Tarvo"));
  const auto values = RegistryKey(kEntry);
  ASSERT_TRUE(values) << kEntry << " is missing";
  const std::string uninstaller = std::string("\"") + kInstalled + "\\uninstall.exe\"";
  const TRegKey wanted = {
      {"DisplayName", {"REG_SZ", "Tarvo"}},
      {"DisplayVersion", {"REG_SZ", kVersion}},
      {"Publisher", {"REG_SZ", kPublisher}},
      {"DisplayIcon", {"REG_SZ", std::string(kInstalled) + "\\proto_a.exe,0"}},
      {"InstallLocation", {"REG_SZ", kInstalled}},
      {"UninstallString", {"REG_SZ", uninstaller + " _?=" + kInstalled}},
      {"QuietUninstallString", {"REG_SZ", uninstaller + " /S _?=" + kInstalled}},
      {"NoModify", {"REG_DWORD", "0x1"}},
      {"NoRepair", {"REG_DWORD", "0x1"}},
  };
  for (const auto &[name, value] : wanted) {
    const auto found = values->find(name);
    if (found == values->end()) {
      ADD_FAILURE() << name << " is missing from " << kEntry;
    } else {
      EXPECT_EQ(found->second, value) << name;
    }
  }
  // The outermost folder the installer created, which the uninstaller
  // removes when empty: Program Files was there.
  EXPECT_EQ(values->contains("CreatedFolder") ? values->at("CreatedFolder") : TRegValue{},
            (TRegValue{"REG_SZ", kInstalled}));
  // The size of what the folder holds, in KB rounded up, as measured.
  const auto size = values->find("EstimatedSize");
  ASSERT_NE(size, values->end()) << "EstimatedSize is missing from " << kEntry;
  EXPECT_EQ(size->second.Type, "REG_DWORD");
  EXPECT_EQ(std::stoul(size->second.Data, nullptr, 16), (bytes + 1023) / 1024) << bytes << " bytes";
  // The icon Apps shows, and the uninstaller's own; the uninstaller's
  // version information is its own, not the installer's.
  for (const char *file : {"proto_a.exe", "uninstall.exe"}) {
    TResources r;
    ASSERT_TRUE(ReadResources(installed / file, r));
    EXPECT_EQ(r.Icon, kGameIcon) << file;
  }
  TResources uninstallerResources;
  ASSERT_TRUE(ReadResources(installed / "uninstall.exe", uninstallerResources));
  ExpectOurVersion(uninstallerResources, "uninstall.exe", "Tarvo uninstaller", "app");

  // proto_a started as its shortcut starts it: the target in the working
  // directory the shortcut names.
  {
    const fs::path workdir = HostPath(shortcutA["workdir"]);
    ASSERT_TRUE(fs::is_directory(workdir)) << shortcutA["workdir"];
    TWineProgram program(workdir, shortcutA["target"], true);
    TWindow window;
    ASSERT_TRUE(WaitForPlayScreen(program, Expected("proto_a").Caption, window));
    AskToClose("proto_a.exe");
    EXPECT_EQ(program.Wait(20s), 0) << program.Stderr();
    WaitForWine();
  }

  // The silent uninstall as the entry gives it: the uninstaller looks for
  // a running game, then goes on from a copy of itself outside the folder.
  EXPECT_EQ(UninstallSilently(), 0);
  EXPECT_FALSE(fs::exists(installed))
      << "still installed: " << ::testing::PrintToString(Tree(installed));
  EXPECT_FALSE(fs::exists(menu)) << ::testing::PrintToString(Tree(menu));
  ExpectNothingLeft();
}

TEST_F(WineInstaller, WithTheGameRunningSilentInstallAndUninstallEndWithStatusTwoChangingNothing) {
  ASSERT_TRUE(InstallSilently());
  const fs::path installed = HostPath(kInstalled);
  TWineProgram game(installed, "proto_a.exe", true);
  TWindow window;
  ASSERT_TRUE(WaitForPlayScreen(game, Expected("proto_a").Caption, window));
  const std::vector<fs::path> folders = {installed, HostPath(kMenu)};
  const auto files = Touched(folders);
  const auto entry = RegistryKey(kEntry);
  ASSERT_TRUE(entry);

  // An update over the running game, then an uninstall of it: each ends at
  // once, before it writes or removes anything.
  const TShellRun update = RunCommandLine(SetupCommand("/S"));
  EXPECT_EQ(update.Exit, 2) << update.Out;
  EXPECT_EQ(Touched(folders), files) << "the update changed the installation";
  EXPECT_EQ(RegistryKey(kEntry), entry);
  const TShellRun uninstall = RunCommandLine(EntryCommand("QuietUninstallString"));
  EXPECT_EQ(uninstall.Exit, 2) << uninstall.Out;
  EXPECT_EQ(Touched(folders), files) << "the uninstall changed the installation";
  EXPECT_EQ(RegistryKey(kEntry), entry);
  EXPECT_TRUE(game.Running());

  AskToClose("proto_a.exe");
  EXPECT_EQ(game.Wait(20s), 0) << game.Stderr();
  WaitForWine();
  // With the game closed the same uninstall goes ahead.
  EXPECT_EQ(UninstallSilently(), 0);
  ExpectNothingLeft();
}

TEST_F(WineInstaller, WithTheGameRunningInteractivelyEachAsksToCloseItWithRetryOrCancel) {
  ASSERT_TRUE(InstallSilently());
  const fs::path installed = HostPath(kInstalled);
  auto game = std::make_unique<TWineProgram>(installed, "proto_a.exe", true);
  TWindow window;
  ASSERT_TRUE(WaitForPlayScreen(*game, Expected("proto_a").Caption, window));
  const std::vector<fs::path> folders = {installed, HostPath(kMenu)};
  const auto files = Touched(folders);
  const auto entry = RegistryKey(kEntry);
  const std::string running = std::string("Tarvo is running from ") + kInstalled + ": proto_a.exe.";

  // The installer asks once the folder is chosen; Cancel ends it, and
  // nothing has changed.
  {
    TWineProgram setup(FDir, WindowsPath(FSetup), true);
    TShownWindow page;
    ASSERT_TRUE(WaitForPage("Tarvo Setup", "Welcome to Tarvo Setup", page));
    ASSERT_TRUE(Press("Tarvo Setup", page, "Return"));
    ASSERT_TRUE(WaitForPage("Tarvo Setup", "License Agreement", page));
    ASSERT_TRUE(Press("Tarvo Setup", page, "Return"));
    ASSERT_TRUE(WaitForPage("Tarvo Setup", "Choose Install Location", page));
    // A second installation goes where the first went (the folder page
    // ends a folder it takes from the uninstall entry with a backslash).
    EXPECT_EQ(page.After("edit "), std::string(kInstalled) + "\\") << page.Text();
    ASSERT_TRUE(Press("Tarvo Setup", page, "Return"));
    TShownWindow box;
    ASSERT_TRUE(WaitForBox("Tarvo Setup", running, box));
    EXPECT_TRUE(box.Has("button Retry") && box.Has("button Cancel")) << box.Text();
    Keep("installer-game-running.png");
    ASSERT_TRUE(Press("Tarvo Setup", box, "Escape"));
    EXPECT_EQ(setup.Wait(30s), 1) << "the player cancelled";
    EXPECT_EQ(Touched(folders), files) << "the cancelled installer changed the installation";
    EXPECT_EQ(RegistryKey(kEntry), entry);
  }

  // The uninstaller, started as Apps starts it, asks before anything else;
  // Retry with the game still running asks again, Retry once it is closed
  // goes on to the uninstaller's pages.
  {
    TWineProgram uninstall(FDir, Probe("command_probe.exe").string(), true,
                           {EntryCommand("UninstallString")});
    TShownWindow box;
    ASSERT_TRUE(WaitForBox("Tarvo Uninstall", running, box));
    EXPECT_TRUE(box.Has("button Retry") && box.Has("button Cancel")) << box.Text();
    Keep("uninstaller-game-running.png");
    const std::vector<TWindow> first = FindWindows("^Tarvo Uninstall");
    ASSERT_EQ(first.size(), 1u);
    ASSERT_TRUE(Press("Tarvo Uninstall", box, "Return"));
    // A new box: the game still runs.
    EXPECT_TRUE(Eventually(
        [&] {
          const std::vector<TWindow> now = FindWindows("^Tarvo Uninstall");
          return now.size() == 1 && now[0].Id != first[0].Id;
        },
        30s, kWinePoll));
    ASSERT_TRUE(WaitForBox("Tarvo Uninstall", running, box));
    EXPECT_EQ(Touched(folders), files) << "the uninstaller changed the installation";

    AskToClose("proto_a.exe");
    EXPECT_EQ(game->Wait(20s), 0) << game->Stderr();
    game.reset();
    ASSERT_TRUE(Press("Tarvo Uninstall", box, "Return"));
    TShownWindow page;
    ASSERT_TRUE(WaitForPage("Tarvo Uninstall", "Uninstall Tarvo", page));
    Keep("uninstaller-1-confirm.png");
    ASSERT_TRUE(Press("Tarvo Uninstall", page, "Return"));
    ASSERT_TRUE(WaitForPage("Tarvo Uninstall", "Uninstallation Complete", page));
    Keep("uninstaller-2-complete.png");
    ASSERT_TRUE(Press("Tarvo Uninstall", page, "Return"));
    // The uninstaller that Apps started ended when it handed over.
    EXPECT_EQ(uninstall.Wait(30s), 0);
  }
  WaitForWine();
  ExpectNothingLeft();
}

TEST_F(WineInstaller, ASecondInstallerStartedWhileOneRunsSaysSoAndEnds) {
  TWineProgram first(FDir, WindowsPath(FSetup), true);
  TShownWindow page;
  ASSERT_TRUE(WaitForPage("Tarvo Setup", "Welcome to Tarvo Setup", page));

  const TShellRun silent = RunCommandLine(SetupCommand("/S"));
  EXPECT_EQ(silent.Exit, 2) << silent.Out;
  {
    TWineProgram second(FDir, WindowsPath(FSetup), true);
    TShownWindow box;
    ASSERT_TRUE(WaitForBox("Tarvo Setup", "An installation of Tarvo is already running.", box));
    Keep("installer-already-running.png");
    ASSERT_TRUE(Press("Tarvo Setup", box, "Return"));
    EXPECT_EQ(second.Wait(30s), 2);
  }
  EXPECT_FALSE(fs::exists(HostPath(kInstalled)));

  // The first one is unharmed; the player cancels it.
  ASSERT_TRUE(WaitForPage("Tarvo Setup", "Welcome to Tarvo Setup", page));
  ASSERT_TRUE(Press("Tarvo Setup", page, "Escape"));
  TShownWindow confirm;
  ASSERT_TRUE(WaitForBox("Tarvo Setup", "Are you sure you want to quit Tarvo Setup?", confirm));
  ASSERT_TRUE(Press("Tarvo Setup", confirm, "Return"));
  EXPECT_EQ(first.Wait(30s), 1) << "the player cancelled";
  WaitForWine();
  ExpectNothingLeft();
}

TEST_F(WineInstaller, UninstallRemovesTheFoldersTheInstallerMadeAndKeepsThePlayersFiles) {
  const fs::path games = HostPath(kGames);
  struct TCase {
    const char *What;
    const char *PlayersFile;  // below the installation folder
    bool FolderDeleted;       // before the uninstall, by hand
  };
  const TCase cases[] = {
      {"nothing of the player's", nullptr, false},
      {"a game the player saved in the folder", "saves/slot 1.txt", false},
      {"the folder deleted, the uninstall entry left", nullptr, true},
  };
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.What);
    ASSERT_TRUE(InstallSilently(kGames));
    ASSERT_TRUE(fs::is_regular_file(games / "proto_a.exe"));
    auto values = RegistryKey(kEntry);
    ASSERT_TRUE(values);
    EXPECT_EQ((*values)["InstallLocation"], (TRegValue{"REG_SZ", kGames}));
    EXPECT_EQ((*values)["CreatedFolder"], (TRegValue{"REG_SZ", kGamesParent}));
    EXPECT_TRUE(fs::is_regular_file(HostPath(kMenu) / ShortcutName("proto_a")));

    std::set<std::string> kept;
    int status = -1;
    if (c.FolderDeleted) {
      // The uninstaller, kept elsewhere, run for the folder the entry names.
      fs::copy_file(games / "uninstall.exe", FDir / "uninstall.exe");
      fs::remove_all(games);
      status = RunCommandLine(Quote(WindowsPath(FDir / "uninstall.exe")) + " /S _?=" + kGames).Exit;
      WaitForWine();
    } else {
      if (c.PlayersFile != nullptr) {
        fs::create_directories((games / c.PlayersFile).parent_path());
        std::ofstream(games / c.PlayersFile) << "level 3\n";
        kept = {"My Games", "My Games/Tarvo", "My Games/Tarvo/saves",
                std::string("My Games/Tarvo/") + c.PlayersFile};
      }
      status = UninstallSilently();
    }
    EXPECT_EQ(status, 0);
    EXPECT_FALSE(RegistryKey(kEntry)) << kEntry << " is still there";
    EXPECT_FALSE(fs::exists(HostPath(kMenu)));
    std::set<std::string> expected = FDriveBefore;
    expected.insert(kept.begin(), kept.end());
    EXPECT_EQ(Changes(expected, DriveTree()), "");
    if (c.PlayersFile != nullptr) {
      EXPECT_EQ(Contents(games / c.PlayersFile), "level 3\n");
    }
    // The next case starts without the folder.
    fs::remove_all(HostPath(kGamesParent));
  }
}

TEST_F(WineInstaller, InteractivelyItShowsItsPagesAndTheLastStartsTheGameAndMakesTheShortcut) {
  std::ifstream licence(TARVO_LICENSE);
  std::string licenceStart;
  ASSERT_TRUE(std::getline(licence, licenceStart)) << TARVO_LICENSE;

  TWineProgram setup(FDir, WindowsPath(FSetup), true);
  TShownWindow page;
  ASSERT_TRUE(WaitForPage("Tarvo Setup", "Welcome to Tarvo Setup", page));
  EXPECT_NE(page.Text().find("text This will install Tarvo " + kVersion + " "), std::string::npos)
      << page.Text();
  Keep("installer-1-welcome.png");
  ASSERT_TRUE(Press("Tarvo Setup", page, "Return"));

  // The project's licence, which asks for no consent: Next, not I Agree.
  ASSERT_TRUE(WaitForPage("Tarvo Setup", "License Agreement", page));
  EXPECT_EQ(page.After("richedit "), licenceStart) << page.Text();
  EXPECT_TRUE(page.Has("button Next >")) << page.Text();
  Keep("installer-2-licence.png");
  ASSERT_TRUE(Press("Tarvo Setup", page, "Return"));

  ASSERT_TRUE(WaitForPage("Tarvo Setup", "Choose Install Location", page));
  EXPECT_EQ(page.After("edit "), kInstalled) << page.Text();
  Keep("installer-3-folder.png");
  ASSERT_TRUE(Press("Tarvo Setup", page, "Return"));

  // The progress page passes quickly: kept when it is caught.
  ASSERT_TRUE(WaitForShown(
      "Tarvo Setup", "the progress or the last page",
      [](const TShownWindow &w) {
        return w.Has("text Installing") || w.Has("text Completing Tarvo Setup");
      },
      page));
  if (page.Has("text Installing")) Keep("installer-4-progress.png");

  // The last page offers to start the game, and a desktop shortcut, which
  // is not made unless asked for.
  ASSERT_TRUE(WaitForPage("Tarvo Setup", "Completing Tarvo Setup", page));
  EXPECT_TRUE(page.Has("checkbox on Start Tarvo")) << page.Text();
  EXPECT_TRUE(page.Has("checkbox off Create a desktop shortcut")) << page.Text();
  Keep("installer-5-finish.png");
  ASSERT_TRUE(Press("Tarvo Setup", page, "Tab space"));
  ASSERT_TRUE(WaitForShown(
      "Tarvo Setup", "the desktop shortcut asked for",
      [](const TShownWindow &w) { return w.Has("checkbox on Create a desktop shortcut"); }, page));
  ASSERT_TRUE(Press("Tarvo Setup", page, "Return"));
  EXPECT_EQ(setup.Wait(30s), 0) << setup.Stderr();

  TWindow window;
  ASSERT_TRUE(WaitForPlayScreen(nullptr, Expected("proto_a").Caption, window));
  const TShellRun read = RunWine(Probe("shortcut_probe.exe").string(),
                                 Quoted(std::string(kDesktop) + "\\" + ShortcutName("proto_a")));
  ASSERT_EQ(read.Exit, 0) << read.Out;
  const std::string exe = std::string(kInstalled) + "\\proto_a.exe";
  const auto fields = Fields(read.Out);
  EXPECT_EQ(fields.at("target"), exe) << read.Out;
  EXPECT_EQ(fields.at("workdir"), kInstalled) << read.Out;
  EXPECT_EQ(fields.at("icon"), exe + ",0") << read.Out;
  EXPECT_EQ(Tree(HostPath(kDesktop)), std::set<std::string>{ShortcutName("proto_a")});
  AskToClose("proto_a.exe");
  WaitForWine();

  // The uninstall takes the desktop shortcut away too.
  EXPECT_EQ(UninstallSilently(), 0);
  ExpectNothingLeft();
}

}  // namespace
