// A nested panel in a real schematic window: module M inside module A
// feeds its Module GUI from a "To Parent MGUI", A's Module GUI leads to a
// "To Child MGUIs", and the window, showing the top module in panel mode,
// paints M's control inside A's panel and delivers a click on it to M's
// Mouse Area and Mouse LDown in M's frame. Painted off-screen and checked
// at chosen pixels.
#include <QImage>

#include <memory>

#include "core/statics.h"
#include "platform/ui/wnd.h"
#include "prims/panel/colour_values.h"
#include "prims/panel/mod_start.h"
#include "prims/panel/mouse_primitives.h"
#include "schematic/schematic_wnd.h"
#include "tests/prims/panel/value_source.h"

namespace kn::test {
namespace {

constexpr short kFrontRoot = 16;
constexpr short kToChild = 187;
constexpr short kToParent = 188;
constexpr short kFilledRect = 218;
constexpr short kColour = 403;
constexpr short kMouseArea = 65;
constexpr short kLeftDown = 89;
constexpr int kClickTrigger = 2;

constexpr DWORD kRed = 0xFFFF0000;
constexpr DWORD kGreen = 0xFF00FF00;

// The window shows the top module at zoom 8. Module A at grid (2, 3) has a
// 10 x 6 panel whose client rectangle starts one grid unit into the body:
// A's panel frame begins at window grid (3, 4), pixel (24, 32), and is
// painted red. Module M inside A shows its 4 x 3 panel at (3, 2) of A's
// panel, pixels (48, 48) to (80, 72). M's control is a green Filled Rect
// with a Mouse Area on M's (1, 1, 2, 1): pixels (56, 56) to (72, 64).
class NestedPanelWindowTest : public ValueTest {
 protected:
  static constexpr int kWidth = 160;
  static constexpr int kHeight = 120;

  void SetUp() override {
    ValueTest::SetUp();
    m_savedExported = g_bExportedBuild;
    m_savedStandalone = g_bStandalone;
    g_bExportedBuild = true;
    g_bStandalone = true;
    m_savedZoom = GetDefaultModuleZoom();
    SetDefaultModuleZoom(8.0f);

    m_a = PanelModule(m_root.get(), 2, 3, CAreaValue(0, 0, 10, 6));
    ViewProbe* background = MakeIn<ViewProbe>(m_a, kProbeType);
    background->m_paint = Gdiplus::RectF(0, 0, 10, 6);
    background->m_colour = kRed;
    LinkIn(m_a, RootOf(m_a), 0, background, 0);
    CInst* toChild = MakeIn(m_a, kToChild);
    LinkIn(m_a, RootOf(m_a), 0, toChild, 0);  // drawn after the background

    m_m = PanelModule(m_a, 1, 1, CAreaValue(3, 2, 4, 3));
    CInst* toParent = MakeIn(m_m, kToParent);
    LinkIn(m_m, toParent, 0, RootOf(m_m), 0);
    ViewProbe* area = MakeIn<ViewProbe>(m_m, kProbeType);
    area->m_area = CAreaValue(1, 1, 2, 1);
    area->m_bHasArea = true;
    auto* colour = MakeIn<CInstColour>(m_m, kColour);
    colour->m_nColour = kGreen;
    CInst* rect = MakeIn(m_m, kFilledRect);
    LinkIn(m_m, RootOf(m_m), 0, rect, 0);
    LinkIn(m_m, area, 1, rect, 1);
    LinkIn(m_m, colour, 0, rect, 2);
    CInst* mouse = MakeIn(m_m, kMouseArea);
    LinkIn(m_m, RootOf(m_m), 0, mouse, 0);
    LinkIn(m_m, area, 1, mouse, 1);
    m_down = MakeIn<CInstMouseLDown>(m_m, kLeftDown);
    LinkIn(m_m, mouse, 0, m_down, 0);
    m_sink = MakeIn<ValueSource>(m_m, kSourceType);
    LinkIn(m_m, m_down, kClickTrigger, m_sink, 0);
    m_sink->m_triggers.clear();

    m_root->SetZoom(8.0f);
    m_synth.m_pCurrentModule = m_root.get();
    ASSERT_TRUE(m_host.CreateEx(0, nullptr, "view", WS_POPUP | WS_VISIBLE, 0, 0, kWidth, kHeight,
                                nullptr, 0));
    m_wnd = std::make_unique<CSchematicWnd>();
    m_wnd->m_modifier.SetSynth(&m_synth);
    ASSERT_TRUE(m_wnd->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, kWidth, kHeight),
                              &m_host, 1));
    m_synth.m_pSchematicWnd = m_wnd.get();
    m_wnd->m_bEditable = false;
  }

  void TearDown() override {
    m_synth.m_pSchematicWnd = nullptr;
    m_wnd.reset();
    m_host.DestroyWindow();
    m_synth.m_pCurrentModule = nullptr;
    SetDefaultModuleZoom(m_savedZoom);
    g_bExportedBuild = m_savedExported;
    g_bStandalone = m_savedStandalone;
    ValueTest::TearDown();
  }

  // A module with a Module GUI whose client rectangle starts at (1, 1) of
  // the body and whose frame begins at `view`'s corner of the panel above.
  CInstCustom* PanelModule(CInstCustom* parent, BYTE x, BYTE y, CAreaValue view) {
    auto* module = new CInstCustom(&m_synth, parent, nullptr, x, y);
    parent->m_pContents->AddChild(module);
    auto* root = MakeIn<CInstModStart>(module, kFrontRoot);
    root->m_nAreaWidth = static_cast<int>(view.width) + 2;
    root->m_nAreaHeight = static_cast<int>(view.height) + 2;
    root->m_viewRect = CAreaValue(1, 1, view.width, view.height);
    root->m_fOriginX = view.x;
    root->m_fOriginY = view.y;
    return module;
  }
  static CInstModStart* RootOf(CInstCustom* module) {
    return static_cast<CInstModStart*>(module->m_pFrontPanel->Inst());
  }

  QImage Paint() {
    m_wnd->SendMessage(WM_SIZE, 0, MAKELPARAM(kWidth, kHeight));
    m_wnd->RedrawAll();
    QImage image(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    image.fill(0);
    Gdiplus::Graphics g(&image);
    m_wnd->PaintToBuffer(&g, nullptr);
    return image;
  }
  void Click(int x, int y) {
    m_wnd->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
    m_wnd->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(x, y));
  }

  bool m_savedExported = false;
  bool m_savedStandalone = false;
  float m_savedZoom = 8.0f;
  CInstCustom* m_a = nullptr;
  CInstCustom* m_m = nullptr;
  CInstMouseLDown* m_down = nullptr;
  ValueSource* m_sink = nullptr;
  CWnd m_host;
  std::unique_ptr<CSchematicWnd> m_wnd;
};

TEST_F(NestedPanelWindowTest, InnerControlIsPaintedInsideTheOuterPanel) {
  const QImage image = Paint();
  struct Spot {
    int x, y;
    DWORD colour;
    bool equal;
  };
  const Spot spots[] = {
      {25, 33, kRed, true},     // A's panel, top left
      {103, 79, kRed, true},    // A's panel, bottom right
      {52, 52, kRed, true},     // inside M's panel, beside its control
      {57, 57, kGreen, true},   // M's control
      {64, 60, kGreen, true},
      {71, 63, kGreen, true},
      {74, 60, kRed, true},     // right of the control
      {64, 66, kRed, true},     // below it
      {110, 50, kRed, false},   // right of A's panel
      {40, 90, kRed, false},    // below it
  };
  for (const Spot& s : spots) {
    SCOPED_TRACE(testing::Message() << "pixel (" << s.x << ", " << s.y << ")");
    if (s.equal) {
      EXPECT_EQ(image.pixel(s.x, s.y), s.colour);
    } else {
      EXPECT_NE(image.pixel(s.x, s.y), s.colour);
      EXPECT_NE(image.pixel(s.x, s.y), kGreen);
    }
  }
}

TEST_F(NestedPanelWindowTest, ClickOnTheInnerControlReachesItInItsOwnFrame) {
  Paint();
  Click(52, 52);  // in M's panel, outside the control's area
  EXPECT_TRUE(m_sink->m_triggers.empty());
  Click(64, 60);  // window grid (8, 7.5): M's (2, 1.5)
  ASSERT_EQ(m_sink->m_triggers.size(), 1u);
  EXPECT_EQ(m_down->R2L_GetFloat(NewId(), 0), 2.0f);
  EXPECT_EQ(m_down->R2L_GetFloat(NewId(), 1), 1.5f);
  Click(100, 40);  // A's panel outside M's
  EXPECT_EQ(m_sink->m_triggers.size(), 1u);
}

}  // namespace
}  // namespace kn::test
