// The 49 connector glyphs: element counts, link colours, pen data, second
// elements, and which glyph each connector template uses.
#include <gtest/gtest.h>

#include <iterator>

#include "built_catalogue.h"

namespace kn::test {
namespace {

class ConnGlyphs : public BuiltCatalogue {};

struct GlyphCase {
  int index;
  int elements;   // base style plus marks
  Argb link;
  double penWidth;
  int second;     // second elements (not drawn)
};

// Base styles: disc 2, ring disc 6, array 9, chip 5, double chip 8.
constexpr Argb kGreenLink = MakeArgb(128, 0, 192, 0);
constexpr Argb kRedLink = MakeArgb(128, 255, 0, 0);
constexpr Argb kWhiteLink = MakeArgb(128, 255, 255, 255);
constexpr Argb kBlueLink = MakeArgb(128, 0, 0, 255);
constexpr Argb kYellowLink = MakeArgb(128, 255, 255, 128);
constexpr Argb kBlackLink = MakeArgb(128, 0, 0, 0);

const GlyphCase kCases[] = {
    {1, 8, kGreenLink, 0.2, 1},   {2, 9, kGreenLink, 0.2, 1},   {3, 9, kGreenLink, 0.2, 1},
    {4, 6, kRedLink, 0.2, 1},     {5, 4, kWhiteLink, 0.4, 2},   {6, 4, kWhiteLink, 0.3, 0},
    {7, 3, kBlueLink, 0.4, 1},    {8, 4, kYellowLink, 0.2, 1},  {9, 5, kYellowLink, 0.2, 1},
    {10, 8, kGreenLink, 0.2, 1},  {11, 5, kYellowLink, 0.2, 1}, {12, 7, kGreenLink, 0.2, 1},
    {13, 4, kYellowLink, 0.2, 1}, {14, 3, kYellowLink, 0.2, 1}, {15, 7, kYellowLink, 0.2, 1},
    {16, 11, kGreenLink, 0.2, 1}, {17, 6, kYellowLink, 0.2, 1}, {18, 6, kYellowLink, 0.2, 1},
    {19, 7, kYellowLink, 0.2, 1}, {20, 5, kYellowLink, 0.2, 1},
    {21, 2, MakeArgb(255, 64, 64, 64), 0.2, 1},
    {22, 5, kBlackLink, 0.4, 1},  {23, 5, kWhiteLink, 0.3, 0},  {24, 12, kGreenLink, 0.2, 1},
    {25, 12, kGreenLink, 0.2, 1}, {26, 7, kWhiteLink, 0.4, 2},  {27, 5, kWhiteLink, 0.4, 2},
    {28, 8, kGreenLink, 0.2, 1},  {29, 6, kBlueLink, 0.4, 1},   {30, 10, kYellowLink, 0.2, 1},
    {31, 2, MakeArgb(128, 64, 0, 0), 0.2, 1},
    {32, 7, kBlueLink, 0.4, 1},   {33, 13, kYellowLink, 0.2, 1}, {34, 11, kGreenLink, 0.2, 1},
    {35, 5, kBlueLink, 0.4, 1},   {36, 5, kBlackLink, 0.2, 1},  {37, 8, kBlackLink, 0.2, 1},
    {38, 7, kBlackLink, 0.2, 1},  {39, 6, kBlackLink, 0.2, 1},  {40, 4, kBlackLink, 0.2, 1},
    {41, 10, kGreenLink, 0.2, 1}, {42, 9, kGreenLink, 0.2, 1},  {43, 4, kRedLink, 0.2, 1},
    {44, 4, kYellowLink, 0.2, 1}, {45, 7, kBlackLink, 0.2, 1},  {46, 4, kBlackLink, 0.2, 1},
    {47, 4, kWhiteLink, 0.4, 2},  {48, 4, kBlueLink, 0.4, 1},   {49, 4, kBlueLink, 0.4, 1},
};

TEST_F(ConnGlyphs, EveryGlyphHasItsElementsLinkColourAndPen) {
  ASSERT_EQ(std::size(kCases), 49u);
  for (const GlyphCase& c : kCases) {
    SCOPED_TRACE(c.index);
    const CSymbolConnector* glyph = g_connGlyphs[c.index];
    ASSERT_NE(glyph, nullptr);
    EXPECT_EQ(glyph->m_nGlyphIndex, c.index);
    EXPECT_EQ(glyph->m_elements.GetSize(), c.elements);
    EXPECT_EQ(MakeArgb(glyph->m_penA, glyph->m_penR, glyph->m_penG, glyph->m_penB), c.link);
    EXPECT_FLOAT_EQ(glyph->m_penWidth, c.penWidth);
    EXPECT_FLOAT_EQ(glyph->m_penC1, 1.3);
    EXPECT_EQ(glyph->m_penC2, 0.0);
    EXPECT_STREQ(glyph->m_sStartCap, "round");
    EXPECT_STREQ(glyph->m_sEndCap, "arrow");
    EXPECT_STREQ(glyph->m_sDashStyle, "DashStyleSolid");
    EXPECT_EQ(glyph->m_elements2.GetSize(), c.second);
  }
  EXPECT_EQ(g_connGlyphs[0], nullptr);
  for (int i = 50; i < kGlyphSlots; ++i) EXPECT_EQ(g_connGlyphs[i], nullptr) << i;
}

TEST_F(ConnGlyphs, BaseStylesAndMarksInOrder) {
  // Disc: fill, outline, then the marks in white.
  const CSymbolConnector* midi = g_connGlyphs[4];
  auto* fill = dynamic_cast<CSymbFillEllipse*>(midi->m_elements[0]);
  auto* outline = dynamic_cast<CSymbEllipse*>(midi->m_elements[1]);
  auto* mark = dynamic_cast<CSymbLine*>(midi->m_elements[2]);
  ASSERT_TRUE(fill && outline && mark);
  EXPECT_EQ(Packed(fill->m_colour), MakeArgb(255, 96, 0, 0));
  EXPECT_EQ(Packed(outline->m_colour), MakeArgb(255, 255, 128, 128));
  EXPECT_FLOAT_EQ(outline->m_penWidth, 0.3);
  EXPECT_STREQ(outline->m_sDashStyle, "dashStyleSolid");
  EXPECT_EQ(Packed(mark->m_colour), palette::kWhite);
  EXPECT_FLOAT_EQ(mark->m_penWidth, 0.2);

  // Unnamed kind 47: the outline is drawn after the marks.
  const CSymbolConnector* late = g_connGlyphs[48];
  EXPECT_NE(dynamic_cast<CSymbEllipse*>(late->m_elements[3]), nullptr);
  EXPECT_NE(dynamic_cast<CSymbArc*>(late->m_elements[2]), nullptr);

  // Stream marks are grey.
  auto* streamMark = dynamic_cast<CSymbArc*>(g_connGlyphs[40]->m_elements[2]);
  ASSERT_NE(streamMark, nullptr);
  EXPECT_EQ(Packed(streamMark->m_colour), MakeArgb(255, 116, 116, 116));

  // Second elements: one arc in white with pen 0.2 for most glyphs.
  auto* second = dynamic_cast<CSymbArc*>(g_connGlyphs[2]->m_elements2[0]);
  ASSERT_NE(second, nullptr);
  EXPECT_FLOAT_EQ(second->m_start, -15);
  EXPECT_FLOAT_EQ(second->m_sweep, 30);
  EXPECT_EQ(Packed(second->m_colour), palette::kWhite);
}

// The box (x, y, width, height) of an element of class T, when it is one.
template <class T>
bool BoxOf(CObject* element, double* box) {
  auto* e = dynamic_cast<T*>(element);
  if (e == nullptr) return false;
  box[0] = e->m_x, box[1] = e->m_y, box[2] = e->m_width, box[3] = e->m_height;
  return true;
}

// Where the elements of a few glyphs sit: the base styles' shapes and the
// marks of the table, in grid units around the connector's point. Arcs add
// their start and sweep angles.
TEST_F(ConnGlyphs, ElementsSitWhereTheTableSays) {
  enum Shape { Fill, Outline, Line, Arc, Rect };
  struct Case {
    int glyph;
    int element;
    Shape shape;
    double v[6];  // x, y, then w, h (dx, dy for a line), then start, sweep
  };
  const Case cases[] = {
      {1, 7, Arc, {-0.2, 0, 0.4, 0.4, -90, 240}},        // String: lower arc
      {2, 6, Line, {-0.1, -0.5, 0, 1}},                  // Float: the stem
      {2, 8, Line, {-0.1, 0, 0.3, 0}},                   // Float: the bar
      {4, 4, Line, {0, 0, 0.3, -0.3}},                   // Midi: the rising stroke
      {10, 3, Outline, {0, -0.8, 0.8, 0.8}},             // ring disc: third ring
      {22, 4, Arc, {-0.2, 0, 0.4, 0.4, -90, 180}},       // Bus: lower bow
      {24, 2, Fill, {0, 0, 1, 1}},                       // array: third disc
      {24, 8, Fill, {-0.7, -0.7, 1.4, 1.4}},             // array: centre disc
      {24, 11, Line, {-0.1, 0, 0.3, 0}},                 // FloatArray: the bar
      {29, 3, Fill, {0.05, -0.45, 0.4, 0.4}},            // Mono4: second dot
      {37, 1, Rect, {-0.5, -0.1, 1.4, 0.8}},             // double chip: front chip
      {37, 7, Line, {0.9, -0.1, 0, 0.8}},                // double chip: last edge
      {38, 4, Line, {0.9, -0.5, 0, 1}},                  // chip: right edge
      {38, 6, Fill, {0.1, -0.2, 0.4, 0.4}},              // MemStereo: right dot
      {48, 2, Arc, {-0.7, -0.5, 1, 1, -90, 180}},        // kind 47: arc before the outline
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "glyph " << c.glyph << " element " << c.element);
    const CSymbolConnector* glyph = g_connGlyphs[c.glyph];
    ASSERT_LT(c.element, glyph->m_elements.GetSize());
    CObject* e = glyph->m_elements[c.element];
    double got[6] = {};
    bool found = false;
    switch (c.shape) {
      case Fill: found = BoxOf<CSymbFillEllipse>(e, got); break;
      case Outline: found = BoxOf<CSymbEllipse>(e, got); break;
      case Rect: found = BoxOf<CSymbFillRect>(e, got); break;
      case Arc:
        found = BoxOf<CSymbArc>(e, got);
        if (found) got[4] = static_cast<CSymbArc*>(e)->m_start, got[5] = static_cast<CSymbArc*>(e)->m_sweep;
        break;
      case Line:
        if (auto* l = dynamic_cast<CSymbLine*>(e)) {
          found = true;
          got[0] = l->m_x, got[1] = l->m_y, got[2] = l->m_dx, got[3] = l->m_dy;
        }
        break;
    }
    ASSERT_TRUE(found) << "another kind of element";
    for (int i = 0; i < 6; ++i) EXPECT_NEAR(got[i], c.v[i], 1e-6) << "value " << i;
  }
}

TEST_F(ConnGlyphs, TemplatesUseTheGlyphOfTheirKindAndSide) {
  EXPECT_EQ(g_inputTemplates[kKindPoly]->m_pGlyph, g_connGlyphs[5]);
  EXPECT_EQ(g_outputTemplates[kKindPoly]->m_pGlyph, g_connGlyphs[6]);
  EXPECT_EQ(g_outputTemplates[kKindFloat]->m_pGlyph, g_connGlyphs[2]);
  EXPECT_EQ(g_inputTemplates[kKindMono]->m_pGlyph, g_connGlyphs[7]);
  EXPECT_EQ(g_outputTemplates[kKindStreamDouble]->m_pGlyph, g_connGlyphs[46]);
  EXPECT_EQ(g_inputTemplates[48]->m_pGlyph, g_connGlyphs[49]);
  for (int kind = 1; kind <= kKindLast; ++kind) {
    EXPECT_NE(g_inputTemplates[kind]->m_pGlyph, nullptr) << kind;
    EXPECT_NE(g_outputTemplates[kind]->m_pGlyph, nullptr) << kind;
  }
}

}  // namespace
}  // namespace kn::test
