// The mouse message primitives: the six click primitives, Mouse Move,
// Mouse Over, Mouse Capture, Mouse Move Blocker and Show Cursor. They take
// the CMouseMsg records of the mouse road (a Mouse Area's output, or a View
// for Mouse Over and the blocker); positions are grid units of the view the
// message reached.
//
// Fields: written and read on the user-interface thread only, which carries
// the mouse messages and the triggers that follow them; unguarded.
#pragma once

#include "core/inst.h"
#include "core/mouse_msg.h"
#include "platform/geometry.h"
#include "prims/panel/draw_base.h"

// A primitive that reports a mouse position: "Mouse X" on output 0 and
// "Mouse Y" on output 1 (as floats, or as integers truncated toward zero),
// 0 on every other output.
class CInstMousePosition : public CInst {
 public:
  using CInst::CInst;

  float R2L_GetFloat(int id, int k) override;
  int R2L_GetInt(int id, int k) override;
  bool TriggerOnConnect(int) override { return false; }

  float m_fMouseX = 0.0f;
  float m_fMouseY = 0.0f;
};

// A click primitive: input 0 "Mouse Messages"; outputs "Mouse X",
// "Mouse Y" and the trigger. One message kind fires it.
class CInstMouseClick : public CInstMousePosition {
 public:
  using CInstMousePosition::CInstMousePosition;

  void L2R_MouseEvent(int id, CMouseMsg* msg, int k) override;

 protected:
  virtual int Kind() const = 0;
};

#define KN_MOUSE_CLICK_CLASS(NAME, KIND, DISPLAY, HELP)                 \
  class NAME final : public CInstMouseClick {                          \
   public:                                                             \
    using CInstMouseClick::CInstMouseClick;                            \
    CString GetName() override { return CString(DISPLAY); }            \
    CString GetHelpText() override { return CString(HELP); }           \
                                                                       \
   protected:                                                          \
    int Kind() const override { return KIND; }                         \
  }

KN_MOUSE_CLICK_CLASS(CInstMouseLDown, CMouseMsg::LButtonDown, "Mouse LDown",
                     "Handles left mouse button down messages");
KN_MOUSE_CLICK_CLASS(CInstMouseLUp, CMouseMsg::LButtonUp, "Mouse LUp",
                     "Handles left mouse button up messages");
KN_MOUSE_CLICK_CLASS(CInstMouseRDown, CMouseMsg::RButtonDown, "Mouse RDown",
                     "Handles right mouse button down messages");
KN_MOUSE_CLICK_CLASS(CInstMouseRUp, CMouseMsg::RButtonUp, "Mouse RUp",
                     "Handles right mouse button up messages");
KN_MOUSE_CLICK_CLASS(CInstMouseLDoubleClick, CMouseMsg::LButtonDblClk, "Mouse LDbl-click",
                     "Handles left mouse button double-click messages");
KN_MOUSE_CLICK_CLASS(CInstMouseRDoubleClick, CMouseMsg::RButtonDblClk, "Mouse RDbl-click",
                     "Handles right mouse button double-click messages");
#undef KN_MOUSE_CLICK_CLASS

// "Mouse Move": the position of moves and drags, on outputs 0 and 1.
class CInstMouseMove final : public CInstMousePosition {
 public:
  using CInstMousePosition::CInstMousePosition;

  void L2R_MouseEvent(int id, CMouseMsg* msg, int k) override;
  CString GetName() override { return CString("Mouse Move"); }
  CString GetHelpText() override;
};

// "Mouse Over" (types 225 and 499): whether the pointer is inside input
// 1's area. It holds the panel window's mouse capture only while the
// pointer is inside, so that the leaving move still arrives; it lets go
// when the pointer leaves (unless a panel drag or a held button keeps the
// capture), and the window layer takes the capture back when the window
// loses the focus.
class CInstMouseOver final : public CInstDrawBase {
 public:
  using CInstDrawBase::CInstDrawBase;

  void MouseEventStep(int id, CMouseMsg* msg, int k) override;
  bool R2L_GetBoolean(int, int) override { return m_bOver; }
  bool TriggerOnConnect(int) override { return false; }
  CString GetName() override { return CString("Mouse Over"); }
  CString GetHelpText() override;

  bool m_bOver = false;
};

// "Mouse Capture": between a start and a stop trigger, the drags of the
// press reach its branch; it turns drags into moves and the capture end
// into a left up for the primitives behind it.
class CInstMouseCapture final : public CInst {
 public:
  using CInst::CInst;
  ~CInstMouseCapture() override;

  void L2R_MouseEvent(int id, CMouseMsg* msg, int k) override;
  void L2R_TriggerId(int id, int k) override;
  bool TriggerOnConnect(int) override { return false; }
  CString GetName() override { return CString("Mouse Capture"); }
  CString GetHelpText() override;

  int m_nLastTriggerId = -1;
  bool m_bCapturing = false;
};

// "Mouse Move Blocker": drops plain moves; every other message and every
// other pass of the view road goes through.
class CInstMouseMoveBlocker final : public CInstDrawBase {
 public:
  using CInstDrawBase::CInstDrawBase;

  void MouseEventStep(int id, CMouseMsg* msg, int k) override;
  bool TriggerOnConnect(int) override { return false; }
  CString GetName() override { return CString("Mouse Move Blocker"); }
  CString GetHelpText() override;
};

// "Show Cursor": hides and shows the pointer, optionally putting it back
// where it was hidden. The shown state is process-wide (g_bCursorShown), so
// the window system's counter moves once per change however many of these
// components ask.
class CInstShowCursor final : public CInst {
 public:
  CInstShowCursor(CSynth* synth, CInstContainer* parent, CSymbol* symbol, BYTE x, BYTE y);

  void L2R_TriggerId(int id, int k) override;
  bool TriggerOnConnect(int) override { return false; }
  CString GetName() override { return CString("Show Cursor"); }
  CString GetHelpText() override;

  CPoint m_savedCursorPos;
  bool m_bHeld = false;
};

// 1 while the pointer is shown as far as the Show Cursor components know;
// set by every Show Cursor constructor. User-interface thread only.
extern BYTE g_bCursorShown;
