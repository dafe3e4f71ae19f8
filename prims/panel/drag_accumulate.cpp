#include "prims/panel/drag_accumulate.h"

#include <algorithm>

#include "core/connectors.h"
#include "core/mouse_msg.h"
#include "platform/archive.h"
#include "prims/panel/mouse_drag.h"
#include "prims/panel/pointer.h"

namespace kn::panel {

float Clamp(float v, float minimum, float maximum) { return std::max(std::min(v, maximum), minimum); }

float Accumulate(float p, float start, float step, float base, float minimum, float maximum) {
  return Clamp((p - start) * step + base, minimum, maximum);
}

namespace {

// Whether the pointer has reached the left or right (top or bottom) edge
// of the screen, where a hidden pointer must be put back to drag on.
bool AtScreenEdge(bool vertical) {
  Pointer& pointer = GetPointer();
  const CPoint p = pointer.Position();
  const CSize screen = pointer.ScreenSize();
  return vertical ? (p.y == 0 || p.y > screen.cy - 5) : (p.x == 0 || p.x > screen.cx - 5);
}

}  // namespace
}  // namespace kn::panel

namespace {

void SendTrigger(CInst* c, int id, int out) {
  if (CInstOutput* o = c->OutputAt(out)) o->L2R_TriggerId(id, out);
}

}  // namespace

// --- X and Y Drag Accumulate --------------------------------------------------------

CInstMouseDragAcu::~CInstMouseDragAcu() {
  if (!m_bDragging) return;
  kn::panel::GiveBackDrag(this);
  kn::panel::DragCursor cursor{m_nCursorMode, m_savedCursorPos};
  cursor.End();
}

float CInstMouseDragAcu::Read(int k) {
  CInstInput* in = InputAt(k);
  return in ? in->R2L_GetFloat(NewEventId(), k) : 0.0f;
}

void CInstMouseDragAcu::L2R_MouseEvent(int id, CMouseMsg* msg, int) {
  const float p = IsVertical() ? msg->m_fY : msg->m_fX;
  switch (msg->m_nKind) {
    case CMouseMsg::LButtonDown: {
      if (m_bDragging) return;
      kn::panel::TakeDrag(this);
      m_fBase = m_fValue;
      m_pDragRoot = msg->m_pPanelRoot;
      m_fStart = p;
      m_fStep = Read(3);
      msg->m_bHandled = 1;
      if (CInstInput* in = InputAt(0)) in->R2L_SetCapture(NewEventId(), nullptr, 0);
      m_bDragging = true;
      SendTrigger(this, id, 4);
      CInstInput* modeIn = InputAt(5);
      kn::panel::DragCursor cursor;
      cursor.Begin(modeIn ? modeIn->R2L_GetInt(NewEventId(), 5) : 0);
      m_nCursorMode = cursor.mode;
      m_savedCursorPos = cursor.pressPos;
      return;
    }
    case CMouseMsg::MouseDrag: {
      if (!m_bDragging) return;
      const float minimum = Read(1);
      const float maximum = Read(2);
      const float step = Read(3);
      if (step != m_fStep) {
        m_fBase = m_fValue;
        m_fStep = step;
      }
      SendTrigger(this, NewEventId(), 1);
      m_fValue = kn::panel::Accumulate(p, m_fStart, step, m_fBase, minimum, maximum);
      if (m_nCursorMode == 1 && kn::panel::AtScreenEdge(IsVertical())) {
        m_fBase = m_fValue;
        kn::panel::GetPointer().MoveTo(m_savedCursorPos);
      }
      SendTrigger(this, NewEventId(), 0);
      SendTrigger(this, NewEventId(), 2);
      msg->m_bHandled = 1;
      return;
    }
    case CMouseMsg::CaptureEnd:
      if (m_bDragging) EndDrag(id, msg);
      return;
    default: return;
  }
}

void CInstMouseDragAcu::EndDrag(int id, CMouseMsg* msg) {
  m_pDragRoot = nullptr;
  kn::panel::GiveBackDrag(this);
  if (CInstInput* in = InputAt(0)) in->R2L_ReleaseCapture(NewEventId(), 0);
  for (int out : {1, 0, 2, 3}) SendTrigger(this, NewEventId(), out);
  msg->m_bHandled = 1;
  m_bDragging = false;
  SendTrigger(this, id, 4);
  kn::panel::DragCursor cursor{m_nCursorMode, m_savedCursorPos};
  cursor.End();
  m_nCursorMode = 0;
}

void CInstMouseDragAcu::L2R_TriggerId(int id, int k) {
  if (id == m_nLastTriggerId) return;
  m_nLastTriggerId = id;
  if (kn::ConnIndex(k) != 4) return;
  const float minimum = Read(1);
  const float maximum = Read(2);
  m_fValue = kn::panel::Clamp(Read(4), minimum, maximum);
  SendTrigger(this, id, 0);
}

float CInstMouseDragAcu::R2L_GetFloat(int, int k) {
  switch (kn::ConnIndex(k)) {
    case 0: return m_fValue;
    case 4: return m_bDragging ? 1.0f : 0.0f;
    default: return 0.0f;
  }
}

int CInstMouseDragAcu::R2L_GetInt(int id, int k) { return static_cast<int>(R2L_GetFloat(id, k)); }

bool CInstMouseDragAcu::R2L_GetBoolean(int, int k) { return kn::ConnIndex(k) == 4 && m_bDragging; }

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

CInstMouseDragAcuXY::~CInstMouseDragAcuXY() {
  if (!m_bDragging) return;
  kn::panel::GiveBackDrag(this);
  kn::panel::DragCursor cursor{m_nCursorMode, m_savedCursorPos};
  cursor.End();
}

float CInstMouseDragAcuXY::Read(int k) {
  CInstInput* in = InputAt(k);
  return in ? in->R2L_GetFloat(NewEventId(), k) : 0.0f;
}

void CInstMouseDragAcuXY::L2R_MouseEvent(int id, CMouseMsg* msg, int) {
  switch (msg->m_nKind) {
    case CMouseMsg::LButtonDown: {
      if (m_bDragging) return;
      kn::panel::TakeDrag(this);
      m_pDragRoot = msg->m_pPanelRoot;
      m_x.Press(msg->m_fX, Read(3));
      m_y.Press(msg->m_fY, Read(7));
      msg->m_bHandled = 1;
      if (CInstInput* in = InputAt(0)) in->R2L_SetCapture(NewEventId(), nullptr, 0);
      m_bDragging = true;
      SendTrigger(this, id, 5);
      CInstInput* modeIn = InputAt(9);
      kn::panel::DragCursor cursor;
      cursor.Begin(modeIn ? modeIn->R2L_GetInt(NewEventId(), 9) : 0);
      m_nCursorMode = cursor.mode;
      m_savedCursorPos = cursor.pressPos;
      return;
    }
    case CMouseMsg::MouseDrag: {
      if (!m_bDragging) return;
      const float minX = Read(1), maxX = Read(2), stepX = Read(3);
      const float minY = Read(5), maxY = Read(6), stepY = Read(7);
      SendTrigger(this, NewEventId(), 2);
      m_x.Drag(msg->m_fX, minX, maxX, stepX);
      m_y.Drag(msg->m_fY, minY, maxY, stepY);
      if (m_nCursorMode != 0 && (kn::panel::AtScreenEdge(false) || kn::panel::AtScreenEdge(true))) {
        m_x.base = m_x.value;
        m_y.base = m_y.value;
        kn::panel::GetPointer().MoveTo(m_savedCursorPos);
      }
      for (int out : {0, 1, 3}) SendTrigger(this, NewEventId(), out);
      msg->m_bHandled = 1;
      return;
    }
    case CMouseMsg::CaptureEnd:
      if (m_bDragging) EndDrag(id, msg);
      return;
    default: return;
  }
}

void CInstMouseDragAcuXY::EndDrag(int id, CMouseMsg* msg) {
  m_pDragRoot = nullptr;
  kn::panel::GiveBackDrag(this);
  if (CInstInput* in = InputAt(0)) in->R2L_ReleaseCapture(NewEventId(), 0);
  for (int out : {2, 0, 1, 3, 4}) SendTrigger(this, NewEventId(), out);
  msg->m_bHandled = 1;
  m_bDragging = false;
  SendTrigger(this, id, 5);
  kn::panel::DragCursor cursor{m_nCursorMode, m_savedCursorPos};
  cursor.End();
  m_nCursorMode = 0;
}

void CInstMouseDragAcuXY::L2R_TriggerId(int id, int k) {
  const int index = kn::ConnIndex(k);
  if (index != 4 && index != 8) return;
  kn::panel::DragAxis& axis = index == 4 ? m_x : m_y;
  if (id == axis.lastTriggerId) return;
  axis.lastTriggerId = id;
  const int first = index == 4 ? 1 : 5;
  const float minimum = Read(first);
  const float maximum = Read(first + 1);
  axis.value = kn::panel::Clamp(Read(index), minimum, maximum);
  SendTrigger(this, id, index == 4 ? 0 : 1);
  SendTrigger(this, id, 2);
}

float CInstMouseDragAcuXY::R2L_GetFloat(int, int k) {
  switch (kn::ConnIndex(k)) {
    case 0: return m_x.value;
    case 1: return m_y.value;
    case 5: return m_bDragging ? 1.0f : 0.0f;
    default: return 0.0f;
  }
}

int CInstMouseDragAcuXY::R2L_GetInt(int id, int k) { return static_cast<int>(R2L_GetFloat(id, k)); }

bool CInstMouseDragAcuXY::R2L_GetBoolean(int, int k) { return kn::ConnIndex(k) == 5 && m_bDragging; }

void CInstMouseDragAcuXY::SaveData(CArchive& ar) { ar << m_x.value << m_y.value; }

void CInstMouseDragAcuXY::LoadData(CArchive& ar, short) { ar >> m_x.value >> m_y.value; }

CString CInstMouseDragAcuXY::GetHelpText() {
  return CString(
      "Manages the mapping between mouse dragging and change of values between two pairs of limits.\nUse "
      "this to provide interaction that is dependent on the X and Y-coord motion of the mouse");
}
