#include "runtime/exe_app.h"

#include <unistd.h>

#include <cstdio>
#include <exception>

#include "app/container_reader.h"
#include "app/design_archive.h"
#include "catalogue/catalogue_build.h"
#include "core/audio_lock.h"
#include "core/bitmap_store.h"
#include "core/statics.h"
#include "core/synth.h"
#include "devices/asio_host.h"
#include "devices/device_drivers.h"
#include "devices/ds_output.h"
#include "devices/midi_devices.h"
#include "platform/archive.h"
#include "platform/msgbox.h"
#include "platform/ui/surface_limits.h"
#include "app/design_header.h"
#include "runtime/device_focus.h"
#include "runtime/exe_doc.h"
#include "runtime/exe_view.h"
#include "runtime/main_frame.h"
#include "runtime/splash.h"
#include "schematic/design_gate.h"

namespace {
std::unique_ptr<CMemFile> g_designHolder;
// Set before start-up by tests; read on the user-interface thread only.
kn::RuntimeStepHook g_stepHook = nullptr;
void Step(const char* name) {
  if (g_stepHook) g_stepHook(name);
}
}  // namespace

void kn::SetRuntimeStepHook(RuntimeStepHook hook) { g_stepHook = hook; }

// No application title of its own: the framework names the application, and
// so the captions of its boxes, after the program file.
CEXEApp::CEXEApp(void (*registerClasses)()) : CWinApp(nullptr), m_registerClasses(registerClasses) {
  // Every event of the program's window thread, its start-up included,
  // holds the design lock.
  kn::InstallDesignGate();
  MapCommand(ID_APP_ABOUT, [this] { OnAppAbout(); });
}

void CEXEApp::OnAppAbout() {
  CAboutDlg about;
  about.DoModal();
}

void CEXEApp::ReadPanelSize() {
  const ssize_t n = readlink("/proc/self/exe", g_szProgramPath, sizeof(g_szProgramPath) - 1);
  g_szProgramPath[n > 0 ? n : 0] = '\0';
  CContainerReader reader;
  CContainerReader::FileList files = reader.Open(g_szProgramPath);
  g_nPanelWidth = kn::kDefaultPanelWidth;
  g_nPanelHeight = kn::kDefaultPanelHeight;
  if (files.empty()) return;
  g_designHolder = std::move(files.front());
  g_pDesignFile = g_designHolder.get();
  int width = 0, height = 0;
  kn::ReadDesignPanelSize(g_pDesignFile, &width, &height);
  // The frame is made at the panel's size: a panel the window's back buffer
  // cannot hold comes only from a damaged header, and the design is refused.
  if (!kn::SurfaceFits(width, height)) {
    g_pDesignFile = nullptr;
    g_designHolder.reset();
    AfxMessageBox(kn::kDamagedDesignMessage, MB_OK | MB_ICONSTOP);
    return;
  }
  g_nPanelWidth = width;
  g_nPanelHeight = height;
  g_pDesignFile->Seek(0, CFile::begin);
}

BOOL CEXEApp::InitInstance() {
  BuildCatalogue();
  Step("catalogue");
  if (m_registerClasses) m_registerClasses();
  Step("classes");
  kn::InstallDeviceDrivers();
  kn::InstallDeviceFocusServices();
  Step("drivers");
  g_bExportedBuild = true;
  g_bStandaloneApp = true;
  Step("marks");
  kn::RegisterRuntimeResources();
  kn::RegisterAboutTemplate();
  AddDocTemplate(new CSingleDocTemplate(
      kn::kMenuMain, [] { return new CEXEDoc; }, [] { return new CMainFrame; },
      [] { return new CEXEView; }));
  Step("template");
  ReadPanelSize();
  Step("panel size");
  CCommandLineInfo info;
  ParseCommandLine(info);
  if (info.m_nShellCommand == CCommandLineInfo::FileOpen) {
    // A plain parameter names a document to open. This program's one
    // document is the design appended to it: it opens no other.
    AfxMessageBox(FormatString("Cannot open \"%s\": this program plays only the design built into it.",
                               info.m_strFileName.GetString()),
                  MB_OK | MB_ICONSTOP);
    return FALSE;
  }
  if (!ProcessShellCommand(info)) return FALSE;
  Step("command line");
  m_pMainWnd->ShowWindow(SW_SHOW);
  m_pMainWnd->UpdateWindow();
  Step("show");
  // Where the design plays, once; and a look every quarter of a second
  // whether the sound output went away while it played.
  if (auto* frame = dynamic_cast<CFrameWnd*>(m_pMainWnd)) {
    if (auto* doc = dynamic_cast<CEXEDoc*>(frame->GetActiveDocument())) {
      const CString sound = doc->DescribeSoundOutput();
      if (!sound.IsEmpty()) std::fprintf(stderr, "%s\n", sound.GetString());
    }
  }
  SetTimer(nullptr, 0, kn::kSoundOutputWatchMs, [](UINT_PTR) { CDXLMain::CheckStream(); });
  if (g_bStartFullScreen) {
    m_pMainWnd->SendMessage(WM_COMMAND, kn::kCmdFullScreen);
    Step("full screen");
  }
  return TRUE;
}

int CEXEApp::ExitInstance() {
  g_bitmapStore.DeleteAll();
  Step("bitmaps");
  // The drivers stop first, outside the audio lock: a stop waits for a
  // callback in progress, which may be waiting for the lock.
  CDXLMain::Shutdown();
  Step("direct sound");
  AsioStop();
  Step("asio");
  MidiReopenDevices(nullptr);
  Step("midi");
  LockAudio();
  CSynth::FreeTables();
  UnlockAudio();
  Step("tables");
  g_pDesignFile = nullptr;
  g_designHolder.reset();
  Step("design file");
  return CWinApp::ExitInstance();
}
