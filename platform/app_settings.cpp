/*
 * Fills the options object from the stored settings through two tables that pair a value name with
 * a pointer to the member it belongs in. The constructor sets the defaults and Load then runs the
 * tables over them, so a value that cannot be read leaves its default standing. The member's type
 * picks the read call, so a new option needs only a member and a table row unless its type is new.
 * GetSettings builds the one shared object and loads it before handing out its address.
 */
#include "platform/app_settings.h"

#include <type_traits>
#include <variant>

#include "platform/app_paths.h"
#include "platform/registry_key.h"

namespace {

// One value: its name and the field it is read into, whose type gives the
// value's type (bool a flag, int a DWORD, float a double, CString a string).
struct Value {
  // This is the name used for the lookup, so odd spellings such as "PC Kekbd MIDI Channel" must
  // stay: a corrected name would ask for a different value.
  const char* name;
  // Pointers to members name a field without an object, so the tables can be constant and serve
  // whichever settings object ReadGroup is given. A further type needs its own branch in
  // ReadGroup, or it falls through to the string read.
  std::variant<bool CAppSettings::*, int CAppSettings::*, float CAppSettings::*, CString CAppSettings::*> field;
};

// The first group, read from the host program's sub-key inside the host.
const Value kFirstGroup[] = {
    {"Toolbox Width", &CAppSettings::m_nToolboxWidth},
    {"Toolbox Prev Width", &CAppSettings::m_nToolboxPrevWidth},
    {"Navigator Width", &CAppSettings::m_nNavigatorWidth},
    {"Navigator Prev Width", &CAppSettings::m_nNavigatorPrevWidth},
    {"Startup Option", &CAppSettings::m_nStartupOption},
    {"Show filter types", &CAppSettings::m_bShowFilterTypes},
    {"Show filter groups", &CAppSettings::m_bShowFilterGroups},
};

// The second group, in reading order, after "Window Position".
const Value kSecondGroup[] = {
    {"Order by Group", &CAppSettings::m_bOrderByGroup},
    {"Show Modules", &CAppSettings::m_bShowModules},
    {"Show Primitives", &CAppSettings::m_bShowPrimitives},
    {"Advanced Mode", &CAppSettings::m_bAdvancedMode},
    {"Drag Select Enclose", &CAppSettings::m_bDragSelectEnclose},
    {"Right-click Out of Module", &CAppSettings::m_bRightClickOutOfModule},
    {"Enable Auto Recovery", &CAppSettings::m_bEnableAutoRecovery},
    {"Recovery Save Frequency", &CAppSettings::m_nRecoverySaveFrequency},
    {"Enable Auto Link", &CAppSettings::m_bEnableAutoLink},
    {"Auto Complete", &CAppSettings::m_bAutoComplete},
    {"Complete Delay", &CAppSettings::m_nCompleteDelay},
    {"Default Zoom", &CAppSettings::m_fDefaultZoom},
    {"Auto Link Proximity", &CAppSettings::m_nAutoLinkProximity},
    {"Plugins Folder", &CAppSettings::m_sPluginsFolder},
    {"Output Device", &CAppSettings::m_nOutputDevice},
    {"Link Curvature", &CAppSettings::m_fLinkCurvature},
    {"Navigator Updates", &CAppSettings::m_nNavigatorUpdates},
    {"Show Beta Components", &CAppSettings::m_bShowBetaComponents},
    {"Show Measurements in Pixels", &CAppSettings::m_bShowMeasurementsInPixels},
    {"Last Plugin Name", &CAppSettings::m_sLastPluginName},
    {"Last Plugins ID", &CAppSettings::m_sLastPluginsId},
    {"Pgup Out of Module", &CAppSettings::m_nPgupOutOfModule},
    {"PC Kekbd MIDI Channel", &CAppSettings::m_nPcKeyboardMidiChannel},
    {"MRU List Size", &CAppSettings::m_nMruListSize},
    {"Compile as you type", &CAppSettings::m_bCompileAsYouType},
    {"Animate modules", &CAppSettings::m_bAnimateModules},
    {"Auto close properties", &CAppSettings::m_bAutoCloseProperties},
    {"Module animation speed", &CAppSettings::m_nModuleAnimationSpeed},
    {"Links on top", &CAppSettings::m_bLinksOnTop},
    {"Last Vendor Name", &CAppSettings::m_sLastVendorName},
    {"Last Plugin Version", &CAppSettings::m_nLastPluginVersion},
    {"File Compression", &CAppSettings::m_bFileCompression},
    {"Internal", &CAppSettings::m_nInternal},
    {"Internal Key", &CAppSettings::m_nInternalKey},
    {"Memory over speed", &CAppSettings::m_bMemoryOverSpeed},
    {"Show Module Statistics", &CAppSettings::m_bShowModuleStatistics},
    {"Exe Folder", &CAppSettings::m_sExeFolder},
    {"Last Exe Name", &CAppSettings::m_sLastExeName},
    {"Last Exe Version", &CAppSettings::m_nLastExeVersion},
    {"Launch Exe on Completion", &CAppSettings::m_bLaunchExeOnCompletion},
    {"Save SSE with schematic", &CAppSettings::m_bSaveSseWithSchematic},
    {"Save SSE with plugin", &CAppSettings::m_bSaveSseWithPlugin},
    {"Recovery Count", &CAppSettings::m_nRecoveryCount},
    {"Icon Path", &CAppSettings::m_sIconPath},
    {"About Text", &CAppSettings::m_sAboutText},
    {"Enable Snapshots", &CAppSettings::m_bEnableSnapshots},
    {"Warn Overwrites", &CAppSettings::m_bWarnOverwrites},
    {"Start exe full screen", &CAppSettings::m_bStartExeFullScreen},
    {"Made with logo", &CAppSettings::m_nMadeWithLogo},
    {"Exe loading screen", &CAppSettings::m_bExeLoadingScreen},
};

// Reads each value with the field's current value as its default.
template <size_t N>
void ReadGroup(const CRegistryKey& key, CAppSettings& settings, const Value (&group)[N]) {
  for (const Value& value : group) {
    std::visit(
        [&](auto field) {
          auto& target = settings.*field;
          using T = std::decay_t<decltype(target)>;
          // An int default passes through DWORD and back unchanged: -1 for "Toolbox Prev Width"
          // goes in as 0xFFFFFFFF and is -1 again when the value is missing.
          if constexpr (std::is_same_v<T, bool>)
            target = key.ReadFlag(value.name, target);
          else if constexpr (std::is_same_v<T, int>)
            target = static_cast<int>(key.ReadDword(value.name, static_cast<DWORD>(target)));
          else if constexpr (std::is_same_v<T, float>)
            target = static_cast<float>(key.ReadDouble(value.name, target));
          else
            target = key.ReadString(value.name, target);
        },
        value.field);
  }
}

}  // namespace

// Replaces the header's default for m_bShowFilterTypes: true for host mode 0, false otherwise. The
// initialiser reads the parameter because m_nHostMode is declared last and has no value yet at
// that point.
CAppSettings::CAppSettings(bool exportedBuild, int hostMode)
    : m_bShowFilterTypes(hostMode == 0), m_nHostMode(hostMode) {
  if (!exportedBuild) m_sExeFolder = GetInstallFolder() + "/Executables";
}

void CAppSettings::Load() {
  CRegistryKey key;
  key.SetRoot(HKEY_CURRENT_USER);
  // With a host mode of 1 the first group comes from "Software\Valdenhof\Kestrion\TavrinStudio";
  // with 0 both groups share the main key.
  const CString first = m_nHostMode != 0 ? CString(kKey) + kHostSubKey : CString(kKey);
  if (key.Open(first, false, false)) ReadGroup(key, *this, kFirstGroup);
  // ReadWindowPosition would create a missing key, but here it runs only once this open has
  // succeeded, so loading does not add the key for a user who has none.
  if (key.Open(kKey, false, false)) {
    m_bWindowPositionRead = ReadWindowPosition(m_windowPlacement);
    ReadGroup(key, *this, kSecondGroup);
  }
}

// Opens a key of its own, so it can be called apart from Load. The caller's buffer must have room
// for 44 bytes, as no size is passed in.
bool CAppSettings::ReadWindowPosition(BYTE* buffer) {
  CRegistryKey key;
  key.SetRoot(HKEY_CURRENT_USER);
  return key.Open(kKey, true, false) && key.ReadBinary("Window Position", buffer, kWindowPlacementSize);
}

// The static is initialised on the first call, once even when threads race for it, and Load
// finishes before the pointer is returned. Later calls return the same object, so a field changed
// through it is seen by every caller.
CAppSettings* GetSettings() {
  static CAppSettings settings = [] {
    CAppSettings s(true, 0);
    s.Load();
    return s;
  }();
  return &settings;
}
