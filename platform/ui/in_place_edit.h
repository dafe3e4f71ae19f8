// In-place edit windows: a borderless single-line edit laid over the spot
// where a text is drawn. It takes the keyboard focus and the mouse capture,
// ends on Enter, Tab, Escape, a click outside it or the loss of the focus,
// and reports its end once. The label edit of the schematic window derives
// from it here; the panel controls' edits derive from it above.
//
// Everything here runs on the user-interface thread.
#pragma once

#include "platform/ui/controls.h"

// The accelerator table the in-place edits take cut, copy and paste from:
// the application's main table.
constexpr UINT kInPlaceEditAccelerators = 128;

class CInPlaceEdit : public CEdit {
 public:
  CInPlaceEdit();
  ~CInPlaceEdit() override;

  // Ends the edit: reports the end to the parent once (WM_NOTIFY, code 1),
  // deletes the font and destroys the window. FALSE when there is no window.
  // The base body does not use its arguments; derived edits tell their owner.
  virtual BOOL EndEdit(bool byTab, bool byClickOutside);

  // The background colour (0x00BBGGRR); the brush follows it.
  void SetBackColor(COLORREF colour);
  // A font of the face with the cell height of the client area: style 1
  // bold, exactly 2 italic, anything else regular (GDI+ font-style values).
  void SetEditFont(LPCTSTR faceName, int style);

  // Fields. The owner sets m_crText before the edit shows; the others are
  // the window's own.
  CFont m_font;
  HACCEL m_hAccel = nullptr;
  // The end has been reported to the parent; cleared on every creation.
  bool m_bEnded = false;
  CBrush m_brush;
  COLORREF m_crBack = RGB(255, 255, 255);
  COLORREF m_crText = RGB(0, 0, 0);
  // The text at the moment the window received the focus.
  CString m_sOriginal;

 protected:
  int OnCreate(LPCREATESTRUCT cs) override;
  HBRUSH CtlColor(CDC* dc, UINT ctlColor) override;
  UINT OnGetDlgCode() override;
  BOOL PreTranslateMessage(MSG* msg) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void OnKeyDown(UINT key, UINT repeat, UINT flags) override;
  void OnChar(UINT ch, UINT repeat, UINT flags) override;
  void OnSetFocus(CWnd* oldWnd) override;
  void OnKillFocus(CWnd* newWnd) override;
  void OnLButtonDown(UINT flags, CPoint point) override;
  void OnLButtonUp(UINT flags, CPoint point) override;
  BOOL OnMouseWheel(UINT flags, short delta, CPoint point) override;
  void OnRButtonDown(UINT flags, CPoint point) override;

 private:
  void MakeFont(LPCTSTR faceName, int weight, bool italic);
};

// What the owner of a label edit hears when the edit ends: the text, and
// whether Tab or a click outside ended it.
class CLabelEditSite {
 public:
  virtual ~CLabelEditSite() = default;
  virtual void OnLabelEditEnd(const CString& text, bool byTab, bool byClickOutside) = 0;
};

// The edit in which the schematic window renames a component. Its parent
// window is the owner and implements CLabelEditSite.
class CLabelEdit : public CInPlaceEdit {
 public:
  BOOL EndEdit(bool byTab, bool byClickOutside) override;

  // The owner has been told of the end; cleared on every creation.
  bool m_bNotified = false;

 protected:
  int OnCreate(LPCREATESTRUCT cs) override;
};
