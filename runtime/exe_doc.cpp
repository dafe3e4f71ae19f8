#include "runtime/exe_doc.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <thread>

#include "platform/app_paths.h"
#include "platform/app_settings.h"
#include "app/design_archive.h"
#include "core/audio_lock.h"
#include "core/design_lock.h"
#include "core/component_registry.h"
#include "core/connectors.h"
#include "core/statics.h"
#include "core/symbol.h"
#include "devices/asio_channels.h"
#include "devices/asio_host.h"
#include "devices/ds_output.h"
#include "devices/option_selector.h"
#include "platform/audio/offline_driver.h"
#include "modules/inst_custom.h"
#include "platform/archive.h"
#include "platform/msgbox.h"
#include "runtime/main_frame.h"
#include "runtime/splash.h"

char g_szProgramPath[260] = {};
CFile* g_pDesignFile = nullptr;
int g_nPanelWidth = kn::kDefaultPanelWidth;
int g_nPanelHeight = kn::kDefaultPanelHeight;
bool g_bStartFullScreen = false;
CString g_sAboutCaption = "About This Application";
CString g_sAboutText =
    "This application was built with Kestrion.\r\n\r\nhttps://kestrion.example.org";

void GetPanelSize(int* width, int* height) {
  *width = g_nPanelWidth;
  *height = g_nPanelHeight;
}

namespace kn {

namespace {
// Connector kinds the wiring looks at.
constexpr int kKindMidi = 4;
constexpr int kKindMono = 6;
constexpr int kKindStream = 39;

short TypeOf(CInst* inst) {
  return inst != nullptr && inst->m_pSymbol != nullptr ? inst->m_pSymbol->m_nType : 0;
}
}  // namespace

DevicePresence QueryDevicePresence() {
  DevicePresence presence;
  CStringArray asio;
  AsioGetDriverNames(asio);
  presence.asio = asio.GetSize() > 0;
  CStringArray outputs;
  CDXLMain::GetOutputDeviceNames(outputs);
  presence.directSound = outputs.GetSize() > 0;
  return presence;
}

CInst* FindInstByType(CInstCustom* module, short type) {
  if (module == nullptr) return nullptr;
  CInstCustomContents* contents = module->m_pContents;
  for (int i = 0; i < contents->GetChildCount(); ++i) {
    CInst* child = contents->GetChild(i);
    if (child == nullptr) continue;
    if (TypeOf(child) == type) return child;
    if (child->IsModule()) {
      if (CInst* found = FindInstByType(static_cast<CInstCustom*>(child), type)) return found;
    }
  }
  return nullptr;
}

}  // namespace kn

CEXEDoc::CEXEDoc() { m_synth.m_pDoc = this; }

CEXEDoc::~CEXEDoc() {
  // The engine goes with the document: the sound outputs must not keep it
  // as their active engine.
  CDXLMain::ReleaseSynth(&m_synth);
  AsioReleaseSynth(&m_synth);
  m_synth.m_pDoc = nullptr;
}

BOOL CEXEDoc::OnNewDocument() {
  if (!CDocument::OnNewDocument()) return FALSE;
  CWinApp* app = AfxGetApp();
  if (app) app->BeginWaitCursor();
  if (g_pDesignFile != nullptr) {
    try {
      kn::ReadDesignEntry(*g_pDesignFile, [this](CArchive& ar) { LoadDesign(ar); });
    } catch (const std::exception&) {
      // The compressed entry could not be opened: no design, as when none is found.
      AfxMessageBox(kn::kDamagedDesignMessage, MB_OK | MB_ICONSTOP);
    }
  }
  if (app) app->EndWaitCursor();
  return TRUE;
}

bool CEXEDoc::LoadDesign(CArchive& ar) {
  CSynth& synth = m_synth;
  const int busy = synth.m_nBusy;
  const BYTE noRecompile = synth.m_bNoRecompile;
  // A design with more components than the memory below 4 GiB holds is not
  // damaged: the notice says why it was not loaded, once.
  const kn::OutOfRoomNotice notice;
  {
    // No thread sends into the design until it is whole, or gone again.
    const kn::DesignLock lock;
    try {
      LoadSteps(ar);
      return true;
    } catch (const std::exception&) {
      synth.m_nBusy = busy;
      synth.m_bNoRecompile = noRecompile;
      DiscardPartialDesign();
    }
  }
  if (!notice.Refused()) AfxMessageBox(kn::kDamagedDesignMessage, MB_OK | MB_ICONSTOP);
  return false;
}

void CEXEDoc::DiscardPartialDesign() {
  m_pAsioIn = m_pAsioOut = m_pDsOut = m_pMidiIn = m_pMidiOut = nullptr;
  CInstCustom* top = kn::AsModule(m_synth.m_pRootModule);
  if (m_pModule != nullptr) {
    if (top != nullptr) top->m_pContents->RemoveChild(m_pModule);
    delete m_pModule;
    m_pModule = nullptr;
  }
  // Device components the wiring may have added beside the root.
  if (top != nullptr) {
    for (int i = top->m_pContents->GetChildCount() - 1; i >= 0; --i) {
      CInst* child = top->m_pContents->GetChild(i);
      if (child == nullptr) continue;
      top->m_pContents->RemoveChild(child);
      delete child;
    }
    top->m_pContents->RemoveEmptySlots();
  }
  m_synth.RelinkWireless();
  m_synth.Recompile(true);
}

namespace {

// With KN_TEST_STALL_LOAD set, the load never ends, as one of a design at
// fault would: the program's test of its close uses it to keep the window's
// thread busy.
void StallIfAskedByTest() {
  if (std::getenv("KN_TEST_STALL_LOAD") == nullptr) return;
  std::fputs("kestrion: the load stalls (KN_TEST_STALL_LOAD)\n", stderr);
  std::fflush(stderr);
  for (;;) std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

}  // namespace

void CEXEDoc::LoadSteps(CArchive& ar) {
  CSynth& synth = m_synth;
  g_bExportedBuild = true;
  g_bStandaloneApp = true;

  kn::DesignHeader header;
  header.Read(ar);
  // A zoom outside a module's range (or not a number) comes only from a
  // damaged header; the layout arithmetic of the panel would overflow on it.
  if (!kn::IsDesignZoom(header.designZoom) || !kn::IsDesignZoom(header.editorZoom)) {
    throw CArchiveException(CArchiveException::badSchema);
  }
  m_fZoom = header.designZoom;
  m_sTitle = header.title;
  m_sTitle2 = header.title2;
  m_nHeaderValue = header.value;
  if (header.splash != 0) kn::StartDesignSplash();
  g_bStartFullScreen = header.StartsFullScreen();
  if (!header.aboutText.IsEmpty()) g_sAboutText = header.aboutText;
  if (!header.title.IsEmpty()) g_sAboutCaption = "About " + header.title;
  m_nExportDay = header.exportDay;
  m_nExportMonth = header.exportMonth;
  m_nExportYear = header.exportYear;

  GetSettings()->m_fDefaultZoom = header.editorZoom;
  SetProgramPath(g_szProgramPath);
  StallIfAskedByTest();

  CInstCustom* top = kn::AsModule(synth.m_pRootModule);
  top->m_fZoom = m_fZoom;

  ++synth.m_nBusy;
  synth.m_bNoRecompile = 1;

  synth.m_bitmapStore.Load(ar);
  WORD rootType = 0;
  ar >> rootType;

  m_pModule = new CInstCustom(&synth, top, nullptr, 10, 10);
  m_pModule->LoadBin(ar, CSynth::GetSchematicVersion());
  top->m_pContents->AddChild(m_pModule);

  AutoWireDevices();
  synth.RelinkWireless();
  m_pModule->InitAfterLoad();
  synth.m_bitmapStore.PurgeUnused(true);
  synth.RelinkWireless();
  m_pModule->RebuildPresets();

  synth.m_bNoRecompile = 0;
  synth.Recompile(true);
  synth.TriggerAfterLoad();
  --synth.m_nBusy;

  top->SetViewOffset((m_pModule->GetPanelX() + m_pModule->m_x) * m_fZoom,
                     (m_pModule->GetPanelY() + m_pModule->m_y) * m_fZoom);
}

void CEXEDoc::UpdateTitle() {
  if (m_sTitle.IsEmpty()) m_sTitle = "Kestrion Built Application";
  SetTitle(m_sTitle);
  if (auto* frame = dynamic_cast<CMainFrame*>(AfxGetMainWnd())) frame->RegisterDocument(this, m_sTitle);
}

bool CEXEDoc::HasNoPanel() const { return m_pModule == nullptr || m_pModule->CountFrontPanels() == 0; }

void CEXEDoc::ApplyZoom(float factor) {
  if (m_pModule == nullptr) return;
  CInstCustom* top = kn::AsModule(m_synth.m_pRootModule);
  top->SetZoom(factor * m_fZoom);
  top->SetViewOffset(factor * m_fZoom * (m_pModule->GetPanelX() + m_pModule->m_x),
                     factor * m_fZoom * (m_pModule->GetPanelY() + m_pModule->m_y));
}

// ---------------------------------------------------------------------------
// Device wiring.

void CEXEDoc::AutoWireDevices() {
  // Asking for devices opens the audio libraries: only when there is something to wire.
  const bool connectors =
      m_pModule != nullptr && (m_pModule->GetInputCount() > 0 || m_pModule->GetOutputCount() > 0);
  AutoWireDevices(connectors ? kn::QueryDevicePresence() : kn::DevicePresence());
}

CInstOptionSelector* CEXEDoc::CreateDevice(short type, int x, int y) {
  CInstCustom* top = kn::AsModule(m_synth.m_pRootModule);
  CInst* inst = top->CreateInst(&m_synth, top, type, x, y);
  auto* selector = dynamic_cast<CInstOptionSelector*>(inst);
  if (selector == nullptr) {
    // A device class that is not built cannot be created.
    delete inst;
    return nullptr;
  }
  top->m_pContents->AddChild(selector);
  return selector;
}

namespace {

// Chooses a new device component's first option, which opens its device,
// unless the component already follows a device that runs (ASIO Out made
// while ASIO In plays is given the same driver as it is made).
void ChooseFirstOption(CInstOptionSelector* selector) {
  if (selector != nullptr && !selector->IsSelected(0)) selector->ToggleOption(0);
}

}  // namespace

void CEXEDoc::AutoWireDevices(const kn::DevicePresence& presence) {
  m_pDsOut = dynamic_cast<CInstOptionSelector*>(m_synth.m_pInstDirectSoundOut);
  m_pAsioOut = dynamic_cast<CInstOptionSelector*>(m_synth.m_pInstAsioOut);
  m_pAsioIn = dynamic_cast<CInstOptionSelector*>(m_synth.m_pInstAsioIn);
  m_pMidiIn = dynamic_cast<CInstOptionSelector*>(kn::FindInstByType(m_pModule, kn::kTypeMidiIn));
  m_pMidiOut = dynamic_cast<CInstOptionSelector*>(kn::FindInstByType(m_pModule, kn::kTypeMidiOut));
  if (m_pDsOut || m_pAsioOut || m_pAsioIn || m_pMidiIn || m_pMidiOut) return;
  if (m_pModule == nullptr) return;

  // Only the output that will play is opened: the DirectSound output when
  // there is one for the design's audio outputs, else the ASIO driver. (An
  // ASIO start that the DirectSound output then stops would show its client
  // to the sound server for a moment.) The engine is made the active one of
  // an output before the output's first option is chosen, which starts it
  // once.
  // An ASIO component that is not chosen has no driver to give it channel
  // connectors: it is given those the wiring links (they become the
  // driver's channels when one is chosen).
  int audioOuts = 0;
  for (int j = 0; j < m_pModule->GetOutputCount(); ++j) {
    const int kind = m_pModule->OutputAt(j)->GetType();
    if (kind == kn::kKindStream || kind == kn::kKindMono) ++audioOuts;
  }
  const bool asioPlays = audioOuts == 0 || !presence.directSound;

  CInstCustom* top = kn::AsModule(m_synth.m_pRootModule);
  for (int i = 0; i < m_pModule->GetInputCount(); ++i) {
    int kind = m_pModule->InputAt(i)->GetType();
    if (kind == kn::kKindStream) {
      m_pModule->SetInType(i, kn::kKindMono);
      kind = kn::kKindMono;
    }
    if (kind == kn::kKindMono && presence.asio) {
      if (m_pAsioIn == nullptr) {
        m_pAsioIn = CreateDevice(kn::kTypeAsioIn, 2, 2);
        if (m_pAsioIn) AsioSetActiveSynth(&m_synth);
        if (asioPlays) {
          ChooseFirstOption(m_pAsioIn);
        } else if (m_pAsioIn) {
          kn::AddMonoOutputsUpTo(m_pAsioIn, 1, static_cast<int>(m_pAsioIn->m_fWidth));
        }
      }
      if (m_pAsioIn) top->CreateLink(m_pAsioIn, m_pModule, 0, i);
    } else if (kind == kn::kKindMidi) {
      if (m_pMidiIn == nullptr) {
        m_pMidiIn = CreateDevice(kn::kTypeMidiIn, 2, 12);
        if (m_pMidiIn) m_pMidiIn->ToggleOption(0);
      }
      if (m_pMidiIn) top->CreateLink(m_pMidiIn, m_pModule, 0, i);
    }
  }
  int mono = 0;
  for (int j = 0; j < m_pModule->GetOutputCount(); ++j) {
    int kind = m_pModule->OutputAt(j)->GetType();
    if (kind == kn::kKindStream) {
      m_pModule->SetOutType(j, kn::kKindMono);
      kind = kn::kKindMono;
    }
    if (kind == kn::kKindMono) {
      if (presence.asio) {
        if (m_pAsioOut == nullptr) {
          m_pAsioOut = CreateDevice(kn::kTypeAsioOut, 100, 2);
          if (m_pAsioOut) AsioSetActiveSynth(&m_synth);
          if (asioPlays) {
            ChooseFirstOption(m_pAsioOut);
          } else if (m_pAsioOut) {
            kn::AddMonoInputsUpTo(m_pAsioOut, audioOuts);
          }
        }
        if (m_pAsioOut) top->CreateLink(m_pModule, m_pAsioOut, j, mono);
      }
      if (presence.directSound) {
        if (m_pDsOut == nullptr) {
          m_pDsOut = CreateDevice(kn::kTypeDsOut, 100, 12);
          if (m_pDsOut) CDXLMain::SetActiveSynth(&m_synth);
          ChooseFirstOption(m_pDsOut);
        }
        if (m_pDsOut) top->CreateLink(m_pModule, m_pDsOut, j, mono);
      }
      ++mono;
    } else if (kind == kn::kKindMidi) {
      if (m_pMidiOut == nullptr) {
        m_pMidiOut = CreateDevice(kn::kTypeMidiOut, 100, 22);
        if (m_pMidiOut) m_pMidiOut->ToggleOption(0);
      }
      if (m_pMidiOut) top->CreateLink(m_pModule, m_pMidiOut, j, 0);
    }
  }
}

// ---------------------------------------------------------------------------
// Device menus.

namespace {

// Replaces the placeholder of the submenu with one entry per option (at most
// a range's worth); removes the submenu when nothing was appended.
void FillMidiMenu(CMenu* bar, int position, CInstOptionSelector* selector, UINT first) {
  if (bar == nullptr) return;
  CMenu* menu = bar->GetSubMenu(position);
  if (menu == nullptr) return;
  menu->DeleteMenu(0, MF_BYPOSITION);
  const int count = selector ? std::min(selector->GetOptionCount(), kn::kDeviceMenuCapacity) : 0;
  for (int i = 0; i < count; ++i) {
    menu->AppendMenu(MF_STRING, first + i, selector->GetOptionName(i));
  }
  if (count == 0) bar->DeleteMenu(position, MF_BYPOSITION);
}

}  // namespace

CInstOptionSelector* CEXEDoc::AsioSelector() const { return m_pAsioIn ? m_pAsioIn : m_pAsioOut; }

CString CEXEDoc::DescribeSoundOutput() const {
  if (m_pDsOut == nullptr && m_pAsioOut == nullptr && m_pAsioIn == nullptr) return CString();
  const kn::AudioState state = kn::GetAudioState();
  CInstOptionSelector* selector = state == kn::kAudioDirectSound ? m_pDsOut
                                  : state == kn::kAudioAsio      ? AsioSelector()
                                                                 : nullptr;
  const int chosen = selector != nullptr ? selector->GetSelected() : -1;
  if (chosen < 0) return "Sound output: none; no sound device could be opened (choose one in the Audio menu)";
  const CString name = selector->GetOptionName(chosen);
  if (state == kn::kAudioAsio && name == kn::asio::kOfflineDriverName) {
    return FormatString("Sound output: none; the design renders to \"%s\", which writes nothing",
                        name.GetString());
  }
  return FormatString("Sound output: \"%s\"", name.GetString());
}

void CEXEDoc::FillAudioMenu(CMenu* bar) {
  if (bar == nullptr) return;
  CMenu* menu = bar->GetSubMenu(2);
  if (menu == nullptr) return;
  int appended = 0;
  bool placeholderGone = false;
  if (m_pDsOut) {
    menu->DeleteMenu(0, MF_BYPOSITION);
    placeholderGone = true;
    const int count = std::min(m_pDsOut->GetOptionCount(), kn::kDeviceMenuCapacity);
    for (int i = 0; i < count; ++i) {
      menu->AppendMenu(MF_STRING, kn::kCmdDsOutFirst + i, m_pDsOut->GetOptionName(i));
    }
    appended += count;
  }
  if (CInstOptionSelector* asio = AsioSelector()) {
    if (!placeholderGone) menu->DeleteMenu(0, MF_BYPOSITION);
    const int count = std::min(asio->GetOptionCount(), kn::kDeviceMenuCapacity);
    if (count > 0 && appended > 0) menu->AppendMenu(MF_SEPARATOR);
    for (int i = 0; i < count; ++i) {
      menu->AppendMenu(MF_STRING, kn::kCmdAsioFirst + i, asio->GetOptionName(i));
    }
    appended += count;
  }
  if (appended == 0) bar->DeleteMenu(2, MF_BYPOSITION);
}

void CEXEDoc::FillMidiOutMenu(CMenu* bar) { FillMidiMenu(bar, 1, m_pMidiOut, kn::kCmdMidiOutFirst); }

void CEXEDoc::FillMidiInMenu(CMenu* bar) { FillMidiMenu(bar, 0, m_pMidiIn, kn::kCmdMidiInFirst); }

BOOL CEXEDoc::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
  const bool command = nCode == CN_COMMAND && pHandlerInfo == nullptr;
  const bool update = nCode == CN_UPDATE_COMMAND_UI;
  if (nID < kn::kCmdDsOutFirst || nID >= kn::kCmdMidiOutFirst + kn::kDeviceMenuCapacity ||
      !(command || update)) {
    return CDocument::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
  }
  auto* ui = static_cast<CCmdUI*>(pExtra);
  if (nID < kn::kCmdMidiInFirst) {
    const bool second = nID >= kn::kCmdAsioFirst;
    const int i = static_cast<int>(nID - (second ? kn::kCmdAsioFirst : kn::kCmdDsOutFirst));
    CInstOptionSelector* selector = second ? AsioSelector() : m_pDsOut;
    if (command) {
      // The entry that plays stays as it is: choosing it again changes
      // nothing (a chosen entry that does not play is toggled as before).
      const kn::AudioState state = second ? kn::kAudioAsio : kn::kAudioDirectSound;
      const bool plays = selector != nullptr && selector->GetSelected() == i && kn::GetAudioState() == state;
      if (selector && !plays) selector->ToggleOption(i);
    } else if (ui) {
      ui->Enable(TRUE);
      ui->SetCheck(selector != nullptr && selector->GetSelected() == i ? 1 : 0);
    }
    return TRUE;
  }
  if (nID < kn::kCmdMidiOutFirst) {
    const int i = static_cast<int>(nID - kn::kCmdMidiInFirst);
    if (command) {
      if (m_pMidiIn) m_pMidiIn->ToggleOption(i);
    } else if (ui) {
      CInst* registered = i >= 1 ? m_synth.m_midiInInsts[i - 1] : m_synth.m_pPcKeyboardSelector;
      auto* selector = dynamic_cast<CInstOptionSelector*>(registered);
      ui->Enable(TRUE);
      ui->SetCheck(selector != nullptr && selector->IsSelected(i) ? 1 : 0);
    }
    return TRUE;
  }
  const int i = static_cast<int>(nID - kn::kCmdMidiOutFirst);
  if (command) {
    if (m_pMidiOut) m_pMidiOut->ToggleOption(i);
  } else if (ui) {
    auto* selector = dynamic_cast<CInstOptionSelector*>(m_synth.m_midiOutInsts[i]);
    ui->Enable(TRUE);
    ui->SetCheck(selector != nullptr && selector->IsSelected(i) ? 1 : 0);
  }
  return TRUE;
}
