// CCodeEditWnd: the code component's text editor. The component owns two:
// the in-place editor, opened over its text area on the schematic while the
// author edits, and one that never opens and only renders the text into
// the component's body. Every edit in the open editor goes to the
// component (OnTextChanged); the editor closes on Tab, Escape or the loss
// of the focus and then tells the component its opening and closing texts
// once (NotifyCodeChange).
//
// The text is coloured by the grammar of the owner's mode (lang/colouring.h)
// on the text in lower case: each recolouring turns the grammar's runs into
// runs per line (every character black, then the runs in list order, a
// later run winning), and lines are drawn run by run from them. Lines past
// the last recolouring are drawn plainly.
//
// User-interface thread only.
#pragma once

#include <vector>

#include "lang/colouring.h"
#include "platform/draw/gdiplus.h"
#include "platform/ui/textview.h"

class CInstCodeEdit;

class CCodeEditWnd : public CCrystalEditView {
 public:
  // The control id of the open editor among the schematic window's children.
  static constexpr UINT kControlId = 3;

  explicit CCodeEditWnd(CInstCodeEdit* owner);
  ~CCodeEditWnd() override;

  // One colour over characters [first, last] of a line.
  struct ColourRun {
    int first;
    int last;
    COLORREF colour;
    friend bool operator==(const ColourRun&, const ColourRun&) = default;
  };
  using LineRuns = std::vector<ColourRun>;

  // Replaces the whole text (and its undo history), then recolours
  // (whether colouring is enabled or not).
  void SetText(const CString& text);
  CString GetText() const { return m_buffer.GetText(); }
  // Runs the colouring again, when colouring is enabled.
  void Recolour();
  void EnableColour(bool enable) { m_bColour = enable; }
  // The runs of every line of the last colouring; empty without a grammar.
  const std::vector<LineRuns>& GetLineRuns() const { return m_lineRuns; }
  // The runs of the line [first, last] of a text whose characters have the
  // colours `colours`.
  static LineRuns BuildColourRuns(const std::vector<COLORREF>& colours, int first, int last);
  // Draws the text into `rect` (pixels of `g`) with the editor's font at
  // the zoom; only while no window is open.
  void RenderText(Gdiplus::Graphics* g, const Gdiplus::RectF& rect, float zoom);

  // Opens the editor as a child of `parent` over `rect`, with the font of
  // the zoom, and gives it the focus. False when it is open already or the
  // window cannot be made.
  bool Open(CWnd* parent, const CRect& rect, float zoom);
  bool IsOpen() { return GetSafeHwnd() != nullptr; }
  // Closes the editor: the owner hears the opening and the closing texts
  // once, then the window goes.
  void EndEdit(bool byTab, bool byClickOutside);
  // The owner goes first: the editor closes without telling it.
  void OwnerGone();

  CCrystalTextBuffer* LocateTextBuffer() override { return &m_buffer; }

 protected:
  void OnEditOperation(int action, LPCTSTR text) override;
  void OnKeyDown(UINT key, UINT repeat, UINT flags) override;
  void OnChar(UINT ch, UINT repeat, UINT flags) override;
  void OnKillFocus(CWnd* newWnd) override;
  void DrawLine(CDC* dc, CPoint origin, const CRect& clip, int line) override;

 private:
  void ColourNow();

  CInstCodeEdit* m_pOwner;      // null once the owner has gone
  CCrystalTextBuffer m_buffer;  // the editor's own text
  CString m_sOriginal;          // the text when the editor opened
  bool m_bEnding = false;       // EndEdit has run; cleared on opening
  bool m_bColour = true;        // Recolour colours
  std::vector<LineRuns> m_lineRuns;
};
