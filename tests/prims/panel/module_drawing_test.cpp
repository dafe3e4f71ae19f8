// A module drawn among its siblings, checked at chosen pixels off-screen:
// the body filled around its front panel's view, the panel itself, and the
// properties button.
#include "prims/panel/mod_start.h"

#include "tests/prims/panel/panel_fixture.h"

#include "platform/app_settings.h"

namespace kn::test {
namespace {

constexpr short kFrontRoot = 16;
constexpr short kPropsRoot = 400;

class ModuleDrawingTest : public PanelTest {
 protected:
  void SetUp() override {
    PanelTest::SetUp();
    m_image = QImage(200, 120, QImage::Format_ARGB32_Premultiplied);
    m_image.fill(Qt::white);
  }
  CInstCustom* AddModule(int x, int y) {
    auto* m = new CInstCustom(&m_synth, m_root.get(), nullptr, static_cast<BYTE>(x),
                              static_cast<BYTE>(y));
    m_root->m_pContents->AddChild(m);
    return m;
  }
  template <typename T>
  T* AddTo(CInstCustom* module, short type) {
    CInst* inst = module->CreateInst(&m_synth, module, type, 0, 0);
    module->m_pContents->AddChild(inst);
    return static_cast<T*>(inst);
  }
  void DrawModule(CInstCustom* m, float zoom) {
    Gdiplus::Graphics g(&m_image);
    m->Draw(&g, zoom, 0, 0);
  }
  QRgb At(int x, int y) const { return m_image.pixel(x, y); }

  QImage m_image;
};

TEST_F(ModuleDrawingTest, BodyIsFilledAroundTheFrontPanelsView) {
  CInstCustom* m = AddModule(2, 2);
  auto* front = AddTo<CInstModStart>(m, kFrontRoot);
  ASSERT_EQ(m->m_pPanel, front);
  // Body: grid x 1..7, y 2..5; view: grid (3, 3) to (5, 4).
  ViewProbe* leaf = AddTo<ViewProbe>(m, kProbeType);
  m->CreateLink(front, leaf, 0, 0);
  leaf->m_paint = Gdiplus::RectF(0, 0, 1, 1);
  DrawModule(m, 8.0f);
  EXPECT_NE(At(12, 20), 0xFFFFFFFFu);            // body
  EXPECT_EQ(qRed(At(12, 20)), qGreen(At(12, 20)));  // grey
  EXPECT_EQ(At(28, 28), 0xFFFF0000u);            // the panel's component
  EXPECT_EQ(At(37, 29), 0xFFFFFFFFu);            // the view, not filled by the body
  EXPECT_EQ(At(70, 20), 0xFFFFFFFFu);            // right of the body
}

TEST_F(ModuleDrawingTest, PropertiesButtonSitsInTheBottomRightCorner) {
  CInstCustom* m = AddModule(10, 4);
  AddTo<CInstModStart>(m, kFrontRoot);
  auto* props = AddTo<CInstModStartProps>(m, kPropsRoot);
  props->m_nAreaWidth = 6;
  props->m_nAreaHeight = 3;
  m->m_pPanel = props;
  DrawModule(m, 8.0f);
  // The circle in the square (106.4, 42.4) of side 11.2, centre (112, 48).
  EXPECT_NEAR(qRed(At(108, 48)), 0x87, 3);
  EXPECT_NEAR(qRed(At(112, 44)), 0x87, 3);
  // The cross along the diagonals.
  EXPECT_GT(qRed(At(110, 46)), 0xB0);
  // Outside the circle, in the square's corner: the body's grey.
  EXPECT_GT(qRed(At(107, 43)), 0xA0);
}

}  // namespace
}  // namespace kn::test
