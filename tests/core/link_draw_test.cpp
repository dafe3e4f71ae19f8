// Link geometry: where the line, the arrow and the order marks of a link go.
#include <gtest/gtest.h>

#include <cmath>

#include "core/ui_services.h"
#include "tests/support/schematic_view_stub.h"
#include "platform/draw/gdiplus.h"
#include "tests/core/links_fixture.h"

class LinkDrawTest : public LinksFixture {
 protected:
  void SetUp() override {
    LinksFixture::SetUp();
    Kinds({kKindFloat}, {kKindFloat});
  }

  // The pixel at (x, y) after painting the link alone at zoom 10.
  static DWORD PaintedPixel(CLink* link, int x, int y) {
    Gdiplus::Bitmap bitmap(160, 40);
    {
      Gdiplus::Graphics g(&bitmap);
      link->Draw(&g, 10, false, 0, 0);
    }
    Gdiplus::Color c;
    bitmap.GetPixel(x, y, &c);
    return c.GetValue();
  }
};

namespace {

class LightView : public kn::test::SchematicViewStub {
 public:
  bool IsLightBackground() override { return true; }
};

}  // namespace

// Outputs sit at (3, 1) from the component, inputs at (0, 1).
TEST_F(LinkDrawTest, StraightLinkArrowAndOrderMarks) {
  Probe* a = Add(kType, 0, 0);
  Probe* b = Add(kType, 13, 0);  // input at (13, 1): 10 grid units to the right
  Link(a, Add(kType, 30, 30));
  Link(a, Add(kType, 30, 40));
  CLink* link = Link(a, b);  // third of its output, first of its input
  const kn::LinkGeometry geo = link->ComputeGeometry(10, false, 0, 0, 0.5f);
  ASSERT_TRUE(geo.visible);
  EXPECT_FLOAT_EQ(geo.start.x, 30);
  EXPECT_FLOAT_EQ(geo.end.x, 130);
  EXPECT_FLOAT_EQ(geo.end.y, 10);
  ASSERT_TRUE(geo.hasArrow);
  // u has length 0.85 z = 8.5 along +x: the arrow runs from E - 20.4 to E - 11.9.
  EXPECT_NEAR(geo.arrow.from.x, 130 - 20.4f, 1e-4);
  EXPECT_NEAR(geo.arrow.to.x, 130 - 11.9f, 1e-4);
  EXPECT_FLOAT_EQ(geo.arrow.from.y, 10);
  ASSERT_EQ(geo.startMarks.size(), 2u);
  EXPECT_TRUE(geo.endMarks.empty());
  // Mark k from t = k (z/10 + z/3) + 1 + 1.2 z to t - 1 + z/3, along +x.
  EXPECT_NEAR(geo.startMarks[1].from.x, 30 + (10 / 10.0f + 10 / 3.0f) + 13, 1e-4);
  EXPECT_NEAR(geo.startMarks[0].to.x, 30 + 13 - 1 + 10 / 3.0f, 1e-4);
}

TEST_F(LinkDrawTest, CoincidentEndsDrawNothing) {
  Probe* a = Add(kType, 0, 0);
  Probe* b = Add(kType, 3, 0);  // input at (3, 1), where a's output is
  CLink* link = Link(a, b);
  EXPECT_FALSE(link->ComputeGeometry(10, false, 0, 0, 0.5f).visible);
  // While dragging with a drag value of 0 the end stays at the input.
  EXPECT_FALSE(link->ComputeGeometry(10, true, 0, 55, 0.5f).visible);
  EXPECT_TRUE(link->ComputeGeometry(10, true, 5, 55, 0.5f).visible);
}

TEST_F(LinkDrawTest, BendPointOnTheEndFallsBackToStartToEnd) {
  Probe* a = Add(kType, 0, 0);
  Probe* b = Add(kType, 10, 4);  // input at (10, 5)
  CLink* link = Link(a, b);
  link->m_pPoints = new CLinkPoints;
  link->m_pPoints->Add(10, 5);  // on the end itself
  link->m_pPoints->Add(10, 5);
  const kn::LinkGeometry geo = link->ComputeGeometry(4, false, 0, 0, 0.5f);
  ASSERT_TRUE(geo.visible);
  ASSERT_TRUE(geo.hasArrow);
  EXPECT_TRUE(std::isfinite(geo.arrow.from.x) && std::isfinite(geo.arrow.from.y));
  // Either along the last stretch of the curve or, when that has no length,
  // from S to E: the arrow ends before E, pointing into it.
  EXPECT_LT(geo.arrow.from.x, geo.arrow.to.x);
  EXPECT_LE(geo.arrow.to.x, geo.end.x);
  EXPECT_EQ(geo.bends.size(), 2u);
}

// The painted link: the glyph's colour between the ends, nothing inside the
// circles around the connectors, the loop look in its own colour.
TEST_F(LinkDrawTest, PaintsInTheGlyphColourAndStopsShortOfTheEnds) {
  CSymbolConnector glyph(2);
  glyph.m_penA = 255;
  glyph.m_penB = 255;  // opaque blue
  g_symbolsByType[kType]->GetOutput(0)->m_pGlyph = &glyph;
  Probe* a = Add(kType, 0, 0);
  Probe* b = Add(kType, 13, 0);
  CLink* link = Link(a, b);

  EXPECT_EQ(PaintedPixel(link, 80, 10), 0xFF0000FFu);  // mid-line
  EXPECT_EQ(PaintedPixel(link, 35, 10), 0u);            // inside the start circle (radius 12)

  // A loop is dashed in the loop colour: along the middle of the line,
  // between the circles, every pixel is either a gap or that colour, and
  // there are both.
  link->SetLoopFlag(true);
  int dashes = 0;
  int gaps = 0;
  for (int x = 44; x <= 105; ++x) {
    const DWORD pixel = PaintedPixel(link, x, 10);
    if (pixel == 0u) {
      ++gaps;
      continue;
    }
    ++dashes;
    EXPECT_EQ(pixel >> 24, 96u) << x << " " << std::hex << pixel;
    EXPECT_NEAR(static_cast<int>((pixel >> 16) & 0xFF), 255, 2) << x;
    EXPECT_NEAR(static_cast<int>((pixel >> 8) & 0xFF), 64, 2) << x;
    EXPECT_NEAR(static_cast<int>(pixel & 0xFF), 64, 2) << x;
  }
  EXPECT_GT(dashes, 30);
  EXPECT_GT(gaps, 5);
}

TEST_F(LinkDrawTest, WhiteLinksTurnGreyOnALightBackground) {
  CSymbolConnector glyph(2);
  glyph.m_penA = glyph.m_penR = glyph.m_penG = glyph.m_penB = 255;
  g_symbolsByType[kType]->GetOutput(0)->m_pGlyph = &glyph;
  CLink* link = Link(Add(kType, 0, 0), Add(kType, 13, 0));
  EXPECT_EQ(PaintedPixel(link, 80, 10), 0xFFFFFFFFu);
  LightView view;
  m_synth.m_pSchematicWnd = &view;
  // ARGB(128, 192, 192, 192), give or take the rounding of the blend.
  const DWORD grey = PaintedPixel(link, 80, 10);
  EXPECT_EQ(grey >> 24, 128u);
  for (int shift : {0, 8, 16}) EXPECT_NEAR(static_cast<int>((grey >> shift) & 0xFF), 192, 1);
  m_synth.m_pSchematicWnd = nullptr;
}
