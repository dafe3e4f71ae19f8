// CInstDrawBase: the base of the drawing, clipping, transforming, mouse-area
// and redraw components of a front panel. Its View input is input 0; every
// slot of the view road passes through unchanged over connector 0 (down on
// output 0, up on input 0) unless a subclass overrides the step.
//
// The slots themselves belong to the base: each notes the walk (its id) on
// the component while it passes, and a walk that comes back before it has
// returned (a View output linked back into its own View input, directly or
// through other components, modules or wireless pairs) ends there with the
// slot's neutral answer (nothing drawn, no hit, no cursor, no area), and the
// design says so once. The step of the slot (`DrawStep` for `L2R_Draw`, ...)
// is what a subclass overrides.
//
// Fields: none of its own; the view road runs on the user-interface thread
// (repaint requests also on the MIDI thread; the walk notes are per thread).
#pragma once

#include "core/inst.h"

class CInstDrawBase : public CInst {
 public:
  using CInst::CInst;

  void R2L_SetCapture(int id, CLink* path, int k) final;
  void R2L_ReleaseCapture(int id, int k) final;
  void R2L_Invalidate(int id, int k) final;
  void R2L_InvalidateRegion(int id, Gdiplus::Region* region, int k) final;
  bool R2L_GetWndArea(int id, float* x, float* y, float* w, float* h, int k) final;
  CArea* R2L_GetViewArea(int id, int k) final;
  void L2R_Draw(int id, Gdiplus::Graphics* g, float x, float y, float zoom, int k, CInstReference* ref,
                const Gdiplus::RectF* clip) final;
  void L2R_MouseEvent(int id, CMouseMsg* msg, int k) final;
  bool L2R_MouseQuery(int query, int id, float x, float y, int k) final;
  int L2R_GetMouseCursor(int id, int k, float x, float y) final;
  void L2R_GetGuiInsts(int id, CObArray* list, int k) final;
  void L2R_GetWirelessOuts(int id, CObArray* list, int k) final;
  void L2R_ViewAreaChanged(int id, int k) final;

 protected:
  // The steps of the slots above, taken once per walk.
  virtual void SetCaptureStep(int id, CLink* path, int k);
  virtual void ReleaseCaptureStep(int id, int k);
  virtual void InvalidateStep(int id, int k);
  virtual void InvalidateRegionStep(int id, Gdiplus::Region* region, int k);
  virtual bool WndAreaStep(int id, float* x, float* y, float* w, float* h, int k);
  virtual CArea* ViewAreaStep(int id, int k);
  virtual void DrawStep(int id, Gdiplus::Graphics* g, float x, float y, float zoom, int k, CInstReference* ref,
                        const Gdiplus::RectF* clip);
  virtual void MouseEventStep(int id, CMouseMsg* msg, int k);
  virtual bool MouseQueryStep(int query, int id, float x, float y, int k);
  virtual int MouseCursorStep(int id, int k, float x, float y);
  virtual void GuiInstsStep(int id, CObArray* list, int k);
  virtual void WirelessOutsStep(int id, CObArray* list, int k);
  virtual void ViewAreaChangedStep(int id, int k);

  // Input k's float, int and area with id; 0 (null) when it is missing.
  float ReadFloat(int id, int k);
  int ReadInt(int id, int k);
  CArea* ReadArea(int id, int k);
  // Sends a draw request down output 0.
  void DrawBelow(int id, Gdiplus::Graphics* g, float x, float y, float zoom, CInstReference* ref,
                 const Gdiplus::RectF* clip);
};
