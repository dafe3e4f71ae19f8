// EditChangeNotify: the record with which an edit box on the schematic
// reports the end of an edit to the schematic window (WM_NOTIFY, wParam the
// control id). The window makes the undo step from it and moves the edit on
// after Tab or passes a click outside on.
//
// The record lives on the sender's stack for the duration of the send.
#pragma once

#include "platform/cstring.h"
#include "platform/types.h"
#include "platform/ui/wintypes.h"

class CInst;

struct EditChangeNotify {
  // The data edit boxes.
  static constexpr UINT_PTR kDataEditId = 100;
  // The Text component and the code component.
  static constexpr UINT_PTR kTextEditId = 101;
  static constexpr UINT kCodeEnded = 1;

  NMHDR hdr;  // the notifying window, the control id, code 1
  CInst* inst = nullptr;
  CString oldText;
  CString newText;
  BYTE byTab = 0;
  BYTE byClickOutside = 0;
};
