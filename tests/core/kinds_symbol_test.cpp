/*
 * Checks the tables that describe connector kinds and component symbols. The first tests cover
 * plain mappings between kind codes, name indices, glyph indices and colours; the rest use the
 * core fixture, whose symbols take their connectors from global template tables. Those templates
 * in turn take their glyphs from a global glyph table when BuildConnectorSymbols runs, so glyphs
 * have to be in place before it. Tests that change these tables put them back, since later tests
 * use the same ones.
 */
#include <gtest/gtest.h>

#include "core/conn_kinds.h"
#include "core/symbol.h"
#include "tests/core/core_fixture.h"

TEST(ConnKinds, NameIndexMapping) {
  struct Case {
    int code;
    int index;
  };
  // Poly takes two name indices, 5 and 6, so codes above 5 are shifted by one: 6 becomes 7 and 44
  // becomes 45. Going back, both 5 and 6 give code 5.
  for (Case c : {Case{0, 0}, Case{4, 4}, Case{5, 5}, Case{6, 7}, Case{44, 45}, Case{45, 46}}) {
    EXPECT_EQ(NameIndexFromConnType(c.code), c.index) << c.code;
  }
  EXPECT_EQ(ConnTypeFromNameIndex(5), 5);
  EXPECT_EQ(ConnTypeFromNameIndex(6), 5);
  EXPECT_EQ(ConnTypeFromNameIndex(7), 6);
  EXPECT_EQ(ConnTypeFromNameIndex(45), 44);
}

TEST(ConnKinds, FindNameIsExactAndFirst) {
  EXPECT_EQ(FindConnTypeNameIndex("Poly"), 5);
  EXPECT_EQ(FindConnTypeNameIndex(""), 0);
  EXPECT_EQ(FindConnTypeNameIndex("string"), 0);
  EXPECT_EQ(FindConnTypeNameIndex("Nonsense"), 0);
  EXPECT_EQ(FindConnTypeNameIndex("StreamBoolean"), 45);
  // Index 46, which code 45 maps to, has no name, so the round trip below ends at code 44.
  EXPECT_EQ(GetConnectorTypeName(46), "");
  for (int code = 1; code <= 44; ++code) {
    const CString name = GetConnectorTypeName(NameIndexFromConnType(code));
    EXPECT_FALSE(name.IsEmpty()) << code;
    EXPECT_EQ(ConnTypeFromNameIndex(FindConnTypeNameIndex(name)), code) << code;
  }
  EXPECT_EQ(GetConnectorTypeName(NameIndexFromConnType(kKindMono)), "Mono");
  EXPECT_EQ(GetConnectorTypeName(NameIndexFromConnType(kKindView)), "View");
}

TEST(ConnKinds, GlyphIndices) {
  // Only Poly has separate input and output glyphs here; later kinds move up by one on both sides,
  // as 48 to 49.
  EXPECT_EQ(GlyphIndexForKind(kKindPoly, false), 5);
  EXPECT_EQ(GlyphIndexForKind(kKindPoly, true), 6);
  EXPECT_EQ(GlyphIndexForKind(kKindMidi, true), 4);
  EXPECT_EQ(GlyphIndexForKind(kKindStreamDouble, false), 46);
  EXPECT_EQ(GlyphIndexForKind(48, true), 49);
}

TEST(ConnKinds, QFloatTruncatesTowardZero) {
  const ColourInts grey = ColourInts::FromQFloat(CQFloat(255.0f, 96.0f, 96.0f, 96.0f));
  EXPECT_EQ(grey.ToArgb(), 0xFF606060u);
  // Rounding would give 128 and 1 for the first two values, and rounding down would give -1 for
  // -0.5; truncation gives 127, 0 and 0.
  const ColourInts c = ColourInts::FromQFloat(CQFloat(127.9f, 0.99f, -0.5f, 1.0f));
  EXPECT_EQ(c.a, 127);
  EXPECT_EQ(c.r, 0);
  EXPECT_EQ(c.g, 0);
  EXPECT_EQ(c.b, 1);
  const CQFloat zero;
  EXPECT_EQ(zero.a + zero.r + zero.g + zero.b, 0.0f);
}

using SymbolTest = CoreFixture;

TEST_F(SymbolTest, TemplatesCarryKindAndGlyph) {
  for (int kind = 1; kind <= kKindLast; ++kind) {
    ASSERT_NE(g_inputTemplates[kind], nullptr);
    EXPECT_EQ(g_inputTemplates[kind]->m_nKind, kind);
    EXPECT_EQ(g_inputTemplates[kind]->m_nGlyphIndex, GlyphIndexForKind(kind, false));
    EXPECT_EQ(g_outputTemplates[kind]->m_nGlyphIndex, GlyphIndexForKind(kind, true));
  }
  // Slot 0 stays empty, so kind 0 is a missing template in the next test.
  EXPECT_EQ(g_inputTemplates[0], nullptr);
}

TEST_F(SymbolTest, MissingTemplateShowsMessageAndAddsNothing) {
  CSymbol* s = MakeSymbol(12, {}, {});
  kn::ScriptedMessageBoxes boxes;
  EXPECT_EQ(s->AddOutput(0, 1, 1, "x"), nullptr);
  EXPECT_EQ(s->AddInput(0, 0, 1, "y"), nullptr);
  // A kind beyond the table is refused like the empty slot 0, with a message and a null result.
  EXPECT_EQ(s->AddInput(99, 0, 1, "y"), nullptr);
  EXPECT_EQ(s->OutputCount(), 0);
  EXPECT_EQ(s->InputCount(), 0);
  const auto asked = boxes.Asked();
  ASSERT_EQ(asked.size(), 3u);
  EXPECT_EQ(asked[0].text, "Symbol 12: output symbol 0 not found");
  EXPECT_EQ(asked[1].text, "Error trying to find input symbol 0 for symbol 12");
}

// A Poly output answers to both 5 and 6, a Poly input to 5 only.
TEST_F(SymbolTest, HasConnectorTypeComparesPolyAsSixOnOutputs) {
  CSymbol* polyOut = MakeSymbol(30, {}, {kKindPoly});
  CSymbol* polyIn = MakeSymbol(31, {kKindPoly}, {});
  EXPECT_TRUE(polyOut->HasConnectorType(5));
  EXPECT_TRUE(polyOut->HasConnectorType(6));
  EXPECT_TRUE(polyIn->HasConnectorType(5));
  EXPECT_FALSE(polyIn->HasConnectorType(6));
}

TEST_F(SymbolTest, Lookups) {
  CSymbol* in = MakeSymbol(23, {}, {kKindPoly});
  CSymbol* out = MakeSymbol(24, {kKindPoly}, {});
  EXPECT_EQ(GetModuleInputSymbol(5), in);
  EXPECT_EQ(GetModuleOutputSymbol(6), out);
  // The two Poly indices are not interchangeable: 5 finds only the module input symbol and 6 only
  // the module output symbol.
  EXPECT_EQ(GetModuleInputSymbol(6), nullptr);
  EXPECT_EQ(GetModuleOutputSymbol(5), nullptr);
  EXPECT_EQ(ModuleInputTypeForNameIndex(21), 138);
  EXPECT_EQ(ModuleOutputTypeForNameIndex(22), 136);
  // 0 means that this name index has no module input type.
  EXPECT_EQ(ModuleInputTypeForNameIndex(11), 0);
  EXPECT_EQ(GetSymbolByType(23), in);
  EXPECT_EQ(GetSymbolByType(-1), nullptr);
  EXPECT_EQ(GetSymbolByType(1000), nullptr);
  EXPECT_EQ(GetSymbolByType(32767), nullptr);
}

TEST_F(SymbolTest, NamedAreasAndCategories) {
  CSymbol* s = MakeSymbol(40, {}, {});
  // Coordinates are cut toward zero, so 4.99 becomes 4 and -0.5 becomes 0. The area is found under
  // the name "editArea", matched with case.
  s->AddEditArea(1.9f, -0.5f, 4.99f, 2.0f);
  CNamedArea* a = s->FindNamedArea("editArea");
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->m_x, 1);
  EXPECT_EQ(a->m_y, 0);
  EXPECT_EQ(a->m_width, 4);
  EXPECT_EQ(a->m_height, 2);
  EXPECT_EQ(s->FindNamedArea("EditArea"), nullptr);
  s->m_categories.Add("Maths");
  EXPECT_TRUE(s->HasCategory("Maths"));
  EXPECT_FALSE(s->HasCategory("maths"));
}

TEST_F(SymbolTest, ConnectorOffsetsTruncateDifferently) {
  CSymbol* s = MakeSymbol(41, {kKindFloat}, {kKindFloat});
  s->GetInput(0)->m_x = -0.5;
  s->GetOutput(0)->m_x = -0.5;
  s->GetOutput(0)->m_y = 3.0;
  CObArray ins;
  CObArray outs;
  // The 1 and 0 are the base offset. Outputs truncate the connector's x before adding it and
  // inputs after, which differs only for a negative fraction.
  s->CreateOutputs(nullptr, outs, 1, 0);
  s->CreateInputs(nullptr, ins, 1, 0);
  auto* out = static_cast<CInstOutput*>(outs[0]);
  auto* in = static_cast<CInstInput*>(ins[0]);
  EXPECT_EQ(out->m_xOffset, 1);  // 1 + trunc(-0.5)
  EXPECT_EQ(out->m_yOffset, 3);
  EXPECT_EQ(in->m_xOffset, 0);   // trunc(-0.5 + 1)
  EXPECT_EQ(out->GetType(), kKindFloat);
  // CObArray holds bare pointers and doesn't delete its elements, so the test frees them.
  delete out;
  delete in;
}

TEST_F(SymbolTest, TemplatesTakeTheGlyphOfTheirSlot) {
  auto* polyIn = new CSymbolConnector(5);
  auto* polyOut = new CSymbolConnector(6);
  auto* mono = new CSymbolConnector(7);
  g_connGlyphs[5] = polyIn;
  g_connGlyphs[6] = polyOut;
  g_connGlyphs[7] = mono;
  // The glyph table is filled first because the templates pick up their glyphs during this call.
  // Poly uses slot 5 for inputs and 6 for outputs; Mono uses slot 7 for both.
  BuildConnectorSymbols();
  EXPECT_EQ(g_inputTemplates[kKindPoly]->m_pGlyph, polyIn);
  EXPECT_EQ(g_outputTemplates[kKindPoly]->m_pGlyph, polyOut);
  EXPECT_EQ(g_inputTemplates[kKindMono]->m_pGlyph, mono);
  EXPECT_EQ(g_outputTemplates[kKindMono]->m_pGlyph, mono);
  CSymbol* s = MakeSymbol(42, {kKindPoly}, {kKindPoly});
  EXPECT_EQ(s->GetOutput(0)->m_pGlyph, polyOut);

  // Deleting the catalogue empties every table; the templates come back for
  // the other tests.
  DeleteCatalogue();
  EXPECT_EQ(GetSymbolByType(42), nullptr);
  EXPECT_EQ(g_connGlyphs[5], nullptr);
  EXPECT_EQ(g_inputTemplates[kKindPoly], nullptr);
  EXPECT_EQ(g_outputTemplates[kKindLast], nullptr);
  BuildConnectorSymbols();
  // The glyph table was empty at this rebuild, so the new templates carry no glyph.
  EXPECT_EQ(g_outputTemplates[kKindPoly]->m_pGlyph, nullptr);
}

TEST_F(SymbolTest, GlyphPenAndConnectorColour) {
  auto* glyph = new CSymbolConnector(3);
  glyph->SetPen(255, 1, 2, 3, 0.5f, 0.25f, 2.0f, "arrow", "round");
  EXPECT_EQ(glyph->m_sDashStyle, "DashStyleSolid");
  g_connGlyphs[3] = glyph;
  // Set on the template before the symbol is made, because the symbol's input gets its glyph from
  // there.
  g_inputTemplates[kKindInt]->m_pGlyph = glyph;
  CSymbol* s = MakeSymbol(43, {kKindInt}, {});
  CInstInput input(nullptr, 0, 0);
  int a = 0, r = 0, g = 0, b = 0;
  // Without a symbol input there is no glyph to ask, so the call reports failure.
  EXPECT_FALSE(input.GetColour(&a, &r, &g, &b));
  input.SetSymbInput(s->GetInput(0));
  EXPECT_TRUE(input.GetColour(&a, &r, &g, &b));
  EXPECT_EQ(a, 255);
  EXPECT_EQ(b, 3);
  // Both global tables must let go of the glyph before it is deleted, or later tests would reach
  // freed memory.
  g_inputTemplates[kKindInt]->m_pGlyph = nullptr;
  g_connGlyphs[3] = nullptr;
  delete glyph;
}
