// CInstGuiObject: the "GUI Object" component (type 146) and the base of the
// panel roots. It moves its content by an origin, clips drawing to its area
// and bounds mouse messages by its view rectangle. A walk of the view road
// that comes back to it before it has returned (its View output linked back
// into its View input) ends there with the walk's neutral answer, and the
// design says so once (core/walk_cut.h).
//
// Inputs: 0 View (the parent view), 1 "Set Position and Area"; outputs:
// 0 View (the content), 1 "x-position", 2 "y-position".
//
// Fields: written and read on the user-interface thread only (the view
// road, triggers, loading and the layout editor), unguarded.
#pragma once

#include "core/inst.h"
#include "modules/gui_area.h"
#include "modules/gui_layout.h"
#include "prims/panel/area_value.h"

class CInstGuiObject : public CInst, public kn::GuiLayout, public kn::GuiArea {
 public:
  // Bits of m_flags: the anchored edges of the view rectangle and the
  // hidden border.
  static constexpr BYTE kAnchorLeft = 1;
  static constexpr BYTE kAnchorTop = 2;
  static constexpr BYTE kAnchorRight = 4;
  static constexpr BYTE kAnchorBottom = 8;
  static constexpr BYTE kAnchorAll = 15;
  static constexpr BYTE kBorderHidden = 16;

  using CInst::CInst;

  // Added operations: the object's area in its parent's grid units (origin,
  // and the size of input 1's area), and a move by (dx, dy).
  virtual CAreaValue GetArea();
  void OffsetBy(float dx, float dy) override;
  // GetArea as the layout editor and the wireless inputs read it.
  kn::PanelRect GetPanelArea() override;

  void LoadData(CArchive& ar, short version) override;
  void SaveData(CArchive& ar) override;
  bool HitTestPanel(float x, float y) override;
  void R2L_SetCapture(int id, CLink* path, int k) override;
  void R2L_ReleaseCapture(int id, int k) override;
  float R2L_GetFloat(int id, int k) override;
  void R2L_Invalidate(int id, int k) override;
  void R2L_InvalidateRegion(int id, Gdiplus::Region* region, int k) override;
  void L2R_TriggerId(int id, int k) override;
  void L2R_GetGuiInsts(int id, CObArray* list, int k) override;
  void L2R_MouseEvent(int id, CMouseMsg* msg, int k) override;
  void L2R_Draw(int id, Gdiplus::Graphics* g, float x, float y, float zoom, int k,
                CInstReference* ref, const Gdiplus::RectF* clip) override;
  bool L2R_MouseQuery(int query, int id, float x, float y, int k) override;
  CString GetName() override { return CString("GUI Object"); }
  bool R2L_GetWndArea(int id, float* x, float* y, float* w, float* h, int k) override;
  void L2R_GetWirelessOuts(int id, CObArray* list, int k) override;
  int L2R_GetMouseCursor(int id, int k, float x, float y) override;
  CArea* R2L_GetViewArea(int id, int k) override;

  // Its place and sizes on a properties panel (gui_object_layout.cpp).
  kn::GuiLayoutRecord GetLayout() override;
  void ApplyLayout(const kn::GuiLayoutRecord& record) override;

  // --- The module's helpers for the panel's view rectangle -----------------
  // (gui_object_layout.cpp). The body's margins depend on the border: shown
  // unless the component has four inputs and input 3 reads true (a Module
  // GUI's "Hide border", a Module Properties GUI's "mouse").
  bool IsBorderShown();
  // Keeps the view rectangle inside the body (one pass).
  void ClampViewArea(bool borderShown);
  // The result of two passes of ClampViewArea, after the anchored right or
  // bottom edge has run to its margin; the result is exactly what the next
  // fit gives again, fractions too.
  void FitViewArea(bool borderShown, bool anchorRight, bool anchorBottom);
  // Stores the rectangle rounded to whole units and clamps it twice; with
  // recomputeAnchors an edge at its margin becomes anchored, others not.
  void SetArea(float x, float y, float width, float height, bool recomputeAnchors);
  // Moves the anchored right and bottom edges to their margins and clamps
  // (FitViewArea).
  void ApplyEdgeAnchors();
  // A new view size; the body grows or shrinks by the same whole units.
  // The module's shown panel then refits the module, any other object its
  // anchored edges.
  void SetViewSize(float width, float height) override;

  float m_fOriginX = 0.0f;
  float m_fOriginY = 0.0f;
  int m_nAreaWidth = 6;
  int m_nAreaHeight = 3;
  BYTE m_flags = kAnchorAll;
  CAreaValue m_viewRect{1.0f, 1.0f, 2.0f, 1.0f};
  bool m_bInParent = true;
  // The id of the last pass that reached the object; never reset, as every
  // pass carries a new id.
  int m_nLastPassId = -1;
  // The link below on the current capture path, from the press that set the
  // capture to its end.
  CLink* m_pCaptureLink = nullptr;
  // The answer of R2L_GetViewArea.
  CAreaValue m_viewArea;

 protected:
  // False when the id repeats (with an engine); else records it.
  bool TakePass(int id);
  // After a change of the view rectangle once the design is loaded: the
  // view-size notice on output 0 and triggers on outputs 1 and 2.
  void NotifyViewArea();
  bool InView(float x, float y) const {
    return x >= 0.0f && x <= m_viewRect.width && y >= 0.0f && y <= m_viewRect.height;
  }
};
