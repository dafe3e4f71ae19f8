/*
 * Lets an area of a view take the mouse. Presses and other position-bound messages pass only
 * inside the area, while moves, drags and capture ends pass wherever they happen. Queries and
 * cursor questions go to the base class first and fall back to the area.
 */
#include "prims/panel/mouse_area.h"

#include "core/connectors.h"
#include "core/mouse_msg.h"
#include "prims/panel/area_value.h"

void CInstDrawMArea::MouseEventStep(int id, CMouseMsg* msg, int) {
  CInstOutput* out = OutputAt(0);
  switch (msg->m_nKind) {
    case CMouseMsg::CaptureEnd:
    case CMouseMsg::MouseOver:
    case CMouseMsg::MouseDrag:
      // Tested before passing on, so only handling done earlier sets the stop mark; the default
      // case tests afterwards and so includes handling below.
      if (msg->m_bHandled) msg->m_bStop = 1;
      if (out == nullptr) return;
      if (msg->m_nKind == CMouseMsg::MouseDrag) {
        // The move is a copy of the drag as it arrived.
        CMouseMsg move = *msg;
        move.m_nKind = CMouseMsg::MouseOver;
        // The drag goes first; what its receivers write to it does not reach the move.
        out->L2R_MouseEvent(id, msg, 0);
        out->L2R_MouseEvent(id, &move, 0);
      } else {
        out->L2R_MouseEvent(id, msg, 0);
      }
      return;
    default:
      if (!InArea(id, msg->m_fX, msg->m_fY)) return;
      if (out) out->L2R_MouseEvent(id, msg, 0);
      if (msg->m_bHandled) msg->m_bStop = 1;
      return;
  }
}

bool CInstDrawMArea::InArea(int id, float x, float y) {
  return kn::AreaContains(kn::AsAreaValue(ReadArea(id, 1)), x, y);
}

bool CInstDrawMArea::MouseQueryStep(int query, int id, float x, float y, int k) {
  if (CInstDrawBase::MouseQueryStep(query, id, x, y, k)) return true;
  return InArea(id, x, y);
}

int CInstDrawMArea::MouseCursorStep(int id, int k, float x, float y) {
  const int below = CInstDrawBase::MouseCursorStep(id, k, x, y);
  // Here -1 means no cursor chosen, so a component below wins over the area's 0.
  if (below != -1) return below;
  return InArea(id, x, y) ? 0 : -1;
}

CString CInstDrawMArea::GetHelpText() {
  return CString(
      "Makes an area of a View receive mouse messages. Use this to create hot-spots where you can click and "
      "interact");
}
