// CInstModStart ("Module GUI", type 16) and CInstModStartProps ("Module
// Properties GUI", type 400): the roots of a module's front panel and
// properties panel. The panel's GUI components hang below the root's view
// output; the root registers with its module (kn::PanelRoot), keeps the
// panel's client rectangle inside the body, and is the one door through
// which the module's mouse messages, queries, cursor questions, draws and
// collections go down the view road and through which repaint requests from
// the panel reach the window.
//
// Inputs of "Module GUI": 0 View, 1 x, 2 y, 3 "Hide border", 4 "mouse";
// of "Module Properties GUI": 0 View, 1 x, 2 y, 3 "mouse". Outputs of both:
// 0 View, 1 view width, 2 view height.
//
// Fields: written and read on the user-interface thread only (mouse,
// paint, triggers, loading, editing), unguarded.
#pragma once

#include <memory>

#include "modules/panel_root.h"
#include "prims/panel/gui_object.h"

class CInstCustom;

class CInstModStart : public CInstGuiObject, public kn::PanelRoot {
 public:
  // A "Module GUI" registers with its parent at once.
  CInstModStart(CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x, BYTE y);
  ~CInstModStart() override;

  // --- Component operations ---------------------------------------------------
  void OnBodyMouse(CMouseMsg* msg) override;
  void LoadData(CArchive& ar, short version) override;
  void SaveData(CArchive& ar) override;
  float R2L_GetFloat(int id, int k) override;
  void R2L_Invalidate(int id, int k) override;
  void R2L_InvalidateRegion(int id, Gdiplus::Region* region, int k) override;
  void L2R_TriggerId(int id, int k) override;
  void L2R_MouseEvent(int id, CMouseMsg* msg, int k) override;
  void Deactivate() override;
  void Activate() override;
  CString GetName() override { return CString("Module GUI"); }
  CString GetHelpText() override;
  bool R2L_GetWndArea(int id, float* x, float* y, float* w, float* h, int k) override;
  CAreaValue GetArea() override;
  void OffsetBy(float dx, float dy) override;

  // --- The panel root (kn::PanelRoot) -----------------------------------------
  CInst* Inst() override { return this; }
  bool IsPropertiesPanel() override { return false; }
  int GetAreaWidth() override { return m_nAreaWidth; }
  int GetAreaHeight() override { return m_nAreaHeight; }
  void SetAreaWidth(int width) override { m_nAreaWidth = width; }
  void SetAreaHeight(int height) override { m_nAreaHeight = height; }
  kn::PanelRect GetViewRect() override;
  void SetArea(float x, float y, float width, float height, bool recomputeAnchors) override;
  void ApplyEdgeAnchors() override;
  BYTE GetFlags() override { return m_flags; }
  bool HasNoBitmapInput() override;
  bool IsInParent() override { return m_bInParent; }
  void SetInParent(bool inParent) override { m_bInParent = inParent; }
  CLink* GetCaptureLink() override { return m_pCaptureLink; }
  int GetMouseCursorAt(float x, float y) override;
  bool CollectGuiInsts(CObArray& collector) override;
  bool CollectGuiInstsViaWireless(CObArray& collector, CInstWirelessOut** output) override;
  void SetMouseMovesDefault(bool on) override { m_bMouseMovesDefault = on; }
  void DrawPanel(float x, float y, Gdiplus::Graphics* g, float zoom, CInstReference* ref,
                 const Gdiplus::RectF* clip, bool useCache) override;

  // --- The module's other questions -------------------------------------------
  // Mouse query down the view output at a point of the panel's frame: true
  // when a component there takes the mouse. The query's flag is true while
  // the module's panel is not being edited.
  bool QueryMouse(float x, float y);
  bool IsViewOutputUnlinked();
  // The module's registered "To Child MGUIs" component when this panel's
  // view output reaches it, else null.
  CInst* FindViewChildren();
  // Renders the panel into the cached image (kept as it is while the
  // engine's keep-images mark is set).
  void RenderCachedImage(float zoom, CInstReference* ref, const Gdiplus::RectF* clip);
  // The image of the last cached draw, or null.
  Gdiplus::Bitmap* CachedImage() const { return m_pCachedImage.get(); }

  std::unique_ptr<Gdiplus::Bitmap> m_pCachedImage;
  // The "mouse" input's value while it has no link.
  bool m_bMouseMovesDefault = false;

 protected:
  // Builds the root; registers with the parent only when asked.
  CInstModStart(CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x, BYTE y,
                bool registerWithParent);

 private:
  CInstCustom* Module() const;
  // Whether a mouse move passes: the "mouse" input, or its default.
  bool MouseMovesEnabled();
};

class CInstModStartProps : public CInstModStart {
 public:
  CInstModStartProps(CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x, BYTE y);
  CString GetName() override { return CString("Module Properties GUI"); }
  CString GetHelpText() override;
  bool IsPropertiesPanel() override { return true; }
};
