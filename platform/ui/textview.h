// A text buffer with undo and redo, a view that draws it line by line (into
// its window or into a rectangle of any surface) and an editing view with
// the cursor keys, typing, the mouse and the clipboard commands. The code
// editor and the text component build on them.
#pragma once

#include <memory>
#include <vector>

#include "platform/ui/wnd.h"

class QFont;
class CCrystalTextView;

constexpr UINT ID_EDIT_UNDO = 57643;
constexpr UINT ID_EDIT_REDO = 57644;
constexpr UINT ID_EDIT_SELECT_ALL = 57642;

struct LOGFONT {
  LONG lfHeight = 0;  // > 0 cell height, < 0 character height, in pixels
  LONG lfWeight = 400;
  BYTE lfItalic = 0;
  char lfFaceName[32] = {};
};

// Positions are CPoint(x = character index, y = line index).
class CCrystalTextBuffer {
 public:
  CCrystalTextBuffer();
  ~CCrystalTextBuffer();
  CCrystalTextBuffer(const CCrystalTextBuffer&) = delete;
  CCrystalTextBuffer& operator=(const CCrystalTextBuffer&) = delete;

  // One empty line, no undo history.
  BOOL InitNew();
  // Replaces the whole text ("\r\n", "\n" or "\r" end lines); clears the history.
  void SetText(const char* text);
  // The whole text, lines joined with eol.
  CString GetText(const char* eol = "\r\n") const;
  // The text between two positions (clamped to the buffer).
  CString GetText(CPoint start, CPoint end, const char* eol = "\r\n") const;

  int GetLineCount() const { return static_cast<int>(m_lines.size()); }
  int GetLineLength(int line) const;
  const CString& GetLine(int line) const;

  // Inserts text at pos; answers the position after it.
  CPoint InsertText(CCrystalTextView* source, CPoint pos, const char* text);
  // Deletes from start to end.
  void DeleteText(CCrystalTextView* source, CPoint start, CPoint end);

  BOOL CanUndo() const { return m_undoPos > 0; }
  BOOL CanRedo() const { return m_undoPos < m_undo.size(); }
  // Both answer the cursor position after the step; FALSE when there was none.
  BOOL Undo(CPoint& cursor);
  BOOL Redo(CPoint& cursor);

  BOOL IsModified() const { return m_modified; }
  void SetModified(BOOL modified = TRUE) { m_modified = modified; }

  void AddView(CCrystalTextView* view);
  void RemoveView(CCrystalTextView* view);

  CPoint Clamp(CPoint pos) const;

 private:
  struct Step {
    bool insert;
    CPoint start, end;
    CString text;
  };
  CPoint DoInsert(CPoint pos, const char* text);
  CString DoDelete(CPoint start, CPoint end);
  void Changed();

  std::vector<CString> m_lines;
  std::vector<Step> m_undo;
  size_t m_undoPos = 0;
  BOOL m_modified = FALSE;
  std::vector<CCrystalTextView*> m_views;
};

// Draws a buffer; the window is optional (DrawText draws into any surface).
class CCrystalTextView : public CWnd {
 public:
  CCrystalTextView();
  ~CCrystalTextView() override;

  // The buffer this view shows.
  virtual CCrystalTextBuffer* LocateTextBuffer() = 0;
  void AttachToBuffer();
  void DetachFromBuffer();

  void SetFont(const LOGFONT& lf);
  const QFont& GetQFont() const { return *m_font; }
  int GetLineHeight() const;

  CPoint GetCursorPos() const { return m_cursor; }
  void SetCursorPos(CPoint pos);
  void SetSelection(CPoint start, CPoint end);
  void GetSelection(CPoint& start, CPoint& end) const;
  BOOL IsSelection() const { return !(m_selStart == m_selEnd); }
  void SelectAll();
  int GetTopLine() const { return m_topLine; }
  void ScrollToLine(int line);
  void EnsureVisible(CPoint pos);
  int GetScreenLines() const;

  // Draws the visible lines into rect of dc (the window's client area in OnDraw).
  void DrawText(CDC* dc, const CRect& rect);
  // Called by the buffer after every change.
  virtual void OnTextChanged();

 protected:
  void OnPaint() override;
  BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
  // Draws one line with its left end at origin; the base draws it in the
  // text colour of dc.
  virtual void DrawLine(CDC* dc, CPoint origin, const CRect& clip, int line);
  // Draws count characters of text from offset at origin in colour and
  // moves origin past them.
  void DrawLineHelper(CDC* dc, CPoint& origin, const CRect& clip, COLORREF colour, const char* text,
                      int offset, int count);
  // The text position under a client point.
  CPoint PositionAt(CPoint point) const;
  int ColumnX(int line, int ch) const;

  CPoint m_cursor, m_selStart, m_selEnd;
  int m_topLine = 0;

 private:
  std::unique_ptr<QFont> m_font;
  CCrystalTextBuffer* m_attached = nullptr;
};

// The view with editing: typing, cursor keys with Shift to select, Delete,
// Backspace, Enter, Tab, the mouse, and the commands cut, copy, paste,
// undo, redo and select all (also on Ctrl+X/C/V/Z/Y/A).
class CCrystalEditView : public CCrystalTextView {
 public:
  CCrystalEditView();

  // After every edit made through the view.
  virtual void OnEditOperation(int action, LPCTSTR text);
  void Cut();
  // Copies the selection; a view may add to it.
  virtual void Copy();
  void Paste();
  void Undo();
  void Redo();
  void ReplaceSelection(const char* text);

 protected:
  void OnKeyDown(UINT key, UINT repeat, UINT flags) override;
  void OnChar(UINT ch, UINT repeat, UINT flags) override;
  void OnLButtonDown(UINT flags, CPoint point) override;
  void OnMouseMove(UINT flags, CPoint point) override;
  void OnLButtonUp(UINT flags, CPoint point) override;
  UINT OnGetDlgCode() override { return DLGC_WANTALLKEYS; }

 private:
  void MoveCursor(CPoint pos, bool extend);
  bool m_dragging = false;
};
