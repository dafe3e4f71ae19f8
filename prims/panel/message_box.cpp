/*
 * Turns a trigger into a message box and keeps the answer for later reads. A trigger on input 0
 * pulls the other inputs into one request, blocks its thread in the box, stores the result and
 * then passes the trigger on.
 */
#include "prims/panel/message_box.h"

#include "core/connectors.h"
#include "platform/msgbox_owner.h"

namespace {

constexpr int kOpen = 0, kText = 1, kTitle = 2, kIcon = 3, kType = 4;

UINT IconFlags(int icon) {
  switch (icon) {
    case 1: return MB_ICONINFORMATION;
    case 2: return MB_ICONQUESTION;
    case 3: return MB_ICONEXCLAMATION;
    case 4: return MB_ICONSTOP;
    default: return 0;
  }
}

UINT ButtonFlags(int type) {
  switch (type) {
    case 1: return MB_OKCANCEL;
    case 2: return MB_YESNO;
    default: return MB_OK;
  }
}

}  // namespace

kn::MessageBoxRequest CInstMsgBox::ReadRequest() {
  kn::MessageBoxRequest request;
  if (CInstInput* in = InputAt(kText)) request.text = in->R2L_GetString(NewEventId(), kText, nullptr);
  CInstInput* title = InputAt(kTitle);
  if (title) request.caption = title->R2L_GetString(NewEventId(), kTitle, nullptr);
  // A linked title that gives an empty string keeps its empty caption; the default stands in only
  // where there is no link.
  if (request.caption.IsEmpty() && (title == nullptr || title->GetLinkCount() == 0)) {
    request.caption = kDefaultTitle;
  }
  CInstInput* icon = InputAt(kIcon);
  CInstInput* type = InputAt(kType);
  const int iconNumber = icon ? icon->R2L_GetInt(NewEventId(), kIcon) : 0;
  const int typeNumber = type ? type->R2L_GetInt(NewEventId(), kType) : 0;
  // Type 2 with icon 4 gives MB_YESNO | MB_ICONSTOP; a missing input counts as 0, which gives
  // MB_OK without an icon.
  request.type = ButtonFlags(typeNumber) | IconFlags(iconNumber);
  return request;
}

void CInstMsgBox::L2R_TriggerId(int id, int k) {
  if (k != kOpen) return;
  // The box belongs to no window, so the panel stays usable; the trigger
  // goes on only once it is closed.
  m_nResult = kn::ShowMessageBox(ReadRequest(), kn::MessageBoxOwner::None);
  // The answer is stored before this call, so a component that reads the output while being
  // triggered gets the new one.
  if (CInstOutput* out = OutputAt(0)) out->L2R_TriggerId(id, 0);
}

bool CInstMsgBox::R2L_GetBoolean(int, int) {
  // One load serves both comparisons, so a store from another thread cannot fall between them.
  const int result = m_nResult;
  return result == IDOK || result == IDYES;
}
