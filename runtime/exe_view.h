// CEXEView: the view inside the main frame. It holds the schematic window
// that draws the design's front panel and takes its mouse and keys (in
// panel mode: no editing), centres it in full screen, offers the context
// menu and shows the fallback picture when the design has no front panel.
//
// Thread rule: user-interface thread only.
#pragma once

#include "platform/ui/frame.h"
#include "schematic/schematic_wnd.h"

class CEXEDoc;

class CEXEView : public CView {
 public:
  CEXEView();

  CEXEDoc* GetDocument() const;
  void OnInitialUpdate() override;
  void OnUpdate(CView* sender, LPARAM hint, CObject* hintObject) override;
  void OnDraw(CDC* dc) override;
  void ToggleFullScreen();
  void CentrePanel();
  void OnCentre();
  // The context menu's submenu for the current state: "Full" or "Std".
  CMenu* ContextSubMenu(CMenu& menu) const;

  BOOL PreTranslateMessage(MSG* msg) override;
  BOOL PreCreateWindow(CREATESTRUCT& cs) override;

  CSchematicWnd m_wndSchematic;
  bool m_bFullScreen = false;
  bool m_bCentre = true;
  CWnd* m_pSavedParent = nullptr;
  bool m_bRepainting = false;

 protected:
  int OnCreate(LPCREATESTRUCT cs) override;
  void OnSize(UINT type, int cx, int cy) override;
  void OnSetFocus(CWnd* oldWnd) override;
  void OnRButtonDown(UINT flags, CPoint point) override;
  BOOL OnEraseBkgnd(CDC* dc) override;
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
};
