// The walk up to the nearest "To Child MGUIs" from a module that has no
// parent: a control module shown on its owner's properties panel goes on at
// the module that holds the owner, so a panel inside the control module is
// drawn and repainted through the "To Child MGUIs" of the owner's module.
#include "modules/module_io.h"
#include "modules/panel_item.h"
#include "modules/property_pins.h"
#include "platform/msgbox.h"
#include "prims/panel/module_view_links.h"
#include "prims/panel/trigger_button.h"
#include "tests/prims/panel/module_panels_fixture.h"

namespace kn::test {
namespace {

constexpr short kTriggerButton = 17;

constexpr DWORD kRed = 0xFFFF0000;
constexpr DWORD kBlue = 0xFF0000FF;
constexpr DWORD kWhite = 0xFFFFFFFF;

// The window shows the top module. Module P at grid (2, 2) has a 10 x 6
// panel whose client rectangle starts at (1, 1) and leads to its "To Child
// MGUIs"; a Trigger Button in P is shown on the properties panel, so its
// control module C hangs below no parent. Module N inside C puts its 2 x 1
// panel at (3, 2) of P's panel through a "To Parent MGUI".
class PropertiesViewWalkTest : public ModulePanelsTest {
 protected:
  static void SetUpTestSuite() {
    ModulePanelsTest::SetUpTestSuite();
    RegisterModuleClasses();  // the control module's inputs and outputs
  }
  void SetUp() override {
    ModulePanelsTest::SetUp();
    m_p = MakePanel(m_root.get(), 2, 2, CAreaValue(0, 0, 10, 6), kRed);
    m_toChildP = MakeIn(m_p.module, kToChild);
    LinkIn(m_p.module, m_p.root, 0, m_toChildP, 0);
    m_button = MakeIn<CInstButtonTrigger>(m_p.module, kTriggerButton);
    m_button->UpdateWinCtrl();
    m_control = m_button->m_pPanelItem ? m_button->m_pPanelItem->m_pModule : nullptr;
    ShowTopModule();
  }

  // Module N inside the control module, fed from a "To Parent MGUI".
  Panel PanelInControl() {
    Panel n = MakePanel(m_control, 1, 1, CAreaValue(3, 2, 2, 1), kBlue);
    FeedFromParent(n);
    return n;
  }

  ScriptedMessageBoxes m_noBoxes;  // a control that fails to load shows nothing
  Panel m_p;
  CInst* m_toChildP = nullptr;
  CInstButtonTrigger* m_button = nullptr;
  CInstCustom* m_control = nullptr;
};

TEST_F(PropertiesViewWalkTest, ControlModuleGoesOnAtItsOwnersModule) {
  ASSERT_NE(m_control, nullptr);
  ASSERT_EQ(m_control->m_pParent, nullptr);
  ASSERT_FALSE(m_control->m_inComps.empty());
  ASSERT_NE(dynamic_cast<CInstAllInProp*>(m_control->m_inComps.front()), nullptr);

  EXPECT_EQ(m_control->FindViewChildrenAbove(), m_toChildP);
  Panel n = PanelInControl();
  EXPECT_EQ(n.module->FindViewChildrenAbove(), m_toChildP);

  // Past the owner's module the walk climbs its parents: with P's own
  // unregistered, the "To Child MGUIs" of the top module's panel answers.
  Panel top;
  top.root = MakeIn<CInstModStart>(m_root.get(), kFrontRoot);
  CInst* toChildTop = MakeIn(m_root.get(), kToChild);
  LinkIn(m_root.get(), top.root, 0, toChildTop, 0);
  m_toChildP->Deactivate();
  EXPECT_EQ(n.module->FindViewChildrenAbove(), toChildTop);
  toChildTop->Deactivate();
  EXPECT_EQ(n.module->FindViewChildrenAbove(), nullptr);
}

TEST_F(PropertiesViewWalkTest, ParentlessModulesThatServeNoPropertyEndTheWalk) {
  // A lone module whose own panel leads to its "To Child MGUIs" still
  // answers that one; without, the walk ends whatever it holds.
  struct Case {
    const char* what;
    bool moduleInput;
    bool ownPanel;
  };
  for (const Case& c : {Case{"no module inputs", false, false}, Case{"a plain module input", true, false},
                        Case{"its own linked panel", true, true}}) {
    SCOPED_TRACE(c.what);
    CInstCustom lone(&m_synth, nullptr, nullptr, 0, 0);
    if (c.moduleInput) MakeIn(&lone, CInstAllIn::kGenericType);
    CInst* own = nullptr;
    if (c.ownPanel) {
      auto* root = MakeIn<CInstModStart>(&lone, kFrontRoot);
      own = MakeIn(&lone, kToChild);
      LinkIn(&lone, root, 0, own, 0);
    }
    EXPECT_EQ(lone.FindViewChildrenAbove(), own);
  }
}

TEST_F(PropertiesViewWalkTest, PanelInsideTheControlIsDrawnRepaintedAndClickedThroughTheOwnersModule) {
  ASSERT_NE(m_control, nullptr);
  Panel n = PanelInControl();

  // P's panel collects N through the shown property's control module.
  QImage image(100, 100, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::white);
  {
    Gdiplus::Graphics g(&image);
    m_p.root->DrawPanel(1.0f, 1.0f, &g, 8.0f, nullptr, nullptr, false);
  }
  EXPECT_EQ(image.pixel(12, 12), kRed);   // P's own leaf
  EXPECT_EQ(image.pixel(36, 28), kBlue);  // P's (3, 2)..(5, 3): pixels 32..48, 24..32
  EXPECT_EQ(image.pixel(46, 30), kBlue);
  EXPECT_EQ(image.pixel(50, 28), kRed);
  EXPECT_EQ(image.pixel(36, 34), kRed);
  EXPECT_EQ(image.pixel(95, 95), kWhite);

  // A repaint from N climbs to P's panel: N's (0, 0, 1, 1) is P's (3, 2),
  // P's body (4, 3), the window's grid (6, 5) at zoom 8.
  CountingView view;
  m_synth.m_pSchematicWnd = &view;
  n.leaf->Repaint(NewId(), Gdiplus::RectF(0, 0, 1, 1));
  ASSERT_EQ(view.m_rects.size(), 1u);
  EXPECT_EQ(view.m_insts[0], m_p.module);
  EXPECT_EQ(view.m_rects[0], CRect(48, 40, 58, 50));

  // A press at P's (3.5, 2.5) reaches N's leaf at N's (0.5, 0.5).
  n.leaf->m_bHandle = true;
  CMouseMsg msg;
  msg.m_nKind = CMouseMsg::LButtonDown;
  msg.m_fX = msg.m_fPanelX = 2.0f + 1.0f + 3.5f;
  msg.m_fY = msg.m_fPanelY = 2.0f + 1.0f + 2.5f;
  m_p.module->OnBodyMouse(&msg);
  ASSERT_EQ(n.leaf->m_mice.size(), 1u);
  EXPECT_EQ(n.leaf->m_mice[0].x, 0.5f);
  EXPECT_EQ(n.leaf->m_mice[0].y, 0.5f);
  EXPECT_TRUE(m_p.leaf->m_mice.empty());

  // Hidden from the properties panel, the control is no longer collected.
  m_button->UpdateWinCtrl();
  m_p.module->Reload();
  image.fill(Qt::white);
  {
    Gdiplus::Graphics g(&image);
    m_p.root->DrawPanel(1.0f, 1.0f, &g, 8.0f, nullptr, nullptr, false);
  }
  EXPECT_EQ(image.pixel(36, 28), kRed);
}

}  // namespace
}  // namespace kn::test
