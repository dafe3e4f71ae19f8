// The export of a module as a standalone program or as a plug-in
// (CInstCustom::ExportExe and CInstCustom::ExportVstPlugin, defined in
// module_export.cpp): the parts that follow the dialogs, for the dialogs'
// callers and for tests. User-interface thread only.
#pragma once

#include "platform/cstring.h"

class CInstCustom;
class CProgressDlg;

namespace kn {

// Files of the install folder (GetInstallFolder): the standalone template is
// the runtime program itself, the plug-in template the plug-in build of the
// runtime; the default icon.
inline constexpr const char* kExeTemplateFile = "/kestrion";
inline constexpr const char* kVstTemplateFile = "/kestrion-vst.so";
inline constexpr const char* kDefaultIconFile = "/KNicon.ico";
// The container entries written: the design, and the program's icon.
inline constexpr const char* kExeEntryName = "mod.kqe";
inline constexpr const char* kVstEntryName = "mod.vst";
inline constexpr const char* kIconEntryName = "icon.ico";
// Exported files: a program has no extension, a plug-in ".so".
inline constexpr const char* kExeExtension = "";
inline constexpr const char* kVstExtension = ".so";

// The name of an exported file: without the characters "/:*?\"<>|" and
// "\\", and without "..", so that joined to a folder it stays inside it.
CString CleanExportName(const CString& name);

// How an export ended.
enum class ExportResult {
  kWritten,      // the file is there (and launched when asked)
  kCancelled,    // by the user: the dialog, the overwrite question or the progress
  kFailed,       // reported in a message box; nothing was left at the destination
};

// The standalone export after its dialog: the file `name` (cleaned) in the
// "Exe Folder" setting, with every other choice from the settings.
ExportResult RunExeExport(CInstCustom& module, const CString& name, const CString& aboutText);

// The choices of the plug-in dialog.
struct VstChoices {
  CString name, vendor, id, version, folder;
  bool instrument = false;
};
// The plug-in export after its dialog: the file in choices.folder; the
// compiled-code and logo choices from the settings.
ExportResult RunVstExport(CInstCustom& module, const VstChoices& choices);

// The progress display of the export under way, null when none (for
// tests, which press its Cancel).
CProgressDlg* ActiveExportProgress();

}  // namespace kn
