// The drawing elements: bounds, colours, shadow colours, dash names, and
// symbols and glyphs drawn off-screen where their geometry says.
#include <gtest/gtest.h>

#include <QImage>
#include <cmath>
#include <memory>
#include <string>

#include "built_catalogue.h"
#include "platform/draw/gdiplus.h"

namespace kn::test {
namespace {

const ColourInts kRed{255, 255, 0, 0};

struct Bounds {
  int left, top, right, bottom;
};

void ExpectBounds(CSymbElement& e, Bounds b) {
  EXPECT_EQ(e.GetLeft(), b.left);
  EXPECT_EQ(e.GetTop(), b.top);
  EXPECT_EQ(e.GetRight(), b.right);
  EXPECT_EQ(e.GetBottom(), b.bottom);
}

TEST(SymbElements, BoundsTruncateTowardZeroAndDefaultToTheExtremes) {
  CSymbFillRect rect(0.5, -0.7, 2.9, 1.0, kRed);
  ExpectBounds(rect, {0, 0, 3, 0});
  CSymbFillEllipse ellipse(-1.5, 1, 1, 2.5, kRed);
  ExpectBounds(ellipse, {-1, 1, 0, 3});
  CSymbLine backwards(2, 1, -3, 0.5, 0.2, kRed);  // right bound before the left one
  ExpectBounds(backwards, {2, 1, -1, 1});
  CSymbArc arc(0, 90, 1, 2, 3, 4, 0.2, kRed);
  ExpectBounds(arc, {1, 2, 4, 6});
  CSymbEllipse outline(1, 1, 2, 2, 0.3, kRed, "solid");
  ExpectBounds(outline, {1, 1, 3, 3});
  CSymbRoundRect round(0, 0, 4, 4, kRed);
  ExpectBounds(round, {1000, 1000, -1000, -1000});
  CSymbText text(true);
  text.m_x = 0.7;
  text.m_y = 2.2;
  ExpectBounds(text, {0, 2, -1000, -1000});
}

TEST(SymbElements, ColoursUseTheLowEightBitsAndShadowsHalfTheAlpha) {
  EXPECT_EQ(ColourInts({256, 255, 0, 257}).ToArgb(), 0x00FF0001u);
  EXPECT_EQ(ShadowArgb({255, 1, 2, 3}), 0x7F808080u);
  EXPECT_EQ(ShadowArgb({1, 1, 2, 3}), 0x00808080u);
  EXPECT_EQ(ShadowArgb({128, 0, 0, 0}), 0x40808080u);
}

TEST(SymbElements, DashNamesAreComparedExactly) {
  struct Case {
    const char* name;
    int style;
  };
  const Case cases[] = {{"solid", DashStyleSolid},     {"dash", DashStyleDash},
                        {"dot", DashStyleDot},         {"dashdot", DashStyleDashDot},
                        {"dashdotdot", DashStyleDashDotDot}, {"Dash", DashStyleSolid},
                        {"", DashStyleSolid},          {"dashStyleSolid", DashStyleSolid}};
  for (const Case& c : cases) EXPECT_EQ(CSymbEllipse::DashStyleFromName(c.name), c.style) << c.name;
}

TEST(SymbElements, AddersKeepTruncatedColoursAndFloatGeometry) {
  CSymbol s(&g_catalogue);
  CQFloat colour(255.0f, 127.9f, 96.0f, 300.0f);
  s.AddLine(0.4f, 1, -2, 0, &colour, 0.2f);
  s.AddEditArea(1.9f, -0.5f, 10.99f, 2);
  auto* line = dynamic_cast<CSymbLine*>(s.m_elements[0]);
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(line->m_colour.r, 127);
  EXPECT_EQ(line->m_colour.b, 300);
  EXPECT_EQ(line->m_x, 0.4f);
  const CNamedArea* area = s.FindNamedArea("editArea");
  ASSERT_NE(area, nullptr);
  EXPECT_EQ(area->m_x, 1);
  EXPECT_EQ(area->m_y, 0);
  EXPECT_EQ(area->m_width, 10);
}

// ---------------------------------------------------------------------------
// Drawing off-screen

class Drawing : public BuiltCatalogue {
 protected:
  Drawing() : image(200, 200, QImage::Format_ARGB32_Premultiplied) { image.fill(Qt::white); }

  QRgb At(int x, int y) const { return image.pixel(x, y); }
  static bool Near(QRgb a, QRgb b, int tol = 6) {
    return std::abs(qAlpha(a) - qAlpha(b)) <= tol && std::abs(qRed(a) - qRed(b)) <= tol &&
           std::abs(qGreen(a) - qGreen(b)) <= tol && std::abs(qBlue(a) - qBlue(b)) <= tol;
  }

  QImage image;
};

// The converter bar of type 7, a grey rounded rectangle (0, 0.4, 4, 1.2),
// drawn at grid position (2, 1): at zoom 10 it covers x 20 to 60 and y 14 to
// 26, at zoom 20 twice that; its corners are rounded to half a grid unit.
TEST_F(Drawing, SymbolLandsWhereItsGeometrySaysAtTwoZooms) {
  const QRgb grey = qRgb(96, 96, 96);
  for (float zoom : {10.0f, 20.0f}) {
    SCOPED_TRACE(zoom);
    image.fill(Qt::white);
    {
      Graphics g(&image);
      Entry(7)->Draw(&g, zoom, 2, 1, "");
    }
    auto px = [zoom](double grid) { return static_cast<int>(grid * zoom); };
    EXPECT_TRUE(Near(At(px(4), px(2)), grey));  // middle of the bar
    EXPECT_TRUE(Near(At(px(2) + 2, px(2)), grey));
    EXPECT_TRUE(Near(At(px(6) - 2, px(2)), grey));
    EXPECT_TRUE(Near(At(px(4), px(1.4) + 2), grey));
    EXPECT_TRUE(Near(At(px(2) - 2, px(2)), qRgb(255, 255, 255)));   // left of it
    EXPECT_TRUE(Near(At(px(6) + 2, px(2)), qRgb(255, 255, 255)));   // right of it
    EXPECT_TRUE(Near(At(px(4), px(1.4) - 2), qRgb(255, 255, 255)));  // above it
    EXPECT_TRUE(Near(At(px(4), px(2.6) + 2), qRgb(255, 255, 255)));  // below it
    // The top-left corner pixel lies outside the corner arc of radius z / 2.
    EXPECT_TRUE(Near(At(px(2), px(1.4)), qRgb(255, 255, 255)));
  }
}

TEST_F(Drawing, ShadowIsOffsetByFourTenthsInHalfAlphaGrey) {
  CSymbFillRect rect(0, 0, 2, 2, {255, 255, 0, 0});
  {
    Graphics g(&image);
    rect.DrawShadow(&g, 10, 1, 1);  // (14, 14) to (34, 34)
  }
  EXPECT_TRUE(Near(At(12, 20), qRgb(255, 255, 255)));
  EXPECT_TRUE(Near(At(16, 16), qRgb(191, 191, 191)));  // 128 grey at alpha 127 on white
  EXPECT_TRUE(Near(At(33, 33), qRgb(191, 191, 191)));
  EXPECT_TRUE(Near(At(36, 20), qRgb(255, 255, 255)));
}

TEST_F(Drawing, LinesAndArcsHaveNoShadow) {
  CSymbLine line(0, 0, 5, 5, 1, kRed);
  CSymbArc arc(0, 360, 0, 0, 5, 5, 1, kRed);
  {
    Graphics g(&image);
    line.DrawShadow(&g, 10, 1, 1);
    arc.DrawShadow(&g, 10, 1, 1);
  }
  for (int y = 0; y < 100; y += 3) {
    for (int x = 0; x < 100; x += 3) ASSERT_EQ(At(x, y), qRgb(255, 255, 255)) << x << "," << y;
  }
}

// A caption's box with the flag clear is rounded on its left end; its
// shadow is right-rounded whatever the flag.
TEST_F(Drawing, CaptionRoundsTheEndItsFlagSelects) {
  CSymbText caption(false);
  caption.m_sFont = "Arial";
  caption.m_size = 0.8;
  caption.m_width = 8;
  caption.m_height = 2;
  caption.m_background = {255, 0, 0, 255};
  caption.m_textColour = {255, 0, 0, 255};
  {
    Graphics g(&image);
    caption.Draw(&g, 10, 2, 2);  // box (20, 20) to (100, 40)
  }
  EXPECT_TRUE(Near(At(21, 21), qRgb(255, 255, 255)));  // left corner cut by the semicircle
  EXPECT_TRUE(Near(At(98, 21), qRgb(0, 0, 255)));      // right corner square
  image.fill(Qt::white);
  {
    Graphics g(&image);
    caption.DrawShadow(&g, 10, 2, 2);  // box (24, 24) to (104, 44)
  }
  EXPECT_TRUE(Near(At(26, 25), qRgb(128, 128, 128)));  // left corner square
  EXPECT_TRUE(Near(At(102, 25), qRgb(255, 255, 255)));  // right corner rounded
}

TEST_F(Drawing, WholeSymbolsWithCaptionsDraw) {
  Graphics g(&image);
  for (int type : {12, 53, 56, 240, 3, 11}) {
    Entry(type)->DrawShadow(&g, 6, 1, 1);
    Entry(type)->Draw(&g, 6, 1, 1, "label");
  }
  EXPECT_EQ(g.GetLastStatus(), Ok);
}

// Samples of the outline of the ellipse (20, 20, 160, 160) that are drawn.
int DarkSamplesOnCircle(const QImage& image) {
  int dark = 0;
  for (int deg = 0; deg < 360; deg += 2) {
    const double a = deg * 3.14159265358979 / 180.0;
    const int x = static_cast<int>(100 + 80 * std::cos(a));
    const int y = static_cast<int>(100 + 80 * std::sin(a));
    dark += qRed(image.pixel(x, y)) < 128;
  }
  return dark;
}

// The dash style applies to Draw alone: "dot" leaves gaps, "Dash" (not a
// known name) is solid, and the same dotted ellipse drawn at pixel offsets
// is solid.
TEST_F(Drawing, EllipseDashStyleAppliesToDrawOnly) {
  const ColourInts black{255, 0, 0, 0};
  struct Case {
    const char* dash;
    bool atPixel;
    bool gaps;
  };
  for (const Case& c : {Case{"dot", false, true}, Case{"Dash", false, false},
                        Case{"solid", false, false}, Case{"dot", true, false}}) {
    SCOPED_TRACE(std::string(c.dash) + (c.atPixel ? " at pixel" : ""));
    image.fill(Qt::white);
    CSymbEllipse e(0, 0, 8, 8, 0.3, black, c.dash);
    {
      Graphics g(&image);
      if (c.atPixel) {
        e.DrawAtPixel(&g, 20, 20, 20);
      } else {
        e.Draw(&g, 20, 1, 1);
      }
    }
    const int dark = DarkSamplesOnCircle(image);
    if (c.gaps) {
      EXPECT_GT(dark, 40);
      EXPECT_LT(dark, 150);
    } else {
      EXPECT_EQ(dark, 180);
    }
  }
}

TEST_F(Drawing, PixelOperationsAddThePixelOffset) {
  CSymbFillRect rect(0, 0, 2, 2, {255, 0, 0, 0});
  {
    Graphics g(&image);
    rect.DrawAtPixel(&g, 10, 5, 5);         // (5, 5) to (25, 25)
    rect.DrawAtPixelInt(&g, 10, 100, 100);  // (100, 100) to (120, 120)
  }
  EXPECT_TRUE(Near(At(6, 6), qRgb(0, 0, 0)));
  EXPECT_TRUE(Near(At(24, 24), qRgb(0, 0, 0)));
  EXPECT_TRUE(Near(At(27, 15), qRgb(255, 255, 255)));
  EXPECT_TRUE(Near(At(101, 101), qRgb(0, 0, 0)));
  EXPECT_TRUE(Near(At(98, 110), qRgb(255, 255, 255)));
}

// A glyph drawn centred in a box: the Mono glyph's blue disc with its white
// centre mark.
TEST_F(Drawing, GlyphDrawnInABoxIsCentred) {
  {
    Graphics g(&image);
    g_connGlyphs[7]->DrawInBox(&g, 0, 0, 100, 60);  // scale 30, centre (50, 30)
  }
  EXPECT_TRUE(Near(At(50, 30), qRgb(255, 255, 255)));
  EXPECT_TRUE(Near(At(50, 30 - 20), qRgb(0, 0, 128)));
  EXPECT_TRUE(Near(At(50, 30 - 27), qRgb(128, 128, 255)));  // the outline ring
  EXPECT_TRUE(Near(At(50 + 40, 30), qRgb(255, 255, 255)));
}

}  // namespace
}  // namespace kn::test
