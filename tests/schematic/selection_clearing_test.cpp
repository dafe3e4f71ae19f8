// Clearing the selection: with auto-close, a selected module that shows its
// properties panel and is not pinned open switches back to its front panel;
// without it, or with the setting off, panels stay as they are.
#include "platform/app_settings.h"
#include "tests/schematic/schematic_fixture.h"

namespace {

// Each test brings the design module into its properties panel, selects it, and then changes the
// selection to see which panel shows. The settings object is shared beyond one test, so the two
// values touched here are saved before the test and put back after it. The pin is a bit in the
// module's flags and outlives a change of selection.
class SelectionClearingTest : public SchematicFixture {
 protected:
  void SetUp() override {
    SchematicFixture::SetUp();
    m_savedAnimate = GetSettings()->m_bAnimateModules;
    m_savedAutoClose = GetSettings()->m_bAutoCloseProperties;
    GetSettings()->m_bAnimateModules = false;
    PanelRootProbe::s_bMakeProperties = true;
    // The panel becomes a properties panel because s_bMakeProperties is set before it is added;
    // without it the design would have nothing to toggle to.
    m_properties = AddTo(m_design, kPanel, 1, 20);
  }
  void TearDown() override {
    GetSettings()->m_bAnimateModules = m_savedAnimate;
    GetSettings()->m_bAutoCloseProperties = m_savedAutoClose;
    SchematicFixture::TearDown();
  }
  CSchematicModifier& M() { return m_wnd->m_modifier; }
  // The design shows its properties panel and is the selection; pinned
  // sets the module's properties-state bit 0.
  void SelectShowingProperties(bool pinned) {
    // Toggling works both ways, so a panel left open by an earlier case must not be toggled again,
    // or it would close.
    if (!m_design->IsShowingPropertiesPanel()) m_design->TogglePropertiesPanel();
    ASSERT_TRUE(m_design->IsShowingPropertiesPanel());
    if (pinned) m_design->m_flags |= 1;
    M().SetSelected(CInstHandle(m_design), true);
  }

  bool m_savedAnimate = true;
  bool m_savedAutoClose = true;
  CInst* m_properties = nullptr;
};

TEST_F(SelectionClearingTest, AutoCloseSwitchesOnlyUnpinnedPropertiesPanelsBack) {
  struct Case {
    const char* name;
    bool setting, autoClose, pinned, stillProperties;
  };
  // The panel closes only when the setting and the argument are both true and the pin is off; each
  // later row changes one of these three.
  const Case cases[] = {
      {"auto-close, not pinned: front panel again", true, true, false, false},
      {"auto-close, pinned open: stays", true, true, true, true},
      {"no auto-close asked: stays", true, false, false, true},
      {"setting off: stays", false, true, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The pinned case leaves its bit set. Without this reset the two cases after it would stay
    // open because of the pin and prove nothing about the setting or the argument.
    m_design->m_flags &= static_cast<BYTE>(~1);
    GetSettings()->m_bAutoCloseProperties = c.setting;
    SelectShowingProperties(c.pinned);
    M().ClearSelection(c.autoClose);
    EXPECT_FALSE(M().HasSelection());
    EXPECT_EQ(m_design->IsShowingPropertiesPanel(), c.stillProperties);
    EXPECT_EQ(M().m_bPlainOverlay, 0) << "plain only while clearing";
  }
}

TEST_F(SelectionClearingTest, SelectingAnotherComponentClosesThePanelButEnteringDoesNot) {
  SelectShowingProperties(false);
  ASSERT_TRUE(M().EnterSelected(CInstHandle(m_design)));
  EXPECT_TRUE(m_design->IsShowingPropertiesPanel()) << "entering the module keeps it open";
  ASSERT_TRUE(M().GoToParent());
  EXPECT_TRUE(m_design->IsShowingPropertiesPanel()) << "so does coming back";
  // The module just left is the selection again, so choosing the other component next is what
  // deselects it.
  EXPECT_EQ(M().GetSelection(), (std::vector<CInstHandle>{CInstHandle(m_design)}));
  g_bExportedBuild = false;
  CInst* other = AddTo(m_root.get(), kProbe, 100, 100);
  // The rectangle is taken at the current zoom, so one pixel in from its corner hits the component
  // whatever the zoom is.
  const RectF r = CInstHandle(other).GetPixelRect(M().GetZoom());
  ASSERT_TRUE(M().SelectAt(static_cast<int>(r.X) + 1, static_cast<int>(r.Y) + 1, false));
  EXPECT_FALSE(m_design->IsShowingPropertiesPanel());
  EXPECT_EQ(M().GetSelection(), (std::vector<CInstHandle>{CInstHandle(other)}));
}

}  // namespace
