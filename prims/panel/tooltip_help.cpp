/*
 * Asks input 0 for its string on each call, keeping no copy.
 */
#include "prims/panel/tooltip_help.h"

#include "core/connectors.h"

CString CInstMHelp::GetText() {
  CInstInput* in = InputAt(0);
  return in ? in->R2L_GetString(NewEventId(), 0, nullptr) : CString();
}
