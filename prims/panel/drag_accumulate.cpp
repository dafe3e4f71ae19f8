/*
 * Turns mouse drags into values held between limits. CInstDragAccumulator runs the course of a
 * drag (press, moves, end), including the capture, the cursor and the dragging output, and leaves
 * the arithmetic to Press, Drag and SendEndTriggers of the one-axis and two-axis components. A
 * value is the base taken at the press plus the distance moved times the step, clamped. Limits and
 * steps are pulled from the inputs during each move, so they can change while the drag is under
 * way.
 */
#include "prims/panel/drag_accumulate.h"

#include <algorithm>

#include "core/connectors.h"
#include "core/mouse_msg.h"
#include "platform/archive.h"
#include "prims/panel/mouse_drag.h"
#include "prims/panel/pointer.h"

namespace kn::panel {

// The minimum is applied last and wins when the limits are crossed: Clamp(5, 10, 0) gives 10.
float Clamp(float v, float minimum, float maximum) { return std::max(std::min(v, maximum), minimum); }

// With start 10, step 0.25 and base 0.25, a pointer at 12 gives 2 * 0.25 + 0.25 = 0.75 before
// clamping. The clamped result does not feed back into base, so a pointer that overshoots a limit
// must come back by the same distance before the value moves again.
float Accumulate(float p, float start, float step, float base, float minimum, float maximum) {
  return Clamp((p - start) * step + base, minimum, maximum);
}

}  // namespace kn::panel

// --- The drag of an accumulator -------------------------------------------------------

CInstDragAccumulator::~CInstDragAccumulator() {
  // A component deleted in mid-drag still has to give back the drag and restore the cursor, but it
  // sends no triggers.
  if (!m_bDragging) return;
  kn::panel::GiveBackDrag(this);
  kn::panel::DragCursor cursor{m_nCursorMode, m_savedCursorPos};
  cursor.End();
}

float CInstDragAccumulator::Read(int k) {
  CInstInput* in = InputAt(k);
  return in ? in->R2L_GetFloat(NewEventId(), k) : 0.0f;
}

void CInstDragAccumulator::Send(int id, int out) {
  if (CInstOutput* o = OutputAt(out)) o->L2R_TriggerId(id, out);
}

bool CInstDragAccumulator::WarpedAtEdge(bool horizontal, bool vertical) {
  kn::panel::Pointer& pointer = kn::panel::GetPointer();
  const CPoint p = pointer.Position();
  const CSize screen = pointer.ScreenSize();
  // On a screen 1920 wide the horizontal edges are x = 0 and x from 1916 up. A true result means
  // the pointer has jumped back to the press position, so the caller must rebase its value.
  const bool atEdge = (horizontal && (p.x == 0 || p.x > screen.cx - 5)) ||
                      (vertical && (p.y == 0 || p.y > screen.cy - 5));
  if (atEdge) pointer.MoveTo(m_savedCursorPos);
  return atEdge;
}

void CInstDragAccumulator::L2R_MouseEvent(int id, CMouseMsg* msg, int) {
  switch (msg->m_nKind) {
    case CMouseMsg::LButtonDown: {
      // A second press during a drag is ignored, as it would overwrite the start and base of the
      // running one.
      if (m_bDragging) return;
      kn::panel::TakeDrag(this);
      m_pDragRoot = msg->m_pPanelRoot;
      Press(*msg);
      msg->m_bHandled = 1;
      if (CInstInput* in = InputAt(0)) in->R2L_SetCapture(NewEventId(), nullptr, 0);
      // Set before the trigger goes out, so that a consumer asking the dragging output in response
      // reads 1.
      m_bDragging = true;
      Send(id, DraggingOutput());
      CInstInput* modeIn = InputAt(CursorInput());
      kn::panel::DragCursor cursor;
      cursor.Begin(modeIn ? modeIn->R2L_GetInt(NewEventId(), CursorInput()) : 0);
      // The mode and press position are copied into members because the cursor object is local;
      // EndDrag and the destructor rebuild it from them.
      m_nCursorMode = cursor.mode;
      m_savedCursorPos = cursor.pressPos;
      return;
    }
    case CMouseMsg::MouseDrag:
      if (!m_bDragging) return;
      Drag(*msg);
      msg->m_bHandled = 1;
      return;
    case CMouseMsg::CaptureEnd:
      if (m_bDragging) EndDrag(id, msg);
      return;
    default: return;
  }
}

void CInstDragAccumulator::EndDrag(int id, CMouseMsg* msg) {
  m_pDragRoot = nullptr;
  kn::panel::GiveBackDrag(this);
  if (CInstInput* in = InputAt(0)) in->R2L_ReleaseCapture(NewEventId(), 0);
  // The end triggers go out while m_bDragging is still true; the flag drops just before the
  // dragging output's own trigger, which therefore reads 0.
  SendEndTriggers();
  msg->m_bHandled = 1;
  m_bDragging = false;
  Send(id, DraggingOutput());
  kn::panel::DragCursor cursor{m_nCursorMode, m_savedCursorPos};
  cursor.End();
  m_nCursorMode = 0;
}

float CInstDragAccumulator::R2L_GetFloat(int, int k) {
  const int index = kn::ConnIndex(k);
  if (index == DraggingOutput()) return m_bDragging ? 1.0f : 0.0f;
  return ValueAt(index);
}

// The cast truncates toward zero, so a value of 0.9 reads as 0.
int CInstDragAccumulator::R2L_GetInt(int id, int k) { return static_cast<int>(R2L_GetFloat(id, k)); }

bool CInstDragAccumulator::R2L_GetBoolean(int, int k) {
  return kn::ConnIndex(k) == DraggingOutput() && m_bDragging;
}

// --- X and Y Drag Accumulate --------------------------------------------------------

float CInstMouseDragAcu::Along(const CMouseMsg& msg) const { return IsVertical() ? msg.m_fY : msg.m_fX; }

void CInstMouseDragAcu::Press(const CMouseMsg& msg) {
  // Starting from the current value makes the drag continue from it, wherever the press lands.
  m_fBase = m_fValue;
  m_fStart = Along(msg);
  m_fStep = Read(3);
}

void CInstMouseDragAcu::Drag(const CMouseMsg& msg) {
  const float minimum = Read(1);
  const float maximum = Read(2);
  const float step = Read(3);
  if (step != m_fStep) {
    m_fBase = m_fValue;
    m_fStep = step;
  }
  // Output 1 is triggered while m_fValue still holds the old value; outputs 0 and 2 follow once
  // the new one is stored.
  Send(NewEventId(), 1);
  m_fValue = kn::panel::Accumulate(Along(msg), m_fStart, step, m_fBase, minimum, maximum);
  // After a warp the pointer is back at the press position, where the distance from m_fStart is
  // about 0, so the value reached becomes the base and m_fStart can stay. Only edges along the
  // component's own axis count.
  if (m_nCursorMode == 1 && WarpedAtEdge(!IsVertical(), IsVertical())) m_fBase = m_fValue;
  Send(NewEventId(), 0);
  Send(NewEventId(), 2);
}

void CInstMouseDragAcu::SendEndTriggers() {
  for (int out : {1, 0, 2, 3}) Send(NewEventId(), out);
}

void CInstMouseDragAcu::L2R_TriggerId(int id, int k) {
  // The value is sent on below with the same id, so a trigger that comes back round a loop ends
  // here.
  if (id == m_nLastTriggerId) return;
  m_nLastTriggerId = id;
  if (kn::ConnIndex(k) != 4) return;
  const float minimum = Read(1);
  const float maximum = Read(2);
  m_fValue = kn::panel::Clamp(Read(4), minimum, maximum);
  Send(id, 0);
}

void CInstMouseDragAcu::SaveData(CArchive& ar) { ar << m_fValue; }

void CInstMouseDragAcu::LoadData(CArchive& ar, short) { ar >> m_fValue; }

CString CInstMouseDragAcuX::GetHelpText() {
  return CString(
      "Manages the mapping between horizontal mouse dragging and a change of value between two limits.\nUse "
      "this to provide interaction that is only dependent on the X-coord motion of the mouse");
}

CString CInstMouseDragAcuY::GetHelpText() {
  return CString(
      "Manages the mapping between vertical mouse dragging and a change of value between two limits.\nUse "
      "this to provide interaction that is only dependent on the Y-coord motion of the mouse");
}

// --- XY Drag Accumulate -------------------------------------------------------------

void CInstMouseDragAcuXY::Press(const CMouseMsg& msg) {
  m_x.Press(msg.m_fX, Read(3));
  m_y.Press(msg.m_fY, Read(7));
}

void CInstMouseDragAcuXY::Drag(const CMouseMsg& msg) {
  const float minX = Read(1), maxX = Read(2), stepX = Read(3);
  const float minY = Read(5), maxY = Read(6), stepY = Read(7);
  Send(NewEventId(), 2);
  m_x.Drag(msg.m_fX, minX, maxX, stepX);
  m_y.Drag(msg.m_fY, minY, maxY, stepY);
  // The warp moves the pointer on both axes, so both are rebased even when only one reached an
  // edge.
  if (m_nCursorMode != 0 && WarpedAtEdge(true, true)) {
    m_x.base = m_x.value;
    m_y.base = m_y.value;
  }
  for (int out : {0, 1, 3}) Send(NewEventId(), out);
}

void CInstMouseDragAcuXY::SendEndTriggers() {
  for (int out : {2, 0, 1, 3, 4}) Send(NewEventId(), out);
}

void CInstMouseDragAcuXY::L2R_TriggerId(int id, int k) {
  const int index = kn::ConnIndex(k);
  if (index != 4 && index != 8) return;
  kn::panel::DragAxis& axis = index == 4 ? m_x : m_y;
  // Each axis remembers its own last id, so one event arriving at both inputs 4 and 8 sets both
  // values.
  if (id == axis.lastTriggerId) return;
  axis.lastTriggerId = id;
  // The limits sit at inputs 1 and 2 for x and at 5 and 6 for y; a trigger at input 8 thus clamps
  // to inputs 5 and 6 and leaves through outputs 1 and 2.
  const int first = index == 4 ? 1 : 5;
  const float minimum = Read(first);
  const float maximum = Read(first + 1);
  axis.value = kn::panel::Clamp(Read(index), minimum, maximum);
  Send(id, index == 4 ? 0 : 1);
  Send(id, 2);
}

void CInstMouseDragAcuXY::SaveData(CArchive& ar) { ar << m_x.value << m_y.value; }

// Reads x before y, matching SaveData. The values are not clamped on loading, since the limits are
// inputs and are applied at the next drag or set trigger.
void CInstMouseDragAcuXY::LoadData(CArchive& ar, short) { ar >> m_x.value >> m_y.value; }

CString CInstMouseDragAcuXY::GetHelpText() {
  return CString(
      "Manages the mapping between mouse dragging and change of values between two pairs of limits.\nUse "
      "this to provide interaction that is dependent on the X and Y-coord motion of the mouse");
}
