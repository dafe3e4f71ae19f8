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
#include "platform/ui/wnd.h"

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

// Sends the end of an edit to the schematic window as WM_NOTIFY with the
// control id: the record names `from` (the window itself when null), the
// component and both texts.
inline void SendEditChangeNotify(CWnd* window, CWnd* from, UINT_PTR id, CInst* inst, const CString& oldText,
                                 const CString& newText, bool byTab, bool byClickOutside) {
  EditChangeNotify record;
  record.hdr.hwndFrom = (from ? from : window)->GetSafeHwnd();
  record.hdr.idFrom = id;
  record.hdr.code = EditChangeNotify::kCodeEnded;
  record.inst = inst;
  record.oldText = oldText;
  record.newText = newText;
  record.byTab = byTab ? 1 : 0;
  record.byClickOutside = byClickOutside ? 1 : 0;
  window->SendMessage(WM_NOTIFY, id, reinterpret_cast<LPARAM>(&record));
}
