// Every settings value by its stored name: its default, that it is read from
// exactly that name with its own type, and the group (and so the key) it is
// read from.
#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <type_traits>
#include <variant>

#include "platform/app_settings.h"
#include "platform/registry_key.h"
#include "platform/settings_file.h"
#include "tests/app/test_files.h"

namespace {

using kn::test::TempFolder;

// Says under which key a row's value is looked up. In host mode 1 the First rows come from the
// host sub-key and the Second rows still from the settings key; in mode 0 both come from the
// settings key.
enum class Group { First, Second };

using Field = std::variant<bool CAppSettings::*, int CAppSettings::*, float CAppSettings::*, CString CAppSettings::*>;

// The alternative held in field gives the type of the setting. A non-null text marks a string row,
// whose number is then ignored, so the helpers below test text before they look at field or
// number.
struct Row {
  const char* name;
  Group group;
  Field field;
  double number;       // default of a flag (0 or 1), DWORD or double
  const char* text;    // default of a string
};

constexpr Group F = Group::First;
constexpr Group S = Group::Second;

// The position of a row is part of its test value: strings, integers and floats are written with
// their index mixed in, so a setting read from another row's name shows up. Each name must be
// spelled exactly as Load asks for it, odd spellings included.
const Row kRows[] = {
    {"Toolbox Width", F, &CAppSettings::m_nToolboxWidth, 285, nullptr},
    {"Toolbox Prev Width", F, &CAppSettings::m_nToolboxPrevWidth, -1, nullptr},
    {"Navigator Width", F, &CAppSettings::m_nNavigatorWidth, 170, nullptr},
    {"Navigator Prev Width", F, &CAppSettings::m_nNavigatorPrevWidth, -1, nullptr},
    {"Startup Option", F, &CAppSettings::m_nStartupOption, 0, nullptr},
    {"Show filter types", F, &CAppSettings::m_bShowFilterTypes, 1, nullptr},
    {"Show filter groups", F, &CAppSettings::m_bShowFilterGroups, 1, nullptr},
    {"Order by Group", S, &CAppSettings::m_bOrderByGroup, 1, nullptr},
    {"Show Modules", S, &CAppSettings::m_bShowModules, 1, nullptr},
    {"Show Primitives", S, &CAppSettings::m_bShowPrimitives, 1, nullptr},
    {"Advanced Mode", S, &CAppSettings::m_bAdvancedMode, 1, nullptr},
    {"Drag Select Enclose", S, &CAppSettings::m_bDragSelectEnclose, 1, nullptr},
    {"Right-click Out of Module", S, &CAppSettings::m_bRightClickOutOfModule, 0, nullptr},
    {"Enable Auto Recovery", S, &CAppSettings::m_bEnableAutoRecovery, 0, nullptr},
    {"Recovery Save Frequency", S, &CAppSettings::m_nRecoverySaveFrequency, 30, nullptr},
    {"Enable Auto Link", S, &CAppSettings::m_bEnableAutoLink, 1, nullptr},
    {"Auto Complete", S, &CAppSettings::m_bAutoComplete, 1, nullptr},
    {"Complete Delay", S, &CAppSettings::m_nCompleteDelay, 350, nullptr},
    {"Default Zoom", S, &CAppSettings::m_fDefaultZoom, 8.0, nullptr},
    {"Auto Link Proximity", S, &CAppSettings::m_nAutoLinkProximity, 8, nullptr},
    {"Plugins Folder", S, &CAppSettings::m_sPluginsFolder, 0, "/usr/lib/vst"},
    {"Output Device", S, &CAppSettings::m_nOutputDevice, 0, nullptr},
    {"Link Curvature", S, &CAppSettings::m_fLinkCurvature, 0.5, nullptr},
    {"Navigator Updates", S, &CAppSettings::m_nNavigatorUpdates, 2, nullptr},
    {"Show Beta Components", S, &CAppSettings::m_bShowBetaComponents, 0, nullptr},
    {"Show Measurements in Pixels", S, &CAppSettings::m_bShowMeasurementsInPixels, 1, nullptr},
    {"Last Plugin Name", S, &CAppSettings::m_sLastPluginName, 0, ""},
    {"Last Plugins ID", S, &CAppSettings::m_sLastPluginsId, 0, ""},
    {"Pgup Out of Module", S, &CAppSettings::m_nPgupOutOfModule, 0, nullptr},
    {"PC Kekbd MIDI Channel", S, &CAppSettings::m_nPcKeyboardMidiChannel, 1, nullptr},
    {"MRU List Size", S, &CAppSettings::m_nMruListSize, 4, nullptr},
    {"Compile as you type", S, &CAppSettings::m_bCompileAsYouType, 0, nullptr},
    {"Animate modules", S, &CAppSettings::m_bAnimateModules, 1, nullptr},
    {"Auto close properties", S, &CAppSettings::m_bAutoCloseProperties, 1, nullptr},
    {"Module animation speed", S, &CAppSettings::m_nModuleAnimationSpeed, 3, nullptr},
    {"Links on top", S, &CAppSettings::m_bLinksOnTop, 0, nullptr},
    {"Last Vendor Name", S, &CAppSettings::m_sLastVendorName, 0, "Kestrion"},
    {"Last Plugin Version", S, &CAppSettings::m_nLastPluginVersion, 1, nullptr},
    {"File Compression", S, &CAppSettings::m_bFileCompression, 1, nullptr},
    {"Internal", S, &CAppSettings::m_nInternal, 0, nullptr},
    {"Internal Key", S, &CAppSettings::m_nInternalKey, 9647, nullptr},
    {"Memory over speed", S, &CAppSettings::m_bMemoryOverSpeed, 0, nullptr},
    {"Show Module Statistics", S, &CAppSettings::m_bShowModuleStatistics, 0, nullptr},
    {"Exe Folder", S, &CAppSettings::m_sExeFolder, 0, ""},
    {"Last Exe Name", S, &CAppSettings::m_sLastExeName, 0, ""},
    {"Last Exe Version", S, &CAppSettings::m_nLastExeVersion, 1, nullptr},
    {"Launch Exe on Completion", S, &CAppSettings::m_bLaunchExeOnCompletion, 1, nullptr},
    {"Save SSE with schematic", S, &CAppSettings::m_bSaveSseWithSchematic, 0, nullptr},
    {"Save SSE with plugin", S, &CAppSettings::m_bSaveSseWithPlugin, 1, nullptr},
    {"Recovery Count", S, &CAppSettings::m_nRecoveryCount, 0, nullptr},
    {"Icon Path", S, &CAppSettings::m_sIconPath, 0, ""},
    {"About Text", S, &CAppSettings::m_sAboutText, 0, ""},
    {"Enable Snapshots", S, &CAppSettings::m_bEnableSnapshots, 0, nullptr},
    {"Warn Overwrites", S, &CAppSettings::m_bWarnOverwrites, 1, nullptr},
    {"Start exe full screen", S, &CAppSettings::m_bStartExeFullScreen, 0, nullptr},
    {"Made with logo", S, &CAppSettings::m_nMadeWithLogo, 0, nullptr},
    {"Exe loading screen", S, &CAppSettings::m_bExeLoadingScreen, 0, nullptr},
};

// A field's value as text, to compare across types.
std::string Show(const CAppSettings& s, const Field& field) {
  // The visitor is instantiated once for each pointer type in Field, and the one held in field
  // picks the member of s.
  return std::visit(
      [&](auto member) -> std::string {
        // The expression yields a const reference; decay strips that, so T can be compared with
        // plain CString.
        const auto& value = s.*member;
        using T = std::decay_t<decltype(value)>;
        // The branch must be constexpr, because a CString has no cast to double and a bool has no
        // str(). Numbers all go through double to get one format: true gives 1.000000 and 285
        // gives 285.000000.
        if constexpr (std::is_same_v<T, CString>)
          return "'" + value.str() + "'";
        else
          return std::to_string(static_cast<double>(value));
      },
      field);
}

// Formats as Show does, quotes and six decimals included, so the two texts can be compared
// directly: 0.5 gives 0.500000 and an empty string gives two quotes.
std::string ShowDefault(const Row& row) {
  return row.text ? "'" + std::string(row.text) + "'" : std::to_string(row.number);
}

// The value written for row index i: unlike the default, of the row's type.
std::string ShowWritten(const Row& row, int i) {
  if (row.text) return "'v" + std::to_string(i) + "'";
  // A flag has only two values, so the one that differs from the default is its opposite.
  if (std::holds_alternative<bool CAppSettings::*>(row.field)) return std::to_string(row.number != 0 ? 0.0 : 1.0);
  // Default Zoom at index 18 gives 8 + 0.25 + 18 = 26.25. Quarters of this size are exact in a
  // float, so the text survives the trip through the file.
  if (std::holds_alternative<float CAppSettings::*>(row.field)) return std::to_string(row.number + 0.25 + i);
  // Toolbox Width at index 0 gives 285 + 1000 + 0 = 1285.
  return std::to_string(row.number + 1000 + i);
}

// Builds the stored form of what ShowWritten expects. The two must use the same formulas and the
// same order of type checks, so change them together.
kn::SettingsValue Written(const Row& row, int i) {
  if (row.text) return kn::SettingsValue::FromString(FormatString("v%d", i));
  if (std::holds_alternative<bool CAppSettings::*>(row.field))
    return kn::SettingsValue::FromDword(row.number != 0 ? 0 : 7);  // any non-zero value is true
  if (std::holds_alternative<float CAppSettings::*>(row.field)) return kn::SettingsValue::FromDouble(row.number + 0.25 + i);
  // The default goes through int first, since some defaults are -1 and a negative double cannot be
  // converted straight to an unsigned type. Toolbox Prev Width at index 1 gives -1 + 1000 + 1 =
  // 1000.
  return kn::SettingsValue::FromDword(static_cast<DWORD>(static_cast<int>(row.number) + 1000 + i));
}

// Points both registry roots at files in a temporary folder, so the tests neither read nor change
// the settings of the machine they run on. GoogleTest makes a new fixture, and so a new folder,
// for each test.
class EverySetting : public ::testing::Test {
 protected:
  // Only the paths are set here. No file is written, which DefaultsWithoutAFile depends on.
  void SetUp() override {
    kn::SetRegistryFile(HKEY_CURRENT_USER, CString((folder / "user.conf").c_str()));
    kn::SetRegistryFile(HKEY_LOCAL_MACHINE, CString((folder / "system.conf").c_str()));
  }
  // The paths outlive the fixture, so they are moved to names that nothing here writes. Code that
  // runs later then does not find the values of this test.
  void TearDown() override {
    kn::SetRegistryFile(HKEY_CURRENT_USER, CString((folder / "unused-user.conf").c_str()));
    kn::SetRegistryFile(HKEY_LOCAL_MACHINE, CString((folder / "unused-system.conf").c_str()));
  }
  // The constructor sets the defaults for the host mode, then Load replaces those that have a
  // stored value.
  static CAppSettings Loaded(int hostMode) {
    CAppSettings s(true, hostMode);
    s.Load();
    return s;
  }
  // Writes every value under subKey into the current user's file.
  static void WriteAll(const CString& subKey) {
    kn::SettingsFile file;
    for (int i = 0; i < static_cast<int>(std::size(kRows)); ++i) file.Set(subKey, kRows[i].name, Written(kRows[i], i));
    // The path is asked for at this moment, so a test that wants another file must call
    // SetRegistryFile first. A failed assertion leaves only this helper, not the test that called
    // it.
    ASSERT_TRUE(file.Save(kn::RegistryFilePath(HKEY_CURRENT_USER)));
  }

  TempFolder folder;
};

TEST_F(EverySetting, DefaultsWithoutAFile) {
  const CAppSettings s = Loaded(0);
  for (const Row& row : kRows) EXPECT_EQ(Show(s, row.field), ShowDefault(row)) << row.name;
}

TEST_F(EverySetting, EachIsReadFromItsOwnName) {
  WriteAll(CAppSettings::kKey);
  const CAppSettings s = Loaded(0);
  for (int i = 0; i < static_cast<int>(std::size(kRows)); ++i)
    EXPECT_EQ(Show(s, kRows[i].field), ShowWritten(kRows[i], i)) << kRows[i].name;
}

// Writes the values under one key at a time. Rows of the group read from that key must show the
// written value, and the rows of the other group must keep their default.
TEST_F(EverySetting, InsideTheHostOnlyTheFirstGroupComesFromItsSubKey) {
  struct Case {
    const char* what;
    CString key;
    Group readGroup;
  } cases[] = {
      {"host sub-key", CString(CAppSettings::kKey) + CAppSettings::kHostSubKey, Group::First},
      {"settings key", CAppSettings::kKey, Group::Second},
  };
  // Never loaded, so it holds the pure host-mode defaults. The table's defaults would not do here,
  // because they are those of mode 0.
  const CAppSettings hostDefaults(true, 1);  // "Show filter types" is off inside the host
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case gets its own file, named after it, so the values written under the first key
    // cannot be found while the second is tested.
    kn::SetRegistryFile(HKEY_CURRENT_USER, CString((folder / (std::string(c.what) + ".conf")).c_str()));
    WriteAll(c.key);
    const CAppSettings s = Loaded(1);
    for (int i = 0; i < static_cast<int>(std::size(kRows)); ++i) {
      const Row& row = kRows[i];
      EXPECT_EQ(Show(s, row.field), row.group == c.readGroup ? ShowWritten(row, i) : Show(hostDefaults, row.field))
          << row.name;
    }
  }
}

}  // namespace
