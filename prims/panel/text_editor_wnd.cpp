/*
 * Runs an edit from opening to end on a text buffer of its own, and paints the same text into a
 * Graphics while no window exists. Open notes the starting text, makes the child window and takes
 * the focus, which in turn captures the mouse. The mouse handlers let the base view act and then
 * take the capture back. Tab, Escape, a press outside and the loss of the focus all lead to
 * EndEdit, where m_bEnding lets only the first one report. A call may destroy this object, so code
 * that goes on afterwards checks a life token first.
 */
#include "prims/panel/text_editor_wnd.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>

#include "platform/ui/keys.h"

CTextEditorWnd::CTextEditorWnd() {
  // The buffer is set up before the view is attached to it, and the destructor detaches the view
  // before the buffer member goes.
  m_buffer.InitNew();
  AttachToBuffer();
}

CTextEditorWnd::~CTextEditorWnd() {
  // The derived part is already gone here and EditEnded is pure virtual in this class, so the
  // window has to close without a report.
  CloseQuietly();
  DetachFromBuffer();
}

void CTextEditorWnd::SetText(const CString& text) {
  m_buffer.SetText(text);
  // The old position may not exist in the new text, so the cursor goes to the start. Colour runs
  // are left alone here, so both drawing paths check them against the current line length.
  SetCursorPos(CPoint(0, 0));
}

void CTextEditorWnd::CloseQuietly() {
  if (GetSafeHwnd() == nullptr) return;
  // Set before the window goes: destroying it can take the focus away, and OnKillFocus would then
  // report an end through EndEdit.
  m_bEnding = true;
  DestroyWindow();
}

// ---------------------------------------------------------------------------
// Drawing

void CTextEditorWnd::DrawLine(CDC* dc, CPoint origin, const CRect& clip, int line) {
  if (line < 0 || line >= static_cast<int>(m_lineRuns.size())) {
    CCrystalEditView::DrawLine(dc, origin, clip, line);
    return;
  }
  const CString& text = m_buffer.GetLine(line);
  for (const ColourRun& run : m_lineRuns[static_cast<size_t>(line)]) {
    // Stopping here, not skipping, relies on the runs being in ascending order.
    if (run.first >= text.GetLength()) break;
    // The last index is inclusive and is cut to the line: a run from 2 to 9 on a line of 6
    // characters draws 4 of them, 2 to 5. Characters outside every run are not drawn.
    const int count = std::min(run.last, text.GetLength() - 1) - run.first + 1;
    DrawLineHelper(dc, origin, clip, run.colour, text.GetString(), run.first, count);
  }
}

void CTextEditorWnd::RenderText(Gdiplus::Graphics* g, const Gdiplus::RectF& rect, float zoom) {
  if (g == nullptr || GetSafeHwnd() != nullptr || rect.Width <= 0.0f || rect.Height <= 0.0f) return;
  // Rounded to whole pixels: a zoom of 4.3 gives 9. Below a zoom of 0.25 the size comes to 0 and
  // nothing is drawn.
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
    // Placed by line number, so empty lines keep their height although they draw nothing.
    const float y = rect.Y + lineHeight * static_cast<float>(line);
    // A line that starts above the lower edge is still drawn, and the clip cuts off what hangs
    // over.
    if (y >= rect.Y + rect.Height) break;
    const CString& text = m_buffer.GetLine(line);
    const Gdiplus::RectF layout(rect.X, y, rect.Width, lineHeight);
    if (text.IsEmpty()) continue;
    if (line >= static_cast<int>(m_lineRuns.size())) {
      g->DrawString(text.GetString(), text.GetLength(), &font, layout, &format, &ink);
      continue;
    }
    // Each run in its colour, the rest of the line blanked: the font is
    // fixed-pitch, so the runs land where the whole line would.
    for (const ColourRun& run : m_lineRuns[static_cast<size_t>(line)]) {
      if (run.first >= text.GetLength()) break;
      // For the line "ab cd" a run from 3 to 4 becomes three blanks followed by "cd".
      std::string part(static_cast<size_t>(text.GetLength()), ' ');
      const int last = std::min(run.last, text.GetLength() - 1);
      for (int i = run.first; i <= last; ++i) part[static_cast<size_t>(i)] = text.GetString()[i];
      Gdiplus::SolidBrush brush(Gdiplus::Color(255, GetRValue(run.colour), GetGValue(run.colour),
                                               GetBValue(run.colour)));
      g->DrawString(part.c_str(), static_cast<int>(part.size()), &font, layout, &format, &brush);
    }
  }
  g->Restore(state);
}

// ---------------------------------------------------------------------------
// Opening and ending

bool CTextEditorWnd::Open(CWnd* parent, const CRect& rect, float zoom, UINT id) {
  if (parent == nullptr || GetSafeHwnd() != nullptr) return false;
  // Still set from the previous edit; left so, neither KeepCapture nor EndEdit would do anything
  // in this one.
  m_bEnding = false;
  // The text as the edit starts: what the window had when it took the focus.
  m_sOriginal = GetText();
  if (!Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, rect, parent, id)) return false;
  LOGFONT font;
  // The same rounding as in RenderText, so the text keeps its size when the editor opens over the
  // body.
  font.lfHeight = static_cast<LONG>(std::trunc(2.0f * zoom + 0.5f));
  std::snprintf(font.lfFaceName, sizeof font.lfFaceName, "%s", "Courier New");
  SetFont(font);
  ShowWindow(SW_SHOW);
  SetFocus();
  return true;
}

void CTextEditorWnd::EndEdit(bool byTab, bool byClickOutside) {
  if (m_bEnding || GetSafeHwnd() == nullptr) return;
  // Set before the owner is told, because its handler may move the focus and so bring OnKillFocus
  // back into this method.
  m_bEnding = true;
  std::weak_ptr<int> life = LifeToken();
  if (GetCapture() == this) ReleaseCapture();
  EditEnded(m_sOriginal, GetText(), byTab, byClickOutside);
  // The owner's handler may have destroyed this object or closed the window, so the token is
  // tested before any member is used.
  if (!life.expired() && GetSafeHwnd() != nullptr) DestroyWindow();
}

void CTextEditorWnd::KeepCapture() {
  // The ending flag matters here: a late mouse or focus message must not capture the mouse again
  // after EndEdit has released it.
  if (GetSafeHwnd() != nullptr && !m_bEnding && GetCapture() != this) SetCapture();
}

// ---------------------------------------------------------------------------
// Messages

void CTextEditorWnd::OnEditOperation(int action, LPCTSTR text) {
  CCrystalEditView::OnEditOperation(action, text);
  TextEdited();
}

void CTextEditorWnd::Copy() {
  CCrystalEditView::Copy();
  TextEdited();
}

void CTextEditorWnd::OnSetFocus(CWnd* oldWnd) {
  std::weak_ptr<int> life = LifeToken();
  CCrystalEditView::OnSetFocus(oldWnd);
  if (life.expired()) return;
  KeepCapture();
}

void CTextEditorWnd::OnKillFocus(CWnd* newWnd) {
  std::weak_ptr<int> life = LifeToken();
  CCrystalEditView::OnKillFocus(newWnd);
  if (life.expired()) return;
  EndEdit(false, false);
}

void CTextEditorWnd::OnKeyDown(UINT key, UINT repeat, UINT flags) {
  // Neither key is passed to the base view.
  if (key == VK_TAB || key == VK_ESCAPE) {
    EndEdit(key == VK_TAB, false);
    return;
  }
  CCrystalEditView::OnKeyDown(key, repeat, flags);
}

void CTextEditorWnd::OnChar(UINT ch, UINT repeat, UINT flags) {
  // The character message can still follow the key press, and it must not put a tab or an escape
  // character (0x1B) into the text.
  if (ch == '\t' || ch == 0x1B) {  // the key itself ended the edit
    if (GetCapture() == this) ReleaseCapture();
    return;
  }
  CCrystalEditView::OnChar(ch, repeat, flags);
}

void CTextEditorWnd::OnLButtonDown(UINT flags, CPoint point) {
  CRect client;
  GetClientRect(&client);
  // The editor holds the mouse, so a press anywhere arrives here.
  if (!client.PtInRect(point)) {
    // The press is used up by ending the edit and does not move the cursor.
    EndEdit(false, true);
    return;
  }
  std::weak_ptr<int> life = LifeToken();
  CCrystalEditView::OnLButtonDown(flags, point);
  if (!life.expired()) KeepCapture();
}

void CTextEditorWnd::OnLButtonUp(UINT flags, CPoint point) {
  std::weak_ptr<int> life = LifeToken();
  CCrystalEditView::OnLButtonUp(flags, point);
  if (!life.expired()) KeepCapture();
}

void CTextEditorWnd::OnLButtonDblClk(UINT flags, CPoint point) {
  std::weak_ptr<int> life = LifeToken();
  CCrystalEditView::OnLButtonDblClk(flags, point);
  if (!life.expired()) KeepCapture();
}

void CTextEditorWnd::OnMouseMove(UINT flags, CPoint point) {
  std::weak_ptr<int> life = LifeToken();
  CCrystalEditView::OnMouseMove(flags, point);
  if (!life.expired()) KeepCapture();
}

BOOL CTextEditorWnd::OnMouseWheel(UINT /*flags*/, short delta, CPoint /*point*/) {
  // A fixed step whatever the size of the delta; the schematic behind does
  // not zoom.
  ScrollToLine(GetTopLine() + (delta > 0 ? -kWheelLines : kWheelLines));
  return TRUE;
}
