// CCodeEditWnd: the code component's text editor. The component owns two:
// the in-place editor, opened over its text area on the schematic while the
// author edits, and one that never opens and only renders the text into
// the component's body. It is the schematic's in-place text editor
// (prims/panel/text_editor_wnd.h) reporting to the code component: every
// edit goes to the component (OnTextChanged), and the end of the edit once
// (NotifyCodeChange).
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
#include "prims/panel/text_editor_wnd.h"

class CInstCodeEdit;

class CCodeEditWnd : public CTextEditorWnd {
 public:
  // The control id of the open editor among the schematic window's children.
  static constexpr UINT kControlId = 3;

  explicit CCodeEditWnd(CInstCodeEdit* owner) : m_pOwner(owner) {}
  ~CCodeEditWnd() override { OwnerGone(); }

  // Replaces the whole text (and its undo history), then recolours
  // (whether colouring is enabled or not).
  void SetText(const CString& text) override;
  // Runs the colouring again, when colouring is enabled.
  void Recolour();
  void EnableColour(bool enable) { m_bColour = enable; }
  // The runs of the line [first, last] of a text whose characters have the
  // colours `colours`.
  static LineRuns BuildColourRuns(const std::vector<COLORREF>& colours, int first, int last);

  // The owner goes first: the editor closes without telling it.
  void OwnerGone();

 protected:
  void TextEdited() override;
  void EditEnded(const CString& oldText, const CString& newText, bool byTab, bool byClickOutside) override;

 private:
  void ColourNow();

  CInstCodeEdit* m_pOwner;  // null once the owner has gone
  bool m_bColour = true;    // Recolour colours
};
