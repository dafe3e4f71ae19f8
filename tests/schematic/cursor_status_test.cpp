// The cursor the pointer shows, the status texts and the CPU display.
#include "platform/app_settings.h"
#include "tests/schematic/schematic_fixture.h"

namespace {

// Keeps the last text written to each pane, so a later text replaces the earlier one and the tests
// can read back what the window shows.
class StatusRecorder : public kn::SchematicStatusBar {
 public:
  void SetPaneText(int pane, const CString& text) override { panes[pane] = text; }
  std::map<int, CString> panes;
};

class CursorStatusTest : public SchematicFixture {
 protected:
  void SetUp() override {
    SchematicFixture::SetUp();
    m_wnd->m_pStatusBar = &m_status;
  }
  StatusRecorder m_status;
};

TEST_F(CursorStatusTest, LockedSchematicCursorFollowsTheBodyUnderThePointer) {
  struct Case {
    const char* name;
    bool reacts;
    int panelCursor;
    bool onModule;
    UINT expected;
  };
  // A reacting body gives the body cursor unless the panel names one of its own; -1 stands for no
  // such wish. Without a reacting body, or off every module, the id is 0.
  const Case cases[] = {
      {"front panel that reacts", true, -1, true, CSchematicWnd::kCursorBody},
      {"edit field asking for a text cursor", true, 1, true, CSchematicWnd::kCursorText},
      {"panel part that does not react", false, -1, true, 0},
      {"outside every module", true, -1, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    m_first->m_bReacts = m_second->m_bReacts = c.reacts;
    m_panel->m_nCursor = c.panelCursor;
    const CPoint p = c.onModule ? PanelPoint(2, 2) : CPoint(kWidth - 3, kHeight - 3);
    m_wnd->UpdateCursor(0, p.x, p.y);
    EXPECT_EQ(m_wnd->m_nCursorId, c.expected);
  }
}

TEST_F(CursorStatusTest, StatusTextNamesTheSelection) {
  CSchematicModifier& m = m_wnd->m_modifier;
  EXPECT_EQ(m_wnd->GetStatusText(), "");
  // The view is given in grid squares and the text also shows pixels: 12 x 8 squares at 8 pixels
  // each make 96 x 64.
  m_panel->m_view = {0, 0, 12, 8};
  m.SetSelected(CInstHandle(m_design), true);
  EXPECT_EQ(m_wnd->GetStatusText(),
            "1 Module Selected, front panel: 96 x 64 pixels (12 x 8 grid squares)");
  // With a second component selected, the text gives only the count and drops the panel size.
  m.SetSelected(CInstHandle(m_first), true);
  EXPECT_EQ(m_wnd->GetStatusText(), "2 Components Selected");
  m_wnd->SetStatusText("");
  EXPECT_EQ(m_status.panes[0], "Ready");
  // While painter mode is on, its hint replaces whatever text is passed in.
  m_wnd->m_bSyncPainter = true;
  m_wnd->SetStatusText("anything");
  EXPECT_EQ(m_status.panes[0], "Synchronise Painter On: press Escape to exit");
}

TEST_F(CursorStatusTest, CpuTextIsLimitedAndClearedForANegativeLoad) {
  m_wnd->ShowCpuLoad(123.4f);
  EXPECT_EQ(m_status.panes[3], "CPU = 100.0%");
  m_wnd->ShowCpuLoad(12.34f);
  EXPECT_EQ(m_status.panes[3], "CPU = 12.3%");
  // Pane 3 still holds the 12.3% text from the call before, so an empty text shows that the
  // negative load really cleared it.
  m_wnd->ShowCpuLoad(-1.0f);
  EXPECT_EQ(m_status.panes[3], "");
}

TEST_F(CursorStatusTest, HoverHelpIsOffInALockedSchematic) {
  m_wnd->UpdateHoverHelp(PanelPoint(2, 2).x, PanelPoint(2, 2).y);
  EXPECT_FALSE(m_wnd->m_bToolTipShown);
  // Unlocking alone is not the whole setup: the bodies must also stop reacting, so that the tip
  // for the module itself is shown.
  g_bExportedBuild = false;
  m_first->m_bReacts = m_second->m_bReacts = false;
  m_wnd->UpdateHoverHelp(PanelPoint(2, 2).x, PanelPoint(2, 2).y);
  EXPECT_TRUE(m_wnd->m_bToolTipShown);
  EXPECT_EQ(m_wnd->m_tipText,
            "Module component - these are built from low-level primitives and other modules. "
            "Double-click to go inside");
}

TEST_F(CursorStatusTest, PropertiesButtonHasItsCursorTipAndStatusText) {
  // The settings outlive the test, so the old value is restored on the last line. The body uses
  // only EXPECT checks, which do not return early, so that line is reached even when one fails.
  bool savedAnimate = GetSettings()->m_bAnimateModules;
  GetSettings()->m_bAnimateModules = false;
  PanelRootProbe::s_bMakeProperties = true;
  AddTo(m_design, kPanel, 1, 20);
  g_bExportedBuild = false;
  const float z = m_root->GetZoom();
  const RectF r = CInstHandle(m_design).GetPixelRect(z);
  // The centre of the button square (right - 3z, bottom - 2z, 2z, 2z).
  const CPoint on(static_cast<int>(r.GetRight() - 2 * z), static_cast<int>(r.GetBottom() - z));
  // The button square ends one z short of the module's right edge. Half a z from that edge is
  // therefore still inside the module but beside the button: with z = 8, the square spans 24 to 8
  // pixels from the edge and this point lies 4 from it.
  const CPoint beside(static_cast<int>(r.GetRight() - 0.5f * z), on.y);

  m_wnd->UpdateCursor(0, on.x, on.y);
  EXPECT_EQ(m_wnd->m_nCursorId, CSchematicWnd::kCursorBody)
      << "a standalone build draws no button: the panel under it decides";
  g_bStandalone = false;
  m_wnd->UpdateCursor(0, on.x, on.y);
  EXPECT_EQ(m_wnd->m_nCursorId, 175u);
  m_wnd->UpdateCursor(0, beside.x, beside.y);
  EXPECT_NE(m_wnd->m_nCursorId, 175u) << "right of the square";

  // The tooltip is the module's while its body does not take the point.
  m_wnd->UpdateHoverHelp(on.x, on.y);
  // The cursor already changes over the button, but the tip stays away as long as the body under
  // the pointer reacts.
  EXPECT_FALSE(m_wnd->m_bToolTipShown);
  m_first->m_bReacts = m_second->m_bReacts = false;
  m_wnd->UpdateHoverHelp(on.x, on.y);
  EXPECT_TRUE(m_wnd->m_bToolTipShown);
  EXPECT_EQ(m_wnd->m_tipText, "Show Module Properties");
  EXPECT_EQ(m_status.panes[0],
            "Click to show the module properties, CTRL + click to pin properties open");
  // The tip covers the button square only, not the whole module: it starts 3z left of the right
  // edge and is 2z wide.
  EXPECT_EQ(m_wnd->m_tipRect.X, r.GetRight() - 3 * z);
  EXPECT_EQ(m_wnd->m_tipRect.Width, 2 * z);
  // The window's tooltip control waits over that rectangle with the text.
  EXPECT_TRUE(m_wnd->m_toolTip.m_bActive);
  EXPECT_EQ(m_wnd->m_toolTip.m_sText, "Show Module Properties");
  EXPECT_EQ(m_wnd->m_toolTip.m_rcTool.left, static_cast<int>(m_wnd->m_tipRect.X));
  EXPECT_EQ(m_wnd->m_toolTip.m_rcTool.Width(), static_cast<int>(2 * z));
  EXPECT_EQ(m_wnd->m_toolTip.m_nInitialDelay, 1000);
  EXPECT_EQ(m_wnd->m_toolTip.m_nAutoPop, 60000);
  m_design->TogglePropertiesPanel();
  // Read again after the toggle, because the button's place is derived from the module's right and
  // bottom edges, which showing the panel can move.
  const RectF shown = CInstHandle(m_design).GetPixelRect(z);
  m_wnd->UpdateHoverHelp(static_cast<int>(shown.GetRight() - 2 * z),
                         static_cast<int>(shown.GetBottom() - z));
  EXPECT_EQ(m_wnd->m_tipText, "Hide Module Properties");
  EXPECT_EQ(m_status.panes[0], "Click to hide the module properties");

  // A module without a properties panel has no button.
  CInstCustom* bare = AddModule(m_root.get(), 100, 100, "bare");
  const RectF b = CInstHandle(bare).GetPixelRect(z);
  // The point has the same offset from the corner that hit the button on the design module, so
  // only the absence of a properties panel makes the test fail to hit.
  EXPECT_FALSE(CInstHandle(bare).HitTestPropertiesButton(b.GetRight() - 2 * z, b.GetBottom() - z, z));
  GetSettings()->m_bAnimateModules = savedAnimate;
}

}  // namespace
