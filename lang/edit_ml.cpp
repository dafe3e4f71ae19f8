/*
 * Keeps a component's text in m_sText and shows it in an edit control while one is open. Typing
 * travels from OnChildNotify to OnTextChanged, which stores the text and fires output 0. A trigger
 * on input 0 pulls a string into m_sText and, if a window exists, into the control. The text
 * outlives the window, so DestroyWnd loses nothing and the next CreateWnd fills the control again.
 */
#include "lang/edit_ml.h"

#include <cmath>

#include "core/connectors.h"
#include "modules/inst_custom.h"
#include "platform/archive.h"

namespace {
// A child, multi-line, scrolling by itself both ways.
constexpr DWORD kStyle = WS_CHILD | ES_MULTILINE | ES_AUTOVSCROLL | ES_AUTOHSCROLL;
}  // namespace

// An EN_CHANGE that arrives during SetWindowText finds m_bQuiet set, so OnChildNotify swallows it
// and no trigger goes out.
void CWndEditML::SetTextQuietly(const CString& text) {
  m_bQuiet = true;
  SetWindowText(text.GetString());
  m_bQuiet = false;
}

BOOL CWndEditML::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  if (message == WM_COMMAND && HIWORD(wParam) == EN_CHANGE) {
    if (!m_bQuiet && m_pOwner) m_pOwner->OnTextChanged(GetWindowTextString());
    return TRUE;
  }
  return CEdit::OnChildNotify(message, wParam, lParam, result);
}

CInstEditML::~CInstEditML() { DestroyWnd(); }

// Position and size are truncated separately, so the size depends on the zoom alone. With x 10, y
// 4, zoom 1.5 and view offset (5, 0), left is 3 + 15 - 5 = 13, top is 3 + 6 = 9, and the size is
// 48 by 57.
CRect CInstEditML::PlaceFor(int x, int y, float zoom, float viewX, float viewY) {
  const int left = static_cast<int>(kLeft * zoom + zoom * static_cast<float>(x) - viewX);
  const int top = static_cast<int>(kTop * zoom + zoom * static_cast<float>(y) - viewY);
  return CRect(left, top, left + static_cast<int>(std::trunc(kWidth * zoom)),
               top + static_cast<int>(std::trunc(kHeight * zoom)));
}

void CInstEditML::CreateWnd(CWnd* parent, float zoom, int viewX, int viewY) {
  if (parent == nullptr) return;
  if (!m_pWnd) m_pWnd = std::make_unique<CWndEditML>(this);
  m_place = PlaceFor(m_x, m_y, zoom, static_cast<float>(viewX), static_cast<float>(viewY));
  // An open control is placed and refilled.
  if (m_pWnd->GetSafeHwnd() == nullptr && !m_pWnd->Create(nullptr, "", kStyle, m_place, parent, kControlId)) {
    // A failed creation drops the object, so a later call starts afresh.
    m_pWnd.reset();
    return;
  }
  m_pWnd->MoveWindow(m_place);
  m_pWnd->ShowWindow(SW_SHOW);
  m_pWnd->SetTextQuietly(m_sText);
}

void CInstEditML::SetPos(int x, int y, float zoom) {
  CInst::SetPos(x, y, zoom);
  if (!m_pWnd || m_pWnd->GetSafeHwnd() == nullptr) return;
  // The same place as creation: the view offset and the full height.
  float viewX = 0.0f, viewY = 0.0f;
  if (CInstCustom* module = kn::AsModule(m_pParent)) module->GetViewOffset(&viewX, &viewY);
  m_place = PlaceFor(m_x, m_y, zoom, viewX, viewY);
  m_pWnd->MoveWindow(m_place);
}

void CInstEditML::MoveBy(int dx, int dy, float zoom) {
  CInst::MoveBy(dx, dy, zoom);
  if (!m_pWnd || m_pWnd->GetSafeHwnd() == nullptr) return;
  // Shifts the rectangle left by CreateWnd or SetPos, so no view offset is needed here.
  m_place.OffsetRect(static_cast<int>(std::trunc(zoom * static_cast<float>(dx))),
                     static_cast<int>(std::trunc(zoom * static_cast<float>(dy))));
  m_pWnd->MoveWindow(m_place);
}

void CInstEditML::DestroyWnd() {
  if (!m_pWnd) return;
  if (m_pWnd->GetSafeHwnd() != nullptr) m_pWnd->DestroyWindow();
  m_pWnd.reset();
}

void CInstEditML::L2R_TriggerId(int /*id*/, int k) {
  if (kn::ConnIndex(k) != 0) return;
  CInstInput* in = InputAt(0);
  if (in == nullptr) return;
  m_sText = in->R2L_GetString(NewEventId(), 0, nullptr);
  if (m_pWnd && m_pWnd->GetSafeHwnd() != nullptr) m_pWnd->SetTextQuietly(m_sText);
}

CString CInstEditML::R2L_GetString(int /*id*/, int /*k*/, CInstReference* /*ref*/) { return m_sText; }

void CInstEditML::OnTextChanged(const CString& text) {
  // The text is stored before the trigger goes out, because a receiver may ask for it at once
  // through R2L_GetString.
  m_sText = text;
  if (CInstOutput* out = OutputAt(0)) out->L2R_TriggerId(NewEventId(), 0);
}

void CInstEditML::SaveData(CArchive& ar) { ar << m_sText; }

void CInstEditML::LoadData(CArchive& ar, short /*version*/) { ar >> m_sText; }
