// The environment's user options, read once from the current user's key
// "Software\Valdenhof\Kestrion" (a settings file, see registry_key.h) and
// shared through GetSettings. Never written back; the export dialogs change
// some fields in memory for the rest of the run, and a loaded design sets the
// default zoom.
//
// Every field is read from the value of the same name: flags (bool) and
// DWORDs (int) from 4 bytes, doubles from 8 bytes (kept as float), strings of
// at most 255 bytes; a missing or unfit value keeps the default.
#pragma once

#include "platform/cstring.h"
#include "platform/types.h"

class CAppSettings {
 public:
  // The settings key of the current user.
  static constexpr const char* kKey = "Software\\Valdenhof\\Kestrion";
  // The sub-key of the first group inside the host program.
  static constexpr const char* kHostSubKey = "\\TavrinStudio";
  static constexpr size_t kWindowPlacementSize = 44;

  // Defaults. exportedBuild: the process is an exported build, whose "Exe
  // Folder" default is empty (else the install folder followed by
  // "/Executables"); hostMode: the host-mode word, non-zero inside the host
  // program.
  explicit CAppSettings(bool exportedBuild = true, int hostMode = 0);

  // Reads both groups of values; a group whose key is missing keeps its
  // defaults.
  void Load();
  // Reads "Window Position" (exactly 44 bytes) into buffer, creating the
  // settings key when it is missing; true when read.
  bool ReadWindowPosition(BYTE* buffer);

  // The hidden internal mode of hosted plug-ins is on when "Internal" equals
  // the key "Internal Key" (9647 unless the settings give another).
  bool IsInternalMode() const { return m_nInternal == m_nInternalKey; }

  // Used by this program.
  bool m_bWindowPositionRead = false;
  BYTE m_windowPlacement[kWindowPlacementSize] = {};
  float m_fDefaultZoom = 8.0f;                 // "Default Zoom"
  float m_fLinkCurvature = 0.5f;               // "Link Curvature"
  int m_nNavigatorUpdates = 2;                 // "Navigator Updates"
  // "Plugins Folder": the usual system folder of Linux VST plug-ins.
  CString m_sPluginsFolder = "/usr/lib/vst";
  int m_nInternal = 0;                         // "Internal"
  int m_nInternalKey = 9647;                   // "Internal Key"
  bool m_bMemoryOverSpeed = false;             // "Memory over speed"
  bool m_bAnimateModules = true;               // "Animate modules"
  int m_nModuleAnimationSpeed = 3;             // "Module animation speed"
  bool m_bAutoCloseProperties = true;          // "Auto close properties"
  int m_nPcKeyboardMidiChannel = 1;            // "PC Kekbd MIDI Channel"
  bool m_bFileCompression = true;              // "File Compression"
  CString m_sLastPluginName;                   // "Last Plugin Name"
  CString m_sLastPluginsId;                    // "Last Plugins ID"
  CString m_sLastVendorName = "Kestrion";      // "Last Vendor Name"
  int m_nLastPluginVersion = 1;                // "Last Plugin Version"
  CString m_sExeFolder;                        // "Exe Folder"
  CString m_sLastExeName;                      // "Last Exe Name"
  int m_nLastExeVersion = 1;                   // "Last Exe Version"
  bool m_bLaunchExeOnCompletion = true;        // "Launch Exe on Completion"
  bool m_bSaveSseWithPlugin = true;            // "Save SSE with plugin"
  CString m_sIconPath;                         // "Icon Path"
  CString m_sAboutText;                        // "About Text"
  bool m_bWarnOverwrites = true;               // "Warn Overwrites"
  bool m_bStartExeFullScreen = false;          // "Start exe full screen"
  int m_nMadeWithLogo = 0;                     // "Made with logo": 0 none, 1 or 2
  bool m_bExeLoadingScreen = false;            // "Exe loading screen"

  // Used only by the environment's editing functions.
  int m_nToolboxWidth = 285;                   // "Toolbox Width"
  int m_nToolboxPrevWidth = -1;                // "Toolbox Prev Width"
  int m_nNavigatorWidth = 170;                 // "Navigator Width"
  int m_nNavigatorPrevWidth = -1;              // "Navigator Prev Width"
  int m_nStartupOption = 0;                    // "Startup Option"
  bool m_bShowFilterTypes = true;              // "Show filter types"
  bool m_bShowFilterGroups = true;             // "Show filter groups"
  bool m_bOrderByGroup = true;                 // "Order by Group"
  bool m_bShowModules = true;                  // "Show Modules"
  bool m_bShowPrimitives = true;               // "Show Primitives"
  bool m_bAdvancedMode = true;                 // "Advanced Mode"
  bool m_bDragSelectEnclose = true;            // "Drag Select Enclose"
  bool m_bRightClickOutOfModule = false;       // "Right-click Out of Module"
  bool m_bEnableAutoRecovery = false;          // "Enable Auto Recovery"
  int m_nRecoverySaveFrequency = 30;           // "Recovery Save Frequency"
  bool m_bEnableAutoLink = true;               // "Enable Auto Link"
  bool m_bAutoComplete = true;                 // "Auto Complete"
  int m_nCompleteDelay = 350;                  // "Complete Delay"
  int m_nAutoLinkProximity = 8;                // "Auto Link Proximity"
  int m_nOutputDevice = 0;                     // "Output Device"
  bool m_bShowBetaComponents = false;          // "Show Beta Components"
  bool m_bShowMeasurementsInPixels = true;     // "Show Measurements in Pixels"
  int m_nPgupOutOfModule = 0;                  // "Pgup Out of Module"
  int m_nMruListSize = 4;                      // "MRU List Size"
  bool m_bCompileAsYouType = false;            // "Compile as you type"
  bool m_bLinksOnTop = false;                  // "Links on top"
  bool m_bShowModuleStatistics = false;        // "Show Module Statistics"
  bool m_bSaveSseWithSchematic = false;        // "Save SSE with schematic"
  int m_nRecoveryCount = 0;                    // "Recovery Count"
  bool m_bEnableSnapshots = false;             // "Enable Snapshots"

 private:
  int m_nHostMode;
};

// The settings object, made (defaults, then Load) on the first call. This
// program is an exported standalone build outside the host program.
CAppSettings* GetSettings();
