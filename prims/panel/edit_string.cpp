#include "prims/panel/edit_string.h"

#include "core/component_registry.h"
#include "core/connectors.h"
#include "core/inst_reference.h"
#include "core/link_guard.h"
#include "core/midi_message.h"
#include "modules/inst_custom.h"
#include "modules/panel_item.h"
#include "platform/archive.h"
#include "platform/low_arena.h"

bool CInstEditString::SetValue(const CString& text) {
  if (text == m_sValue) return false;
  m_sValue = text;
  m_values.MarkStale();
  return true;
}

// --- Events ------------------------------------------------------------------------

void CInstEditString::L2R_TriggerId(int id, int /*k*/) {
  // The text joined for one arrival is bounded by the box's inputs: it
  // spends a budget of its own, while a box reached again through its own
  // output still counts against the loop's.
  const kn::OwnOutsideEvent arrival(this);
  TakeTrigger(id, [this, id] {
    CInstInput* in = InputAt(0);
    const CString text = in ? in->R2L_GetString(id, 0, nullptr) : CString();
    // A text cut off by the event's bounds (a box fed by its own output
    // twice doubles it on each pass) leaves the box as it was.
    if (kn::LinkPropagationCut()) return;
    SetValue(text);
    m_sText = m_sValue;
  });
}

void CInstEditString::L2R_MidiEvent(int id, MidiMessage* msg, int /*k*/) {
  // The id is the box's own last trigger: a request it starts downstream
  // must not re-read the input and lose the message's text.
  m_nLastTriggerId = id;
  CString text;
  if (msg && kn::panel::MidiText(*msg, &text)) {
    m_sText = text;
    SetValue(text);
  }
  SendOut(id);
  RepaintIfShown();
}

void CInstEditString::SendChange() {
  SendTextChange([this] { SetValue(m_sText); });
}

void CInstEditString::SyncWinCtrl(int id, int /*value*/) {
  TakePanelChange(id, [this, id] {
    CString value;
    m_pPanelItem->GetString(&value, id);
    SetValue(value);
    m_sText = m_sValue;
  });
}

// --- Requests ----------------------------------------------------------------------

CString CInstEditString::R2L_GetString(int id, int /*k*/, CInstReference* ref) {
  if (ref != nullptr) {
    CRefVarBase* item = ref->GetItemAt(ref->m_nItemBase + m_nRefIndex);
    return item ? item->GetString() : CString("null");
  }
  if (id != m_nLastGetId) {
    m_nLastGetId = id;
    CInstInput* in = InputAt(0);
    if (id != m_nLastTriggerId && InMultiLinkSend() && in && in->GetLinkCount() > 0) {
      SetValue(in->R2L_GetString(id, 0, nullptr));
      m_sText = m_sValue;
    }
  }
  return m_sValue;
}

CArea* CInstEditString::R2L_GetArea(int id, int k) { return m_values.Area(R2L_GetString(id, k, nullptr)); }

DWORD* CInstEditString::R2L_GetColor(int id, int k) { return m_values.Colour(R2L_GetString(id, k, nullptr)); }

Gdiplus::Pen* CInstEditString::R2L_GetPen(int id, float zoom, int k) {
  return m_values.Pen(R2L_GetString(id, k, nullptr), zoom);
}

Gdiplus::Font* CInstEditString::R2L_GetFont(int id, float zoom, int k) {
  return m_values.Font(R2L_GetString(id, k, nullptr), zoom);
}

Gdiplus::StringFormat* CInstEditString::R2L_GetStringFormat(int id, int k) {
  return m_values.Format(R2L_GetString(id, k, nullptr));
}

CFloatBuffer* CInstEditString::R2L_GetGraph(int /*id*/, int /*k*/) { return m_values.Graph(m_sValue); }

kn::FloatVector* CInstEditString::R2L_GetFloatArray(int /*id*/, int /*k*/) { return m_values.FloatArray(m_sValue); }

kn::IntVector* CInstEditString::R2L_GetIntArray(int /*id*/, int /*k*/) { return m_values.IntArray(m_sValue); }

kn::StringVector* CInstEditString::R2L_GetStringArray(int /*id*/, int /*k*/) { return m_values.StringArray(m_sValue); }

// --- References and storage ----------------------------------------------------------

void CInstEditString::CloseEdits(int arg) {
  if (!m_bRefVar || arg == 0) return;
  auto* items = kn::FromAddr32<CObArray>(static_cast<std::uint32_t>(arg));
  items->Add(new CRefVarString(m_sValue));
}

void CInstEditString::SaveData(CArchive& ar) {
  CInstEditBase::SaveData(ar);
  ar << m_sValue;
}

void CInstEditString::LoadData(CArchive& ar, short version) {
  CInstEditBase::LoadData(ar, version);
  CString value;
  ar >> value;
  m_sValue = value;
  m_sText = m_sValue;
  m_values.MarkStale();
}

namespace kn {

void RegisterEditStringClasses() {
  RegisterComponentClass(CInstEditBase::kStringType, &CreateComponentOf<CInstEditString>);
  RegisterComponentClass(117, &CreateRefVarBox<CInstEditString>);
}

}  // namespace kn
