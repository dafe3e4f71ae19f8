// View and area components: the size of a view, grid/pixel converters, and
// building, splitting and joining area values. The grid size g of the
// converters is the "Default Zoom" setting (pixels per grid unit at 100 %
// display size), read at every request.
//
// Fields: written and read on the thread that delivers the component's
// triggers and requests (the user-interface thread), unguarded.
#pragma once

#include "core/inst.h"
#include "prims/panel/area_value.h"

// A component that passes a trigger at its input on to output 0 with the
// same id, dropping an id equal to the last one it passed.
class CInstAreaForward : public CInst {
 public:
  using CInst::CInst;
  void L2R_TriggerId(int id, int k) override;
  bool TriggerOnConnect(int) override { return false; }

 protected:
  int m_nLastForwarded = -2;
};

// Input 0 View; output 0 "View Area", the view's area or null.
class CInstViewArea final : public CInst {
 public:
  using CInst::CInst;
  CArea* R2L_GetArea(int id, int k) override;
  void L2R_ViewAreaChanged(int id, int k) override;
  bool TriggerOnConnect(int) override { return false; }
};

// Input 0 View; outputs "View Width" and "View Height" (every index but 0
// answers the height).
class CInstViewSize final : public CInst {
 public:
  using CInst::CInst;
  float R2L_GetFloat(int id, int k) override;
  void L2R_ViewAreaChanged(int id, int k) override;
  bool TriggerOnConnect(int) override { return false; }
};

// Float in grid units to pixels (422) and back (424).
class CInstGridToPixel final : public CInstAreaForward {
 public:
  using CInstAreaForward::CInstAreaForward;
  float R2L_GetFloat(int id, int k) override;
};

class CInstPixelToGrid final : public CInstAreaForward {
 public:
  using CInstAreaForward::CInstAreaForward;
  float R2L_GetFloat(int id, int k) override;
};

// Area in grid units to pixels (423) and back (425); never null: an area
// of zeros without an input area.
class CInstGridToPixelArea final : public CInstAreaForward {
 public:
  using CInstAreaForward::CInstAreaForward;
  CArea* R2L_GetArea(int id, int k) override;
  CAreaValue m_area;
};

class CInstPixelToGridArea final : public CInstAreaForward {
 public:
  using CInstAreaForward::CInstAreaForward;
  CArea* R2L_GetArea(int id, int k) override;
  CAreaValue m_area;
};

// Inputs x, y, width, height (unlinked: 0); output 0 the area. Triggers pass
// on without a repeat check.
class CInstFloatToArea final : public CInst {
 public:
  using CInst::CInst;
  CArea* R2L_GetArea(int id, int k) override;
  void L2R_TriggerId(int id, int k) override;
  bool TriggerOnConnect(int) override { return false; }
  CAreaValue m_area;
};

// Input 0 an area; outputs X, Y, Width, Height from the last area seen
// (zeros at first; a vanished area keeps the last values).
class CInstAreaToFloat final : public CInst {
 public:
  using CInst::CInst;
  float R2L_GetFloat(int id, int k) override;
  void L2R_TriggerId(int id, int k) override;
  bool TriggerOnConnect(int) override { return false; }
  CAreaValue m_area;

 private:
  void Refresh(int id);
};

// Inputs two areas; output 0 their union: null without either, the one
// area itself when only one answers.
class CInstAreaAdd final : public CInstAreaForward {
 public:
  using CInstAreaForward::CInstAreaForward;
  CArea* R2L_GetArea(int id, int k) override;
  CAreaValue m_area;
};

// "GUI Test" (70) and "Draw Custom" (370): creatable and inert; the view
// road ends at them.
class CInstInertView final : public CInst {
 public:
  using CInst::CInst;
  bool TriggerOnConnect(int) override { return false; }
};
