// CKNEdit: the in-place edit window of a data edit box, laid over the box's
// field on the schematic. Every change of its text goes to the box
// (OnEditChange); when the edit ends the box tells the schematic window the
// starting and the final text, and the window deletes itself.
//
// User-interface thread only.
#pragma once

#include "platform/ui/in_place_edit.h"

class CInstEditBase;

class CKNEdit : public CInPlaceEdit {
 public:
  // The control id of the window among the schematic window's children.
  static constexpr UINT kControlId = 1;
  // Visible child with automatic horizontal scrolling.
  static constexpr DWORD kStyle = 0x50000080;

  explicit CKNEdit(CInstEditBase* owner) : m_pOwner(owner) {}

  // Runs once: the owner tells the schematic window the starting and the
  // current text, the window goes, the owner forgets it and the object
  // deletes itself.
  BOOL EndEdit(bool byTab, bool byClickOutside) override;
  // The owner goes first: the edit ends without telling anyone.
  void OwnerGone();

  CInstEditBase* m_pOwner;  // not owned; null once the owner has gone
  BYTE m_bEnding = 0;       // EndEdit has run; cleared on creation
  BYTE m_bDeleteOnEnd = 0;  // set by the first EndEdit

 protected:
  int OnCreate(LPCREATESTRUCT cs) override;
  // The change notification reflected from the parent: the owner's
  // OnEditChange.
  BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
};
