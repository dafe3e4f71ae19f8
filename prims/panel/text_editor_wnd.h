// CTextEditorWnd: the in-place text editor that the Text component and the
// code component open over their text areas on the schematic, and that they
// also keep closed to draw their text into their bodies. It has its own text
// buffer. While open it holds the mouse: a press outside it ends the edit
// (the click-outside flag), presses, releases and moves inside edit and
// take the mouse back; Tab ends with the Tab flag, Escape and the loss of the
// focus end with neither flag (the edited text stays). The wheel moves the
// top line by 3 lines a message. The owner hears every edit and every copy
// (TextEdited) and, once, the end of the edit with the opening and closing texts
// (EditEnded).
//
// Lines can carry colour runs (the code editor fills them); a line without
// runs is drawn plainly.
//
// User-interface thread only.
#pragma once

#include <vector>

#include "platform/draw/gdiplus.h"
#include "platform/ui/textview.h"

class CTextEditorWnd : public CCrystalEditView {
 public:
  // Lines a wheel message scrolls.
  static constexpr int kWheelLines = 3;

  CTextEditorWnd();
  ~CTextEditorWnd() override;

  // One colour over characters [first, last] of a line.
  struct ColourRun {
    int first;
    int last;
    COLORREF colour;
    friend bool operator==(const ColourRun&, const ColourRun&) = default;
  };
  using LineRuns = std::vector<ColourRun>;

  // Replaces the whole text (and its undo history).
  virtual void SetText(const CString& text);
  CString GetText() const { return m_buffer.GetText(); }
  // The runs of every line; empty when the text is drawn plainly.
  const std::vector<LineRuns>& GetLineRuns() const { return m_lineRuns; }
  // Draws the text into `rect` (pixels of `g`) with the editor's font at
  // the zoom; only while no window is open.
  void RenderText(Gdiplus::Graphics* g, const Gdiplus::RectF& rect, float zoom);

  // Opens the editor as child `id` of `parent` over `rect`, with the font of
  // the zoom, and gives it the focus. False when it is open already or the
  // window cannot be made.
  bool Open(CWnd* parent, const CRect& rect, float zoom, UINT id);
  bool IsOpen() { return GetSafeHwnd() != nullptr; }
  // Closes the editor: the owner hears the opening and the closing texts
  // once, then the window goes (the object stays and can open again).
  void EndEdit(bool byTab, bool byClickOutside);

  CCrystalTextBuffer* LocateTextBuffer() override { return &m_buffer; }
  // Copies the selection and tells the owner, as after an edit.
  void Copy() override;

 protected:
  // After every edit made in the editor (typing, deleting, the commands).
  virtual void TextEdited() = 0;
  // Once when the open editor ends.
  virtual void EditEnded(const CString& oldText, const CString& newText, bool byTab, bool byClickOutside) = 0;
  // Closes the window without telling the owner (the owner is going).
  void CloseQuietly();

  void OnEditOperation(int action, LPCTSTR text) override;
  void OnSetFocus(CWnd* oldWnd) override;
  void OnKillFocus(CWnd* newWnd) override;
  void OnKeyDown(UINT key, UINT repeat, UINT flags) override;
  void OnChar(UINT ch, UINT repeat, UINT flags) override;
  void OnLButtonDown(UINT flags, CPoint point) override;
  void OnLButtonUp(UINT flags, CPoint point) override;
  void OnLButtonDblClk(UINT flags, CPoint point) override;
  void OnMouseMove(UINT flags, CPoint point) override;
  BOOL OnMouseWheel(UINT flags, short delta, CPoint point) override;
  void DrawLine(CDC* dc, CPoint origin, const CRect& clip, int line) override;

  std::vector<LineRuns> m_lineRuns;

 private:
  // Takes the mouse back while the edit goes on.
  void KeepCapture();

  CCrystalTextBuffer m_buffer;  // the editor's own text
  CString m_sOriginal;          // the text when the editor opened
  bool m_bEnding = false;       // EndEdit has run; cleared on opening
};
