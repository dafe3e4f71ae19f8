/*
 * Implements small components that reach outside the signal graph: the load list, audio clearing,
 * full screen, folders, web addresses, fonts and other programs. Most act on a trigger and get the
 * synth or their inputs at that moment, leaving quietly when something needed is absent. Shell
 * Execute is the exception in timing: its "Done" trigger comes later, through the user-interface
 * thread, and a shared object tells whether the component still exists by then.
 */
#include "prims/host/system_primitives.h"

#include <cstdint>
#include <string>
#include <vector>

#include "core/statics.h"
#include "core/synth.h"
#include "core/ui_services.h"
#include "platform/app_paths.h"
#include "platform/app_settings.h"
#include "platform/child_process.h"
#include "platform/codepage.h"
#include "platform/command_line.h"
#include "platform/draw/gdiplus.h"
#include "platform/msgbox.h"
#include "platform/ui/web_url.h"
#include "platform/ui/wnd.h"
#include "prims/host/input_values.h"

using namespace kn::hostio;

// --- After Load ----------------------------------------------------------------------------

CInstAfterLoad::CInstAfterLoad(CSynth* synth, CInstContainer* parent, CSymbol* symbol, BYTE x, BYTE y)
    : CInst(synth, parent, symbol, x, y) {
  // The component is on the synth's list from construction on, without waiting for Activate.
  Register();
}

CInstAfterLoad::~CInstAfterLoad() { Unregister(); }

void CInstAfterLoad::Activate() {
  CInst::Activate();
  RegisterWithSynth();
}

void CInstAfterLoad::Deactivate() {
  CInst::Deactivate();
  UnregisterFromSynth();
}

void CInstAfterLoad::RegisterWithSynth() { Register(); }

void CInstAfterLoad::UnregisterFromSynth() { Unregister(); }

void CInstAfterLoad::Register() {
  // Construction, Activate and RegisterWithSynth can all lead here for the same component, so the
  // entry is added only once.
  if (CSynth* synth = GetSynth()) synth->m_afterLoadInsts.AddOnce(this);
}

void CInstAfterLoad::Unregister() {
  // The list holds plain pointers, so no entry may outlive the component; removing an absent one
  // is expected, as the destructor can follow Deactivate.
  if (CSynth* synth = GetSynth()) synth->m_afterLoadInsts.RemoveEvery(this);
}

// --- Clear Audio ---------------------------------------------------------------------------

void CInstClearAudio::L2R_TriggerId(int, int) {
  if (CSynth* synth = GetSynth()) synth->ClearAudio();
}

// --- Full Screen ---------------------------------------------------------------------------

void CInstFullScreen::L2R_TriggerId(int, int) {
  if (!g_bStandalone) return;
  CSynth* synth = GetSynth();
  if (synth == nullptr) return;
  auto* panel = dynamic_cast<CWnd*>(synth->m_pSchematicWnd);
  CWnd* target = panel != nullptr ? panel->GetOwner() : nullptr;  // the owner, else the parent
  if (target == nullptr) return;
  std::int32_t record[4] = {5, 0, 0, 0};
  // SendMessage returns only after the message has been handled, so the record can live on the
  // stack. Posting it instead would leave the receiver with a dead pointer.
  target->SendMessage(WM_NOTIFY, 1, reinterpret_cast<LPARAM>(record));
}

// --- Plugin Folder -------------------------------------------------------------------------

CString CInstPluginFolder::R2L_GetString(int id, int, CInstReference*) {
  // The order decides: an exported build ignores the input altogether, and the folder from the
  // settings is used only when input 0 has no link.
  if (g_bExportedBuild) return GetProgramFolder();
  if (!HasLink(this, 0)) return GetSettings()->m_sPluginsFolder;
  return InString(this, 0, id);
}

void CInstPluginFolder::L2R_TriggerId(int id, int k) {
  if (kn::ConnIndex(k) == 0) Trigger(this, 0, id);
}

// --- Web URL -------------------------------------------------------------------------------

void CInstWebURL::L2R_TriggerId(int id, int k) {
  if (kn::ConnIndex(k) != 1) return;
  const CString url = InString(this, 0, id);
  if (url.IsEmpty()) return;
  // The check stands before the open call, so text that is no web address is shown to the user and
  // goes no further.
  if (!kn::IsWebUrl(url)) {
    AfxMessageBox(CString("Web URL: only http and https addresses are opened, not \"") + url + "\"", MB_OK);
    return;
  }
  kn::OpenWebUrl(url);
}

// --- System Fonts --------------------------------------------------------------------------

CInstSystemFonts::CInstSystemFonts(CSynth* synth, CInstContainer* parent, CSymbol* symbol, BYTE x, BYTE y)
    : CInst(synth, parent, symbol, x, y) {
  EnumerateFonts();
}

void CInstSystemFonts::EnumerateFonts() {
  // Cleared first, so a failed enumeration leaves an empty list, which R2L_GetString takes as a
  // reason to try again.
  m_fontNames.clear();
  Gdiplus::InstalledFontCollection installed;
  const INT count = installed.GetFamilyCount();
  if (count <= 0) return;
  std::vector<Gdiplus::FontFamily> families(static_cast<std::size_t>(count));
  INT found = 0;
  if (installed.GetFamilies(count, families.data(), &found) != Gdiplus::Ok) return;
  // Runs to the number actually filled in, which may differ from the count asked for before.
  for (INT i = 0; i < found; ++i) {
    m_fontNames.push_back(CString(kn::Utf16ToCp1252(families[static_cast<std::size_t>(i)].name()).c_str()));
  }
}

CString CInstSystemFonts::R2L_GetString(int, int k, CInstReference*) {
  if (kn::ConnIndex(k) != 1) return CString();
  if (m_fontNames.empty()) EnumerateFonts();
  CString all;
  // Every name is followed by a line break, the last one too: two fonts give "A\r\nB\r\n".
  for (const CString& name : m_fontNames) all += name + "\r\n";
  return all;
}

void CInstSystemFonts::L2R_TriggerId(int id, int) {
  // The list is renewed before the triggers, so whoever asks for the text in response gets the new
  // names.
  EnumerateFonts();
  for (int out = 0; out < 3; ++out) Trigger(this, out, id);
}

// --- Shell Execute -------------------------------------------------------------------------

CInstShellExecute::~CInstShellExecute() { m_pAlive.reset(); }

void CInstShellExecute::L2R_TriggerId(int, int k) {
  if (kn::ConnIndex(k) != 2) return;
  const CString path = InString(this, 0, NewEventId());
  const CString args = InString(this, 1, NewEventId());
  Start(path, args);
}

bool CInstShellExecute::Start(const CString& path, const CString& args) {
  const std::string program = kn::UnquoteProgramPath(path.view());
  const std::vector<std::string> argv = kn::SplitArguments(args.view());
  // The place is taken before the program starts, because a short program may end, and its
  // callback run, before StartProcess has returned. When no place is free the start is dropped
  // without a message.
  if (!m_pAlive->Take(this)) return false;
  std::weak_ptr<kn::QueueBound> alive = m_pAlive;
  // "Done" is sent on the user-interface thread, once the program has
  // ended, unless the component has gone by then. The program's place is
  // given back after it, so that starts it sets off find the place taken.
  auto onEnd = [this, alive](int) {
    const bool posted = kn::PostToUiThread([this, alive] {
      // The lock is tried here, on the user-interface thread, and not when the program ends, since
      // the component may go while the call is queued.
      const std::shared_ptr<kn::QueueBound> places = alive.lock();
      if (!places) return;
      TriggerNew(this, 0);
      places->Release();
    });
    // If the call could not be posted, nothing else would give the place back, and later starts
    // could be refused.
    if (std::shared_ptr<kn::QueueBound> places = alive.lock(); places && !posted) places->Release();
  };
  std::string error;
  if (kn::StartProcess(program, argv, onEnd, &error)) return true;
  // No program is running, so the place taken above is returned here.
  m_pAlive->Release();
  AfxMessageBox(CString("Shell Execute: could not start \"") + CString(program.c_str()) + "\": " +
                    CString(error.c_str()),
                MB_OK);
  return false;
}
