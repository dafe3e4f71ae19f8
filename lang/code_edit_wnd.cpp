#include "lang/code_edit_wnd.h"

#include <cmath>
#include <cstdio>

#include "lang/code_component.h"
#include "platform/ui/keys.h"

CCodeEditWnd::CCodeEditWnd(CInstCodeEdit* owner) : m_pOwner(owner) {
  m_buffer.InitNew();
  AttachToBuffer();
}

CCodeEditWnd::~CCodeEditWnd() {
  OwnerGone();
  DetachFromBuffer();
}

void CCodeEditWnd::SetText(const CString& text) {
  m_buffer.SetText(text);
  SetCursorPos(CPoint(0, 0));
  // No colouring grammar is attached yet: every line is drawn plainly.
}

void CCodeEditWnd::Recolour() {}

void CCodeEditWnd::RenderText(Gdiplus::Graphics* g, const Gdiplus::RectF& rect, float zoom) {
  if (g == nullptr || GetSafeHwnd() != nullptr || rect.Width <= 0.0f || rect.Height <= 0.0f) return;
  const float size = std::trunc(2.0f * zoom + 0.5f);
  if (size < 1.0f) return;
  Gdiplus::Font font("Courier New", size, Gdiplus::FontStyleRegular, Gdiplus::UnitPixel);
  Gdiplus::SolidBrush ink(Gdiplus::Color(255, 0, 0, 0));
  Gdiplus::StringFormat format;
  format.SetFormatFlags(Gdiplus::StringFormatFlagsNoWrap);
  const Gdiplus::GraphicsState state = g->Save();
  g->IntersectClip(rect);
  const float lineHeight = font.GetHeight(96.0f);
  for (int line = 0; line < m_buffer.GetLineCount(); ++line) {
    const float y = rect.Y + lineHeight * static_cast<float>(line);
    if (y >= rect.Y + rect.Height) break;
    const CString& text = m_buffer.GetLine(line);
    const Gdiplus::RectF layout(rect.X, y, rect.Width, lineHeight);
    if (!text.IsEmpty()) g->DrawString(text.GetString(), text.GetLength(), &font, layout, &format, &ink);
  }
  g->Restore(state);
}

bool CCodeEditWnd::Open(CWnd* parent, const CRect& rect, float zoom) {
  if (parent == nullptr || GetSafeHwnd() != nullptr) return false;
  m_bEnding = false;
  m_sOriginal = GetText();
  if (!Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, rect, parent, kControlId)) return false;
  LOGFONT font;
  font.lfHeight = static_cast<LONG>(std::trunc(2.0f * zoom + 0.5f));
  std::snprintf(font.lfFaceName, sizeof font.lfFaceName, "%s", "Courier New");
  SetFont(font);
  ShowWindow(SW_SHOW);
  SetFocus();
  return true;
}

void CCodeEditWnd::EndEdit(bool byTab, bool byClickOutside) {
  if (m_bEnding || GetSafeHwnd() == nullptr) return;
  m_bEnding = true;
  if (m_pOwner) m_pOwner->NotifyCodeChange(m_sOriginal, GetText(), byTab, byClickOutside);
  DestroyWindow();
}

void CCodeEditWnd::OwnerGone() {
  m_pOwner = nullptr;
  if (GetSafeHwnd() != nullptr) {
    m_bEnding = true;
    DestroyWindow();
  }
}

void CCodeEditWnd::OnEditOperation(int action, LPCTSTR text) {
  CCrystalEditView::OnEditOperation(action, text);
  if (m_pOwner) m_pOwner->OnTextChanged();
}

void CCodeEditWnd::OnKeyDown(UINT key, UINT repeat, UINT flags) {
  if (key == VK_TAB || key == VK_ESCAPE) {
    EndEdit(key == VK_TAB, false);
    return;
  }
  CCrystalEditView::OnKeyDown(key, repeat, flags);
}

void CCodeEditWnd::OnChar(UINT ch, UINT repeat, UINT flags) {
  if (ch == '\t' || ch == 27) return;  // the key itself ended the edit
  CCrystalEditView::OnChar(ch, repeat, flags);
}

void CCodeEditWnd::OnKillFocus(CWnd* newWnd) {
  CCrystalEditView::OnKillFocus(newWnd);
  EndEdit(false, false);
}
