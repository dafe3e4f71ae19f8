// Fixture of the tests of panels joined across modules: modules that each
// carry a Module GUI with a view probe painting the whole panel, built at
// the default module zoom of 8, shown in a window on the design's top module.
#pragma once

#include "prims/panel/mod_start.h"
#include "tests/prims/panel/panel_fixture.h"

namespace kn::test {

class ModulePanelsTest : public PanelTest {
 protected:
  static constexpr short kFrontRoot = 16;
  static constexpr short kToChild = 187;
  static constexpr short kToParent = 188;

  // A module with its Module GUI and a probe on the root's view output that
  // paints the whole panel.
  struct Panel {
    CInstCustom* module = nullptr;
    CInstModStart* root = nullptr;
    ViewProbe* leaf = nullptr;
  };

  void SetUp() override {
    PanelTest::SetUp();
    m_savedZoom = GetDefaultModuleZoom();
    SetDefaultModuleZoom(8.0f);
  }
  void TearDown() override {
    m_synth.m_pCurrentModule = nullptr;
    m_synth.m_pSchematicWnd = nullptr;
    SetDefaultModuleZoom(m_savedZoom);
    PanelTest::TearDown();
  }

  // The window shows the top module at zoom 8.
  void ShowTopModule() {
    m_root->SetZoom(8.0f);
    m_synth.m_pCurrentModule = m_root.get();
  }

  // A module at grid (x, y) of parent whose 14 x 9 panel has its client
  // rectangle at (1, 1), view.width x view.height, scrolled to view.x,
  // view.y; its probe paints the whole view in colour.
  Panel MakePanel(CInstCustom* parent, BYTE x, BYTE y, CAreaValue view, DWORD colour) {
    Panel p;
    p.module = new CInstCustom(&m_synth, parent, nullptr, x, y);
    parent->m_pContents->AddChild(p.module);
    p.root = MakeIn<CInstModStart>(p.module, kFrontRoot);
    p.root->m_nAreaWidth = 14;
    p.root->m_nAreaHeight = 9;
    p.root->m_viewRect = CAreaValue(1, 1, view.width, view.height);
    p.root->m_fOriginX = view.x;
    p.root->m_fOriginY = view.y;
    p.leaf = MakeIn<ViewProbe>(p.module, kProbeType);
    LinkIn(p.module, p.root, 0, p.leaf, 0);
    p.leaf->m_paint = Gdiplus::RectF(0, 0, view.width, view.height);
    p.leaf->m_colour = colour;
    return p;
  }
  // Feeds the panel's Module GUI from a "To Parent MGUI" in its module.
  CInst* FeedFromParent(const Panel& p) {
    CInst* toParent = MakeIn(p.module, kToParent);
    LinkIn(p.module, toParent, 0, p.root, 0);
    return toParent;
  }

  float m_savedZoom = 8.0f;
};

}  // namespace kn::test
