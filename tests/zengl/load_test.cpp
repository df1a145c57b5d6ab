// Loading textures and fonts from files that programs name: paths relative
// to the working directory with `\` read as `/`, or to the executable's
// folder when the working directory has no such file; a missing, empty,
// truncated or corrupt file gives NULL and exactly one line on stderr that
// names the file.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "support.h"
#include "zengl/exports.h"
#include "zengl/path.h"

namespace {

using namespace zengl_test;

// Runs with the scratch directory as working directory, holding:
//   pics/good.png  a 40 x 10 picture        fonts/good.zfi  a one-glyph font
// and the broken files each case writes.
class Loading : public ::testing::Test {
 protected:
  // The working directory belongs to the whole process, so it is saved here and restored in
  // TearDown. The results of mkdir are not checked, because a directory that already exists serves
  // as well.
  void SetUp() override {
    ASSERT_NE(getcwd(saved_cwd_, sizeof saved_cwd_), nullptr);
    ASSERT_EQ(chdir(ScratchDir().c_str()), 0);
    mkdir("pics", 0755);
    mkdir("fonts", 0755);
    WriteTwoColourPng("pics/good.png", 40, 10, 0xFF0000, 0x0000FF);
    WriteFile("fonts/good.zfi", MakeZfi(10, 8, {{'A', 4, 6, 1, 2, 6 * 64}}));
  }
  void TearDown() override { ASSERT_EQ(chdir(saved_cwd_), 0); }

  static std::vector<uint8_t> Good(const char *path) { return ReadFile(path); }

  char saved_cwd_[4096];
};

// Exactly one line, naming the file as the program gave it.
::testing::AssertionResult IsOneLineNaming(const std::string &err, const std::string &path) {
  // The first newline must also be the last character: this rejects empty output, a second line
  // and a line without its end.
  size_t newline = err.find('\n');
  if (newline == std::string::npos || newline != err.size() - 1) {
    return ::testing::AssertionFailure() << "not one line: \"" << err << "\"";
  }
  // The quotes are part of the search, so "pics" is not found inside a longer path such as
  // "pics\none.png".
  if (err.find("\"" + path + "\"") == std::string::npos) {
    return ::testing::AssertionFailure() << "does not name " << path << ": " << err;
  }
  return ::testing::AssertionSuccess();
}

TEST_F(Loading, ATextureLoadsFromARelativePathWithBackslashes) {
  EngineTexture *texture = nullptr;
  std::string err = CaptureStderr(
      [&] { texture = tex_LoadFromFile("pics\\good.png", TEX_NO_COLORKEY, TEX_DEFAULT_2D); });
  EXPECT_NE(texture, nullptr);
  EXPECT_EQ(err, "");
  tex_SetFrameSize(texture, 20, 10);
  // A null texture must be accepted; the check is that the call returns at all.
  tex_SetFrameSize(nullptr, 20, 10);
}

TEST_F(Loading, AFontLoadsFromARelativePathWithBackslashes) {
  EngineFont *font = nullptr;
  std::string err = CaptureStderr([&] { font = font_LoadFromFile("fonts\\good.zfi"); });
  // Fatal, unlike the texture check, because the width below is measured with this font.
  ASSERT_NE(font, nullptr);
  EXPECT_EQ(err, "");
  // Each 'A' was written with an advance of 6 * 64, in 64ths of a pixel, so two of them measure
  // 12.
  EXPECT_FLOAT_EQ(text_GetWidth(font, "AA", 0), 12);
}

// The files a case's system has, for zgl_path_locate's is_file.
std::set<std::string> existing;
bool Exists(const char *path) { return existing.count(path) != 0; }

struct LocateCase {
  const char *name;
  const char *path;  // normalized, as the program gave it
  const char *base;  // the executable's folder
  std::set<std::string> files;
  const char *expected;
};

const LocateCase kLocates[] = {
    {"InTheWorkingDirectory", "Data/font.zfi", "/opt/game/", {"Data/font.zfi"}, "Data/font.zfi"},
    {"TheWorkingDirectoryWinsOverTheExecutablesFolder",
     "Data/font.zfi",
     "/opt/game/",
     {"Data/font.zfi", "/opt/game/Data/font.zfi"},
     "Data/font.zfi"},
    {"BesideTheExecutable",
     "Data/font.zfi",
     "/opt/game/",
     {"/opt/game/Data/font.zfi"},
     "/opt/game/Data/font.zfi"},
    {"NowhereKeepsTheProgramsName", "Data/font.zfi", "/opt/game/", {}, "Data/font.zfi"},
    {"NoExecutablesFolder", "Data/font.zfi", "", {"Data/font.zfi"}, "Data/font.zfi"},
    {"AbsoluteIsNeverMoved",
     "/srv/font.zfi",
     "/opt/game/",
     {"/opt/game//srv/font.zfi"},
     "/srv/font.zfi"},
    {"ADriveLetterIsAbsolute",
     "C:/font.zfi",
     "/opt/game/",
     {"/opt/game/C:/font.zfi"},
     "C:/font.zfi"},
    {"AFolderNameOfAnyBytes",
     "Data/font.zfi",
     "/home/\xd0\x98\xd0\xb3 'x' \"y\"/",
     {"/home/\xd0\x98\xd0\xb3 'x' \"y\"/Data/font.zfi"},
     "/home/\xd0\x98\xd0\xb3 'x' \"y\"/Data/font.zfi"},
};

TEST(DataPath, TheWorkingDirectoryFirstThenTheExecutablesFolder) {
  for (const LocateCase &c : kLocates) {
    SCOPED_TRACE(c.name);
    existing = c.files;
    char *located = zgl_path_locate(c.path, c.base, Exists);
    ASSERT_NE(located, nullptr);
    EXPECT_STREQ(located, c.expected);
    free(located);
  }
  existing.clear();
  EXPECT_EQ(zgl_path_locate(nullptr, "/opt/game/", Exists), nullptr);
}

// The same through the loads, with the test binary's own folder: a file
// only there is found from another working directory, and one in the
// working directory as well is read from there.
TEST_F(Loading, AFileTheWorkingDirectoryLacksIsReadFromTheExecutablesFolder) {
  const std::filesystem::path beside =
      std::filesystem::read_symlink("/proc/self/exe").parent_path() /
      ("zengl_test_beside_" + std::to_string(getpid()));
  struct TRemoved {
    std::filesystem::path Folder;
    ~TRemoved() { std::filesystem::remove_all(Folder); }
  } cleanup{beside};
  std::filesystem::create_directories(beside);
  WriteFile((beside / "wide.zfi").string(), MakeZfi(10, 8, {{'A', 4, 6, 1, 2, 9 * 64}}));
  WriteTwoColourPng((beside / "pic.png").string(), 8, 4, 0xFF0000, 0x0000FF);
  const std::string folder = beside.filename().string();
  const std::string font = folder + "\\wide.zfi", picture = folder + "\\pic.png";

  EngineFont *fromExe = nullptr;
  EngineTexture *texture = nullptr;
  std::string err = CaptureStderr([&] {
    fromExe = font_LoadFromFile(font.c_str());
    texture = tex_LoadFromFile(picture.c_str(), TEX_NO_COLORKEY, TEX_DEFAULT_2D);
  });
  EXPECT_EQ(err, "");
  ASSERT_NE(fromExe, nullptr);
  EXPECT_FLOAT_EQ(text_GetWidth(fromExe, "A", 0), 9);
  EXPECT_NE(texture, nullptr);

  mkdir(folder.c_str(), 0755);
  WriteFile(folder + "/wide.zfi", MakeZfi(10, 8, {{'A', 4, 6, 1, 2, 3 * 64}}));
  EngineFont *fromCwd = font_LoadFromFile(font.c_str());
  ASSERT_NE(fromCwd, nullptr);
  EXPECT_FLOAT_EQ(text_GetWidth(fromCwd, "A", 0), 3) << "the working directory comes first";
}

struct BadFile {
  const char *name;
  const char *path;                        // as the program names it
  std::function<void(const char *)> make;  // writes it (under its `/` name)
  const char *reason = "";                 // what the line says why, in part
};

// On POSIX a backslash is an ordinary character in a file name. Without this the broken file would
// be created under a name the loader does not open, and its case would only repeat "Missing".
std::string Slashed(const char *path) {
  std::string p = path;
  for (char &c : p) {
    if (c == '\\') {
      c = '/';
    }
  }
  return p;
}

void Write(const char *path, std::vector<uint8_t> bytes) { WriteFile(Slashed(path), bytes); }

// The minimum matters: resize would otherwise pad a shorter file with zeros instead of leaving it
// as it is.
std::vector<uint8_t> Truncated(std::vector<uint8_t> bytes, size_t keep) {
  bytes.resize(std::min(keep, bytes.size()));
  return bytes;
}

// XOR with 0xFF changes the byte whatever its value was, and at() throws if the file is shorter
// than expected.
std::vector<uint8_t> Flipped(std::vector<uint8_t> bytes, size_t at) {
  bytes.at(at) ^= 0xFF;
  return bytes;
}

const BadFile kBadPictures[] = {
    {"Missing", "pics\\none.png", [](const char *) {}, "No such file or directory"},
    {"Empty", "pics\\empty.png", [](const char *p) { Write(p, {}); }, "not a PNG file"},
    {"HeaderOnly", "pics\\header.png",
     [](const char *p) { Write(p, Truncated(ReadFile("pics/good.png"), 40)); }},
    {"CutInTheData", "pics\\cut.png",
     [](const char *p) {
       auto good = ReadFile("pics/good.png");
       Write(p, Truncated(good, good.size() - 20));
     }},
    {"CorruptData", "pics\\corrupt.png",
     [](const char *p) {
       auto good = ReadFile("pics/good.png");
       Write(p, Flipped(Flipped(good, good.size() - 24), good.size() - 26));
     }},
    {"NotAPicture", "pics\\text.png",
     [](const char *p) {
       Write(p, {'h', 'e', 'l', 'l', 'o'});
     },
     "not a PNG file"},
    {"AFont", "fonts\\good.zfi", [](const char *) {}, "not a PNG file"},
    {"ADirectory", "pics", [](const char *) {}, "not a regular file"},
};

TEST_F(Loading, ABadPictureGivesNullAndOneLineNamingIt) {
  for (const BadFile &bad : kBadPictures) {
    SCOPED_TRACE(bad.name);
    bad.make(bad.path);
    EngineTexture *texture = reinterpret_cast<EngineTexture *>(1);
    std::string err = CaptureStderr(
        [&] { texture = tex_LoadFromFile(bad.path, TEX_NO_COLORKEY, TEX_DEFAULT_2D); });
    EXPECT_EQ(texture, nullptr);
    EXPECT_TRUE(IsOneLineNaming(err, bad.path));
    EXPECT_NE(err.find(bad.reason), std::string::npos) << err;
  }
  std::string err = CaptureStderr(
      [] { EXPECT_EQ(tex_LoadFromFile(nullptr, TEX_NO_COLORKEY, TEX_DEFAULT_2D), nullptr); });
  EXPECT_TRUE(IsOneLineNaming(err, "(null)"));
}

const BadFile kBadFonts[] = {
    {"Missing", "fonts\\none.zfi", [](const char *) {}, "No such file or directory"},
    {"Empty", "fonts\\empty.zfi", [](const char *p) { Write(p, {}); }},
    {"BadMagic", "fonts\\magic.zfi",
     [](const char *p) { Write(p, Flipped(ReadFile("fonts/good.zfi"), 0)); }},
    {"CutInTheHeader", "fonts\\header.zfi",
     [](const char *p) { Write(p, Truncated(ReadFile("fonts/good.zfi"), 10)); }},
    {"CutInTheAtlas", "fonts\\atlas.zfi",
     [](const char *p) {
       auto good = ReadFile("fonts/good.zfi");
       Write(p, Truncated(good, good.size() - 1));
     }},
    {"GlyphOutsideTheAtlas", "fonts\\outside.zfi",
     [](const char *p) {
       auto bytes = ReadFile("fonts/good.zfi");
       bytes.at(16 + 2) = 200;  // the first glyph's x
       Write(p, bytes);
     }},
    {"APicture", "pics\\good.png", [](const char *) {}},
    {"ADirectory", "fonts", [](const char *) {}},
};

TEST_F(Loading, ABadFontGivesNullAndOneLineNamingIt) {
  for (const BadFile &bad : kBadFonts) {
    SCOPED_TRACE(bad.name);
    bad.make(bad.path);
    EngineFont *font = reinterpret_cast<EngineFont *>(1);
    std::string err = CaptureStderr([&] { font = font_LoadFromFile(bad.path); });
    EXPECT_EQ(font, nullptr);
    EXPECT_TRUE(IsOneLineNaming(err, bad.path));
    EXPECT_NE(err.find(bad.reason), std::string::npos) << err;
  }
  std::string err = CaptureStderr([] { EXPECT_EQ(font_LoadFromFile(nullptr), nullptr); });
  EXPECT_TRUE(IsOneLineNaming(err, "(null)"));
}

// A file the player may not read says so as the system does, for a
// picture as for the font. Run as a user other than root where the tests
// run as root, whom no permission stops.
TEST_F(Loading, AnUnreadableFileSaysPermissionDenied) {
  ASSERT_EQ(chmod("pics/good.png", 0), 0);
  ASSERT_EQ(chmod("fonts/good.zfi", 0), 0);
  ChildResult r = RunChild([] {
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) {
      Say("cannot leave root");
      return;
    }
    if (tex_LoadFromFile("pics\\good.png", TEX_NO_COLORKEY, TEX_DEFAULT_2D) != nullptr) {
      Say("the picture loaded");
    }
    if (font_LoadFromFile("fonts\\good.zfi") != nullptr) {
      Say("the font loaded");
    }
  });
  chmod("pics/good.png", 0644);
  chmod("fonts/good.zfi", 0644);
  ASSERT_TRUE(r.exited && r.exit_code == 0) << r.out << r.err;
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err,
            "ZenGL: cannot load texture \"pics\\good.png\": Permission denied\n"
            "ZenGL: cannot load font \"fonts\\good.zfi\": Permission denied\n");
}

}  // namespace
