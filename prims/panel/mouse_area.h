// CInstDrawMArea, "Mouse Area": makes a rectangle of a view live for the
// mouse. Input 0 View, input 1 the area; output 0 the mouse road, which
// carries the clicks inside the area (edges included) and every move, drag
// and capture end; a drag also goes on as a move, so that Mouse Move and
// Mouse Over behind the area follow it.
//
// No fields; it runs on the user-interface thread with the view road.
#pragma once

#include "prims/panel/draw_base.h"

class CInstDrawMArea final : public CInstDrawBase {
 public:
  using CInstDrawBase::CInstDrawBase;

  void MouseEventStep(int id, CMouseMsg* msg, int k) override;
  bool MouseQueryStep(int query, int id, float x, float y, int k) override;
  int MouseCursorStep(int id, int k, float x, float y) override;
  bool TriggerOnConnect(int) override { return false; }
  CString GetName() override { return CString("Mouse Area"); }
  CString GetHelpText() override;

 private:
  // Whether (x, y) lies in input 1's area, edges included; false without
  // an area.
  bool InArea(int id, float x, float y);
};
