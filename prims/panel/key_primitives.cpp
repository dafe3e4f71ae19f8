#include "prims/panel/key_primitives.h"

#include <cctype>
#include <cstdlib>

#include "core/connectors.h"
#include "core/synth.h"
#include "platform/ui/keys.h"
#include "platform/ui/wintypes.h"

// --- Key Down and Key Up ------------------------------------------------------------

void CInstKeyEvent::ReadEnable() {
  CSynth* synth = GetSynth();
  if (synth == nullptr) return;
  CInstInput* in = InputAt(0);
  m_bEnabled = in != nullptr && in->R2L_GetBoolean(NewEventId(), 0);
  Register(synth, m_bEnabled);
}

void CInstKeyEvent::L2R_TriggerId(int, int k) {
  if (kn::ConnIndex(k) == 0) ReadEnable();
}

void CInstKeyEvent::InitAfterLoad() { ReadEnable(); }

void CInstKeyEvent::OnKey(UINT key, UINT repeatCount, UINT flags) {
  m_nChar = static_cast<int>(key);
  m_nRepCnt = static_cast<int>(repeatCount);
  m_nFlags = static_cast<int>(flags);
  if (GetSynth() == nullptr) return;
  const int id = NewEventId();
  for (int out = 0; out < 3; ++out) {
    if (CInstOutput* o = OutputAt(out)) o->L2R_TriggerId(id, out);
  }
}

int CInstKeyEvent::R2L_GetInt(int, int k) {
  switch (kn::ConnIndex(k)) {
    case 0: return m_nChar;
    case 1: return m_nRepCnt;
    case 2: return m_nFlags;
    default: return 0;
  }
}

CInstKeyDown::~CInstKeyDown() {
  if (CSynth* synth = GetSynth()) synth->RemoveKeyDownInst(this);
}

void CInstKeyDown::Register(CSynth* synth, bool enabled) {
  if (enabled) synth->AddKeyDownInst(this);
  else synth->RemoveKeyDownInst(this);
}

CInstKeyUp::~CInstKeyUp() {
  if (CSynth* synth = GetSynth()) synth->RemoveKeyUpInst(this);
}

void CInstKeyUp::Register(CSynth* synth, bool enabled) {
  if (enabled) synth->AddKeyUpInst(this);
  else synth->RemoveKeyUpInst(this);
}

// --- Is Key Pressed -----------------------------------------------------------------

namespace kn::panel {

int VirtualKeyOfText(const CString& text) {
  if (text.GetLength() == 0) return 0;
  // A single character is a key of its own, digits included; longer texts
  // that read as a number are virtual-key codes.
  const bool oneCharacter = text.GetLength() == 1;
  const int n = std::atoi(text.GetString());
  if (n != 0 && !oneCharacter) return n < 0 ? 0 : n;
  CString upper = text;
  upper.MakeUpper();
  static constexpr struct {
    const char* word;
    int vk;
  } kWords[] = {{"CTRL", VK_CONTROL}, {"CONTROL", VK_CONTROL}, {"SHIFT", VK_SHIFT}, {"ALT", VK_MENU}};
  for (const auto& w : kWords) {
    if (upper.Find(w.word) >= 0) return w.vk;
  }
  // The key that types the first character: the low byte of the mapping
  // (the high byte is the shift state it needs).
  const SHORT mapping = VkKeyScanA(upper.GetAt(0));
  if (mapping == -1) return 0;
  return mapping & 0xFF;
}

}  // namespace kn::panel

bool CInstIsKeyPressed::R2L_GetBoolean(int id, int) {
  CInstInput* in = InputAt(0);
  const CString text = in ? in->R2L_GetString(id, 0, nullptr) : CString();
  const int vk = kn::panel::VirtualKeyOfText(text);
  if (vk <= 0 || vk > 255) return false;
  // The key table hears only what reaches the program's windows: without
  // the focus it would answer for keys released elsewhere.
  CSynth* synth = GetSynth();
  if (synth == nullptr || !synth->PanelHasKeyboardFocus()) return false;
  return (GetKeyState(vk) & 0x8000) != 0;
}

void CInstIsKeyPressed::L2R_TriggerId(int id, int) {
  if (CInstOutput* out = OutputAt(0)) out->L2R_TriggerId(id, 0);
}
