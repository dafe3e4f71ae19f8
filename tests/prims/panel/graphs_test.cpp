// Graph Lines (163 and 230), Graph Dots, Point Array Lines, Smooth and Graph
// To Point Array: drawn off-screen through the view road and checked at
// chosen pixels; the placement of values across a plot by a table.
#include "prims/panel/graphs.h"

#include <QColor>

#include <cmath>
#include <thread>
#include <tuple>

#include "core/audio_lock.h"
#include "tests/prims/panel/graph_fixture.h"

namespace kn::test {
namespace {

constexpr short kLines = 163, kLinesCL = 230, kDots = 618, kPALines = 241, kSmooth = 224, kG2PA = 242;
constexpr DWORD kRed = 0xFFFF0000;

// Whether any pixel within two pixels of (x, y) is not white.
bool PaintedNear(const QImage& img, int x, int y) {
  for (int dy = -2; dy <= 2; ++dy) {
    for (int dx = -2; dx <= 2; ++dx) {
      if (!IsWhite(img, x + dx, y + dy)) return true;
    }
  }
  return false;
}

class GraphsTest : public GraphTest {
 protected:
  // The primitive with a root above it, the area (5, 5, 30, 20) (at zoom 2
  // the pixels 10 to 70 across and 10 to 50 down) and a red pen 2 pixels
  // wide on its inputs.
  CInst* Graph(short type, std::vector<float> values, int areaInput = 2, int penInput = 3,
               int dataInput = 1) {
    CInst* c = Make(type);
    m_root = Above(c);
    AreaInto(c, areaInput, CAreaValue(5.0f, 5.0f, 30.0f, 20.0f));
    if (penInput >= 0) PenInto(c, penInput, kRed, 1.0f);
    if (dataInput >= 0) ArrayInto(c, dataInput, std::move(values));
    return c;
  }
  QImage Render() { return GraphTest::Render(m_root, 2.0f); }
  ViewProbe* m_root = nullptr;
};

TEST_F(GraphsTest, PlacementAcrossThePlot) {
  struct Case {
    int i, n;
    bool logX;
    float f;
  };
  for (const Case& c : {Case{0, 3, false, 0.0f}, Case{1, 3, false, 0.5f}, Case{2, 3, false, 1.0f},
                        Case{0, 1, false, 0.0f}, Case{0, 1, true, 0.0f},  // a single value: the left edge
                        Case{1, 1025, true, 0.0f}, Case{1024, 1025, true, 1.0f}, Case{0, 1025, true, 0.0f},
                        Case{512, 1025, true, 0.9f}}) {
    EXPECT_FLOAT_EQ(kn::panel::GraphFraction(c.i, c.n, c.logX), c.f) << c.i << " of " << c.n;
  }
  // Below 1/1024 of the range a point falls left of the area.
  EXPECT_LT(kn::panel::GraphFraction(1, 2049, true), 0.0f);
}

TEST_F(GraphsTest, GraphLinesStopShortOfTheRightEdgeAndTheCurvedOnesSpanIt) {
  // Three values: 163 puts them at 10, 30 and 50 pixels (the last a third of
  // the width short of the edge at 70); 230 at 10, 40 and 70.
  CInst* lines = Graph(kLines, {0.0f, 0.0f, 0.0f});
  QImage img = Render();
  EXPECT_TRUE(PaintedNear(img, 12, 30));
  EXPECT_TRUE(PaintedNear(img, 48, 30));
  EXPECT_FALSE(PaintedNear(img, 56, 30));
  (void)lines;

  CInst* cl = Graph(kLinesCL, {0.0f, 0.0f, 0.0f});
  BoolInto(cl, 4, true);
  img = Render();
  EXPECT_TRUE(PaintedNear(img, 12, 30));
  EXPECT_TRUE(PaintedNear(img, 67, 30));
  EXPECT_FALSE(PaintedNear(img, 75, 30));

  // 1, 0, -1 on 163 run diagonally through (10, 10), (30, 30) and (50, 50).
  Graph(kLines, {1.0f, 0.0f, -1.0f});
  img = Render();
  EXPECT_TRUE(PaintedNear(img, 20, 20));
  EXPECT_TRUE(PaintedNear(img, 40, 40));
  EXPECT_FALSE(PaintedNear(img, 20, 40));
}

TEST_F(GraphsTest, CurvedGraphLinesCentreOrStandOnTheBottom) {
  struct Case {
    bool centred;
    float value;
    int y;
  };
  for (const Case& c : {Case{false, 0.0f, 50}, Case{false, 1.0f, 10}, Case{true, 0.0f, 30},
                        Case{true, 1.0f, 10}, Case{true, -1.0f, 50}}) {
    CInst* cl = Graph(kLinesCL, {c.value, c.value});
    BoolInto(cl, 4, c.centred);
    const QImage img = Render();
    EXPECT_TRUE(PaintedNear(img, 40, c.y)) << c.centred << " " << c.value;
    EXPECT_FALSE(PaintedNear(img, 40, c.y + 8)) << c.centred << " " << c.value;
    EXPECT_FALSE(PaintedNear(img, 40, c.y - 8)) << c.centred << " " << c.value;
  }
}

TEST_F(GraphsTest, FillModesBelowTheCurvedGraph) {
  // The graph along the top edge, not centred: the fill covers the area.
  for (int mode : {0, 1, 2, 7}) {
    CInst* cl = Graph(kLinesCL, {1.0f, 1.0f});
    IntInto(cl, 7, mode);
    const QImage img = Render();
    const QColor middle(img.pixel(40, 30));
    if (mode == 1) {
      EXPECT_EQ(img.pixel(40, 30), 0xFFFF0000u);
    } else if (mode == 2) {
      // Red at the outline, fading to a nearly transparent red near the
      // left end of the baseline.
      const QColor outline(img.pixel(60, 14)), corner(img.pixel(12, 48));
      EXPECT_EQ(outline.red(), 255);
      EXPECT_LT(outline.green(), 100);
      EXPECT_GT(corner.green(), 180);
      EXPECT_GT(middle.green(), outline.green());
    } else {
      EXPECT_EQ(img.pixel(40, 30), 0xFFFFFFFFu) << mode;
    }
    EXPECT_TRUE(PaintedNear(img, 40, 10)) << mode;  // the line in every mode
  }
}

TEST_F(GraphsTest, CurvedGraphLinesReleaseTheAudioLockBeforePassingOn) {
  CInst* cl = Graph(kLinesCL, {0.0f, 0.5f});
  ViewProbe* below = Below(cl);
  bool lockFree = false;
  below->m_onDraw = [&] {
    // Another thread gets the lock only when this one does not hold it.
    std::thread other([&] {
      LockAudio();
      lockFree = true;
      UnlockAudio();
    });
    other.join();
  };
  Render();
  EXPECT_TRUE(lockFree);
  ASSERT_EQ(below->m_draws.size(), 1u);
}

TEST_F(GraphsTest, GraphDotsNeedTwoValuesAndCentreWhenUnlinked) {
  for (const auto& [values, centre, y] :
       {std::tuple{std::vector<float>{0.0f}, -1, -1}, std::tuple{std::vector<float>{0.0f, 0.0f}, -1, 30},
        std::tuple{std::vector<float>{0.0f, 0.0f}, 0, 50}}) {
    CInst* dots = Make(kDots);
    m_root = Above(dots);
    ViewProbe* below = Below(dots);
    below->m_paint = Gdiplus::RectF(45.0f, 45.0f, 1.0f, 1.0f);
    AreaInto(dots, 2, CAreaValue(5.0f, 5.0f, 30.0f, 20.0f));
    ColourInto(dots, 3, kRed);
    FloatInto(dots, 4, 2.0f);  // 4 pixels
    if (centre >= 0) BoolInto(dots, 5, centre != 0);
    ArrayInto(dots, 1, values);
    const QImage img = GraphTest::Render(m_root, 2.0f, 100, 100);
    EXPECT_EQ(img.pixel(91, 91), 0xFFFF0000u);  // the primitive below drew
    if (y < 0) {
      EXPECT_EQ(img.pixel(10, 30), 0xFFFFFFFFu);
      continue;
    }
    EXPECT_EQ(img.pixel(10, y), kRed);
    EXPECT_EQ(img.pixel(70, y), kRed);
    EXPECT_EQ(img.pixel(40, y), 0xFFFFFFFFu);
    ASSERT_EQ(below->m_draws.size(), 1u);
    EXPECT_EQ(below->m_lastRef, nullptr);
  }
  // Without a float array the graph value is drawn.
  CInst* dots = Make(kDots);
  m_root = Above(dots);
  AreaInto(dots, 2, CAreaValue(5.0f, 5.0f, 30.0f, 20.0f));
  ColourInto(dots, 3, kRed);
  FloatInto(dots, 4, 2.0f);
  GraphInto(dots, 1, {1.0f, 1.0f});
  EXPECT_EQ(Render().pixel(70, 10), kRed);
}

TEST_F(GraphsTest, GraphToPointArrayPairsTheShorterLength) {
  auto* g2pa = Make<CInstGraphToPA>(kG2PA);
  DataSource* xs = ArrayInto(g2pa, 0, {1, 2, 3, 4, 5});
  DataSource* ys = ArrayInto(g2pa, 1, {10, 20, 30});
  CFloatBuffer* points = g2pa->OutputAt(0)->R2L_GetPointArray(NewId(), 0);
  ASSERT_NE(points, nullptr);
  ASSERT_EQ(points->count, 3);
  EXPECT_EQ(kn::PointsOf(*points)[2].X, 3.0f);
  EXPECT_EQ(kn::PointsOf(*points)[2].Y, 30.0f);
  // The record is reused while the count stays.
  xs->m_array = {7, 8, 9};
  EXPECT_EQ(g2pa->OutputAt(0)->R2L_GetPointArray(NewId(), 0), points);
  EXPECT_EQ(kn::PointsOf(*points)[0].X, 7.0f);
  // A missing array answers null and frees the points.
  ys->m_bHasArray = false;
  EXPECT_EQ(g2pa->OutputAt(0)->R2L_GetPointArray(NewId(), 0), nullptr);
  EXPECT_EQ(g2pa->m_pPointArray, nullptr);
  // Unlinked: null too; linking sends no trigger.
  auto* lone = Make<CInstGraphToPA>(kG2PA);
  EXPECT_EQ(lone->OutputAt(0)->R2L_GetPointArray(NewId(), 0), nullptr);
  EXPECT_FALSE(lone->TriggerOnConnect(0));
}

TEST_F(GraphsTest, PointArrayLinesMapTheXRangeFromTheFirstPoint) {
  // Rising x spans the area; y centred.
  CInst* pa = Graph(kPALines, {}, 1, 3, -1);
  PointsInto(pa, 2, {{0.0f, 0.5f}, {10.0f, 0.5f}});
  BoolInto(pa, 4, true);
  QImage img = Render();
  EXPECT_TRUE(PaintedNear(img, 14, 20));
  EXPECT_TRUE(PaintedNear(img, 66, 20));
  EXPECT_FALSE(PaintedNear(img, 40, 30));

  // Falling x runs to the left of the area; not centred, 0 at the bottom.
  pa = Graph(kPALines, {}, 1, 3, -1);
  PointsInto(pa, 2, {{10.0f, 0.0f}, {5.0f, 0.0f}});
  img = GraphTest::Render(m_root, 2.0f, 100, 100);
  EXPECT_FALSE(PaintedNear(img, 40, 50));
  // (The line runs from x = 10 to x = -20, off the surface's left edge.)
  EXPECT_TRUE(PaintedNear(img, 4, 50));

  // All x equal: nothing.
  pa = Graph(kPALines, {}, 1, 3, -1);
  PointsInto(pa, 2, {{3.0f, 0.0f}, {3.0f, 1.0f}});
  img = Render();
  EXPECT_EQ(DarkPixels(img, QRect(0, 0, 100, 100), 250), 0);
}

TEST_F(GraphsTest, SmoothSwitchesAntiAliasingForWhatFollowsAndPutsItBack) {
  for (int on : {-1, 0, 1}) {
    CInst* smooth = Make(kSmooth);
    ViewProbe* root = Above(smooth);
    ViewProbe* below = Below(smooth);
    if (on >= 0) BoolInto(smooth, 1, on != 0);
    QImage image(20, 20, QImage::Format_ARGB32_Premultiplied);
    Gdiplus::Graphics g(&image);
    g.SetSmoothingMode(Gdiplus::SmoothingModeHighQuality);
    g.SetTextRenderingHint(Gdiplus::TextRenderingHintClearTypeGridFit);
    Gdiplus::SmoothingMode during = Gdiplus::SmoothingModeInvalid;
    Gdiplus::TextRenderingHint hint = Gdiplus::TextRenderingHintSingleBitPerPixel;
    below->m_onDraw = [&] {
      during = g.GetSmoothingMode();
      hint = g.GetTextRenderingHint();
    };
    Draw(root, &g, 1.0f, nullptr);
    EXPECT_EQ(during, on == 1 ? Gdiplus::SmoothingModeAntiAlias : Gdiplus::SmoothingModeNone) << on;
    EXPECT_EQ(hint, on == 1 ? Gdiplus::TextRenderingHintAntiAlias : Gdiplus::TextRenderingHintSystemDefault) << on;
    EXPECT_EQ(g.GetSmoothingMode(), Gdiplus::SmoothingModeHighQuality);
    EXPECT_EQ(g.GetTextRenderingHint(), Gdiplus::TextRenderingHintClearTypeGridFit);
  }
}

}  // namespace
}  // namespace kn::test
