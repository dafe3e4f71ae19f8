// The display base, the Wave Display and the Envelope: scaling of the values,
// the plot's geometry, the stored size, repaints only while the module is
// shown, and the trace drawn off-screen and checked at chosen pixels.
#include "prims/panel/displays.h"

#include <QColor>

#include <cmath>

#include "tests/prims/panel/graph_fixture.h"

namespace kn::test {
namespace {

constexpr short kWave = 51, kEnvelope = 49;

// Counts the component repaints the engine asks of the window.
class RepaintCounter : public kn::SchematicView {
 public:
  bool IsVisible() override { return true; }
  void RedrawComponent(CInst* inst) override { m_insts.push_back(inst); }
  void RedrawComponentRect(CInst*, const CRect&) override {}
  void Refresh() override { ++m_nRefreshes; }
  int NavigatorMode() override { return 2; }
  void UpdateNavigator(bool) override {}
  std::vector<CInst*> m_insts;
  int m_nRefreshes = 0;
};

// A pixel of the trace within a pixel of (x, y): bluish (its thin lines)
// or yellow (its dots), where the body is black and the axes grey.
bool TraceNear(const QImage& img, int x, int y) {
  for (int dy = -1; dy <= 1; ++dy) {
    for (int dx = -1; dx <= 1; ++dx) {
      const QColor c(img.pixel(x + dx, y + dy));
      if (c.blue() > c.red() + 40 || (c.red() > 150 && c.green() > 150 && c.blue() < c.red())) return true;
    }
  }
  return false;
}

using DisplaysTest = GraphTest;

TEST_F(DisplaysTest, WaveDisplayScalesByTheLargestValueOrByMax) {
  struct Case {
    std::vector<float> in;
    float max;  // NAN: "Max" unlinked
    std::vector<float> shown;
  };
  for (const Case& c : {Case{{0.5f, -2.0f, 1.0f}, NAN, {0.25f, -1.0f, 0.5f}},
                        Case{{0.5f, -2.0f, 1.0f}, 4.0f, {0.125f, -0.5f, 0.25f}},
                        // A scale of 0 leaves the values as they are.
                        Case{{0.0f, 0.0f}, NAN, {0.0f, 0.0f}},
                        Case{{0.5f, -2.0f}, 0.0f, {0.5f, -2.0f}},
                        Case{{0.5f, -2.0f}, -3.0f, {0.5f, -2.0f}}}) {
    auto* wave = Make<CInstDispWave>(kWave);
    ArrayInto(wave, 0, c.in);
    if (!std::isnan(c.max)) NumberInto(wave, 1, c.max);
    wave->L2R_TriggerId(NewId(), 1);  // either input reloads
    EXPECT_EQ(wave->m_values, c.shown);
    EXPECT_EQ(wave->m_nPoints, static_cast<int>(c.in.size()));
  }
  // Without an array nothing changes: the preview stays.
  auto* wave = Make<CInstDispWave>(kWave);
  DataSource* none = Data();
  none->m_bHasArray = false;
  Link(none, 0, wave, 0);
  wave->L2R_TriggerId(NewId(), 0);
  EXPECT_EQ(wave->m_nPoints, 512);
  EXPECT_NEAR(wave->m_values[64], 1.0f, 1e-5f);  // two periods of a sine
}

TEST_F(DisplaysTest, ResizingSetsThePlotAndTheStoredSize) {
  auto* wave = Make<CInstDispWave>(kWave);
  wave->Resize(60.0f, 30.0f);
  const Gdiplus::RectF plot = wave->PlotRect(0.0f, 0.0f, 1.0f);
  EXPECT_EQ(plot.Width, 51.0f);
  EXPECT_EQ(plot.Height, 28.0f);
  const std::vector<BYTE> stored = Saved(wave);
  EXPECT_EQ(stored, (std::vector<BYTE>{0, 0, 0x70, 0x42, 0, 0, 0xF0, 0x41}));  // 60.0f, 30.0f
  auto* other = Make<CInstDispWave>(kWave);
  Load(other, stored, 1);
  EXPECT_EQ(other->m_fWidth, 60.0f);
  EXPECT_EQ(other->m_fHeight, 30.0f);
  int x = 0, y = 0, w = 0, h = 0;
  other->GetRect(&x, &y, &w, &h, 2.0f);
  EXPECT_EQ(w, 120);
  EXPECT_EQ(h, 60);
}

TEST_F(DisplaysTest, SineOnTheWaveDisplayCrossesTheMiddleLineWhereExpected) {
  // Defaults 40 x 20 at zoom 4: the plot runs from x 20 to 144 and y 4 to
  // 76, its middle at y 40.
  auto* wave = Make<CInstDispWave>(kWave);
  std::vector<float> sine(101);
  for (int i = 0; i <= 100; ++i) sine[i] = static_cast<float>(std::sin(2.0 * M_PI * 2.0 * i / 100.0));
  ArrayInto(wave, 0, sine);
  NumberInto(wave, 1, 1.0f);
  wave->L2R_TriggerId(NewId(), 0);
  const QImage img = DrawnAlone(wave, 4.0f, 170, 90);
  EXPECT_EQ(img.pixel(10, 40), 0xFF000000u);  // the body
  for (float f : {0.0f, 0.25f, 0.5f, 0.75f, 1.0f}) {  // the zero crossings
    EXPECT_TRUE(TraceNear(img, static_cast<int>(std::lround(20 + 124 * f)), 40)) << f;
  }
  EXPECT_TRUE(TraceNear(img, 36, 4));    // the first peak (f = 0.125) at the top
  EXPECT_TRUE(TraceNear(img, 66, 76));   // the first trough (f = 0.375) at the bottom
  EXPECT_FALSE(TraceNear(img, 51, 20));  // above a crossing
}

TEST_F(DisplaysTest, OneValueIsOneDotAtTheLeftOfThePlot) {
  auto* wave = Make<CInstDispWave>(kWave);
  ArrayInto(wave, 0, {0.5f});
  wave->L2R_TriggerId(NewId(), 0);
  EXPECT_EQ(wave->m_values, (std::vector<float>{1.0f}));
  const QImage img = DrawnAlone(wave, 10.0f, 400, 210);
  // The plot: x from 50, y from 10 to 190; the value 1 at the top.
  EXPECT_TRUE(TraceNear(img, 50, 10));
  EXPECT_FALSE(TraceNear(img, 60, 10));
}

TEST_F(DisplaysTest, DisplaysAskForARepaintOnlyWhileTheirModuleIsShown) {
  RepaintCounter view;
  m_synth.m_pSchematicWnd = &view;
  auto* wave = Make<CInstDispWave>(kWave);
  ArrayInto(wave, 0, {1.0f, 2.0f});
  wave->L2R_TriggerId(NewId(), 0);
  EXPECT_TRUE(view.m_insts.empty());
  m_synth.m_pCurrentModule = m_root.get();
  wave->L2R_TriggerId(NewId(), 0);
  EXPECT_EQ(view.m_insts, (std::vector<CInst*>{wave}));
  m_synth.m_pCurrentModule = nullptr;
  m_synth.m_pSchematicWnd = nullptr;
}

TEST_F(DisplaysTest, EnvelopeDrawsTheFirstQuarterOfItsGraph) {
  auto* blank = Make<CInstDispEnvelope>(kEnvelope);
  const QImage none = DrawnAlone(blank, 2.0f, 200, 20);
  // 2,048 zeros: a line at y = (1 + 3) * 2 from x = 2 to 2 + 160 * 511/512.
  auto* full = Make<CInstDispEnvelope>(kEnvelope);
  GraphInto(full, 0, std::vector<float>(2048, 0.0f));
  full->L2R_TriggerId(NewId(), 0);
  EXPECT_EQ(full->m_values.size(), 2048u);
  const QImage line = DrawnAlone(full, 2.0f, 200, 20);
  EXPECT_NE(line.pixel(100, 8), none.pixel(100, 8));
  EXPECT_NE(line.pixel(160, 8), none.pixel(160, 8));
  EXPECT_EQ(line.pixel(166, 8), none.pixel(166, 8));
  // Seven values draw nothing; a missing graph keeps the last data.
  auto* few = Make<CInstDispEnvelope>(kEnvelope);
  DataSource* source = GraphInto(few, 0, std::vector<float>(7, 0.0f));
  few->L2R_TriggerId(NewId(), 0);
  EXPECT_EQ(DrawnAlone(few, 2.0f, 200, 20), none);
  source->m_bHasGraph = false;
  few->L2R_TriggerId(NewId(), 0);
  EXPECT_EQ(few->m_values.size(), 7u);
}

}  // namespace
}  // namespace kn::test
