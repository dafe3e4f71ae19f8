#include "prims/panel/edit_string.h"

#include "core/component_registry.h"
#include "core/connectors.h"
#include "core/inst_reference.h"
#include "core/midi_message.h"
#include "modules/inst_custom.h"
#include "modules/panel_item.h"
#include "platform/archive.h"
#include "platform/codepage.h"
#include "platform/low_arena.h"
#include "prims/panel/value_parsers.h"

namespace {

// The text of a MIDI message; false for a status without one.
bool MidiText(const MidiMessage& m, CString* text) {
  switch (m.status) {
    case 128: text->Format("NOTEOFF note=%d vel=%d ch=%d", m.data1, m.data2, m.channel); return true;
    case 144: text->Format("NOTEON note=%d vel=%d ch=%d", m.data1, m.data2, m.channel); return true;
    case 176: text->Format("CC data1=%d data2=%d ch=%d", m.data1, m.data2, m.channel); return true;
    case 192: text->Format("PROGCHG data1=%d data2=%d ch=%d", m.data1, m.data2, m.channel); return true;
    case 208: text->Format("ATOUCH data1=%d data2=%d ch=%d", m.data1, m.data2, m.channel); return true;
    case 224: text->Format("PBEND bend=%d ch=%d", m.data2, m.channel); return true;
    default: return false;
  }
}

}  // namespace

CInstEditString::~CInstEditString() {
  delete m_pPen;
  delete m_pFont;
  delete m_pFormat;
  DeleteGraph();
  delete m_pFloatArray;
  delete m_pIntArray;
  delete m_pStringArray;
}

void CInstEditString::DeleteGraph() {
  if (m_pGraph == nullptr) return;
  m_pGraph->Free();
  delete m_pGraph;
  m_pGraph = nullptr;
}

bool CInstEditString::SetValue(const CString& text) {
  if (text == m_sValue) return false;
  m_sValue = text;
  m_bFloatArrayStale = 1;
  m_bIntArrayStale = 1;
  m_bStringArrayStale = 1;
  return true;
}

void CInstEditString::ParseColour(const CString& text) { m_colour = kn::panel::ParseColour(text); }

// --- Events ------------------------------------------------------------------------

void CInstEditString::L2R_TriggerId(int id, int /*k*/) {
  TakeTrigger(id, [this, id] {
    CInstInput* in = InputAt(0);
    SetValue(in ? in->R2L_GetString(id, 0, nullptr) : CString());
    m_sText = m_sValue;
  });
}

void CInstEditString::L2R_MidiEvent(int id, MidiMessage* msg, int /*k*/) {
  // The id is the box's own last trigger: a request it starts downstream
  // must not re-read the input and lose the message's text.
  m_nLastTriggerId = id;
  CString text;
  if (msg && MidiText(*msg, &text)) {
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

CArea* CInstEditString::R2L_GetArea(int id, int k) {
  const kn::panel::ParsedArea a = kn::panel::ParseArea(R2L_GetString(id, k, nullptr));
  m_area = CAreaValue(a.x, a.y, a.width, a.height);
  return &m_area;
}

DWORD* CInstEditString::R2L_GetColor(int id, int k) {
  ParseColour(R2L_GetString(id, k, nullptr));
  return &m_colour;
}

Gdiplus::Pen* CInstEditString::R2L_GetPen(int id, float zoom, int k) {
  const kn::panel::ParsedPen p = kn::panel::ParsePen(R2L_GetString(id, k, nullptr), zoom, m_colour);
  m_colour = p.colour;
  delete m_pPen;
  m_pPen = new Gdiplus::Pen(Gdiplus::Color(m_colour), p.width, Gdiplus::UnitWorld);
  m_pPen->SetDashStyle(static_cast<Gdiplus::DashStyle>(p.dashStyle));
  return m_pPen;
}

Gdiplus::Font* CInstEditString::R2L_GetFont(int id, float zoom, int k) {
  const kn::panel::ParsedFont f = kn::panel::ParseFont(R2L_GetString(id, k, nullptr));
  delete m_pFont;
  m_pFont = nullptr;
  Gdiplus::FontFamily family(kn::Cp1252ToUtf16(f.face.GetString()).c_str());
  m_pFont = new Gdiplus::Font(&family, f.size * zoom, f.style, Gdiplus::UnitPixel);
  return m_pFont;
}

Gdiplus::StringFormat* CInstEditString::R2L_GetStringFormat(int id, int k) {
  const kn::panel::ParsedFormat f = kn::panel::ParseFormat(R2L_GetString(id, k, nullptr));
  delete m_pFormat;
  m_pFormat = new Gdiplus::StringFormat(0, 0);
  m_pFormat->SetFormatFlags(f.flags);
  m_pFormat->SetAlignment(static_cast<Gdiplus::StringAlignment>(f.alignment));
  m_pFormat->SetLineAlignment(static_cast<Gdiplus::StringAlignment>(f.lineAlignment));
  return m_pFormat;
}

CFloatBuffer* CInstEditString::R2L_GetGraph(int /*id*/, int /*k*/) {
  DeleteGraph();
  if (m_sValue.IsEmpty()) return nullptr;
  const std::vector<float> values = kn::panel::ParseFloatList(m_sValue);
  if (values.empty()) return nullptr;
  m_pGraph = new CFloatBuffer;
  m_pGraph->Alloc(static_cast<int>(values.size()));
  for (size_t i = 0; i < values.size(); ++i) m_pGraph->data[i] = values[i];
  return m_pGraph;
}

kn::FloatVector* CInstEditString::R2L_GetFloatArray(int /*id*/, int /*k*/) {
  if (!m_bFloatArrayStale) return m_pFloatArray;
  delete m_pFloatArray;
  m_pFloatArray = nullptr;
  if (!m_sValue.IsEmpty()) m_pFloatArray = new kn::FloatVector(kn::panel::ParseFloatList(m_sValue));
  m_bFloatArrayStale = 0;
  return m_pFloatArray;
}

kn::IntVector* CInstEditString::R2L_GetIntArray(int /*id*/, int /*k*/) {
  if (!m_bIntArrayStale) return m_pIntArray;
  delete m_pIntArray;
  m_pIntArray = nullptr;
  if (!m_sValue.IsEmpty()) m_pIntArray = new kn::IntVector(kn::panel::ParseIntList(m_sValue));
  m_bIntArrayStale = 0;
  return m_pIntArray;
}

kn::StringVector* CInstEditString::R2L_GetStringArray(int /*id*/, int /*k*/) {
  if (!m_bStringArrayStale) return m_pStringArray;
  delete m_pStringArray;
  m_pStringArray = nullptr;
  if (!m_sValue.IsEmpty()) m_pStringArray = new kn::StringVector(kn::panel::ParseStringList(m_sValue));
  m_bStringArrayStale = 0;
  return m_pStringArray;
}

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
  m_bFloatArrayStale = 1;
  m_bIntArrayStale = 1;
  m_bStringArrayStale = 1;
}

namespace kn {

void RegisterEditStringClasses() {
  RegisterComponentClass(CInstEditBase::kStringType, &CreateComponentOf<CInstEditString>);
  RegisterComponentClass(117, &CreateRefVarBox<CInstEditString>);
}

}  // namespace kn
