/*
 * Keeps one line of text, draws it on a panel and lets the user change it in a child window opened
 * for each edit. A left press in the area or a trigger at input 7 leads to StartEdit, which places
 * the window, styles it and fills it with the text. Typing comes back through OnChildNotify and
 * OnTextChanged into m_sText, the copy that is drawn, answered and saved. The end of an edit
 * arrives through EndEdit and OnEndEdit. m_bSuppressChange and m_bTriggerOnFinish decide between
 * them whether each change or only the end is announced on output 1.
 */
#include "prims/panel/gui_edit.h"

#include <memory>
#include <string>

#include "core/connectors.h"
#include "core/mouse_msg.h"
#include "core/synth.h"
#include "core/ui_services.h"
#include "platform/archive.h"
#include "platform/codepage.h"
#include "prims/panel/area_text.h"
#include "prims/panel/area_value.h"
#include "prims/panel/colour_values.h"

namespace {

// The edit window: a visible child with automatic horizontal scrolling.
constexpr DWORD kEditStyle = WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL;
constexpr UINT kEditId = 4;
// The text cursor's number on the view road.
constexpr int kTextCursor = 1;

void SendTrigger(CInst* c, int id, int out) {
  if (CInstOutput* o = c->OutputAt(out)) o->L2R_TriggerId(id, out);
}

CString FamilyName(const Gdiplus::Font& font) {
  Gdiplus::FontFamily family;
  font.GetFamily(&family);
  return CString(kn::Utf16ToCp1252(family.name()).c_str());
}

}  // namespace

// ---------------------------------------------------------------------------
// CKNGuiEdit

CKNGuiEdit::~CKNGuiEdit() {
  // These are set before the window is destroyed, because destroying it sends messages that could
  // come back here: m_bNotified keeps EndEdit from reporting, and the null owner makes OnChange do
  // nothing.
  m_bNotified = true;
  m_bEnded = true;
  m_pOwner = nullptr;
  if (m_hWnd) DestroyWindow();
}

int CKNGuiEdit::OnCreate(LPCREATESTRUCT cs) {
  if (CInPlaceEdit::OnCreate(cs) == -1) return -1;
  // The same object serves one edit after another, so each new window must be able to report its
  // own end again.
  m_bNotified = false;
  return 0;
}

BOOL CKNGuiEdit::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  if (message == WM_COMMAND && HIWORD(wParam) == EN_CHANGE) {
    OnChange();
    // TRUE marks the change notice as handled, so the base class does not see it.
    return TRUE;
  }
  return CInPlaceEdit::OnChildNotify(message, wParam, lParam, result);
}

void CKNGuiEdit::OnChange() {
  if (m_pOwner) m_pOwner->OnTextChanged();
}

BOOL CKNGuiEdit::EndEdit(bool byTab, bool byClickOutside) {
  if (!m_hWnd) return FALSE;
  // The text is read first, while the window is sure to exist; the owner's reaction below may
  // close it.
  const CString text = GetWindowTextString();
  if (!m_bNotified) {
    // Set before the owner is called, so that an EndEdit nested inside that call does not report a
    // second time.
    m_bNotified = true;
    // OnEndEdit sends triggers, and what they set off may delete the component together with this
    // member. The weak pointer lives on the stack, so it can still tell afterwards; once it has
    // expired no member may be touched.
    std::weak_ptr<int> life = LifeToken();
    if (m_pOwner) m_pOwner->OnEndEdit(m_sOriginal, text, byTab, byClickOutside);
    if (life.expired()) return FALSE;
  }
  return CInPlaceEdit::EndEdit(false, byClickOutside);
}

// ---------------------------------------------------------------------------
// CInstGuiEdit

CInstGuiEdit::CInstGuiEdit(CSynth* synth, CInstContainer* parent, CSymbol* symbol, BYTE x, BYTE y)
    : CInstDrawBase(synth, parent, symbol, x, y), m_edit(this) {}

CInstGuiEdit::~CInstGuiEdit() {
  // An open edit closes without calling back into the component that goes.
  m_edit.m_pOwner = nullptr;
}

void CInstGuiEdit::L2R_TriggerId(int id, int k) {
  switch (kn::ConnIndex(k)) {
    case 5:
      // One trigger pass can arrive here over several links with the same id; only its first
      // arrival reads the input. Without an input 5 the text becomes empty.
      if (id != m_nLastSetId) {
        m_nLastSetId = id;
        CInstInput* in = InputAt(5);
        m_sText = in ? in->R2L_GetString(id, 5, nullptr) : CString();
      }
      return;
    case 7:
      StartEdit();
      return;
    default:
      return;
  }
}

CString CInstGuiEdit::R2L_GetString(int, int k, CInstReference*) {
  return kn::ConnIndex(k) == 1 ? m_sText : CString();
}

bool CInstGuiEdit::R2L_GetBoolean(int, int k) {
  // During OnEndEdit the window still exists but m_bNotified is already true, so whoever reads
  // this on the closing trigger gets false.
  return kn::ConnIndex(k) == 2 && m_edit.GetSafeHwnd() != nullptr && !m_edit.m_bNotified;
}

bool CInstGuiEdit::HitArea(float x, float y) {
  return kn::AreaContains(kn::AsAreaValue(ReadArea(NewEventId(), 1)), x, y);
}

void CInstGuiEdit::MouseEventStep(int id, CMouseMsg* msg, int k) {
  CSynth* synth = GetSynth();
  // While some component holds the mouse capture, a press belongs to that drag and must not open
  // an edit; it goes on to the base class instead.
  const bool dragHeld = synth != nullptr && synth->m_pCaptureOwner != nullptr;
  if (msg->m_nKind == CMouseMsg::LButtonDown && !dragHeld && HitArea(msg->m_fX, msg->m_fY)) {
    msg->m_bHandled = 1;
    StartEdit();
    if (CInstInput* in = InputAt(0)) in->R2L_SetCapture(NewEventId(), nullptr, 0);
    return;
  }
  CInstDrawBase::MouseEventStep(id, msg, k);
}

bool CInstGuiEdit::MouseQueryStep(int query, int id, float x, float y, int k) {
  if (CInstDrawBase::MouseQueryStep(query, id, x, y, k)) return true;
  return HitArea(x, y);
}

int CInstGuiEdit::MouseCursorStep(int id, int k, float x, float y) {
  // Whatever lies below on the view road answers first; -1 means that it asks for no cursor of its
  // own.
  const int below = CInstDrawBase::MouseCursorStep(id, k, x, y);
  if (below != -1) return below;
  return kn::AreaContains(kn::AsAreaValue(ReadArea(id, 1)), x, y) ? kTextCursor : -1;
}

void CInstGuiEdit::DrawStep(int id, Gdiplus::Graphics* g, float x, float y, float zoom, int k,
                            CInstReference* ref, const Gdiplus::RectF* clip) {
  const CAreaValue* a = kn::AsAreaValue(ReadArea(id, 1));
  // Without an area the request ends here and is not passed on down output 0. With an area but a
  // null g nothing is drawn, yet the request still goes on.
  if (a == nullptr) return;
  if (g != nullptr) {
    CInstInput* fontIn = InputAt(2);
    CInstInput* colourIn = InputAt(3);
    kn::DrawAreaText(g, *a, x, y, zoom, fontIn ? fontIn->R2L_GetFont(id, 1.0f, 2) : nullptr,
                     colourIn ? colourIn->R2L_GetColor(id, 3) : nullptr, m_sText);
  }
  CInstDrawBase::DrawStep(id, g, x, y, zoom, k, ref, clip);
}

void CInstGuiEdit::StartEdit() {
  CSynth* synth = GetSynth();
  if (synth == nullptr || m_edit.GetSafeHwnd() != nullptr) return;
  const CAreaValue* a = kn::AsAreaValue(ReadArea(NewEventId(), 1));
  if (a == nullptr) return;
  // R2L_GetWndArea overwrites these four with the place in the window. If it answers x = 10 and w
  // = 50, the edit runs from 11 to 59.
  float x = a->x, y = a->y, w = a->width, h = a->height;
  CInstInput* view = InputAt(0);
  if (view == nullptr || !view->R2L_GetWndArea(NewEventId(), &x, &y, &w, &h, 0)) return;
  // One pixel inside the area on every side.
  const CRect rect(static_cast<int>(x + 1.5f), static_cast<int>(y + 1.5f), static_cast<int>(x + w - 0.5f),
                   static_cast<int>(y + h - 0.5f));
  // This program has no host window: the edit opens on the panel window.
  CWnd* parent = dynamic_cast<CWnd*>(synth->m_pSchematicWnd);
  if (parent == nullptr || !m_edit.Create(nullptr, "", kEditStyle, rect, parent, kEditId)) return;

  CInstInput* fontIn = InputAt(2);
  const Gdiplus::Font* font = fontIn ? fontIn->R2L_GetFont(NewEventId(), 1.0f, 2) : nullptr;
  CInstInput* textIn = InputAt(3);
  const DWORD* text = textIn ? textIn->R2L_GetColor(NewEventId(), 3) : nullptr;
  CInstInput* backIn = InputAt(4);
  const DWORD* back = backIn ? backIn->R2L_GetColor(NewEventId(), 4) : nullptr;
  // The height follows the window; only the typeface and the style come
  // from the font.
  if (font) m_edit.SetEditFont(FamilyName(*font).GetString(), font->GetStyle());
  else m_edit.SetEditFont("Arial", 0);
  m_edit.m_crText = text ? kn::panel::ToColorRef(*text) : RGB(0, 0, 0);
  m_edit.SetBackColor(back ? kn::panel::ToColorRef(*back) : RGB(255, 255, 255));

  // Filling the window raises its change notice just as typing does. The flag keeps that first
  // notice from going out as a change by the user.
  m_bSuppressChange = true;
  m_edit.SetWindowText(m_sText);
  // The notice raised by SetWindowText runs OnTextChanged, so the window is checked again before
  // it is used further.
  if (!m_edit.GetSafeHwnd()) return;
  m_edit.SetFocus();
  m_edit.SetSel(0, -1);
  CInstInput* trigIn = InputAt(6);
  m_bTriggerOnFinish = trigIn != nullptr && trigIn->R2L_GetBoolean(NewEventId(), 6);
  // The input is read once per edit. When it is true the suppression stays on until OnEndEdit
  // lifts it; when false, each change from here on is sent.
  m_bSuppressChange = m_bTriggerOnFinish;
  SendTrigger(this, NewEventId(), 2);
}

void CInstGuiEdit::OnTextChanged() {
  // The text is taken over even while changes are suppressed, so drawing and reading are up to
  // date during the edit.
  m_sText = m_edit.GetWindowTextString();
  SendChange();
  CSynth* synth = GetSynth();
  if (synth && synth->m_pSchematicWnd) synth->m_pSchematicWnd->UpdateNavigator(true);
}

void CInstGuiEdit::OnEndEdit(const CString&, const CString&, bool, bool) {
  if (m_bTriggerOnFinish) {
    // The suppression must be lifted first, or SendChange would send nothing. The arguments can be
    // ignored because m_sText has followed the window all along.
    m_bSuppressChange = false;
    SendChange();
  }
  SendTrigger(this, NewEventId(), 2);
  // Asks for a repaint, so that the component's own drawing shows the final text where the edit
  // window was.
  if (CSynth* synth = GetSynth()) synth->InvalidateInst(this, false, 0, 0, 0, 0, false);
}

void CInstGuiEdit::SendChange() {
  if (m_bSuppressChange) return;
  SendTrigger(this, NewEventId(), 1);
}

void CInstGuiEdit::CopyEditState(const CInst* other) {
  const auto* edit = dynamic_cast<const CInstGuiEdit*>(other);
  if (edit == nullptr) return;
  m_sText = edit->m_sText;
  // Tells the components that read output 1 that the text is a different one; a source of another
  // type leaves everything as it was.
  SendChange();
}

void CInstGuiEdit::LoadData(CArchive& ar, short) { ar >> m_sText; }

void CInstGuiEdit::SaveData(CArchive& ar) { ar << m_sText; }
