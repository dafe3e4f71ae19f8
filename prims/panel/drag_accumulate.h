// The drag accumulators "X Drag Accumulate", "Y Drag Accumulate" and
// "XY Drag Accumulate": the distance dragged from the press, times the
// change per grid square, added to the value at the press and held between
// a minimum and a maximum. This is the knob and fader behaviour of panels.
//
// A change of the step during a drag re-bases: the value reached becomes
// the base and the new step applies from the press point on. In the cursor
// modes that hide the pointer, a pointer that reaches the screen's edge is
// warped back to the press position and the value re-based, so a drag never
// ends at the edge (X and Y: mode 1 only; XY: any hiding mode).
//
// Fields: written and read on the user-interface thread only (mouse
// messages, triggers, loading); unguarded. The value(s) are stored in the
// module stream as 32-bit floats.
#pragma once

#include "core/inst.h"
#include "core/mouse_msg.h"
#include "platform/geometry.h"

namespace kn::panel {

// (p − start) · step + base, then at most the maximum, then at least the
// minimum: with the minimum above the maximum the answer is the minimum.
float Accumulate(float p, float start, float step, float base, float minimum, float maximum);
// v held between the limits the same way.
float Clamp(float v, float minimum, float maximum);

// One axis of XY Drag Accumulate.
struct DragAxis {
  float value = 0.0f;
  float base = 0.0f;
  float start = 0.0f;
  float step = 0.0f;
  int lastTriggerId = -1;

  // At the press, at position p with the step read then.
  void Press(float p, float stepNow) {
    base = value;
    start = p;
    step = stepNow;
  }
  // A drag to position p with the limits and step read now; a changed
  // step re-bases first.
  void Drag(float p, float minimum, float maximum, float stepNow) {
    if (stepNow != step) {
      base = value;
      step = stepNow;
    }
    value = Accumulate(p, start, step, base, minimum, maximum);
  }
};

}  // namespace kn::panel

// The drag of an accumulator, from the press that reaches it to the
// capture end: the panel drag taken and given back, the path marked and
// released, the pointer hidden and restored, and "Dragging" on its output.
class CInstDragAccumulator : public CInst {
 public:
  using CInst::CInst;
  using CInst::EndDrag;  // beside the private helper of that name
  ~CInstDragAccumulator() override;

  void L2R_MouseEvent(int id, CMouseMsg* msg, int k) override;
  float R2L_GetFloat(int id, int k) override;
  int R2L_GetInt(int id, int k) override;
  bool R2L_GetBoolean(int id, int k) override;
  bool TriggerOnConnect(int) override { return false; }

  // The panel root of the press (null when the message carried none);
  // m_bDragging says whether a drag runs.
  CInstModStart* m_pDragRoot = nullptr;
  bool m_bDragging = false;
  int m_nCursorMode = 0;
  CPoint m_savedCursorPos;

 protected:
  virtual int DraggingOutput() const = 0;
  virtual int CursorInput() const = 0;
  // The value on output k (not "Dragging").
  virtual float ValueAt(int k) const = 0;
  // At the press, before the path is marked: the bases and start points.
  virtual void Press(const CMouseMsg& msg) = 0;
  // A drag message while dragging: the new values and their triggers.
  virtual void Drag(const CMouseMsg& msg) = 0;
  // The outputs triggered at the end, in order, before "Dragging".
  virtual void SendEndTriggers() = 0;

  float Read(int k);
  void Send(int id, int out);
  // Whether the hidden pointer has reached a watched edge of the screen;
  // when it has, it is warped back to the press position.
  bool WarpedAtEdge(bool horizontal, bool vertical);

 private:
  void EndDrag(int id, CMouseMsg* msg);
};

// X (110) and Y (108) Drag Accumulate. Inputs: 0 "Mouse Messages",
// 1 minimum, 2 maximum, 3 "Change Per Grid Square", 4 "Set Current Value",
// 5 the cursor mode. Outputs: 0 "Current Value", 1 "Before Change",
// 2 "After Change", 3 "After Drag", 4 "Dragging".
class CInstMouseDragAcu : public CInstDragAccumulator {
 public:
  using CInstDragAccumulator::CInstDragAccumulator;

  void L2R_TriggerId(int id, int k) override;
  void SaveData(CArchive& ar) override;
  void LoadData(CArchive& ar, short version) override;

  float m_fValue = 0.0f;
  float m_fBase = 0.0f;
  float m_fStart = 0.0f;
  float m_fStep = 0.0f;
  int m_nLastTriggerId = -1;

 protected:
  // True for the Y axis (message y, screen height).
  virtual bool IsVertical() const = 0;
  int DraggingOutput() const override { return 4; }
  int CursorInput() const override { return 5; }
  float ValueAt(int k) const override { return k == 0 ? m_fValue : 0.0f; }
  void Press(const CMouseMsg& msg) override;
  void Drag(const CMouseMsg& msg) override;
  void SendEndTriggers() override;

 private:
  float Along(const CMouseMsg& msg) const;
};

class CInstMouseDragAcuX final : public CInstMouseDragAcu {
 public:
  using CInstMouseDragAcu::CInstMouseDragAcu;
  CString GetName() override { return CString("X Drag Accumulate"); }
  CString GetHelpText() override;

 protected:
  bool IsVertical() const override { return false; }
};

class CInstMouseDragAcuY final : public CInstMouseDragAcu {
 public:
  using CInstMouseDragAcu::CInstMouseDragAcu;
  CString GetName() override { return CString("Y Drag Accumulate"); }
  CString GetHelpText() override;

 protected:
  bool IsVertical() const override { return true; }
};

// XY Drag Accumulate (111). Inputs: 0 mouse, 1 to 4 the X minimum, maximum,
// step and "Set Current X Value", 5 to 8 the same for Y, 9 the cursor mode.
// Outputs: 0 "Current X Value", 1 "Current Y Value", 2 "Value Changed",
// 3 "After Change", 4 "After Drag", 5 "Dragging".
class CInstMouseDragAcuXY final : public CInstDragAccumulator {
 public:
  using CInstDragAccumulator::CInstDragAccumulator;

  void L2R_TriggerId(int id, int k) override;
  void SaveData(CArchive& ar) override;
  void LoadData(CArchive& ar, short version) override;
  CString GetName() override { return CString("XY Drag Accumulate"); }
  CString GetHelpText() override;

  kn::panel::DragAxis m_x;
  kn::panel::DragAxis m_y;

 protected:
  int DraggingOutput() const override { return 5; }
  int CursorInput() const override { return 9; }
  float ValueAt(int k) const override { return k == 0 ? m_x.value : k == 1 ? m_y.value : 0.0f; }
  void Press(const CMouseMsg& msg) override;
  void Drag(const CMouseMsg& msg) override;
  void SendEndTriggers() override;
};
