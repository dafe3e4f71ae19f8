// The selection overlay's connector label tabs and texts, at chosen pixels
// of the painted picture.
#include <QImage>

#include "platform/app_settings.h"
#include "tests/schematic/schematic_fixture.h"

namespace {

class SelectionOverlayTest : public SchematicFixture {
 protected:
  void SetUp() override {
    SchematicFixture::SetUp();
    g_bExportedBuild = false;
    g_bStandalone = false;
    // Body (29, 20, 4, 4); input "in" at grid (30, 21), output "out" at (33, 21).
    m_body = static_cast<MouseProbe*>(AddTo(m_root.get(), kProbe, 30, 20));
  }
  CSchematicModifier& M() { return m_wnd->m_modifier; }
  // A pixel inside the tab below its text, off the grid lines.
  static QPoint FillPixel(const RectF& tab) {
    int x = static_cast<int>(tab.X + tab.Width / 2);
    int y = static_cast<int>(tab.GetBottom() - 2);
    if (x % 8 == 0) ++x;
    if (y % 8 == 0) --y;
    return QPoint(x, y);
  }
  // The tab's gradient over the module area lies between these greys.
  static bool IsTabFill(QRgb c) {
    return qRed(c) == qGreen(c) && qGreen(c) == qBlue(c) && qRed(c) >= 205 && qRed(c) <= 224;
  }
  MouseProbe* m_body = nullptr;
};

TEST_F(SelectionOverlayTest, SingleSelectionShowsATabForEachNamedConnector) {
  const CInstHandle body(m_body);
  const RectF in = M().GetConnectorLabelRect(body, 0);
  const RectF out = M().GetConnectorLabelRect(body, 1);
  // At zoom 8 the input tab ends 2 grid units left of its connector, the
  // output tab starts 1.14 units right of its own.
  EXPECT_NEAR(in.GetRight(), 30 * 8 - 16 + 0.86f * 8, 1e-3);
  EXPECT_FLOAT_EQ(in.Y, 21 * 8 - 8);
  EXPECT_NEAR(out.X, 33 * 8 + 1.14f * 8, 1e-3);
  EXPECT_EQ(M().GetInputLabelsRect(body).X, in.X);
  EXPECT_EQ(M().GetOutputLabelsRect(body).GetRight(), out.GetRight());

  const QImage plain = Paint();
  EXPECT_EQ(plain.pixel(FillPixel(in)), 0xFFC4C4C4u) << "no tabs without a selection";
  M().SetSelected(body, true);
  EXPECT_LE(M().GetSelectionDrawRect(true).X, in.X) << "the overlay's area holds the tabs";
  const QImage selected = Paint();
  EXPECT_TRUE(IsTabFill(selected.pixel(FillPixel(in)))) << std::hex << selected.pixel(FillPixel(in));
  EXPECT_TRUE(IsTabFill(selected.pixel(FillPixel(out)))) << std::hex << selected.pixel(FillPixel(out));
  // The outline along the input tab's bottom edge.
  const QRgb edge = selected.pixel(FillPixel(in).x(), static_cast<int>(in.GetBottom()));
  EXPECT_NE(edge, selected.pixel(FillPixel(in))) << "outlined";

  // Two selected components show no tabs; neither does a dragged selection.
  CInst* other = AddTo(m_root.get(), kProbe, 60, 20);
  M().SetSelected(CInstHandle(other), true);
  EXPECT_EQ(Paint().pixel(FillPixel(in)), 0xFFC4C4C4u);
  M().SetSelection({body});
  m_wnd->m_bSelectionDrag = m_wnd->m_bSelectionLifted = true;
  EXPECT_EQ(Paint().pixel(FillPixel(in)), 0xFFC4C4C4u);
  m_wnd->m_bSelectionDrag = m_wnd->m_bSelectionLifted = false;
}

TEST_F(SelectionOverlayTest, UnnamedConnectorsHaveNoTab) {
  GetSymbolByType(kProbe)->GetInput(0)->m_sName = "";
  GetSymbolByType(kProbe)->GetOutput(0)->m_sName = "";
  const CInstHandle body(m_body);
  const QPoint in = FillPixel(M().GetConnectorLabelRect(body, 0));
  M().SetSelected(body, true);
  EXPECT_EQ(Paint().pixel(in), 0xFFC4C4C4u);
}

TEST_F(SelectionOverlayTest, SharedSyncIdIsCountedAtTheBottomLeft) {
  // The design module (2, 3) at zoom 8: the text sits at its bottom left,
  // indented by 3 grid units.
  M().SetSelected(CInstHandle(m_design), true);
  const QImage alone = Paint();
  // The copies are counted under the engine's top container.
  CInstCustom* twin = AddModule(kn::AsModule(m_synth.m_pRootModule), 100, 100, "twin");
  m_design->m_nSyncId = twin->m_nSyncId = 7;
  const QImage synced = Paint();
  RectF r = CInstHandle(m_design).GetPixelRect(8.0f);
  int changed = 0;
  for (int y = static_cast<int>(r.GetBottom() - 10); y < static_cast<int>(r.GetBottom() - 2); ++y) {
    for (int x = static_cast<int>(r.X + 24); x < static_cast<int>(r.X + 48); ++x) {
      if (alone.pixel(x, y) != synced.pixel(x, y)) ++changed;
    }
  }
  EXPECT_GT(changed, 10) << "\"x2 \" written";
  // Left of the module's own sync mark (drawn from about 1.4 grid units in,
  // once it has a copy) nothing changes.
  for (int y = static_cast<int>(r.GetBottom() - 10); y < static_cast<int>(r.GetBottom() - 2); ++y) {
    for (int x = static_cast<int>(r.X + 2); x < static_cast<int>(r.X + 10); ++x) {
      ASSERT_EQ(alone.pixel(x, y), synced.pixel(x, y)) << x << "," << y;
    }
  }
}

}  // namespace
