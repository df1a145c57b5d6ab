// What the Windows build ships beyond the programs' behaviour, under Wine:
// the icon and version information Windows shows for each file (read with
// Windows' own functions by resource_probe.exe), and the installer, run
// silently as a script or an administrator runs it: what it lays out, the
// shortcuts, the uninstall entry, the game started as its shortcut starts
// it, and the silent uninstall that must take all of that away again.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>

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

std::string Contents(const fs::path &file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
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

// The values of a registry key as `reg query` lists them ("    Name    TYPE
// data"); nothing when the key is absent.
std::optional<std::map<std::string, TRegValue>> RegistryKey(const std::string &key) {
  const TShellRun run = RunWine("reg", "query " + Quoted(key));
  if (run.Exit != 0) return std::nullopt;
  std::map<std::string, TRegValue> values;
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
const char kInstalled[] = "C:\\Program Files\\Tarvo";
const char kMenu[] = "C:\\ProgramData\\Microsoft\\Windows\\Start Menu\\Programs\\Tarvo";
const char *const kPrograms[] = {"proto_a", "proto_b", "proto_c"};

// What the installer could touch on the prefix's drive: programs, data
// shared by all users, and the users' folders (the uninstaller's own
// temporary copy left aside).
std::set<std::string> DriveTree() {
  const fs::path drive = HostPath("C:\\");
  std::set<std::string> tree;
  for (const char *top : {"Program Files", "ProgramData", "users"}) {
    for (const std::string &path : Tree(drive / top)) {
      if (path.find("/Temp") == std::string::npos) tree.insert(std::string(top) + "/" + path);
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

using WineInstaller = TWineTest;

TEST_F(WineInstaller, SilentInstallPutsEverythingInPlaceAndSilentUninstallTakesItAllAway) {
  const fs::path setup = Env("TARVO_WIN_INSTALLER");
  const fs::path unzipped = Env("TARVO_WIN_FOLDER");
  ASSERT_TRUE(fs::is_regular_file(setup)) << "TARVO_WIN_INSTALLER must name the installer";
  ASSERT_TRUE(fs::is_regular_file(unzipped / "proto_a.exe")) << "TARVO_WIN_FOLDER";
  const fs::path installed = HostPath(kInstalled);
  const fs::path menu = HostPath(kMenu);
  const std::string key = std::string(kUninstallKey) + "\\Tarvo";
  ASSERT_FALSE(fs::exists(installed));
  ASSERT_FALSE(fs::exists(menu));
  ASSERT_FALSE(RegistryKey(key));
  const std::set<std::string> driveBefore = DriveTree();
  // A fresh prefix may have no uninstall entries at all.
  const std::set<std::string> entriesBefore = RegistryKeys(kUninstallKey);

  const TShellRun install = RunWine(setup.string(), "/S");
  ASSERT_EQ(install.Exit, 0) << install.Out;
  WaitForWine();

  // The folder holds what the zip holds, byte for byte, and the uninstaller.
  std::set<std::string> expected = Tree(unzipped);
  expected.insert("uninstall.exe");
  ASSERT_EQ(Changes(expected, Tree(installed)), "");
  uintmax_t bytes = 0;
  for (const std::string &path : expected) {
    if (!fs::is_regular_file(installed / path)) continue;
    bytes += fs::file_size(installed / path);
    if (path != "uninstall.exe") {
      EXPECT_TRUE(Contents(installed / path) == Contents(unzipped / path)) << path;
    }
  }

  // One shortcut per program for all users, each starting its program in
  // the installation folder, with the program's icon.
  EXPECT_EQ(Tree(menu), (std::set<std::string>{"proto_a.lnk", "proto_b.lnk", "proto_c.lnk"}));
  std::map<std::string, std::string> shortcutA;
  for (const std::string program : kPrograms) {
    const fs::path link = menu / (program + ".lnk");
    const TShellRun read = RunWine(Probe("shortcut_probe.exe").string(), Quoted(WindowsPath(link)));
    ASSERT_EQ(read.Exit, 0) << program << ": " << read.Out;
    const std::map<std::string, std::string> fields = Fields(read.Out);
    const std::string exe = std::string(kInstalled) + "\\" + program + ".exe";
    EXPECT_EQ(fields, (std::map<std::string, std::string>{{"target", exe},
                                                          {"arguments", ""},
                                                          {"workdir", kInstalled},
                                                          {"icon", exe + ",0"},
                                                          {"description", "Tarvo " + program}}))
        << read.Out;
    if (program == "proto_a") shortcutA = fields;
  }

  // The uninstall entry Windows lists under Apps.
  EXPECT_TRUE(RegistryKeys(kUninstallKey)
                  .contains("HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows\\CurrentVersion\\"
                            "Uninstall\\Tarvo"));
  const auto values = RegistryKey(key);
  ASSERT_TRUE(values) << key << " is missing";
  const std::string uninstaller = std::string("\"") + kInstalled + "\\uninstall.exe\"";
  const std::map<std::string, TRegValue> wanted = {
      {"DisplayName", {"REG_SZ", "Tarvo"}},
      {"DisplayVersion", {"REG_SZ", kVersion}},
      {"Publisher", {"REG_SZ", kPublisher}},
      {"DisplayIcon", {"REG_SZ", std::string(kInstalled) + "\\proto_a.exe,0"}},
      {"InstallLocation", {"REG_SZ", kInstalled}},
      {"UninstallString", {"REG_SZ", uninstaller}},
      {"QuietUninstallString", {"REG_SZ", uninstaller + " /S"}},
      {"NoModify", {"REG_DWORD", "0x1"}},
      {"NoRepair", {"REG_DWORD", "0x1"}},
  };
  for (const auto &[name, value] : wanted) {
    const auto found = values->find(name);
    if (found == values->end()) {
      ADD_FAILURE() << name << " is missing from " << key;
    } else {
      EXPECT_EQ(found->second, value) << name;
    }
  }
  // The size of what the folder holds, in KB rounded up, as measured.
  const auto size = values->find("EstimatedSize");
  ASSERT_NE(size, values->end()) << "EstimatedSize is missing from " << key;
  EXPECT_EQ(size->second.Type, "REG_DWORD");
  EXPECT_EQ(std::stoul(size->second.Data, nullptr, 16), (bytes + 1023) / 1024) << bytes << " bytes";
  // The icon Apps shows, and the uninstaller's own, are the game's.
  for (const char *file : {"proto_a.exe", "uninstall.exe"}) {
    TResources r;
    ASSERT_TRUE(ReadResources(installed / file, r));
    EXPECT_EQ(r.Icon, kGameIcon) << file;
  }

  // proto_a started as its shortcut starts it: the target in the working
  // directory the shortcut names.
  {
    const fs::path workdir = HostPath(shortcutA["workdir"]);
    ASSERT_TRUE(fs::is_directory(workdir)) << shortcutA["workdir"];
    TWineProgram program(workdir, shortcutA["target"], true);
    TWindow window;
    ASSERT_TRUE(WaitForPlayScreen(program, "Plinkwell - prototype 1", window));
    AskToClose("proto_a.exe");
    EXPECT_EQ(program.Wait(20s), 0) << program.Stderr();
    WaitForWine();
  }

  // The silent uninstall as the entry gives it: the uninstaller copies
  // itself out of the folder and goes on from there, so the command ends
  // before the work does.
  const auto quietValue = values->find("QuietUninstallString");
  ASSERT_NE(quietValue, values->end());
  const std::string quiet = quietValue->second.Data;
  const size_t close = quiet.find('"', 1);
  ASSERT_TRUE(quiet.starts_with('"') && close != std::string::npos) << quiet;
  const TShellRun uninstall = RunWine(quiet.substr(1, close - 1), quiet.substr(close + 1));
  ASSERT_EQ(uninstall.Exit, 0) << uninstall.Out;
  EXPECT_TRUE(Eventually([&] { return !fs::exists(installed); }, 60s, kWinePoll))
      << "still installed: " << ::testing::PrintToString(Tree(installed));
  WaitForWine();
  EXPECT_FALSE(fs::exists(menu)) << ::testing::PrintToString(Tree(menu));
  EXPECT_FALSE(RegistryKey(key)) << key << " is still there";
  EXPECT_EQ(Changes(entriesBefore, RegistryKeys(kUninstallKey)), "");
  EXPECT_EQ(Changes(driveBefore, DriveTree()), "");
}

}  // namespace
