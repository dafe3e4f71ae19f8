// Switching a module's body between its panels: the end state with and
// without animation, the animation's steps for every speed setting, the
// push back into the window of a properties panel opened at its edge, and
// the return from it.
#include "prims/panel/mod_start.h"

#include "tests/prims/panel/panel_fixture.h"

#include "core/ui_services.h"
#include "platform/app_settings.h"

namespace kn::test {
namespace {

constexpr short kFrontRoot = 16;
constexpr short kPropsRoot = 400;

// A window of a given client size that counts the repaints of each step.
class StepCountingView : public kn::SchematicView {
 public:
  bool IsVisible() override { return true; }
  void RedrawComponent(CInst*) override {}
  void RedrawComponentRect(CInst*, const CRect& rect) override { m_rects.push_back(rect); }
  void Refresh() override {}
  int NavigatorMode() override { return 2; }
  void UpdateNavigator(bool) override {}
  bool GetClientSize(int* w, int* h) override {
    *w = m_width;
    *h = m_height;
    return true;
  }
  int m_width = 10000;
  int m_height = 10000;
  std::vector<CRect> m_rects;
};

class PanelSwitchingTest : public PanelTest {
 protected:
  void SetUp() override {
    PanelTest::SetUp();
    m_saved = *GetSettings();
    m_module = new CInstCustom(&m_synth, m_root.get(), nullptr, 10, 4);
    m_root->m_pContents->AddChild(m_module);
    m_root->SetZoom(8.0f);
    m_front = Add<CInstModStart>(kFrontRoot);
    m_props = Add<CInstModStartProps>(kPropsRoot);
    m_synth.m_pSchematicWnd = &m_view;
  }
  void TearDown() override {
    m_synth.m_pSchematicWnd = nullptr;
    *GetSettings() = m_saved;
    PanelTest::TearDown();
  }
  template <typename T>
  T* Add(short type) {
    CInst* inst = m_module->CreateInst(&m_synth, m_module, type, 0, 0);
    m_module->m_pContents->AddChild(inst);
    return static_cast<T*>(inst);
  }

  CAppSettings m_saved;
  StepCountingView m_view;
  CInstCustom* m_module = nullptr;
  CInstModStart* m_front = nullptr;
  CInstModStartProps* m_props = nullptr;
};

TEST_F(PanelSwitchingTest, WithoutAnimationTheBodyChangesInOneStep) {
  GetSettings()->m_bAnimateModules = false;
  m_module->TogglePropertiesPanel();
  EXPECT_EQ(m_module->m_pPanel, m_props);
  EXPECT_EQ(m_module->GetBodyWidth(), 20);
  EXPECT_TRUE(m_view.m_rects.empty());
  m_module->TogglePropertiesPanel();
  EXPECT_EQ(m_module->m_pPanel, m_front);
  EXPECT_EQ(m_module->GetBodyWidth(), 6);
}

struct SpeedCase {
  int speed;
  size_t steps;  // from a 6 x 3 front panel to the 20 x 8 properties panel
};

TEST_F(PanelSwitchingTest, AnimationEndsForEverySpeed) {
  const SpeedCase cases[] = {
      {3, 5 + 2},      // 6, 9, 12, 15, 18, 20 and 3, 6, 8
      {1, 14 + 5},
      {0, 14 + 5},     // taken as 1
      {-7, 14 + 5},    // taken as 1
      {1000, 1 + 1},
      {INT32_MAX, 1 + 1},
  };
  for (const SpeedCase& c : cases) {
    GetSettings()->m_nModuleAnimationSpeed = c.speed;
    m_view.m_rects.clear();
    m_module->TogglePropertiesPanel();
    EXPECT_EQ(m_module->m_pPanel, m_props) << c.speed;
    EXPECT_EQ(m_module->GetBodyWidth(), 20) << c.speed;
    EXPECT_EQ(m_module->GetBodyHeight(), 8) << c.speed;
    EXPECT_EQ(m_view.m_rects.size(), c.steps) << c.speed;
    m_module->TogglePropertiesPanel();
    EXPECT_EQ(m_module->m_pPanel, m_front) << c.speed;
    EXPECT_EQ(m_module->GetBodyWidth(), 6) << c.speed;
    EXPECT_EQ(m_module->GetBodyHeight(), 3) << c.speed;
    // The panels keep their own areas.
    EXPECT_EQ(m_props->m_nAreaWidth, 20);
    EXPECT_EQ(m_front->m_nAreaWidth, 6);
  }
}

TEST_F(PanelSwitchingTest, RepaintsCoverThePreviousAndTheNewRectangle) {
  m_module->TogglePropertiesPanel();
  ASSERT_FALSE(m_view.m_rects.empty());
  // First step: 6 -> 9 wide at zoom 8, margin 4, x from 8 x (10 - 1 - 1).
  EXPECT_EQ(m_view.m_rects[0], CRect(64 - 4, 32 - 4, 64 + 8 * 11 + 4, 32 + 24 + 4));
  EXPECT_EQ(m_view.m_rects.back(), CRect(60, 28, 64 + 8 * 22 + 4, 32 + 64 + 4));
}

TEST_F(PanelSwitchingTest, PropertiesPanelAtTheEdgePushesTheModuleBackAndItReturns) {
  // Right edge of the window at pixel 200: a 20-wide body at grid 10 ends at
  // 8 x (10 - 2 + 22) = 240.
  m_view.m_width = 200;
  m_module->TogglePropertiesPanel();
  EXPECT_EQ(m_module->GetBodyWidth(), 20);
  EXPECT_GT(m_module->m_nPanelShiftX, 0);
  EXPECT_EQ(m_module->m_x + m_module->m_nPanelShiftX, 10);
  EXPECT_LE(8 * (m_module->m_x - 2 + 22), 200 + 8);
  m_module->TogglePropertiesPanel();
  EXPECT_EQ(m_module->m_x, 10);
  EXPECT_EQ(m_module->m_nPanelShiftX, 0);
}

TEST_F(PanelSwitchingTest, ToggleWithoutAFrontPanelLeavesNoPanel) {
  m_module->m_pContents->RemoveChild(m_front);
  delete m_front;
  m_module->m_pPanel = m_props;
  m_module->TogglePropertiesPanel();
  EXPECT_EQ(m_module->m_pPanel, nullptr);
  EXPECT_EQ(m_module->GetBodyWidth(), m_module->m_nWidth);
}

TEST_F(PanelSwitchingTest, FrontPanelTogglesWithNoPanel) {
  m_module->ToggleFrontPanel();
  EXPECT_EQ(m_module->m_pPanel, nullptr);
  EXPECT_EQ(m_module->m_pFrontPanel, nullptr);
  m_module->ToggleFrontPanel();
  EXPECT_EQ(m_module->m_pPanel, m_front);
  EXPECT_EQ(m_module->m_pFrontPanel, m_front);
  m_module->TogglePropertiesPanel();
  m_module->ToggleFrontPanel();  // from the properties panel to the front panel
  EXPECT_EQ(m_module->m_pPanel, m_front);
}

}  // namespace
}  // namespace kn::test
