/*
 * Holds one block of text and keeps it in step with the in-place editor, the drawing on the
 * schematic and the links that ask for it. Text comes in by trigger, MIDI message, editor, SetData
 * or loading. All of these store it through SetText except loading, which writes the field and
 * marks the arrays stale itself. A trigger sent from output 0 carries only an event id, so a
 * receiver that wants the text or a value parsed from it asks back through the R2L_ methods. For
 * that reason the text is stored before the trigger is sent.
 */
#include "prims/panel/text_component.h"

#include <algorithm>
#include <cmath>

#include "core/component_registry.h"
#include "core/connectors.h"
#include "core/conversions.h"
#include "core/mouse_msg.h"
#include "core/synth.h"
#include "core/ui_services.h"
#include "editing/edit_change_notify.h"
#include "modules/inst_custom.h"
#include "platform/archive.h"
#include "prims/panel/text_area_body.h"

namespace {

constexpr DWORD kBodyColour = 0xFF006000;
// The widest text area whose output offset still fits its byte, and the
// tallest: a stored size beyond them is cut to them.
constexpr float kMaxWidth = 240.0f;
constexpr float kMaxHeight = 250.0f;

int Trunc(float value) { return static_cast<int>(value); }

}  // namespace

// ---------------------------------------------------------------------------
// The editor

void CMultiLineEditWnd::OwnerGone() {
  // The pointer is cleared before the window goes, so a message that arrives during the closing
  // finds no owner in TextEdited or EditEnded. This runs twice for each editor, from the
  // component's destructor and from the window's own; the second time there is no window left to
  // close.
  m_pOwner = nullptr;
  CloseQuietly();
}

void CMultiLineEditWnd::TextEdited() {
  if (m_pOwner) m_pOwner->OnTextChanged();
}

void CMultiLineEditWnd::EditEnded(const CString& oldText, const CString& newText, bool byTab,
                                  bool byClickOutside) {
  if (m_pOwner) m_pOwner->NotifyTextEdit(oldText, newText, byTab, byClickOutside);
}

// ---------------------------------------------------------------------------
// The text

CInstMultiLineEdit::CInstMultiLineEdit(CSynth* synth, CInstContainer* parent, CSymbol* symbol, BYTE x, BYTE y)
    : CInst(synth, parent, symbol, x, y) {}

CInstMultiLineEdit::~CInstMultiLineEdit() {
  // Both windows hold a raw pointer to this component and, being members, are destroyed only after
  // this body. The link is cut here, while the component is still whole.
  m_editWnd.OwnerGone();
  m_renderWnd.OwnerGone();
}

CString CInstMultiLineEdit::GetHelpText() {
  return "Allows you to enter or view several lines of text at a time.\n"
         "Use this to provide inputs to buses or drop lists";
}

bool CInstMultiLineEdit::SetText(const CString& text) {
  // An equal text returns before the arrays are marked stale, so array pointers handed out earlier
  // stay valid. The callers in this file ignore the answer and send their trigger either way.
  if (text == m_sText) return false;
  m_sText = text;
  m_values.MarkStale();
  return true;
}

void CInstMultiLineEdit::SendOut(int id) {
  // A trigger that is passed on keeps the id it came with; edits and SetData start one with a
  // fresh id.
  if (CInstOutput* out = OutputAt(0)) out->L2R_TriggerId(id, 0);
}

void CInstMultiLineEdit::RepaintIfShown() {
  if (CSynth* synth = GetSynth()) synth->RepaintIfShown(this);
}

void CInstMultiLineEdit::L2R_TriggerId(int id, int k) {
  if (kn::ConnIndex(k) != 0) return;
  CInstInput* in = InputAt(0);
  // The text is pulled from whatever feeds the input, under the id of the trigger. Without the
  // input the text becomes empty.
  SetText(in ? in->R2L_GetString(id, 0, nullptr) : CString());
  m_editWnd.SetText(m_sText);
  SendOut(id);
  RepaintIfShown();
}

void CInstMultiLineEdit::L2R_MidiEvent(int id, MidiMessage* msg, int /*k*/) {
  CString text;
  // A message that has no text form leaves the text as it was, but the steps below still run for
  // it.
  if (msg && kn::panel::MidiText(*msg, &text)) SetText(text);
  if (m_bEditing.load()) {
    // The lambda carries its own copy of the text, so it never reads m_sText from the other
    // thread. The component may be gone by the time it runs: the life token has to be tested
    // before m_editWnd is touched through this. The editor may also have closed in between.
    kn::RunOnUiThread([this, life = std::weak_ptr<int>(m_life), shown = m_sText] {
      if (!life.expired() && m_editWnd.IsOpen()) m_editWnd.SetText(shown);
    });
  } else {
    SendOut(id);
  }
  RepaintIfShown();
}

void CInstMultiLineEdit::OnTextChanged() {
  // The text is taken over even without an engine; only the trigger needs one.
  SetText(m_editWnd.GetText());
  if (GetSynth() != nullptr) SendOut(NewEventId());
}

void CInstMultiLineEdit::NotifyTextEdit(const CString& oldText, const CString& newText, bool byTab,
                                        bool byClickOutside) {
  // Cleared ahead of the early return, so that MIDI events reach the output again even when no
  // schematic window is found. EndEdit calls this while the editor's window still exists.
  m_bEditing = false;
  CWnd* window = kn::panel::SchematicWindowOf(this);
  if (window == nullptr) return;
  SendEditChangeNotify(window, &m_editWnd, EditChangeNotify::kTextEditId, this, oldText, newText, byTab,
                       byClickOutside);
}

void CInstMultiLineEdit::SetData(CPtrArray* data) {
  // Element 0 is read as a CString pointer and its text is copied, so the array and the string
  // stay the caller's. With nothing usable there the text is kept and no trigger goes out.
  if (data == nullptr || data->GetSize() < 1 || (*data)[0] == nullptr) return;
  SetText(*static_cast<CString*>((*data)[0]));
  SendOut(NewEventId());
}

CPtrArray* CInstMultiLineEdit::GetData() {
  // The array is new and belongs to the caller, but its one element points at m_sText itself. It
  // must not be deleted, and it is good only as long as the component lives.
  auto* data = new CPtrArray;
  data->Add(&m_sText);
  return data;
}

// ---------------------------------------------------------------------------
// Requests

CString CInstMultiLineEdit::R2L_GetString(int, int, CInstReference*) { return m_sText; }

bool CInstMultiLineEdit::R2L_GetBoolean(int, int) { return kn::TextIsTrue(m_sText); }

CArea* CInstMultiLineEdit::R2L_GetArea(int, int) { return m_values.Area(m_sText); }

DWORD* CInstMultiLineEdit::R2L_GetColor(int, int) { return m_values.Colour(m_sText); }

Gdiplus::Pen* CInstMultiLineEdit::R2L_GetPen(int, float zoom, int) { return m_values.Pen(m_sText, zoom); }

Gdiplus::Font* CInstMultiLineEdit::R2L_GetFont(int, float zoom, int) { return m_values.Font(m_sText, zoom); }

Gdiplus::StringFormat* CInstMultiLineEdit::R2L_GetStringFormat(int, int) { return m_values.Format(m_sText); }

CFloatBuffer* CInstMultiLineEdit::R2L_GetGraph(int, int) { return m_values.Graph(m_sText); }

// The three arrays are kept between requests and parsed again only after MarkStale. Code that
// writes m_sText without calling it would go on handing out the array of the old text.
kn::FloatVector* CInstMultiLineEdit::R2L_GetFloatArray(int, int) { return m_values.FloatArray(m_sText); }

kn::IntVector* CInstMultiLineEdit::R2L_GetIntArray(int, int) { return m_values.IntArray(m_sText); }

kn::StringVector* CInstMultiLineEdit::R2L_GetStringArray(int, int) { return m_values.StringArray(m_sText); }

// ---------------------------------------------------------------------------
// The body

bool CInstMultiLineEdit::HitTestBody(float x, float y) {
  // The area starts one unit in from the left and leaves out its far edges: at the default 10 by
  // 14, x runs from 1 to just under 11 and y from 0 to just under 14.
  return x >= 1.0f && x < 1.0f + m_fWidth && y >= 0.0f && y < m_fHeight;
}

void CInstMultiLineEdit::Resize(float w, float h) {
  // A width or height that is no number leaves the size as it is.
  if (std::isfinite(w)) m_fWidth = std::clamp(w - 4.0f, 1.0f, kMaxWidth);
  // The size passed in is the outer one, 4 wider and 2 higher than the text area: 14 by 16 gives
  // the default 10 by 14.
  if (std::isfinite(h)) m_fHeight = std::clamp(h - 2.0f, 2.0f, kMaxHeight);
  // Cut, not rounded: a width of 10.7 puts the outputs at 12. The widest area gives 242, still
  // within a byte.
  const BYTE x = static_cast<BYTE>(Trunc(m_fWidth + 2.0f));
  for (int k = 0; k < GetOutputCount(); ++k) {
    OutputAt(k)->m_outIndex = static_cast<BYTE>(k);
    OutputAt(k)->m_xOffset = x;
  }
}

void CInstMultiLineEdit::GetRect(int* x, int* y, int* w, int* h, float zoom) {
  kn::panel::TextAreaBodyRect(m_x, m_y, m_fWidth, m_fHeight, zoom, x, y, w, h);
}

CRect CInstMultiLineEdit::GetEditRect(float gridX, float gridY, float zoom, float offsetX, float offsetY) const {
  return kn::panel::TextAreaEditRect(gridX, gridY, m_fWidth, m_fHeight, zoom, offsetX, offsetY);
}

void CInstMultiLineEdit::Draw(Gdiplus::Graphics* g, float zoom, int, int) {
  kn::panel::DrawTextAreaComponent(this, g, zoom, m_fWidth);
}

void CInstMultiLineEdit::DrawAt(Gdiplus::Graphics* g, float x, float y, float z) {
  // The body is drawn with m_renderWnd because RenderText does nothing for an editor whose window
  // is open, as m_editWnd's is during an edit.
  kn::panel::DrawTextAreaBody(this, g, x, y, z, m_fWidth, m_fHeight, kBodyColour, &m_renderWnd, m_sText);
}

// ---------------------------------------------------------------------------
// Editing

void CInstMultiLineEdit::OnBodyMouse(CMouseMsg* msg) {
  if (msg != nullptr && msg->m_nKind == CMouseMsg::LButtonDown) OpenEditor();
}

void CInstMultiLineEdit::OpenEditor() {
  // The flag is taken from the window and not assumed: a loss of focus during opening may already
  // have ended the edit, and a flag left set would keep MIDI events from the output.
  if (kn::panel::OpenTextEditor(this, &m_editWnd, m_sText, m_fWidth, m_fHeight, CMultiLineEditWnd::kControlId))
    m_bEditing = m_editWnd.IsOpen();
}

// ---------------------------------------------------------------------------
// Storage

void CInstMultiLineEdit::SaveData(CArchive& ar) {
  // The size of the text area is stored, not the outer size. LoadData must read in this same
  // order.
  ar << m_fWidth << m_fHeight;
  ar << m_sText;
}

void CInstMultiLineEdit::LoadData(CArchive& ar, short /*version*/) {
  float width = 0.0f, height = 0.0f;
  ar >> width >> height;
  ar >> m_sText;
  m_editWnd.SetText(m_sText);
  // Resize takes the 4 and 2 off again, so a stored 10 by 14 comes back as 10 by 14. Going through
  // it also applies the limits to a stored size and places the outputs.
  Resize(width + 4.0f, height + 2.0f);
  // Needed because the text was read straight into the field, past SetText.
  m_values.MarkStale();
}

namespace kn {

void RegisterTextComponentClass() {
  RegisterComponentClass(CInstMultiLineEdit::kType, &CreateComponentOf<CInstMultiLineEdit>);
}

}  // namespace kn
