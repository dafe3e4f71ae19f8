// "Mouse Drag" and "Mouse DragA", which follow one press of the left
// button to its capture end, and the engine-side steps every panel drag
// primitive shares: taking and giving back the panel drag (the mouse
// capture, the engine's drag owner and the drag list) and hiding the
// pointer for the drag.
//
// Fields: written and read on the user-interface thread only, which carries
// the mouse messages and the triggers that follow them; unguarded.
#pragma once

#include "core/inst.h"
#include "platform/geometry.h"
#include "prims/panel/mouse_primitives.h"

class CInstModStart;

namespace kn::panel {

// Takes the panel drag for c: the window's mouse capture, the engine's drag
// owner and an entry in its drag list. Nothing without an engine.
void TakeDrag(CInst* c);
// Gives it back: every drag-list entry of c goes; the drag owner and the
// mouse capture only when c is the owner, so that ending one component's
// drag never ends another's.
void GiveBackDrag(CInst* c);

// The pointer during a drag. Cursor modes: 0 shown, 1 hidden and put back
// where the press was, 2 hidden only.
struct DragCursor {
  int mode = 0;
  CPoint pressPos;
  // At the press: keeps the pointer's position and hides it unless mode 0.
  void Begin(int cursorMode);
  // At the end: puts the pointer back (mode 1) and shows it; mode := 0.
  void End();
};

}  // namespace kn::panel

// "Mouse Drag": input 0 "Mouse Messages", input 1 the cursor mode; outputs
// "Mouse X", "Mouse Y", "Dragging" and the "Step" trigger.
class CInstMouseDrag final : public CInstMousePosition {
 public:
  using CInstMousePosition::CInstMousePosition;
  using CInstMousePosition::EndDrag;  // beside the private helper of that name
  ~CInstMouseDrag() override;

  void L2R_MouseEvent(int id, CMouseMsg* msg, int k) override;
  float R2L_GetFloat(int id, int k) override;
  bool R2L_GetBoolean(int id, int k) override;
  CString GetName() override { return CString("Mouse Drag"); }
  CString GetHelpText() override;

  // The panel root of the message that started the drag (null when the
  // message carried none); m_bDragging says whether a drag runs.
  CInstModStart* m_pDragRoot = nullptr;
  bool m_bDragging = false;
  int m_nCursorMode = 0;
  CPoint m_savedCursorPos;

 private:
  void EndDrag();
};

// "Mouse DragA": the drag position in the panel's grid units. It starts no
// drag while another component holds the engine's drag and takes no engine
// drag of its own; it marks its own capture path at the press, since no
// other component's press marks the link into it.
class CInstMouseDragAbs final : public CInstMousePosition {
 public:
  using CInstMousePosition::CInstMousePosition;

  void L2R_MouseEvent(int id, CMouseMsg* msg, int k) override;
  CString GetName() override { return CString("Mouse DragA"); }

  CInstModStart* m_pDragRoot = nullptr;
  // True from the press it took to the capture end.
  bool m_bDragging = false;
};
