// CInstDrawBase: the base of the drawing, clipping, transforming, mouse-area
// and redraw components of a front panel. Its View input is input 0; every
// slot of the view road passes through unchanged over connector 0 (down on
// output 0, up on input 0) unless a subclass overrides the step.
//
// Fields: none of its own; the view road runs on the user-interface thread.
#pragma once

#include "core/inst.h"

class CInstDrawBase : public CInst {
 public:
  using CInst::CInst;

  void R2L_SetCapture(int id, CLink* path, int k) override;
  void R2L_ReleaseCapture(int id, int k) override;
  void R2L_Invalidate(int id, int k) override;
  void R2L_InvalidateRegion(int id, Gdiplus::Region* region, int k) override;
  bool R2L_GetWndArea(int id, float* x, float* y, float* w, float* h, int k) override;
  CArea* R2L_GetViewArea(int id, int k) override;
  void L2R_Draw(int id, Gdiplus::Graphics* g, float x, float y, float zoom, int k,
                CInstReference* ref, const Gdiplus::RectF* clip) override;
  void L2R_MouseEvent(int id, CMouseMsg* msg, int k) override;
  bool L2R_MouseQuery(int query, int id, float x, float y, int k) override;
  int L2R_GetMouseCursor(int id, int k, float x, float y) override;
  void L2R_GetGuiInsts(int id, CObArray* list, int k) override;
  void L2R_GetWirelessOuts(int id, CObArray* list, int k) override;
  void L2R_ViewAreaChanged(int id, int k) override;

 protected:
  // Input k's float, int and area with id; 0 (null) when it is missing.
  float ReadFloat(int id, int k);
  int ReadInt(int id, int k);
  CArea* ReadArea(int id, int k);
  // Sends a draw request down output 0.
  void DrawBelow(int id, Gdiplus::Graphics* g, float x, float y, float zoom, CInstReference* ref,
                 const Gdiplus::RectF* clip);
};
