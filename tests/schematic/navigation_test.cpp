// Going into and out of modules: the engine shows the module, each module
// keeps its own zoom and origin, the selection follows, and the bookmark
// keys jump back and forth. The editor's keys only; panel mode has none.
#include <QImage>

#include "platform/ui/keys.h"
#include "tests/schematic/schematic_fixture.h"

namespace {

constexpr UINT kF2 = VK_F1 + 1, kF3 = VK_F1 + 2, kF5 = VK_F1 + 4, kF7 = VK_F1 + 6;

class NavigationTest : public SchematicFixture {
 protected:
  CSchematicModifier& M() { return m_wnd->m_modifier; }
  void Key(UINT key, bool shift = false) {
    kn::RecordKeyState(VK_SHIFT, shift);
    m_wnd->SendMessage(WM_KEYDOWN, key, 0);
    kn::RecordKeyState(VK_SHIFT, false);
  }
  CInstContainer* Shown() const { return m_synth.m_pCurrentModule; }
};

TEST_F(NavigationTest, PageKeysEnterTheSelectedModuleAndGoBackUp) {
  m_wnd->m_bEditable = true;
  m_design->SetZoom(4.0f);
  m_design->SetViewOffset(16.0f, 24.0f);
  M().SetSelected(CInstHandle(m_design), true);

  Key(VK_NEXT);  // "Pgup Out of Module" 0: PageDown goes in
  EXPECT_EQ(Shown(), m_design);
  EXPECT_FALSE(M().HasSelection());
  EXPECT_EQ(M().GetPath(), (std::vector<CInstCustom*>{m_root.get(), m_design}));
  EXPECT_EQ(M().GetZoom(), 4.0f) << "the module's own view";
  EXPECT_EQ(M().ScreenToSchematic(0, 0).X, 16.0f);

  Key(VK_PRIOR);
  EXPECT_EQ(Shown(), m_root.get());
  EXPECT_EQ(M().GetSelection(), (std::vector<CInstHandle>{CInstHandle(m_design)}))
      << "the module left is selected";
  EXPECT_EQ(M().GetZoom(), 8.0f);
  EXPECT_EQ(M().GetPath(), (std::vector<CInstCustom*>{m_root.get()}));

  Key(VK_PRIOR);
  EXPECT_EQ(Shown(), m_root.get()) << "nothing above the top";
  EXPECT_FALSE(M().GoToParent());

  // A selected component that is no module is not entered.
  M().SetSelection({CInstHandle(m_first)});
  EXPECT_FALSE(m_wnd->EnterOrForward());
  EXPECT_FALSE(M().EnterSelected(CInstHandle(m_first)));
  EXPECT_EQ(Shown(), m_root.get());
}

TEST_F(NavigationTest, BookmarkKeysJumpAndPressingTheShownOneGoesBack) {
  m_wnd->m_bEditable = true;
  Key(kF3, true);  // remember the top module under F3
  M().EnterModule(CInstHandle(m_design));
  ASSERT_EQ(Shown(), m_design);
  Key(kF5, true);

  Key(kF3);
  EXPECT_EQ(Shown(), m_root.get());
  Key(kF3);
  EXPECT_EQ(Shown(), m_design) << "the key of the shown module goes back";
  Key(kF3);
  EXPECT_EQ(Shown(), m_root.get()) << "and again returns";
  Key(kF5);
  EXPECT_EQ(Shown(), m_design);
  Key(kF7);
  EXPECT_EQ(Shown(), m_design) << "a key without a bookmark";
}

TEST_F(NavigationTest, PanelModeRunsNoNavigationKeyButTheEngineHearsThem) {
  // m_bEditable is false, as the document view leaves it.
  M().SetSelected(CInstHandle(m_design), true);
  M().SetBookmark(kF2, CInstHandle(m_design));
  for (UINT key : {UINT(VK_NEXT), kF2}) {
    Key(key);
    EXPECT_EQ(Shown(), m_root.get());
    EXPECT_TRUE(m_synth.m_keyDown[key]) << "the engine saw the key";
  }
}

TEST_F(NavigationTest, EnteringShowsTheModuleContentsInTheWindow) {
  g_bExportedBuild = false;
  g_bStandalone = false;
  m_first->m_bPaints = true;
  m_first->m_colour = 0xFF10E010;
  m_design->SetZoom(8.0f);
  M().EnterModule(CInstHandle(m_design));
  const QImage image = Paint();
  // The probe's body is (4, 5, 4, 4) in grid units: at zoom 8 its centre
  // lies at window (48, 56).
  EXPECT_EQ(image.pixel(48, 56), 0xFF10E010u);
}

}  // namespace
