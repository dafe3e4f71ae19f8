// The paint path: chosen pixels of the picture (background, module area,
// grid, a component body, the selection overlay), the gestures that hold
// painting off, and the direct repaint of one component.
#include <QImage>

#include <functional>
#include <thread>

#include "tests/schematic/schematic_fixture.h"

namespace {

class PaintPathTest : public SchematicFixture {
 protected:
  void SetUp() override {
    SchematicFixture::SetUp();
    m_body = static_cast<MouseProbe*>(AddTo(m_root.get(), kProbe, 30, 20));
    m_body->m_bPaints = true;
  }
  static bool Near(QRgb a, QRgb b) {
    return std::abs(qRed(a) - qRed(b)) <= 2 && std::abs(qGreen(a) - qGreen(b)) <= 2 &&
           std::abs(qBlue(a) - qBlue(b)) <= 2 && qAlpha(a) == qAlpha(b);
  }
  MouseProbe* m_body = nullptr;
};

TEST_F(PaintPathTest, EditorPictureHasBackgroundAreaGridAndBodies) {
  g_bExportedBuild = false;
  g_bStandalone = false;
  m_root->SetViewOffset(1803.0f, 0.0f);  // the area ends at window x 2040 - 1803 = 237
  const QImage image = Paint();
  EXPECT_EQ(image.pixel(300, 150), 0xFFD8D8D8u) << "outside the module area";
  // Grid at zoom 8, origin x 1803: lines at window x = 8k - 1803, the first at 5.
  EXPECT_EQ(image.pixel(6, 150), 0xFFC4C4C4u) << "module area between grid lines";
  EXPECT_TRUE(Near(image.pixel(5, 150), Blend(0x40FFFFFF, 0xFFC4C4C4)));
  EXPECT_TRUE(Near(image.pixel(13, 150), Blend(0x40FFFFFF, 0xFFC4C4C4)));
  // The probe at grid (30, 20): body (29, 20, 4, 4) times 8, minus the origin.
  m_root->SetViewOffset(0.0f, 0.0f);
  const QImage plain = Paint();
  EXPECT_EQ(plain.pixel(29 * 8 + 12, 20 * 8 + 12), 0xFF2040C0u) << "component body";
  m_wnd->m_modifier.SetSelected(CInstHandle(m_body), true);
  const QImage selected = Paint();
  EXPECT_TRUE(Near(selected.pixel(29 * 8 + 12, 20 * 8 + 12), 0xFF2040C0u))
      << "the component is drawn again over the selection fill";
  EXPECT_TRUE(Near(selected.pixel(29 * 8, 20 * 8 + 16), 0xFFFFFFFFu))
      << "white selection outline along the left edge";
}

TEST_F(PaintPathTest, StandalonePictureIsBlackWithModulesOnly) {
  const QImage image = Paint();
  EXPECT_EQ(image.pixel(kWidth - 2, kHeight - 2), 0xFF000000u);
  EXPECT_EQ(image.pixel(6, 150), 0xFF000000u) << "no grid";
  EXPECT_EQ(image.pixel(29 * 8 + 12, 20 * 8 + 12), 0xFF000000u) << "primitives are not drawn";
}

TEST_F(PaintPathTest, ExportedBuildKeepsTheBackgroundBufferEmpty) {
  m_wnd->SendMessage(WM_SIZE, 0, MAKELPARAM(kWidth, kHeight));
  EXPECT_EQ(m_wnd->m_frontBuffer.GetWidth(), kWidth);
  EXPECT_EQ(m_wnd->m_backgroundBuffer.GetWidth(), 0);
  EXPECT_EQ(m_wnd->m_backgroundBuffer.GetHeight(), 0);
}

TEST_F(PaintPathTest, GesturesHoldPaintingOffUntilFocusLossForcesIt) {
  m_wnd->SendMessage(WM_SIZE, 0, MAKELPARAM(kWidth, kHeight));
  m_wnd->m_bRubberBand = true;
  m_wnd->m_frontBuffer.Free();
  m_wnd->SendMessage(WM_PAINT);
  EXPECT_EQ(m_wnd->m_frontBuffer.GetBitmap(), nullptr) << "nothing painted during a band";
  EXPECT_FALSE(m_wnd->IsIdle());
  m_wnd->SendMessage(WM_KILLFOCUS, 0, 0);
  m_wnd->m_frontBuffer.Free();
  ASSERT_TRUE(m_wnd->m_bForcePaint);
  m_wnd->SendMessage(WM_PAINT);
  EXPECT_NE(m_wnd->m_frontBuffer.GetBitmap(), nullptr);
  EXPECT_FALSE(m_wnd->m_bForcePaint);
}

TEST_F(PaintPathTest, DirectRepaintDrawsOnlyWhereTheComponentIsAndNotDuringDrags) {
  const CInstHandle design(m_design);
  QImage* screen = m_wnd->GetSurface();
  ASSERT_NE(screen, nullptr);
  ASSERT_GE(screen->width(), 320);
  ASSERT_GE(screen->height(), 220);
  // Runs a repaint on a window filled with a colour no drawing uses and
  // answers its result; `inside` and `outside` count the pixels it changed
  // in the rectangle and beyond it.
  const QRgb sentinel = 0xFF123456u;
  int inside = 0, outside = 0;
  CRect changed;  // the bounds of what a repaint changed
  auto repaint = [&](const std::function<int()>& call, const CRect& r) {
    screen->fill(sentinel);
    const int result = call();
    inside = outside = 0;
    changed = CRect();
    for (int y = 0; y < screen->height(); ++y) {
      for (int x = 0; x < screen->width(); ++x) {
        if (screen->pixel(x, y) == sentinel) continue;
        ++(r.PtInRect(CPoint(x, y)) ? inside : outside);
        changed.UnionRect(changed, CRect(x, y, x + 1, y + 1));
      }
    }
    return result;
  };
  // The design's rectangle (its body and a unit on each side) spans window
  // pixels (0, 24) to (176, 120).
  EXPECT_EQ(repaint([&] { return m_wnd->RedrawInstRect(design, CRect(300, 200, 320, 220)); }, CRect()), 0);
  EXPECT_EQ(inside + outside, 0) << "a rectangle off the component paints nothing";
  // A rectangle inside it, grown by one pixel (an eighth of the zoom).
  EXPECT_EQ(repaint([&] { return m_wnd->RedrawInstRect(design, CRect(20, 30, 40, 50)); }, CRect(19, 29, 41, 51)), 1);
  EXPECT_GT(inside, 0);
  EXPECT_EQ(outside, 0);
  // The whole component: its rectangle grown by a quarter of the zoom on
  // each side and half the zoom more to the right, cut at the window's left
  // edge.
  EXPECT_EQ(repaint([&] { return m_wnd->RedrawInst(design); }, CRect(0, 22, 182, 122)), 1);
  EXPECT_GT(inside, 0);
  EXPECT_EQ(outside, 0) << changed.left << "," << changed.top << " " << changed.right << "," << changed.bottom;
  EXPECT_EQ(m_wnd->RedrawInst(CInstHandle()), 0);
  m_wnd->m_bSelectionDrag = true;
  EXPECT_EQ(repaint([&] { return m_wnd->RedrawInst(design); }, CRect()), 0);
  EXPECT_EQ(repaint([&] { return m_wnd->RedrawInstRect(design, CRect(20, 30, 40, 50)); }, CRect()), 0);
  EXPECT_EQ(inside + outside, 0) << "nothing during a drag";
}

TEST_F(PaintPathTest, EngineRepaintRequestsReachTheWindow) {
  g_bExportedBuild = false;
  g_bStandalone = false;
  m_wnd->RedrawAll();
  m_body->m_colour = 0xFF10E010;
  m_synth.InvalidateInst(m_body, false, 0, 0, 0, 0, false);
  const QImage* screen = m_wnd->GetSurface();
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(screen->pixel(29 * 8 + 12, 20 * 8 + 12), 0xFF10E010u);

  // Raised on another thread, the request is painted on this one, for a
  // component of the engine's own design tree.
  CInstCustom* top = kn::AsModule(m_synth.m_pRootModule);
  top->SetZoom(8.0f);
  m_synth.m_pCurrentModule = top;
  auto* body = static_cast<MouseProbe*>(AddTo(top, kProbe, 30, 20));
  body->m_bPaints = true;
  m_wnd->RedrawAll();
  body->m_colour = 0xFFE01010;
  std::thread([this, body] { m_synth.InvalidateInst(body, false, 0, 0, 0, 0, false); }).join();
  EXPECT_EQ(screen->pixel(29 * 8 + 12, 20 * 8 + 12), 0xFF10E010u) << "not painted off the thread";
  kn::ProcessPendingEvents();
  EXPECT_EQ(screen->pixel(29 * 8 + 12, 20 * 8 + 12), 0xFFE01010u);
}

}  // namespace
