/*
 * Follows one left-button press to its capture end for two components, and holds the steps that
 * take and give back a panel drag. The press marks a capture path through input 0, drag messages
 * store the new position and trigger outputs, and the capture end undoes the press. A receiver may
 * read a value back while its trigger runs, so members are set before the triggers go out.
 * m_bDragging decides whether drag messages count, and the engine's m_pCaptureOwner says whose
 * drag is running.
 */
#include "prims/panel/mouse_drag.h"

#include <algorithm>

#include "core/connectors.h"
#include "core/mouse_msg.h"
#include "core/synth.h"
#include "prims/panel/pointer.h"

namespace kn::panel {

// Replaces an earlier owner without asking; that component's later GiveBackDrag then removes only
// its own list entries and leaves the new drag running.
void TakeDrag(CInst* c) {
  CSynth* synth = c->GetSynth();
  if (synth == nullptr) return;
  synth->CaptureMouse();
  synth->m_pCaptureOwner = c;
  synth->m_captureInsts.push_back(c);
}

void GiveBackDrag(CInst* c) {
  CSynth* synth = c->GetSynth();
  if (synth == nullptr) return;
  std::erase(synth->m_captureInsts, c);
  if (synth->m_pCaptureOwner != c) return;
  // Cleared before the release, so that code running during the release already finds no owner.
  synth->m_pCaptureOwner = nullptr;
  GetPointer().ReleaseCapture();
}

void DragCursor::Begin(int cursorMode) {
  Pointer& pointer = GetPointer();
  pressPos = pointer.Position();
  mode = cursorMode;
  // Show steps a counter, so this hide needs exactly one show in End: from 0 the counter goes to
  // -1 and End brings it back to 0. Every mode except 0 hides.
  if (mode != 0) pointer.Show(false);
}

void DragCursor::End() {
  if (mode != 0) {
    Pointer& pointer = GetPointer();
    // Moved while still hidden, so that the pointer reappears at the press position instead of
    // jumping there in view.
    if (mode == 1) pointer.MoveTo(pressPos);
    pointer.Show(true);
  }
  mode = 0;
}

}  // namespace kn::panel

namespace {

void SendTrigger(CInst* c, int id, int out) {
  if (CInstOutput* o = c->OutputAt(out)) o->L2R_TriggerId(id, out);
}

}  // namespace

// --- Mouse Drag -------------------------------------------------------------------

CInstMouseDrag::~CInstMouseDrag() {
  if (!m_bDragging) return;
  kn::panel::GiveBackDrag(this);
  kn::panel::DragCursor cursor{m_nCursorMode, m_savedCursorPos};
  cursor.End();
}

void CInstMouseDrag::L2R_MouseEvent(int, CMouseMsg* msg, int) {
  switch (msg->m_nKind) {
    case CMouseMsg::LButtonDown: {
      if (m_bDragging) return;
      msg->m_bHandled = 1;
      m_fMouseX = msg->m_fX;
      m_fMouseY = msg->m_fY;
      kn::panel::TakeDrag(this);
      m_pDragRoot = msg->m_pPanelRoot;
      if (CInstInput* in = InputAt(0)) in->R2L_SetCapture(NewEventId(), nullptr, 0);
      // Set before the triggers, so that output 2 already reads 1 when its trigger arrives.
      m_bDragging = true;
      for (int out = 0; out < 4; ++out) SendTrigger(this, NewEventId(), out);
      CInstInput* modeIn = InputAt(1);
      kn::panel::DragCursor cursor;
      cursor.Begin(modeIn ? modeIn->R2L_GetInt(NewEventId(), 1) : 0);
      m_nCursorMode = cursor.mode;
      m_savedCursorPos = cursor.pressPos;
      return;
    }
    case CMouseMsg::MouseDrag:
      if (!m_bDragging) return;
      msg->m_bHandled = 1;
      m_fMouseX = msg->m_fX;
      m_fMouseY = msg->m_fY;
      // Output 2 gets no trigger here, because the dragging state stays the same between the press
      // and the capture end.
      SendTrigger(this, NewEventId(), 0);
      SendTrigger(this, NewEventId(), 1);
      SendTrigger(this, NewEventId(), 3);
      return;
    case CMouseMsg::CaptureEnd: EndDrag(); return;
    default: return;
  }
}

void CInstMouseDrag::EndDrag() {
  const bool wasDragging = m_bDragging;
  kn::panel::GiveBackDrag(this);
  m_pDragRoot = nullptr;
  // Only the press of this component marked a capture path.
  if (wasDragging) {
    if (CInstInput* in = InputAt(0)) in->R2L_ReleaseCapture(NewEventId(), 0);
  }
  m_bDragging = false;
  SendTrigger(this, NewEventId(), 2);
  SendTrigger(this, NewEventId(), 3);
  kn::panel::DragCursor cursor{m_nCursorMode, m_savedCursorPos};
  cursor.End();
  // End reset only the local copy; without this line a further capture end would step the show
  // counter again.
  m_nCursorMode = 0;
}

// The inherited R2L_GetInt calls this override, so an integer read of output 2 gives 1 or 0 too.
float CInstMouseDrag::R2L_GetFloat(int id, int k) {
  if (kn::ConnIndex(k) == 2) return m_bDragging ? 1.0f : 0.0f;
  return CInstMousePosition::R2L_GetFloat(id, k);
}

bool CInstMouseDrag::R2L_GetBoolean(int, int k) { return kn::ConnIndex(k) == 2 && m_bDragging; }

CString CInstMouseDrag::GetHelpText() {
  return CString("Outputs the mouse position when dragging (moving the mouse with the left-button down)");
}

// --- Mouse DragA ------------------------------------------------------------------

void CInstMouseDragAbs::L2R_MouseEvent(int, CMouseMsg* msg, int) {
  switch (msg->m_nKind) {
    case CMouseMsg::LButtonDown: {
      CSynth* synth = GetSynth();
      if (m_bDragging || (synth && synth->m_pCaptureOwner != nullptr)) return;
      if (synth) synth->CaptureMouse();
      m_pDragRoot = msg->m_pPanelRoot;
      m_bDragging = true;
      // Its own path carries the drag to it: nothing else marks the link
      // into a component that ends the road.
      if (CInstInput* in = InputAt(0)) in->R2L_SetCapture(NewEventId(), nullptr, 0);
      // The press stores no position, sends no trigger and stays unhandled; the first position
      // comes with the first drag message.
      return;
    }
    case CMouseMsg::MouseDrag:
      if (!m_bDragging) return;
      m_fMouseX = msg->m_fPanelX;
      m_fMouseY = msg->m_fPanelY;
      SendTrigger(this, NewEventId(), 0);
      SendTrigger(this, NewEventId(), 1);
      if (CInstInput* in = InputAt(0)) in->R2L_Invalidate(NewEventId(), 0);
      return;
    case CMouseMsg::CaptureEnd:
      m_pDragRoot = nullptr;
      if (m_bDragging) {
        if (CInstInput* in = InputAt(0)) in->R2L_ReleaseCapture(NewEventId(), 0);
      }
      m_bDragging = false;
      return;
    default: return;
  }
}
