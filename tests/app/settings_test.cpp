/*
 * Checks how settings travel between typed values and the text files that stand in for the
 * registry: CRegistryKey writes and reads values under a root, kn::SettingsFile turns them into
 * text and back, and CAppSettings loads them, with defaults for whatever is absent or unsuitable.
 * The two roots, user and machine, are mapped to files by SetRegistryFile, a state shared by the
 * whole process. A test environment and the Settings fixture therefore redirect both before a test
 * body runs. Path helpers and the recent file list, which is stored through the same keys, are
 * covered as well.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/app_paths.h"
#include "platform/app_settings.h"
#include "app/recent_file_list.h"
#include "platform/registry_key.h"
#include "platform/settings_file.h"
#include "tests/app/test_files.h"

namespace {

using kn::test::ReadFile;
using kn::test::TempFolder;
using kn::test::WriteFile;

// Every test of this binary reads and writes settings files in a folder of
// its own, never the real configuration.
class SettingsFolderEnvironment : public ::testing::Environment {
 public:
  // Runs before the first test, so tests without the Settings fixture are redirected too.
  void SetUp() override {
    kn::SetRegistryFile(HKEY_CURRENT_USER, CString((folder_ / "user.conf").c_str()));
    kn::SetRegistryFile(HKEY_LOCAL_MACHINE, CString((folder_ / "system.conf").c_str()));
  }

 private:
  TempFolder folder_;
};
// The initialiser runs before main, which registers the environment in time; GoogleTest takes
// ownership of it, so it is not deleted here.
const auto* const g_environment = ::testing::AddGlobalTestEnvironment(new SettingsFolderEnvironment);

// Fresh user and system settings files for each test.
class Settings : public ::testing::Test {
 protected:
  void SetUp() override {
    kn::SetRegistryFile(HKEY_CURRENT_USER, UserFile());
    kn::SetRegistryFile(HKEY_LOCAL_MACHINE, SystemFile());
  }
  // Both roots move on to file names nothing has written, so a later test without the fixture does
  // not find this test's values.
  void TearDown() override {
    kn::SetRegistryFile(HKEY_CURRENT_USER, CString((folder / "unused-user.conf").c_str()));
    kn::SetRegistryFile(HKEY_LOCAL_MACHINE, CString((folder / "unused-system.conf").c_str()));
  }
  // The folders above the file are not made here; opening a key for creation has to make them.
  CString UserFile() const { return CString((folder / "config/kestrion/settings.conf").c_str()); }
  CString SystemFile() const { return CString((folder / "etc/kestrion/settings.conf").c_str()); }
  CRegistryKey UserKey(const CString& key = CAppSettings::kKey) {
    CRegistryKey k;
    EXPECT_TRUE(k.Open(key, true, false));
    return k;
  }
  // Each call builds a new object and reads the files again, so a test can change a value and
  // compare.
  static CAppSettings Loaded(bool exportedBuild = true, int hostMode = 0) {
    CAppSettings s(exportedBuild, hostMode);
    s.Load();
    return s;
  }

  TempFolder folder;
};

TEST_F(Settings, MissingFileGivesDefaultsAndCreatesNothing) {
  const CAppSettings s = Loaded();
  EXPECT_FLOAT_EQ(s.m_fDefaultZoom, 8.0f);
  EXPECT_FLOAT_EQ(s.m_fLinkCurvature, 0.5f);
  EXPECT_EQ(s.m_nNavigatorUpdates, 2);
  EXPECT_EQ(s.m_sPluginsFolder, "/usr/lib/vst");
  EXPECT_EQ(s.m_nInternal, 0);
  EXPECT_EQ(s.m_nInternalKey, 9647);
  EXPECT_FALSE(s.IsInternalMode());
  EXPECT_TRUE(s.m_bAnimateModules);
  EXPECT_EQ(s.m_nModuleAnimationSpeed, 3);
  EXPECT_EQ(s.m_nPcKeyboardMidiChannel, 1);
  EXPECT_TRUE(s.m_bFileCompression);
  EXPECT_EQ(s.m_sLastVendorName, "Kestrion");
  EXPECT_EQ(s.m_sExeFolder, "");
  EXPECT_TRUE(s.m_bWarnOverwrites);
  EXPECT_EQ(s.m_nMadeWithLogo, 0);
  EXPECT_EQ(s.m_nToolboxWidth, 285);
  EXPECT_EQ(s.m_nToolboxPrevWidth, -1);
  EXPECT_EQ(s.m_nCompleteDelay, 350);
  EXPECT_EQ(s.m_nMruListSize, 4);
  EXPECT_TRUE(s.m_bShowFilterTypes);
  EXPECT_FALSE(s.m_bWindowPositionRead);
  EXPECT_FALSE(std::filesystem::exists(UserFile().GetString()));
  EXPECT_FALSE(Loaded(true, 1).m_bShowFilterTypes);
}

TEST_F(Settings, ValuesWrittenAreRead) {
  CRegistryKey key = UserKey();
  key.WriteDouble("Default Zoom", 12.5);
  key.WriteDword("Navigator Updates", 7);
  key.WriteString("Plugins Folder", "C:\\VST\\new");
  key.WriteDword("Animate modules", 0);
  key.WriteDword("Warn Overwrites", 2);  // a flag is any non-zero value
  key.WriteDword("Toolbox Prev Width", static_cast<DWORD>(-5));
  // The odd spelling is the name Load looks up: the 10 read back below differs from the default 1,
  // which proves it.
  key.WriteDword("PC Kekbd MIDI Channel", 10);
  // Holds real line breaks and also a backslash followed by n; the file's escaping must keep the
  // two apart.
  key.WriteString("About Text", "Line one\r\nLine two \\n Caf\xE9");
  key.WriteDword("Made with logo", 2);
  BYTE placement[44];
  for (int i = 0; i < 44; ++i) placement[i] = static_cast<BYTE>(i);
  key.WriteBinary("Window Position", placement, sizeof placement);

  const CAppSettings s = Loaded();
  EXPECT_FLOAT_EQ(s.m_fDefaultZoom, 12.5f);
  EXPECT_EQ(s.m_nNavigatorUpdates, 7);
  EXPECT_EQ(s.m_sPluginsFolder, "C:\\VST\\new");
  EXPECT_FALSE(s.m_bAnimateModules);
  EXPECT_TRUE(s.m_bWarnOverwrites);
  EXPECT_EQ(s.m_nToolboxPrevWidth, -5);
  EXPECT_EQ(s.m_nPcKeyboardMidiChannel, 10);
  EXPECT_EQ(s.m_sAboutText, "Line one\r\nLine two \\n Caf\xE9");
  EXPECT_EQ(s.m_nMadeWithLogo, 2);
  EXPECT_TRUE(s.m_bWindowPositionRead);
  EXPECT_EQ(std::memcmp(s.m_windowPlacement, placement, 44), 0);
}

TEST_F(Settings, FirstGroupComesFromTheHostSubKeyInsideTheHost) {
  UserKey().WriteDword("Toolbox Width", 300);
  UserKey(CString(CAppSettings::kKey) + CAppSettings::kHostSubKey).WriteDword("Toolbox Width", 400);
  EXPECT_EQ(Loaded(true, 0).m_nToolboxWidth, 300);
  EXPECT_EQ(Loaded(true, 1).m_nToolboxWidth, 400);
}

TEST_F(Settings, HandWrittenFile) {
  // Names match whatever their case, and blanks around a name or before a number are dropped, but
  // a string keeps its leading blank. In the file, two backslashes before n give a backslash and
  // an n, while a lone backslash before T or d stays as it is. UTF-8 text becomes single bytes, C3
  // A9 turning into E9.
  WriteFile(UserFile().GetString(),
            "# settings\n"
            "[software\\valdenhof\\KESTRION]\n"
            "  Default Zoom = double: 6.25\n"
            "navigator updates=dword:0x10\r\n"
            "Toolbox Prev Width=dword:-1\n"
            "Last Vendor Name=string: Caf\xC3\xA9 \\\\n C:\\Temp\\dir\n"
            "Internal=dword:9647\n"
            "Complete Delay=string:400\n"
            "Output Device=binary:05000000\n"
            "Link Curvature=dword:1\n"
            "Auto Link Proximity=dword:12 apples\n"
            "garbage line\n"
            "Icon Path=unknown:x\n");
  const CAppSettings s = Loaded();
  EXPECT_FLOAT_EQ(s.m_fDefaultZoom, 6.25f);
  EXPECT_EQ(s.m_nNavigatorUpdates, 16);
  EXPECT_EQ(s.m_nToolboxPrevWidth, -1);
  EXPECT_EQ(s.m_sLastVendorName, " Caf\xE9 \\n C:\\Temp\\dir");
  EXPECT_TRUE(s.IsInternalMode());
  EXPECT_EQ(s.m_nCompleteDelay, 350);    // a string is not a DWORD
  EXPECT_EQ(s.m_nOutputDevice, 5);       // four binary bytes are
  EXPECT_FLOAT_EQ(s.m_fLinkCurvature, 0.5f);  // a DWORD is not a double
  // Digits with text behind them are refused as a whole, so the default 8 stays rather than 12.
  EXPECT_EQ(s.m_nAutoLinkProximity, 8);
  EXPECT_EQ(s.m_sIconPath, "");
}

// Internal mode needs Internal to equal Internal Key, whose default is 9647: changing the key to
// 1234 ends the mode until Internal is 1234 too.
TEST_F(Settings, InternalKeyIsASettingOfItsOwn) {
  CRegistryKey key = UserKey();
  key.WriteDword("Internal", 9647);
  EXPECT_TRUE(Loaded().IsInternalMode());
  key.WriteDword("Internal Key", 1234);
  EXPECT_FALSE(Loaded().IsInternalMode());
  key.WriteDword("Internal", 1234);
  EXPECT_TRUE(Loaded().IsInternalMode());
}

TEST_F(Settings, StringsLongerThanTheBufferKeepTheDefault) {
  CRegistryKey key = UserKey();
  key.WriteString("Last Exe Name", CString('a', 254));  // 255 bytes with the terminator
  // With the terminator this takes 256 bytes, one more than fit; the value is dropped, not cut
  // short.
  key.WriteString("Icon Path", CString('b', 255));
  key.WriteDword("Window Position", 44);                 // not a 44-byte record
  const CAppSettings s = Loaded();
  EXPECT_EQ(s.m_sLastExeName, CString('a', 254));
  EXPECT_EQ(s.m_sIconPath, "");
  EXPECT_FALSE(s.m_bWindowPositionRead);
}

TEST_F(Settings, ExeFolderOutsideAnExportedBuild) {
  CRegistryKey machine;
  machine.SetRoot(HKEY_LOCAL_MACHINE);
  ASSERT_TRUE(machine.Open(CAppSettings::kKey, true, false));
  machine.WriteString("Install Folder", "/opt/kestrion");
  // Outside an exported build the folder comes from the machine root's Install Folder with
  // /Executables added; an exported build leaves it empty though the value is there.
  EXPECT_EQ(Loaded(false).m_sExeFolder, "/opt/kestrion/Executables");
  EXPECT_EQ(Loaded(true).m_sExeFolder, "");
}

TEST_F(Settings, GetSettingsIsOneObject) {
  CAppSettings* settings = GetSettings();
  ASSERT_NE(settings, nullptr);
  EXPECT_EQ(GetSettings(), settings);
}

TEST_F(Settings, RegistryKeyRootsAndOpening) {
  CRegistryKey key;
  EXPECT_EQ(key.GetRoot(), HKEY_CURRENT_USER);
  EXPECT_TRUE(key.SetRoot(HKEY_LOCAL_MACHINE));
  // A refused root leaves the key as it was: the machine root set before is still in force.
  for (HKEY bad : {HKEY{0}, HKEY{0x80000004}, HKEY{0x7FFFFFFF}}) EXPECT_FALSE(key.SetRoot(bad));
  EXPECT_EQ(key.GetRoot(), HKEY_LOCAL_MACHINE);

  key.SetRoot(HKEY_CURRENT_USER);
  EXPECT_FALSE(key.Open("Software\\Nobody", false, true));
  EXPECT_EQ(key.GetLastError(), ERROR_FILE_NOT_FOUND);
  EXPECT_TRUE(key.Open("", false, true));
  EXPECT_EQ(key.GetSubKey(), "");
  EXPECT_TRUE(key.Open("Software\\A\\B", true, false));  // creating writes the file
  EXPECT_TRUE(std::filesystem::exists(UserFile().GetString()));
  EXPECT_TRUE(key.Open("software\\a", false, true));     // a parent exists with its child
  EXPECT_EQ(key.GetValueType("missing"), 0u);

  key.Open("Software\\A\\B", false, false);
  key.WriteDword("d", 1);
  key.WriteString("s", "x");
  key.WriteDouble("f", 1.0);
  EXPECT_EQ(key.GetValueType("D"), REG_DWORD);
  EXPECT_EQ(key.GetValueType("s"), REG_SZ);
  EXPECT_EQ(key.GetValueType("f"), REG_BINARY);
  // Reading does not convert: a DWORD read as a string gives the default.
  EXPECT_EQ(key.ReadString("d", "default"), "default");
}

TEST(SettingsFile, SerialiseAndParseRoundTrip) {
  const CString tricky[] = {"", "plain", "C:\\Program Files\\x", "ends in \\", "\\\\server\\share",
                            "a\\nb", "line\nbreak\rreturn", " padded ", "=:[]#", "Caf\xE9 \x80"};
  kn::SettingsFile file;
  int i = 0;
  for (const CString& s : tricky) {
    file.Set("Key", FormatString("s%d", i), kn::SettingsValue::FromString(s, i % 2 == 1));
    ++i;
  }
  file.Set("Key", "zero", kn::SettingsValue::FromDword(0));
  file.Set("Key", "max", kn::SettingsValue::FromDword(0xFFFFFFFF));
  file.Set("Key", "third", kn::SettingsValue::FromDouble(1.0 / 3.0));
  file.Set("Other\\Key", "bytes", kn::SettingsValue::FromBinary("\0\x01\xff", 3));
  kn::SettingsFile back;
  back.Parse(file.Serialise());
  EXPECT_EQ(back.Serialise(), file.Serialise());
  i = 0;
  for (const CString& s : tricky) {
    // Both names are given in another case than stored, key for Key and S0 for s0, and must still
    // match.
    const kn::SettingsValue* v = back.Find("key", FormatString("S%d", i++));
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->bytes, s.str());
  }
  EXPECT_EQ(back.Find("Key", "max")->bytes, std::string(4, '\xff'));
  double third;
  std::memcpy(&third, back.Find("Key", "third")->bytes.data(), 8);
  // Compared exactly: the text form must carry enough digits to restore every bit of 1/3.
  EXPECT_EQ(third, 1.0 / 3.0);
  EXPECT_EQ(back.Find("Other\\Key", "bytes")->bytes, std::string("\0\x01\xff", 3));
}

TEST(RegistryFilePath, FollowsTheXdgFolders) {
  // Restores one environment variable when the test ends. The optional keeps unset apart from
  // empty, and the value is copied because setenv may overwrite what getenv pointed to.
  struct SavedVariable {
    const char* name;
    std::optional<std::string> value;
    explicit SavedVariable(const char* n) : name(n) {
      if (const char* v = std::getenv(n)) value = v;
    }
    ~SavedVariable() { value ? ::setenv(name, value->c_str(), 1) : ::unsetenv(name); }
  } home("HOME"), config("XDG_CONFIG_HOME"), dirs("XDG_CONFIG_DIRS");
  // The overrides in force are kept and put back at the end; left cleared, later tests would reach
  // the real configuration files.
  const CString userOverride = kn::RegistryFilePath(HKEY_CURRENT_USER);
  const CString systemOverride = kn::RegistryFilePath(HKEY_LOCAL_MACHINE);
  kn::SetRegistryFile(HKEY_CURRENT_USER, "");
  kn::SetRegistryFile(HKEY_LOCAL_MACHINE, "");

  ::setenv("HOME", "/home/someone", 1);
  ::setenv("XDG_CONFIG_HOME", "/xdg/config", 1);
  ::setenv("XDG_CONFIG_DIRS", "/xdg/etc:/second", 1);
  EXPECT_EQ(kn::RegistryFilePath(HKEY_CURRENT_USER), "/xdg/config/kestrion/settings.conf");
  // Only the first folder of the colon-separated list is used, so /second does not appear.
  EXPECT_EQ(kn::RegistryFilePath(HKEY_LOCAL_MACHINE), "/xdg/etc/kestrion/settings.conf");
  ::setenv("XDG_CONFIG_HOME", "relative", 1);  // not absolute: ignored
  ::unsetenv("XDG_CONFIG_DIRS");
  EXPECT_EQ(kn::RegistryFilePath(HKEY_CURRENT_USER), "/home/someone/.config/kestrion/settings.conf");
  EXPECT_EQ(kn::RegistryFilePath(HKEY_LOCAL_MACHINE), "/etc/xdg/kestrion/settings.conf");
  ::unsetenv("XDG_CONFIG_HOME");
  ::unsetenv("HOME");
  EXPECT_EQ(kn::RegistryFilePath(HKEY_CURRENT_USER), "");

  kn::SetRegistryFile(HKEY_CURRENT_USER, userOverride);
  kn::SetRegistryFile(HKEY_LOCAL_MACHINE, systemOverride);
}

TEST_F(Settings, InstallFolderFallsBackToTheProgramFolder) {
  EXPECT_EQ(GetInstallFolder(), GetProgramFolder());
  EXPECT_FALSE(GetProgramFolder().IsEmpty());
  CRegistryKey machine;
  machine.SetRoot(HKEY_LOCAL_MACHINE);
  ASSERT_TRUE(machine.Open(CAppSettings::kKey, true, false));
  EXPECT_EQ(GetInstallFolder(), GetProgramFolder());  // the key without the value
  machine.WriteString("Install Folder", "/opt/kestrion");
  EXPECT_EQ(GetInstallFolder(), "/opt/kestrion");
}

TEST(Paths, FolderOfPath) {
  const std::pair<const char*, const char*> cases[] = {
      {"/usr/bin/app", "/usr/bin"}, {"relative/app", "relative"}, {"app", ""}, {"/app", ""}, {"", ""}, {"dir/", "dir"}};
  // The path is cut at its last slash, so /app and app both give an empty folder and dir/ gives
  // dir.
  for (const auto& [path, folder] : cases) EXPECT_EQ(GetFolderOfPath(path), folder) << path;
}

TEST(Paths, ProgramFolderFollowsTheStoredPath) {
  const CString saved = g_sProgramPath;
  SetProgramPath("/opt/apps/design");
  EXPECT_EQ(GetProgramFolder(), "/opt/apps");
  SetProgramPath(saved);
}

TEST(Paths, CreateAllDirectories) {
  TempFolder folder;
  const std::string deep = folder / "one/two/three";
  std::filesystem::create_directory(folder / "one");
  // The result is true only when the whole path was there beforehand; here one existed and
  // two/three are created, so it is false although the folder now exists.
  EXPECT_FALSE(CreateAllDirectories(deep.c_str()));
  EXPECT_TRUE(std::filesystem::is_directory(deep));
  EXPECT_TRUE(CreateAllDirectories(deep.c_str()));
  EXPECT_FALSE(CreateAllDirectories((folder / "a/b/").c_str()));  // a trailing separator
  EXPECT_TRUE(std::filesystem::is_directory(folder / "a/b"));
}

TEST_F(Settings, RecentFileListOfFour) {
  const CString appKey = "Software\\Local AppWizard-Generated Applications\\EXE";
  CRecentFileList list(appKey);
  EXPECT_EQ(list.GetSize(), 4);
  // After /e the list is e, d, c, b, with a pushed out by the limit of four. Adding /c again moves
  // it to the front without a duplicate: c, e, d, b.
  for (const char* path : {"/a", "/b", "/c", "/d", "/e", "/c"}) list.Add(path);
  ASSERT_EQ(list.GetCount(), 4);
  EXPECT_EQ(list[0], "/c");
  EXPECT_EQ(list[1], "/e");
  EXPECT_EQ(list[3], "/b");
  ASSERT_TRUE(list.WriteList());
  EXPECT_NE(ReadFile(UserFile().GetString()).find("[Software\\Local AppWizard-Generated Applications\\EXE\\Recent File List]\n"
                                                  "File1=string:/c\n"),
            std::string::npos);

  list.Remove(0);
  list.Remove(0);
  // Writing the shorter list must also remove File3 and File4 left by the first write; otherwise
  // ReadList could bring old paths back.
  ASSERT_TRUE(list.WriteList());
  CRecentFileList back(appKey);
  back.ReadList();
  ASSERT_EQ(back.GetCount(), 2);
  EXPECT_EQ(back[0], "/d");
  EXPECT_EQ(back[1], "/b");
  CRegistryKey section;
  ASSERT_TRUE(section.Open(appKey + "\\Recent File List", false, true));
  EXPECT_EQ(section.GetValueType("File3"), 0u);
}

}  // namespace
