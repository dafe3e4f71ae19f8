// CInstMsgBox, "Message Box": a trigger on input 0 shows a message box of
// no window with the text (input 1), the title (input 2; "Kestrion" when
// empty and unlinked), the icon (input 3: 1 information, 2 question,
// 3 exclamation, 4 stop, else none) and the buttons (input 4: 1 OK and
// Cancel, 2 Yes and No, else OK), waits for it to close and then triggers
// output 0 with the id that opened it. Output 0 reads true when the box
// was closed with OK or Yes, and before the first box.
#pragma once

#include <atomic>

#include "core/inst.h"
#include "platform/msgbox.h"

class CInstMsgBox final : public CInst {
 public:
  using CInst::CInst;

  // The title of a box whose title input is unlinked and gives nothing.
  static constexpr const char* kDefaultTitle = "Kestrion";

  void L2R_TriggerId(int id, int k) override;
  bool R2L_GetBoolean(int id, int k) override;
  bool TriggerOnConnect(int) override { return false; }
  CString GetName() override { return "Message Box"; }
  CString GetHelpText() override { return "Displays a message box showing the supplied text"; }

  // The box the inputs ask for now; each input is read with a new event id.
  kn::MessageBoxRequest ReadRequest();

  // The answer of the last box (IDOK before the first). Written by the
  // thread that delivered the opening trigger (the user-interface thread,
  // or a MIDI or worker thread, whose boxes answer at once), read by any.
  std::atomic<int> m_nResult{IDOK};
};
