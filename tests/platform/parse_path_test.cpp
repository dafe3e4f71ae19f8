// CParsePath on a table of path texts: the parts, the relative flag, folder
// mode, resolution against a base folder, and texts of any length.
#include <gtest/gtest.h>

#include <string>

#include "platform/parse_path.h"

namespace {

// One text and what parsing it must give. The folder keeps its closing slash, the extension comes
// without its dot, and fullPath is the parts joined again.
struct ParseCase {
  const char* text;
  bool folderMode;
  const char* drive;
  const char* dir;
  const char* name;
  const char* ext;
  bool relative;
  const char* fullPath;
};

TEST(ParsePath, SplitsPathTexts) {
  // Backslashes become slashes, and quotes are dropped only as a pair around the whole text, so a
  // lone quote stays in the name. The last dot starts the extension: archive.tar.gz gives
  // "archive.tar" and "gz". In folder mode the last part joins the folder and gets a closing
  // slash, so the dot in My.Folder splits nothing. A text is relative only if it has a folder part
  // of its own and starts with neither a drive nor a slash; a bare name is not.
  const ParseCase cases[] = {
      {"\"C:\\My Samples\\piano.wav\"", false, "C:", "/My Samples/", "piano", "wav", false, "C:/My Samples/piano.wav"},
      {"samples/piano.WAV", false, "", "samples/", "piano", "WAV", true, "samples/piano.WAV"},
      {"samples\\sub\\piano.wav", false, "", "samples/sub/", "piano", "wav", true, "samples/sub/piano.wav"},
      {"piano.wav", false, "", "", "piano", "wav", false, "piano.wav"},
      {"C:piano.wav", false, "C:", "", "piano", "wav", false, "C:piano.wav"},
      {"\\\\server\\share\\a.wav", false, "", "//server/share/", "a", "wav", false, "//server/share/a.wav"},
      {"/home/me/a.wav", false, "", "/home/me/", "a", "wav", false, "/home/me/a.wav"},
      {"../up/a.wav", false, "", "../up/", "a", "wav", true, "../up/a.wav"},
      {"archive.tar.gz", false, "", "", "archive.tar", "gz", false, "archive.tar.gz"},
      {".cfg", false, "", "", "", "", false, ""},
      {"dir/noext", false, "", "dir/", "noext", "", true, "dir/noext"},
      {"dir/", false, "", "dir/", "", "", true, "dir/"},
      {"", false, "", "", "", "", false, ""},
      {"\"\"", false, "", "", "", "", false, ""},
      {"\"", false, "", "", "\"", "", false, "\""},
      {"a\"b\".wav", false, "", "", "a\"b\"", "wav", false, "a\"b\".wav"},
      {"C:\\Users\\me\\My.Folder", true, "C:", "/Users/me/My.Folder/", "", "", false, "C:/Users/me/My.Folder/"},
      {"Folder", true, "", "Folder/", "", "", false, "Folder/"},
      {"rel/Folder/", true, "", "rel/Folder/", "", "", true, "rel/Folder/"},
      {"", true, "", "", "", "", false, ""},
  };
  for (const ParseCase& c : cases) {
    SCOPED_TRACE(c.text);
    CParsePath path(c.text, c.folderMode);
    EXPECT_EQ(path.m_sDrive, c.drive);
    EXPECT_EQ(path.m_sDir, c.dir);
    EXPECT_EQ(path.m_sFileName, c.name);
    EXPECT_EQ(path.m_sExt, c.ext);
    EXPECT_EQ(path.IsRelative(), c.relative);
    EXPECT_EQ(path.GetFullPath(), c.fullPath);
    EXPECT_EQ(path.GetDirectory(), CString(c.drive) + c.dir);
  }
}

// A second parse describes that text alone.
TEST(ParsePath, ParsingAgainReplacesEveryPart) {
  // The first text fills the drive and the folder, so anything left over from it would show in
  // GetDirectory after the second parse.
  CParsePath path("C:\\x\\y.txt");
  path.Parse("plain");
  EXPECT_EQ(path.GetDirectory(), "");
  EXPECT_EQ(path.GetFileName(), "plain");
  EXPECT_FALSE(path.IsRelative());
  // Sets the relative flag to true, so that the empty text after it has something to clear.
  path.Parse("a/b.c");
  path.Parse("");
  EXPECT_EQ(path.GetFullPath(), "");
  EXPECT_FALSE(path.IsRelative());
}

TEST(ParsePath, AbsolutePathAgainstABaseFolder) {
  // Each ".." removes one folder from the end of the joined path: "../x/y.txt" against
  // /home/me/base drops "base" and gives /home/me/x/y.txt. Climbing above the root stays at the
  // root, and "." and doubled slashes vanish. A text that is not relative, or an empty base, gives
  // an empty result.
  const struct {
    const char* text;
    const char* base;
    const char* absolute;
  } cases[] = {
      {"..\\x\\y.txt", "C:\\base", "C:/x/y.txt"},
      {"../x/y.txt", "/home/me/base", "/home/me/x/y.txt"},
      {"./s/./t.wav", "/home/me/", "/home/me/s/t.wav"},
      {"s//t.wav", "/b", "/b/s/t.wav"},
      {"../../../../a.wav", "/b/c", "/a.wav"},
      {"sub/../a.wav", "/b", "/b/a.wav"},
      {"/abs/a.wav", "/b", ""},
      {"a.wav", "/b", ""},  // no folder part: not relative
      {"s/a.wav", "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(CParsePath(c.text).GetAbsolutePath(c.base), c.absolute);
  }
}

// The order the file components resolve a design's path in.
TEST(ParsePath, ResolvesAsTheFileComponentsDo) {
  // Unlike GetAbsolutePath, this also joins a bare name to the base and returns a rooted path as
  // it is. Without a base, only the rooted path can be resolved; the others give an empty text.
  const struct {
    const char* text;
    const char* base;
    const char* resolved;
  } cases[] = {
      {"samples\\piano.wav", "/opt/design", "/opt/design/samples/piano.wav"},
      {"piano.wav", "/opt/design", "/opt/design/piano.wav"},
      {"\"piano.wav\"", "/opt/design/", "/opt/design/piano.wav"},
      {"/data/piano.wav", "/opt/design", "/data/piano.wav"},
      {"../piano.wav", "/opt/design", "/opt/piano.wav"},
      {"/data/piano.wav", "", "/data/piano.wav"},
      {"piano.wav", "", ""},
      {"samples/piano.wav", "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(kn::ResolvePath(c.text, c.base), c.resolved);
  }
}

// Texts far beyond the original 260-character limit are parsed whole; a
// resolved path longer than the limit of the system's paths is refused.
TEST(ParsePath, VeryLongTexts) {
  // The whole path has 1 + 300 + 1 + 300 + 4 = 606 characters, and the folder and the name are
  // each longer than 260 by themselves.
  const std::string folder(300, 'f');
  const std::string name(300, 'n');
  CParsePath path(("/" + folder + "/" + name + ".wav").c_str());
  EXPECT_EQ(path.m_sDir, ("/" + folder + "/").c_str());
  EXPECT_EQ(path.m_sFileName, name.c_str());
  EXPECT_EQ(path.m_sExt, "wav");

  std::string deep;
  // 500 times 9 characters make 4500, more than the 4096 that Linux allows for a path.
  for (int i = 0; i < 500; ++i) deep += "abcdefgh/";
  CParsePath relative((deep + "x.wav").c_str());
  ASSERT_TRUE(relative.IsRelative());
  EXPECT_EQ(relative.GetAbsolutePath("/base"), "");
  // Where GetAbsolutePath gives an empty text, ResolvePath falls back to the base folder with a
  // closing slash and no file name.
  EXPECT_EQ(kn::ResolvePath((deep + "x.wav").c_str(), "/base"), "/base/");

  // 3000 characters end inside a folder name, after "abc", so the file is called abcx.wav. With
  // the base the path has 6 + 3000 + 5 = 3011 characters, which is within the limit.
  CParsePath fits((deep.substr(0, 3000) + "x.wav").c_str());
  EXPECT_EQ(fits.GetAbsolutePath("/base"), ("/base/" + deep.substr(0, 3000) + "x.wav").c_str());
}

}  // namespace
