// The export of a module: the module stream writers, the standalone program
// and the plug-in, from their dialogs to the written file.
#include "app/module_export.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <ctime>
#include <memory>
#include <thread>
#include <vector>

#include "app/design_archive.h"
#include "app/design_header.h"
#include "app/export_dialogs.h"
#include "app/icon_file.h"
#include "app/plugin_header.h"
#include "app/self_extractor.h"
#include "core/engine_components.h"
#include "core/progress.h"
#include "core/synth.h"
#include "modules/builtin_modules.h"
#include "modules/inst_custom.h"
#include "modules/preset_manager.h"
#include "platform/app_paths.h"
#include "platform/app_settings.h"
#include "platform/file_writer.h"
#include "platform/msgbox.h"
#include "platform/regular_file.h"
#include "platform/ui/frame.h"

extern char** environ;

namespace kn {
namespace {

constexpr short kPluginInfoType = 427;
constexpr int kLogoResourceOne = 194;
constexpr int kLogoResourceTwo = 193;

constexpr const char* kExeRunning =
    "Kestrion can't overwrite the %s exe file because\nit is currently running.\n\n"
    "Please close it and try exporting again";
constexpr const char* kExeInUse =
    "Kestrion can't overwrite the %s exe file because\nit is being used by another application.\n\n"
    "If you have the executable open then\nplease close the it and try again";
constexpr const char* kVstInUse =
    "Kestrion can't overwrite the %s plug-in file because\nit is being used by another application.\n\n"
    "If you have the plug-in open in your VST host then\neither close the plug-in or exit the host application\n"
    "and try again";
constexpr const char* kWriteFailed = "Kestrion could not write the %s file.\n\nPlease check the folder and try again";
constexpr const char* kNoFileName = "The name \"%s\" leaves no file name. Please choose another name.";
constexpr const char* kBadIcon = "The icon file %s cannot be used: it cannot be read or is damaged.";

// Points at the dialog inside a living ExportProgress, and only once its window has been created.
// The destructor clears it before the window goes, so ActiveExportProgress gives null outside an
// export.
CProgressDlg* g_pActiveProgress = nullptr;  // user-interface thread

// The UTC date of the export.
struct ExportDate {
  short day, month, year;
};
ExportDate Today() {
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  // The C library counts months from 0 and years from 1900: tm_mon 0 with tm_year 125 becomes
  // month 1 of 2025.
  return {static_cast<short>(utc.tm_mday), static_cast<short>(utc.tm_mon + 1), static_cast<short>(utc.tm_year + 1900)};
}

// The engine's export state while the module is written: the exporting
// mark, the compiled-code mark, and the bitmap store purged to what is used.
class ExportMarks {
 public:
  // The store is purged here and restored in the destructor, so the full set of bitmaps comes back
  // also when a cancel or an error leaves the write by an exception. Whatever is to see the purged
  // store must run while this object lives.
  ExportMarks(CSynth& synth, bool saveCompiledCode) : m_synth(synth) {
    m_synth.m_bitmapStore.BackupAndPurge();
    m_synth.m_bSaveCompiledCode = saveCompiledCode ? 1 : 0;
    m_synth.m_nExportOption = m_synth.m_bSaveCompiledCode;
    m_synth.m_bExporting = 1;
  }
  ~ExportMarks() {
    m_synth.m_bExporting = 0;
    m_synth.m_bSaveCompiledCode = 0;
    m_synth.m_nExportOption = 0;
    m_synth.m_bitmapStore.RestoreBackup();
  }
  ExportMarks(const ExportMarks&) = delete;
  ExportMarks& operator=(const ExportMarks&) = delete;

 private:
  CSynth& m_synth;
};

// The logo module of a logo choice. The program holds no logo modules, so
// the built-in module is absent and no logo is added.
void CheckLogo(CSynth* synth, int logo) {
  if (logo != 1 && logo != 2) return;
  std::unique_ptr<CInstCustom> module(LoadModuleResource(logo == 1 ? kLogoResourceOne : kLogoResourceTwo, synth));
}

// The bitmap store and the module, with the engine's marks set meanwhile.
void WriteModuleBody(CInstCustom& module, CArchive& ar) {
  CSynth* synth = module.GetSynth();
  // Has to stay alive across both saves: the bitmaps and the module are written under the same
  // marks and from the same purged store. The order, bitmaps before module, is part of the
  // stream's layout.
  ExportMarks marks(*synth, GetSettings()->m_bSaveSseWithPlugin);
  synth->m_bitmapStore.Save(ar);
  module.SaveBin(ar);
}

// The panel size for the header: grid units times the design zoom.
void PanelSize(CInstCustom& module, float zoom, LONG* width, LONG* height) {
  *width = *height = 0;
  // A module without a panel keeps the zero size set above. Otherwise the product is cut to whole
  // units: 50 grid units at zoom 8 give 400.
  if (module.m_pPanel == nullptr) return;
  *width = static_cast<LONG>(static_cast<float>(module.m_pPanel->GetAreaWidth()) * zoom);
  *height = static_cast<LONG>(static_cast<float>(module.m_pPanel->GetAreaHeight()) * zoom);
}

float DesignZoom(CInstCustom& module) {
  auto* parent = dynamic_cast<CInstContainer*>(module.m_pParent);
  // A module inside another one takes the zoom of its parent, the view it is placed in; without a
  // container as parent its own zoom is used.
  return parent ? AsModule(parent)->GetZoom() : module.GetZoom();
}

// Remembers which module was exported and under what name, for DefaultName to offer again. Both
// stream writers call it before they write, so the name is kept even when the export is then
// cancelled.
void RecordExport(CInstCustom& module, const CString& name) {
  CSynth* synth = module.GetSynth();
  synth->m_pExportInst = &module;
  synth->m_sExportPath = name;
}

// The progress of a stream write: the counter registered with the engine
// and the modeless display with its bar, both gone in every path. While it
// is up, posted messages (commands, a close) wait.
class ExportProgress {
 public:
  ExportProgress(CSynth* synth, const CString& text) : m_dlg(synth) {
    // The counter is set up with or without a window system; the dialog, the bar and the event
    // pump are added only when windows are available.
    m_counter.Init(synth, 0);
    if (WindowsAvailable()) {
      RegisterExportDialogTemplates();
      // Must precede Create, as the dialog expects its text by then.
      m_dlg.m_sText = text;
      if (m_dlg.Create(CProgressDlg::kTemplate, AfxGetMainWnd())) {
        m_dlg.ShowWindow(SW_SHOW);
        if (CProgressCtrl* bar = m_dlg.Bar()) {
          // The callback keeps a plain pointer to the dialog's bar, so it may be called only while
          // the dialog's window exists. The destructor destroys the window and detaches the
          // counter with no progress step in between.
          m_counter.AttachBar([bar](int pos, int total) {
            bar->SetRange32(0, total);
            bar->SetPos(pos);
          });
        }
        g_pActiveProgress = &m_dlg;
      }
      // The write runs on the user-interface thread, so without this pump the bar would not
      // repaint and a click on Cancel would not arrive until the end.
      m_counter.m_pump = [] { ProcessPendingEvents(); };
    }
  }
  ~ExportProgress() {
    g_pActiveProgress = nullptr;
    if (m_dlg.GetSafeHwnd()) m_dlg.DestroyWindow();
    m_counter.Detach();
  }
  ExportProgress(const ExportProgress&) = delete;
  ExportProgress& operator=(const ExportProgress&) = delete;

  CProgressCounter& Counter() { return m_counter; }

 private:
  // Declared first, so it is constructed first and destroyed last: posted messages stay held until
  // the dialog and the counter are both gone.
  HoldPostedMessages m_hold;
  CProgressCounter m_counter;
  CProgressDlg m_dlg;
};

// Writes the stream into the memory file, compressed when the settings ask;
// false when the write was cancelled. Other errors reach the caller.
template <class Writer>
bool WriteEntry(CMemFile& file, Writer write) {
  // The writer gets an archive either way and knows nothing of compression. Its false means
  // cancelled and returns before the stream is completed, so the memory file must then be dropped,
  // as both callers do.
  if (GetSettings()->m_bFileCompression) {
    CDesignArchive design(&file, false, true);
    if (!write(design.GetArchive())) return false;
    design.Finish();
  } else {
    CArchive ar(&file, CArchive::store, 4096);
    if (!write(ar)) {
      // Gives the archive up instead of completing a partial stream through Flush and Close.
      ar.Abort();
      return false;
    }
    ar.Flush();
    ar.Close();
  }
  return true;
}

bool FileExists(const CString& path) {
  struct stat st {};
  // lstat looks at the name itself and does not follow a link, so a link whose target is gone
  // still counts as existing.
  return ::lstat(path.GetString(), &st) == 0;
}

// Whether an existing file can be opened for writing (a running program
// cannot, nor can anything but a regular file: a pipe is not waited for).
bool OpensForWriting(const CString& path) {
  // Neither creates nor truncates: the old contents stay as they are while the user can still
  // answer no.
  const int fd = kn::OpenRegularFile(path.GetString(), O_WRONLY);
  if (fd < 0) return false;
  ::close(fd);
  return true;
}

void Warn(const char* format, const CString& name) {
  AfxMessageBox(FormatString(format, name.GetString()), MB_OK | MB_ICONWARNING);
}

// The destination of an export: folder + "/" + cleaned name + extension,
// and the questions before it is written. False when the export ends here.
bool PrepareDestination(const CString& folder, const CString& rawName, const char* extension,
                        const char* cannotOpen, CString* path, ExportResult* result) {
  const CString name = CleanExportName(rawName);
  const CString file = name + extension;
  if (name.IsEmpty() || !IsPlainFileName(file)) {
    AfxMessageBox(FormatString(kNoFileName, rawName.GetString()), MB_OK | MB_ICONWARNING);
    *result = ExportResult::kFailed;
    return false;
  }
  // Comes before the target is looked up, so that a new folder is there to be examined. The folder
  // remains even if the user then declines to overwrite.
  CreateAllDirectories(folder);
  *path = folder + "/" + file;
  // Only a regular file, a link to one or a new name is written: anything
  // else is refused before it is opened, with the reason.
  WriteTarget target;
  WriteFailure failure;
  const bool writable = FindWriteTarget(path->str(), &target, &failure);
  if (!writable && failure.refused) {
    AfxMessageBox(CString(failure.message.c_str()), MB_OK | MB_ICONWARNING);
    *result = ExportResult::kFailed;
    return false;
  }
  // Nothing to ask for a new name. The second test covers a lookup that failed without a refusal:
  // with nothing at the path the export goes on, and a write error shows up later in ReportCreate.
  if ((writable && !target.exists) || !FileExists(*path)) return true;
  if (!OpensForWriting(*path)) {
    Warn(cannotOpen, name);
    *result = ExportResult::kFailed;
    return false;
  }
  CAppSettings* settings = GetSettings();
  if (settings->m_bWarnOverwrites) {
    RegisterExportDialogTemplates();
    COverwriteFileDlg ask(AfxGetMainWnd());
    const INT_PTR answer = ask.DoModal();
    // The tick counts only together with OK. Ticking the box and then cancelling leaves the
    // question on for the next export.
    if (ask.m_bDontAsk && answer == IDOK) settings->m_bWarnOverwrites = false;
    if (answer != IDOK) {
      *result = ExportResult::kCancelled;
      return false;
    }
  }
  return true;
}

// The result of the container writer, reported; true for success.
bool ReportCreate(const CSelfExtractor& extractor, int code, const char* inUse, const CString& name) {
  // A refusal carries its own explanation, so it goes before the general texts chosen by code
  // below.
  if (code != CONTAINER_SUCCESS && extractor.Failure().refused) {
    AfxMessageBox(CString(extractor.Failure().message.c_str()), MB_OK | MB_ICONWARNING);
    return false;
  }
  switch (code) {
    case CONTAINER_SUCCESS: return true;
    case CONTAINER_NOTHING_TO_DO: AfxMessageBox("NOTHING_TO_DO"); return false;
    case CONTAINER_COPY_FAILED: Warn(inUse, name); return false;
    case CONTAINER_INVALID_SIG: AfxMessageBox("INVALID_SIG"); return false;
    default: Warn(kWriteFailed, name); return false;
  }
}

void Launch(const CString& path) {
  // posix_spawn takes its arguments as writable char pointers, hence a local copy of the path. The
  // program is started by its full path with no further arguments and inherits the environment.
  std::string program = path.GetString();
  char* argv[] = {program.data(), nullptr};
  pid_t pid = 0;
  if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, environ) != 0) return;
  // Reaped when it ends, without holding the exporting program.
  std::thread([pid] { waitpid(pid, nullptr, 0); }).detach();
}

// The defaults a "VST Plugin Info" component of the module gives.
PluginInfo* PluginInfoOf(CInstCustom& module) {
  // Null both when the module has no such component and when the one found is of another class, so
  // callers test the result.
  return dynamic_cast<PluginInfo*>(module.FindInstByType(kPluginInfoType));
}

ModulePresetManager* PresetManagerOf(CInstCustom& module) {
  if (auto* manager = dynamic_cast<ModulePresetManager*>(module.m_pPresetManager)) return manager;
  // Else the first one among its contents.
  ModulePresetManager* found = nullptr;
  // Searches depth first: the contents of a nested module are looked through before its next
  // sibling. Setting found ends the loops on every level. The std::function type lets the lambda
  // call itself.
  std::function<void(CInstCustom&)> walk = [&](CInstCustom& m) {
    for (int i = 0; found == nullptr && i < m.m_pContents->GetChildCount(); ++i) {
      CInst* child = m.m_pContents->GetChild(i);
      if ((found = dynamic_cast<ModulePresetManager*>(child)) != nullptr) return;
      if (child && child->IsModule()) walk(*AsModule(static_cast<CInstContainer*>(child)));
    }
  };
  walk(module);
  return found;
}

CString DefaultName(CInstCustom& module) {
  CSynth* synth = module.GetSynth();
  // The module exported last gets the name used then; any other module offers its label.
  return synth->m_pExportInst == &module ? synth->m_sExportPath : module.m_sLabel;
}

}  // namespace

CString CleanExportName(const CString& name) {
  CString clean;
  // Single characters go first and pairs of dots after, because dropping a character can bring two
  // dots together: "a./.b" becomes "a..b" and then "ab". A lone dot stays, so "my.synth" is
  // unchanged.
  for (int i = 0; i < name.GetLength(); ++i) {
    const char c = name[i];
    if (c == '\0' || CString("/:*?\"<>|\\").Find(c) >= 0) continue;
    clean += c;
  }
  while (clean.Find("..") >= 0) clean.Replace("..", "");
  return clean;
}

CProgressDlg* ActiveExportProgress() { return g_pActiveProgress; }

ExportResult RunExeExport(CInstCustom& module, const CString& rawName, const CString& aboutText) {
  CAppSettings* settings = GetSettings();
  CString path;
  ExportResult result = ExportResult::kWritten;
  // The destination is settled first, but the stream is then built wholly in memory. A cancel or
  // an error up to extractor.Create leaves an existing program file untouched.
  if (!PrepareDestination(settings->m_sExeFolder, rawName, kExeExtension, kExeRunning, &path, &result)) return result;
  const CString name = CleanExportName(rawName);

  // The icon, checked before anything is written.
  std::vector<BYTE> icon;
  // An icon path with nothing behind it is passed over and the program is written without an icon
  // entry; a file that is there but unusable stops the export.
  if (!settings->m_sIconPath.IsEmpty() && FileExists(settings->m_sIconPath)) {
    IconDirectory directory;
    if (!ReadIconFile(settings->m_sIconPath, icon, directory)) {
      Warn(kBadIcon, settings->m_sIconPath);
      return ExportResult::kFailed;
    }
  }

  CMemFile entry(100000);
  try {
    // Lives inside the try block, so the progress window is already gone when the handler shows
    // its warning and when the container is written.
    ExportProgress progress(module.GetSynth(), "Creating standalone application...");
    const bool written = WriteEntry(entry, [&](CArchive& ar) {
      return module.WriteExeStream(ar, name, name, aboutText, settings->m_nMadeWithLogo);
    });
    // WriteEntry reports a cancel that interrupted the writing; the counter also tells of one that
    // came after the last step.
    if (!written || progress.Counter().IsCancelled()) return ExportResult::kCancelled;
    progress.Counter().Finish();
  } catch (const CException&) {
    Warn(kWriteFailed, name);
    return ExportResult::kFailed;
  }

  // Writing left the position at the end; the container has to take the entry from its start.
  entry.SeekToBegin();
  CMemFile iconFile(icon.data(), static_cast<UINT>(icon.size()));
  // The extractor is given pointers to the memory files, so they are declared before it and
  // outlive it.
  CSelfExtractor extractor;
  extractor.Reset();
  extractor.AddEntry(&entry, kExeEntryName);
  if (!icon.empty()) extractor.AddEntry(&iconFile, kIconEntryName);
  const int code = extractor.Create(GetInstallFolder() + kExeTemplateFile, path);
  if (!ReportCreate(extractor, code, kExeInUse, name)) return ExportResult::kFailed;
  // Reached only after the container was written without an error; the result is kWritten whether
  // or not the program starts.
  if (settings->m_bLaunchExeOnCompletion) Launch(path);
  return ExportResult::kWritten;
}

ExportResult RunVstExport(CInstCustom& module, const VstChoices& choices) {
  CString path;
  ExportResult result = ExportResult::kWritten;
  if (!PrepareDestination(choices.folder, choices.name, kVstExtension, kVstInUse, &path, &result)) return result;
  const CString name = CleanExportName(choices.name);

  CMemFile entry(100000);
  try {
    // No progress object here, unlike RunExeExport: WriteVstStream creates its own and turns a
    // cancel into false. A second one around it would register two counters for one export.
    const bool written = WriteEntry(entry, [&](CArchive& ar) {
      return module.WriteVstStream(ar, name, choices.vendor, choices.id, choices.instrument, choices.version,
                                   GetSettings()->m_nMadeWithLogo);
    });
    if (!written) return ExportResult::kCancelled;
  } catch (const CException&) {
    Warn(kWriteFailed, name);
    return ExportResult::kFailed;
  }
  entry.SeekToBegin();
  CSelfExtractor extractor;
  extractor.Reset();
  extractor.AddEntry(&entry, kVstEntryName);
  const int code = extractor.Create(GetInstallFolder() + kVstTemplateFile, path);
  return ReportCreate(extractor, code, kVstInUse, name) ? ExportResult::kWritten : ExportResult::kFailed;
}

}  // namespace kn

// ---------------------------------------------------------------------------
// The module's export operations

bool CInstCustom::WriteExeStream(CArchive& ar, const CString& name, const CString& name2, const CString& aboutText,
                                 int logo) {
  kn::RecordExport(*this, name);
  const kn::ExportDate date = kn::Today();
  kn::CheckLogo(GetSynth(), logo);
  const CAppSettings* settings = GetSettings();
  kn::DesignHeader header;
  header.designZoom = kn::DesignZoom(*this);
  kn::PanelSize(*this, header.designZoom, &header.panelWidth, &header.panelHeight);
  header.editorZoom = settings->m_fDefaultZoom;
  header.title = name;
  header.title2 = name2;
  header.aboutText = aboutText;
  header.splash = settings->m_bExeLoadingScreen ? 1 : 0;
  header.fullScreen = settings->m_bStartExeFullScreen ? 1 : 0;
  header.exportDay = date.day;
  header.exportMonth = date.month;
  header.exportYear = date.year;
  header.streamVersion = CSynth::GetSchematicVersion();
  // Only the cancel is caught and becomes false. Other errors pass through WriteEntry to the
  // handler in RunExeExport, which warns the user.
  try {
    header.Write(ar);
    kn::WriteModuleBody(*this, ar);
  } catch (const CProgressCancelledException&) {
    return false;
  }
  return true;
}

bool CInstCustom::WriteVstStream(CArchive& ar, const CString& name, const CString& vendor, const CString& id,
                                 bool instrument, const CString& version, int logo) {
  // Created before the other work and destroyed last, so the display is up during the search for
  // the preset manager and the whole write, and goes away on every return.
  kn::ExportProgress progress(GetSynth(), "Creating VST plugin...");
  kn::RecordExport(*this, name);
  const kn::ExportDate date = kn::Today();
  kn::CheckLogo(GetSynth(), logo);
  kn::ModulePresetManager* manager = kn::PresetManagerOf(*this);
  try {
    kn::PluginHeader header;
    // Without a preset manager both counts are 0.
    header.programs = static_cast<short>(manager ? manager->GetProgramCount() : 0);
    header.automatedParameters = static_cast<short>(manager ? manager->CountAutomatedParameters() : 0);
    header.id = id;
    header.instrument = instrument ? 1 : 0;
    header.designZoom = kn::DesignZoom(*this);
    header.editorZoom = GetSettings()->m_fDefaultZoom;
    header.name = name;
    header.vendor = vendor;
    // atoi reads the leading whole number: "2.5" is stored as 2, and text that starts with no
    // digits as 0.
    header.version = static_cast<LONG>(std::atoi(version.GetString()));
    header.exportDay = date.day;
    header.exportMonth = date.month;
    header.exportYear = date.year;
    header.streamVersion = CSynth::GetSchematicVersion();
    header.Write(ar);
    kn::WriteModuleBody(*this, ar);
  } catch (const CProgressCancelledException&) {
    return false;
  }
  // A cancel after the last write step raises no exception, so it is asked for here before the
  // counter is finished.
  if (progress.Counter().IsCancelled()) return false;
  progress.Counter().Finish();
  return true;
}

void CInstCustom::ExportExe() {
  kn::RegisterExportDialogTemplates();
  CEXEDlg dlg(CEXEDlg::kTemplate, AfxGetMainWnd());
  // The starting value; a non-empty text from the info component replaces it below. Empty texts
  // leave what the dialog already has.
  dlg.m_sName = kn::DefaultName(*this);
  if (kn::PluginInfo* info = kn::PluginInfoOf(*this)) {
    if (CString s = info->GetPluginName(); !s.IsEmpty()) dlg.m_sName = s;
    if (CString s = info->GetVendorName(); !s.IsEmpty()) dlg.m_sVendor = s;
    if (CString s = info->GetVersionNumber(); !s.IsEmpty()) dlg.m_sVersion = s;
    if (CString s = info->GetTargetFolder(); !s.IsEmpty()) dlg.m_sFolder = s;
    if (info->HasSupportSSE()) dlg.m_bSse = info->GetSupportSSE();
  }
  if (dlg.DoModal() != IDOK || !dlg.m_bDone) return;
  // Only the name and the about text are handed over. Folder, icon, logo and launch choice are
  // read from the settings, where the dialog has stored them.
  kn::RunExeExport(*this, dlg.m_sName, dlg.m_sAbout);
}

void CInstCustom::ExportVstPlugin() {
  kn::RegisterExportDialogTemplates();
  CAppSettings* settings = GetSettings();
  // Taken before the dialog runs, because its OK stores the chosen folder in the settings.
  const CString rememberedFolder = settings->m_sPluginsFolder;
  CVSTDlg dlg(CVSTDlg::kTemplate, AfxGetMainWnd());
  dlg.m_sName = kn::DefaultName(*this);
  // A first guess from the module's layout; a type given by the info component overrides it below.
  if (IsVstInstrumentLayout()) dlg.m_nType = 1;
  kn::PluginInfo* info = kn::PluginInfoOf(*this);
  CString infoFolder;
  if (info) {
    if (info->HasType()) dlg.m_nType = info->IsEffect() ? 0 : 1;
    if (CString s = info->GetPluginName(); !s.IsEmpty()) dlg.m_sName = s;
    if (CString s = info->GetVendorName(); !s.IsEmpty()) dlg.m_sVendor = s;
    if (CString s = info->GetVersionNumber(); !s.IsEmpty()) dlg.m_sVersion = s;
    if (infoFolder = info->GetTargetFolder(); !infoFolder.IsEmpty()) dlg.m_sFolder = infoFolder;
    if (CString s = info->GetFourCharId(); !s.IsEmpty()) dlg.m_sId = s;
    if (info->HasSupportSSE()) dlg.m_bSse = info->GetSupportSSE();
  }
  if (dlg.DoModal() != IDOK || !dlg.m_bDone) return;
  // Read before the setting may be put back, so the export goes where the dialog said.
  const CString folder = settings->m_sPluginsFolder;
  // The component's folder serves this export only.
  if (info && !infoFolder.IsEmpty() && settings->m_sPluginsFolder == infoFolder) {
    // With "/a" remembered and "/b" from the component, accepting "/b" exports there and puts "/a"
    // back. If the user picks "/c" instead, the test fails and "/c" stays as the new default.
    settings->m_sPluginsFolder = rememberedFolder;
  }
  kn::VstChoices choices;
  choices.name = dlg.m_sName;
  choices.vendor = dlg.m_sVendor;
  choices.id = dlg.m_sId;
  choices.version = dlg.m_sVersion;
  choices.folder = folder;
  choices.instrument = dlg.m_nType == 1;
  kn::RunVstExport(*this, choices);
}
