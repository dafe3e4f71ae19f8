/*
 * Keeps text as a list of lines with a linear undo history, and draws and edits it through views.
 * An edit in the editing view goes through ReplaceSelection to the buffer's DeleteText and
 * InsertText, which change the lines, record a step and tell the attached views. Each view then
 * clamps its cursor, selection and top line to the new text and repaints. Only a view that has
 * called AttachToBuffer is told of changes, though painting and editing ask LocateTextBuffer for
 * the buffer each time. The buffer holds at least one line at all times, and the clamping of
 * positions depends on that.
 */
#include "platform/ui/textview.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>

#include <algorithm>

#include "platform/ui/clipboard.h"
#include "platform/ui/ui_internal.h"

using kn::ui::ToQt;

namespace {

// Reading order: the line decides first, then the character, so (9, 1) comes before (0, 2).
bool Before(CPoint a, CPoint b) { return a.y < b.y || (a.y == b.y && a.x < b.x); }

void Order(CPoint& a, CPoint& b) {
  if (Before(b, a)) std::swap(a, b);
}

QColor ToQColor(COLORREF c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); }

}  // namespace

// ---------------------------------------------------------------------------
// Buffer.

CCrystalTextBuffer::CCrystalTextBuffer() { InitNew(); }

// Walks a copy of the list, because DetachFromBuffer calls back into RemoveView, which erases from
// m_views. Detaching also clears the view's pointer, so a view that outlives the buffer does not
// reach for it in its own destructor.
CCrystalTextBuffer::~CCrystalTextBuffer() {
  for (CCrystalTextView* view : std::vector<CCrystalTextView*>(m_views)) view->DetachFromBuffer();
}

BOOL CCrystalTextBuffer::InitNew() {
  // One empty line and not none: Clamp needs a last line with index 0 or more.
  m_lines.assign(1, CString());
  m_undo.clear();
  m_undoPos = 0;
  m_modified = FALSE;
  Changed();
  return TRUE;
}

// Goes through DoInsert and not InsertText, so loading text leaves no step to undo and the buffer
// counts as unmodified. Null text gives one empty line.
void CCrystalTextBuffer::SetText(const char* text) {
  m_lines.assign(1, CString());
  DoInsert(CPoint(0, 0), text ? text : "");
  m_undo.clear();
  m_undoPos = 0;
  m_modified = FALSE;
  Changed();
}

CString CCrystalTextBuffer::GetText(const char* eol) const {
  return GetText(CPoint(0, 0), CPoint(GetLineLength(GetLineCount() - 1), GetLineCount() - 1), eol);
}

// The end position is exclusive and the two may come in either order. With the lines "abc", "de",
// "fgh" and eol "\n", (1, 0) to (2, 2) gives "bc\nde\nfg".
CString CCrystalTextBuffer::GetText(CPoint start, CPoint end, const char* eol) const {
  start = Clamp(start);
  end = Clamp(end);
  Order(start, end);
  if (start.y == end.y) return m_lines[start.y].Mid(start.x, end.x - start.x);
  CString text = m_lines[start.y].Mid(start.x);
  for (int line = start.y + 1; line < end.y; ++line) text += eol + m_lines[line];
  text += eol + m_lines[end.y].Left(end.x);
  return text;
}

int CCrystalTextBuffer::GetLineLength(int line) const { return GetLine(line).GetLength(); }

// An index out of range answers a shared empty string. The reference to a real line holds only
// until the lines change.
const CString& CCrystalTextBuffer::GetLine(int line) const {
  static const CString empty;
  return line >= 0 && line < GetLineCount() ? m_lines[static_cast<size_t>(line)] : empty;
}

// The line is clamped first, since the limit for the character is the length of the line it ends
// up on.
CPoint CCrystalTextBuffer::Clamp(CPoint pos) const {
  pos.y = std::clamp(pos.y, 0, GetLineCount() - 1);
  pos.x = std::clamp(pos.x, 0, GetLineLength(pos.y));
  return pos;
}

// Splits the line at pos, appends the text and puts the cut-off tail after it; it records no step
// and tells no view. Inserting "X\r\nY" at (2, 0) of "abcd" gives "abX" and "Ycd" and answers (1,
// 1). The loop goes by index, because inserting a line can move the storage that first refers to.
CPoint CCrystalTextBuffer::DoInsert(CPoint pos, const char* text) {
  pos = Clamp(pos);
  CString& first = m_lines[pos.y];
  CString tail = first.Mid(pos.x);
  first = first.Left(pos.x);
  int line = pos.y;
  for (const char* p = text; *p; ++p) {
    if (*p == '\r' || *p == '\n') {
      // A "\r\n" pair is one line break, so its second character is skipped.
      if (*p == '\r' && p[1] == '\n') ++p;
      m_lines.insert(m_lines.begin() + ++line, CString());
    } else {
      m_lines[line] += *p;
    }
  }
  // Measured before the tail goes back on, so that it marks the end of the inserted text and not
  // of the line.
  CPoint end(m_lines[line].GetLength(), line);
  m_lines[line] += tail;
  return end;
}

// Joins what stands before start to what stands after end and answers the removed text, its lines
// joined with "\r\n". With "abcd", "ef", "ghij", deleting (2, 0) to (1, 2) leaves "abhij".
CString CCrystalTextBuffer::DoDelete(CPoint start, CPoint end) {
  start = Clamp(start);
  end = Clamp(end);
  Order(start, end);
  CString removed = GetText(start, end);
  // Built before the erase, which removes the line that end stands on. Within one line the erased
  // range is empty.
  CString joined = m_lines[start.y].Left(start.x) + m_lines[end.y].Mid(end.x);
  m_lines.erase(m_lines.begin() + start.y + 1, m_lines.begin() + end.y + 1);
  m_lines[start.y] = joined;
  return removed;
}

// Null or empty text leaves the history, the modified flag and the views alone, and answers the
// clamped position.
CPoint CCrystalTextBuffer::InsertText(CCrystalTextView*, CPoint pos, const char* text) {
  if (!text || !*text) return Clamp(pos);
  pos = Clamp(pos);
  CPoint end = DoInsert(pos, text);
  // A new edit drops the steps that were undone: their positions belong to a text that no longer
  // exists, so they cannot be redone.
  m_undo.resize(m_undoPos);
  m_undo.push_back({true, pos, end, CString(text)});
  m_undoPos = m_undo.size();
  m_modified = TRUE;
  Changed();
  return end;
}

void CCrystalTextBuffer::DeleteText(CCrystalTextView*, CPoint start, CPoint end) {
  // Clamped and ordered here as well as in DoDelete, because the step must store the exact start
  // and end that Undo and Redo will use.
  start = Clamp(start);
  end = Clamp(end);
  Order(start, end);
  if (start == end) return;
  CString removed = DoDelete(start, end);
  m_undo.resize(m_undoPos);
  m_undo.push_back({false, start, end, removed});
  m_undoPos = m_undo.size();
  m_modified = TRUE;
  Changed();
}

// Reverses the step before m_undoPos and leaves it in the list for Redo. The cursor goes to the
// start of an insertion taken back, or to the end of deleted text put back.
BOOL CCrystalTextBuffer::Undo(CPoint& cursor) {
  if (!CanUndo()) return FALSE;
  const Step& step = m_undo[--m_undoPos];
  if (step.insert) {
    DoDelete(step.start, step.end);
  } else {
    DoInsert(step.start, step.text);
  }
  cursor = step.insert ? step.start : step.end;
  m_modified = TRUE;
  Changed();
  return TRUE;
}

// Applies the step at m_undoPos again. This works because undoing has brought the text back to the
// state in which the step was recorded, so its positions fit.
BOOL CCrystalTextBuffer::Redo(CPoint& cursor) {
  if (!CanRedo()) return FALSE;
  const Step& step = m_undo[m_undoPos++];
  if (step.insert) {
    DoInsert(step.start, step.text);
    cursor = step.end;
  } else {
    DoDelete(step.start, step.end);
    cursor = step.start;
  }
  m_modified = TRUE;
  Changed();
  return TRUE;
}

void CCrystalTextBuffer::AddView(CCrystalTextView* view) {
  // A view is listed once, so it is told once of each change.
  if (std::find(m_views.begin(), m_views.end(), view) == m_views.end()) m_views.push_back(view);
}

void CCrystalTextBuffer::RemoveView(CCrystalTextView* view) {
  m_views.erase(std::remove(m_views.begin(), m_views.end(), view), m_views.end());
}

void CCrystalTextBuffer::Changed() {
  // Goes over a copy, so that a view can attach or detach in its handler without upsetting the
  // loop.
  for (CCrystalTextView* view : std::vector<CCrystalTextView*>(m_views)) view->OnTextChanged();
}

// ---------------------------------------------------------------------------
// View.

CCrystalTextView::CCrystalTextView() : m_font(std::make_unique<QFont>(QStringLiteral("Courier New"))) {
  m_font->setStyleHint(QFont::TypeWriter);
  m_font->setPixelSize(13);
}

CCrystalTextView::~CCrystalTextView() {
  // The window goes while the view's members still exist; after that the buffer must forget the
  // view, or its next change would call a destroyed object.
  if (m_hWnd) DestroyWindow();
  DetachFromBuffer();
}

// Moves the view's registration to the buffer it shows now. A null buffer just detaches the view,
// and the same buffer again changes nothing.
void CCrystalTextView::AttachToBuffer() {
  CCrystalTextBuffer* buffer = LocateTextBuffer();
  if (buffer == m_attached) return;
  DetachFromBuffer();
  m_attached = buffer;
  if (buffer) buffer->AddView(this);
}

void CCrystalTextView::DetachFromBuffer() {
  if (m_attached) m_attached->RemoveView(this);
  m_attached = nullptr;
}

void CCrystalTextView::SetFont(const LOGFONT& lf) {
  CFont font;
  font.CreateFont(lf.lfHeight, 0, 0, 0, lf.lfWeight, lf.lfItalic, 0, 0, 0, 0, 0, 0, 0, lf.lfFaceName);
  *m_font = *font.GetQFont();
  // Copying the font has replaced the hint set in the constructor, so it is set again.
  m_font->setStyleHint(QFont::TypeWriter);
  Invalidate(FALSE);
}

// At least 1, because other methods divide by it.
int CCrystalTextView::GetLineHeight() const { return std::max(1, QFontMetrics(*m_font).height()); }

// Counts whole lines only: 100 pixels at 15 a line give 6. The least is 1, so Page Up and Page
// Down still move in a very low window.
int CCrystalTextView::GetScreenLines() const {
  CRect client;
  GetClientRect(&client);
  return std::max(1, client.Height() / GetLineHeight());
}

// Places the cursor, drops the selection and scrolls the line into view.
void CCrystalTextView::SetCursorPos(CPoint pos) {
  if (CCrystalTextBuffer* buffer = LocateTextBuffer()) pos = buffer->Clamp(pos);
  m_cursor = pos;
  m_selStart = m_selEnd = pos;
  EnsureVisible(pos);
  Invalidate(FALSE);
}

// Leaves the cursor alone and keeps the ends in the order given. MoveCursor compares the cursor
// with m_selEnd to find the fixed end, so the order carries meaning; GetSelection answers them
// sorted.
void CCrystalTextView::SetSelection(CPoint start, CPoint end) {
  if (CCrystalTextBuffer* buffer = LocateTextBuffer()) {
    start = buffer->Clamp(start);
    end = buffer->Clamp(end);
  }
  m_selStart = start;
  m_selEnd = end;
  Invalidate(FALSE);
}

void CCrystalTextView::GetSelection(CPoint& start, CPoint& end) const {
  start = m_selStart;
  end = m_selEnd;
  Order(start, end);
}

void CCrystalTextView::SelectAll() {
  CCrystalTextBuffer* buffer = LocateTextBuffer();
  if (!buffer) return;
  int last = buffer->GetLineCount() - 1;
  m_cursor = CPoint(buffer->GetLineLength(last), last);
  SetSelection(CPoint(0, 0), m_cursor);
}

void CCrystalTextView::ScrollToLine(int line) {
  CCrystalTextBuffer* buffer = LocateTextBuffer();
  int lines = buffer ? buffer->GetLineCount() : 1;
  m_topLine = std::clamp(line, 0, std::max(lines - 1, 0));
  Invalidate(FALSE);
}

void CCrystalTextView::EnsureVisible(CPoint pos) {
  if (pos.y < m_topLine) ScrollToLine(pos.y);
  else if (m_hWnd && pos.y >= m_topLine + GetScreenLines()) ScrollToLine(pos.y - GetScreenLines() + 1);
}

// A change made through another view can shorten the text under this one, so each stored position
// is brought back inside it before the next paint.
void CCrystalTextView::OnTextChanged() {
  if (CCrystalTextBuffer* buffer = LocateTextBuffer()) {
    m_cursor = buffer->Clamp(m_cursor);
    m_selStart = buffer->Clamp(m_selStart);
    m_selEnd = buffer->Clamp(m_selEnd);
    if (m_topLine >= buffer->GetLineCount()) m_topLine = std::max(buffer->GetLineCount() - 1, 0);
  }
  Invalidate(FALSE);
}

int CCrystalTextView::ColumnX(int line, int ch) const {
  CCrystalTextBuffer* buffer = const_cast<CCrystalTextView*>(this)->LocateTextBuffer();
  if (!buffer) return 0;
  // Measures the start of the line as one string, not as a sum of character widths, so that it
  // agrees with how the line is drawn.
  return QFontMetrics(*m_font).horizontalAdvance(ToQt(buffer->GetLine(line).Left(ch)));
}

CPoint CCrystalTextView::PositionAt(CPoint point) const {
  CCrystalTextBuffer* buffer = const_cast<CCrystalTextView*>(this)->LocateTextBuffer();
  if (!buffer) return {};
  // During a drag point.y can be negative: -20 at 15 pixels a line gives one line above the top,
  // and moving the cursor there scrolls the view.
  int line = std::clamp(m_topLine + point.y / GetLineHeight(), 0, buffer->GetLineCount() - 1);
  int length = buffer->GetLineLength(line), ch = 0;
  while (ch < length && (ColumnX(line, ch) + ColumnX(line, ch + 1)) / 2 < point.x) ++ch;
  // The character boundary nearest to the point. With characters 8 pixels wide, x = 3 gives 0 and
  // x = 5 gives 1, since the middle of the first lies at 4.
  return CPoint(ch, line);
}

void CCrystalTextView::DrawLineHelper(CDC* dc, CPoint& origin, const CRect& clip, COLORREF colour,
                                      const char* text, int offset, int count) {
  QImage* surface = dc->GetSurface();
  CString part = CString(text).Mid(offset, count);
  QString shown = ToQt(part);
  QFontMetrics metrics(*m_font);
  if (surface && !surface->isNull() && !shown.isEmpty()) {
    QPainter painter(surface);
    painter.setClipRect(QRect(clip.left, clip.top, clip.Width(), clip.Height()));
    painter.setFont(*m_font);
    painter.setPen(ToQColor(colour));
    // The toolkit draws text from its baseline, so the ascent is added to the top of the line.
    painter.drawText(QPoint(origin.x, origin.y + metrics.ascent()), shown);
  }
  // Moves on even when nothing was painted, so that the pieces of a line drawn one after another
  // stay in their places.
  origin.x += metrics.horizontalAdvance(shown);
}

void CCrystalTextView::DrawLine(CDC* dc, CPoint origin, const CRect& clip, int line) {
  CCrystalTextBuffer* buffer = LocateTextBuffer();
  if (!buffer) return;
  const CString& text = buffer->GetLine(line);
  DrawLineHelper(dc, origin, clip, dc->GetTextColor(), text, 0, text.GetLength());
}

// Starts at the top line and goes on while a line begins above the bottom of rect; the clip cuts
// off a last line that fits only in part.
void CCrystalTextView::DrawText(CDC* dc, const CRect& rect) {
  CCrystalTextBuffer* buffer = LocateTextBuffer();
  if (!buffer || rect.IsRectEmpty()) return;
  int height = GetLineHeight();
  for (int line = m_topLine, y = rect.top; line < buffer->GetLineCount() && y < rect.bottom;
       ++line, y += height)
    DrawLine(dc, CPoint(rect.left, y), rect, line);
}

void CCrystalTextView::OnPaint() {
  CPaintDC dc(this);
  CRect client;
  GetClientRect(&client);
  // Covers the whole client area, because OnEraseBkgnd reports the background as done without
  // painting it.
  dc.FillSolidRect(client, RGB(255, 255, 255));
  CCrystalTextBuffer* buffer = LocateTextBuffer();
  if (!buffer) return;
  int height = GetLineHeight();
  // Selection, then the text over it, then the caret.
  CPoint start, end;
  GetSelection(start, end);
  for (int line = std::max(start.y, m_topLine); IsSelection() && line <= end.y; ++line) {
    int y = (line - m_topLine) * height;
    if (y >= client.bottom) break;
    int from = line == start.y ? ColumnX(line, start.x) : 0;
    // A line whose break is selected is marked 4 pixels past its end, which makes a selected empty
    // line visible too.
    int to = line == end.y ? ColumnX(line, end.x) : ColumnX(line, buffer->GetLineLength(line)) + 4;
    dc.FillSolidRect(CRect(from, y, to, y + height), RGB(173, 214, 255));
  }
  dc.SetTextColor(RGB(0, 0, 0));
  DrawText(&dc, client);
  if (GetFocus() == this && m_cursor.y >= m_topLine) {
    int x = ColumnX(m_cursor.y, m_cursor.x), y = (m_cursor.y - m_topLine) * height;
    dc.FillSolidRect(CRect(x, y, x + 1, y + height), RGB(0, 0, 0));
  }
}

// ---------------------------------------------------------------------------
// Editing view.

CCrystalEditView::CCrystalEditView() {
  MapCommand(ID_EDIT_CUT, [this] { Cut(); });
  MapCommand(ID_EDIT_COPY, [this] { Copy(); });
  MapCommand(ID_EDIT_PASTE, [this] { Paste(); });
  MapCommand(ID_EDIT_UNDO, [this] { Undo(); });
  MapCommand(ID_EDIT_REDO, [this] { Redo(); });
  MapCommand(ID_EDIT_SELECT_ALL, [this] { SelectAll(); });
  // Undo and redo are enabled by the state of the buffer's history. Cut and copy have no update
  // handler here and do nothing without a selection.
  MapUpdateCommandUI(ID_EDIT_UNDO, [this](CCmdUI* ui) {
    CCrystalTextBuffer* buffer = LocateTextBuffer();
    ui->Enable(buffer && buffer->CanUndo());
  });
  MapUpdateCommandUI(ID_EDIT_REDO, [this](CCmdUI* ui) {
    CCrystalTextBuffer* buffer = LocateTextBuffer();
    ui->Enable(buffer && buffer->CanRedo());
  });
}

void CCrystalEditView::OnEditOperation(int, LPCTSTR) {}

// The common way for typing, pasting, cutting and deleting. Replacing a selection records two
// steps, a deletion and an insertion, so it takes two calls of Undo to take back. Without a
// selection the text goes in at the cursor.
void CCrystalEditView::ReplaceSelection(const char* text) {
  CCrystalTextBuffer* buffer = LocateTextBuffer();
  if (!buffer) return;
  CPoint start, end;
  GetSelection(start, end);
  if (IsSelection()) buffer->DeleteText(this, start, end);
  else start = m_cursor;
  CPoint after = buffer->InsertText(this, start, text);
  SetCursorPos(after);
  // Called last, so an override finds the text and the cursor as they are after the edit.
  OnEditOperation(0, text);
}

void CCrystalEditView::Copy() {
  CCrystalTextBuffer* buffer = LocateTextBuffer();
  if (!buffer || !IsSelection()) return;
  CPoint start, end;
  GetSelection(start, end);
  kn::ui::SetClipboardText(buffer->GetText(start, end));
}

void CCrystalEditView::Cut() {
  if (!IsSelection()) return;
  // Has to come first: ReplaceSelection removes the text that Copy reads.
  Copy();
  ReplaceSelection("");
}

void CCrystalEditView::Paste() {
  ReplaceSelection(kn::ui::GetClipboardText());
}

void CCrystalEditView::Undo() {
  CCrystalTextBuffer* buffer = LocateTextBuffer();
  CPoint cursor;
  if (buffer && buffer->Undo(cursor)) {
    SetCursorPos(cursor);
    OnEditOperation(0, "");
  }
}

void CCrystalEditView::Redo() {
  CCrystalTextBuffer* buffer = LocateTextBuffer();
  CPoint cursor;
  if (buffer && buffer->Redo(cursor)) {
    SetCursorPos(cursor);
    OnEditOperation(0, "");
  }
}

void CCrystalEditView::MoveCursor(CPoint pos, bool extend) {
  CCrystalTextBuffer* buffer = LocateTextBuffer();
  if (!buffer) return;
  pos = buffer->Clamp(pos);
  // The fixed end is the one where the cursor is not, and must be found before m_cursor changes.
  // With (2, 0) to (5, 0) selected and the cursor at 5, Shift+Right keeps 2 and selects up to 6.
  CPoint anchor = IsSelection() ? (m_cursor == m_selEnd ? m_selStart : m_selEnd) : m_cursor;
  m_cursor = pos;
  if (extend) SetSelection(anchor, pos);
  else SetSelection(pos, pos);
  EnsureVisible(pos);
}

// Cursor keys work out a target in c, which may lie outside the text until it is clamped at the
// end. Keys that edit or run a command return before that.
void CCrystalEditView::OnKeyDown(UINT key, UINT repeat, UINT flags) {
  CCrystalTextBuffer* buffer = LocateTextBuffer();
  if (!buffer) return;
  bool shift = GetKeyState(VK_SHIFT) < 0, ctrl = GetKeyState(VK_CONTROL) < 0;
  CPoint c = m_cursor;
  switch (key) {
    case VK_LEFT:
      // At the start of a line Left goes to the end of the line before; Right does the reverse at
      // a line's end.
      if (c.x > 0) --c.x;
      else if (c.y > 0) c = CPoint(buffer->GetLineLength(c.y - 1), c.y - 1);
      break;
    case VK_RIGHT:
      if (c.x < buffer->GetLineLength(c.y)) ++c.x;
      else if (c.y + 1 < buffer->GetLineCount()) c = CPoint(0, c.y + 1);
      break;
    case VK_UP: --c.y; break;
    case VK_DOWN: ++c.y; break;
    case VK_PRIOR: c.y -= GetScreenLines(); break;
    case VK_NEXT: c.y += GetScreenLines(); break;
    case VK_HOME: c = ctrl ? CPoint(0, 0) : CPoint(0, c.y); break;
    case VK_END:
      c.y = ctrl ? buffer->GetLineCount() - 1 : c.y;
      c.x = buffer->GetLineLength(c.y);
      break;
    case VK_DELETE:
      // Without a selection the next character, or the line break at a line's end, is selected and
      // then removed like any other selection. At the end of the text there is nothing to select
      // and no edit.
      if (!IsSelection()) {
        CPoint next = c.x < buffer->GetLineLength(c.y) ? CPoint(c.x + 1, c.y) : CPoint(0, c.y + 1);
        if (next.y < buffer->GetLineCount()) SetSelection(c, next);
      }
      if (IsSelection()) ReplaceSelection("");
      return;
    case VK_BACK:
      if (!IsSelection()) {
        CPoint previous = c.x > 0 ? CPoint(c.x - 1, c.y)
                                  : c.y > 0 ? CPoint(buffer->GetLineLength(c.y - 1), c.y - 1) : c;
        // At the very start of the text nothing is removed, and OnEditOperation is not called.
        if (previous == c) return;
        SetSelection(previous, c);
      }
      ReplaceSelection("");
      return;
    case VK_RETURN: ReplaceSelection("\r\n"); return;
    case VK_TAB: ReplaceSelection("\t"); return;
    default:
      if (ctrl) {
        switch (key) {
          case 'X': Cut(); return;
          case 'C': Copy(); return;
          case 'V': Paste(); return;
          case 'Z': Undo(); return;
          case 'Y': Redo(); return;
          case 'A': SelectAll(); return;
          default: break;
        }
      }
      CCrystalTextView::OnKeyDown(key, repeat, flags);
      return;
  }
  // Limits the targets of Up, Down and the page keys; the character is cut to the length of the
  // new line. From column 20 a line of 5 characters puts the cursor at 5, and the next move starts
  // from there.
  c.y = std::clamp(c.y, 0, buffer->GetLineCount() - 1);
  c.x = std::min(c.x, buffer->GetLineLength(c.y));
  MoveCursor(c, shift);
}

void CCrystalEditView::OnChar(UINT ch, UINT, UINT) {
  // Control characters are the keys handled above.
  if (ch < 32 || ch == 127 || GetKeyState(VK_CONTROL) < 0) return;
  char text[2] = {static_cast<char>(ch), 0};
  ReplaceSelection(text);
}

void CCrystalEditView::OnLButtonDown(UINT flags, CPoint point) {
  SetFocus();
  MoveCursor(PositionAt(point), (flags & MK_SHIFT) != 0);
  m_dragging = true;
  // With the capture, moves and the release reach the view even outside its window.
  SetCapture();
}

void CCrystalEditView::OnMouseMove(UINT flags, CPoint point) {
  // Needs a press that began in this view as well as the button still held, so a drag begun
  // elsewhere selects nothing.
  if (m_dragging && (flags & MK_LBUTTON)) MoveCursor(PositionAt(point), true);
}

void CCrystalEditView::OnLButtonUp(UINT, CPoint) {
  if (!m_dragging) return;
  m_dragging = false;
  // The capture may have passed to another window in the meantime, and is then left alone.
  if (GetCapture() == this) ReleaseCapture();
}
