// The built catalogue: build order and idempotence, every entry against its
// row, and the exact geometry of the shared builders.
#include <gtest/gtest.h>

#include <string>

#include "built_catalogue.h"

namespace kn::test {
namespace {

// The base fixture builds the catalogue before the first test of the suite, so each test can read
// the global tables directly.
class CatalogueBuild : public BuiltCatalogue {};

// Rows hold doubles and elements hold floats. Narrowing the row value the same way allows exact
// comparison; 0.2 as a double does not equal 0.2f.
float Fl(double v) { return static_cast<float>(v); }

// Works for any element class with these five members. The comparison is exact, because the values
// should come straight from the row without arithmetic.
template <typename T>
void ExpectGeometry(const T* e, const ElementRow& r) {
  EXPECT_EQ(e->m_x, Fl(r.x));
  EXPECT_EQ(e->m_y, Fl(r.y));
  EXPECT_EQ(e->m_width, Fl(r.w));
  EXPECT_EQ(e->m_height, Fl(r.h));
  EXPECT_EQ(Packed(e->m_colour), r.colour);
}

// A drawing element as its row describes it.
void ExpectElement(CObject* object, const ElementRow& r) {
  // The row's kind decides which class the object must have, and the cast fails for any other. A
  // failed ASSERT leaves just this helper, so the caller goes on to the next element.
  switch (r.kind) {
    case ElementKind::Fill: {
      auto* e = dynamic_cast<CSymbFillRect*>(object);
      ASSERT_NE(e, nullptr);
      ExpectGeometry(e, r);
      break;
    }
    case ElementKind::RoundRect: {
      auto* e = dynamic_cast<CSymbRoundRect*>(object);
      ASSERT_NE(e, nullptr);
      ExpectGeometry(e, r);
      break;
    }
    case ElementKind::Circle: {
      auto* e = dynamic_cast<CSymbFillEllipse*>(object);
      ASSERT_NE(e, nullptr);
      ExpectGeometry(e, r);
      break;
    }
    case ElementKind::Line: {
      auto* e = dynamic_cast<CSymbLine*>(object);
      ASSERT_NE(e, nullptr);
      EXPECT_EQ(e->m_x, Fl(r.x));
      EXPECT_EQ(e->m_y, Fl(r.y));
      // For a line, the row's w and h are the extent from the start point, not a box, and size is
      // the pen width rather than a font size.
      EXPECT_EQ(e->m_dx, Fl(r.w));
      EXPECT_EQ(e->m_dy, Fl(r.h));
      EXPECT_EQ(e->m_penWidth, Fl(r.size));
      EXPECT_EQ(Packed(e->m_colour), r.colour);
      break;
    }
    case ElementKind::Text: {
      auto* e = dynamic_cast<CSymbText*>(object);
      ASSERT_NE(e, nullptr);
      EXPECT_STREQ(e->m_sText, r.text);
      EXPECT_STREQ(e->m_sFont, "Arial");
      EXPECT_EQ(e->m_size, Fl(r.size));
      EXPECT_EQ(e->m_x, Fl(r.x));
      EXPECT_EQ(e->m_y, Fl(r.y));
      EXPECT_EQ(e->m_width, Fl(r.w));
      EXPECT_EQ(e->m_height, Fl(r.h));
      EXPECT_EQ(Packed(e->m_textColour), r.colour);
      EXPECT_EQ(Packed(e->m_background), r.background);
      EXPECT_EQ(e->m_bRoundRight, r.roundRight ? 1 : 0);
      break;
    }
    // Named areas are kept in the symbol's m_namedAreas, so the caller must filter these rows out
    // before calling.
    case ElementKind::NamedArea: FAIL() << "named areas are not drawing elements"; break;
  }
}

TEST_F(CatalogueBuild, IsCompleteAndASecondBuildChangesNothing) {
  EXPECT_EQ(g_symbolTypeCount, 645);
  // The fixture has already built once. Comparing saved pointers, not contents, shows that the
  // second build neither replaces nor reallocates an entry, glyph or template.
  std::vector<CSymbol*> before(std::begin(g_symbolsByType), std::end(g_symbolsByType));
  CSymbolConnector* glyph = g_connGlyphs[2];
  CSymbInput* tmpl = g_inputTemplates[2];
  BuildCatalogue();
  EXPECT_TRUE(std::equal(before.begin(), before.end(), std::begin(g_symbolsByType)));
  EXPECT_EQ(g_connGlyphs[2], glyph);
  EXPECT_EQ(g_inputTemplates[2], tmpl);

  int entries = 0;
  for (CSymbol* s : g_symbolsByType) entries += s != nullptr;
  EXPECT_EQ(entries, kCatalogueEntryCount);
  // The numbers below 645 are gaps inside the table, while 645 and 999 lie at or beyond the type
  // count. Both must give null, and 644 is the highest type in use.
  for (int empty : {0, 381, 399, 464, 466, 526, 607, 645, 999}) {
    EXPECT_EQ(Entry(empty), nullptr) << empty;
  }
  EXPECT_NE(Entry(644), nullptr);
  EXPECT_EQ(GetSymbolByType(-1), nullptr);
}

// Every entry holds exactly what its row says: slot, name, rectangle, tags,
// connectors in index order with their kinds, positions, names and glyphs,
// and the "editArea" of the edit boxes in the named areas.
TEST_F(CatalogueBuild, EveryEntryMatchesItsRow) {
  for (auto group : CatalogueRowGroups()) {
    for (const EntryRow& row : group) {
      // Names the type in any failure below, since all the entries share these same assertions.
      SCOPED_TRACE("type " + std::to_string(row.type));
      const CSymbol* s = Entry(row.type);
      ASSERT_NE(s, nullptr);
      EXPECT_EQ(s->m_nType, row.type);
      EXPECT_STREQ(s->m_sName, row.name);
      EXPECT_EQ(s->m_left, static_cast<float>(row.rect.left));
      EXPECT_EQ(s->m_top, static_cast<float>(row.rect.top));
      EXPECT_EQ(s->m_width, static_cast<float>(row.rect.width));
      EXPECT_EQ(s->m_height, static_cast<float>(row.rect.height));
      // The counts are asserted before the loops that index by them, so a mismatch ends the test
      // instead of reading past an array. The inputs and outputs below follow the same pattern.
      ASSERT_EQ(s->m_categories.GetSize(), row.TagCount());
      for (int t = 0; t < row.TagCount(); ++t) EXPECT_STREQ(s->m_categories[t], row.tags[t]);
      EXPECT_TRUE(s->m_sHint.IsEmpty());

      ASSERT_EQ(s->InputCount(), static_cast<int>(row.inputs.size()));
      for (int k = 0; k < s->InputCount(); ++k) {
        const CSymbInput* d = s->GetInput(k);
        const ConnectorRow& c = row.inputs[k];
        EXPECT_EQ(d->m_nKind, c.kind) << "input " << k;
        EXPECT_EQ(d->m_x, static_cast<float>(c.x)) << "input " << k;
        EXPECT_EQ(d->m_y, static_cast<float>(c.y)) << "input " << k;
        EXPECT_STREQ(d->m_sName, c.name) << "input " << k;
        // Glyphs are shared, so the pointer itself is compared. The index depends on the kind and
        // on the direction: false for inputs, true for outputs.
        EXPECT_EQ(d->m_pGlyph, g_connGlyphs[GlyphIndexForKind(c.kind, false)]);
        // A row can name at most one additional accepted kind, and kKindNone leaves the set empty.
        EXPECT_EQ(d->m_acceptedKinds.size(), c.acceptedKind != kKindNone ? 1u : 0u);
      }
      ASSERT_EQ(s->OutputCount(), static_cast<int>(row.outputs.size()));
      for (int k = 0; k < s->OutputCount(); ++k) {
        const CSymbOutput* d = s->GetOutput(k);
        const ConnectorRow& c = row.outputs[k];
        EXPECT_EQ(d->m_nKind, c.kind) << "output " << k;
        EXPECT_EQ(d->m_x, static_cast<float>(c.x)) << "output " << k;
        EXPECT_EQ(d->m_y, static_cast<float>(c.y)) << "output " << k;
        EXPECT_STREQ(d->m_sName, c.name) << "output " << k;
        EXPECT_EQ(d->m_pGlyph, g_connGlyphs[GlyphIndexForKind(c.kind, true)]);
      }

      // An area comes either from the value edit form itself or from a NamedArea row element.
      // Either way the symbol ends up with one area, and it is found under kEditAreaName.
      bool rowHasArea = row.form == BodyForm::ValueEdit;
      for (const ElementRow& e : row.elements) rowHasArea |= e.kind == ElementKind::NamedArea;
      EXPECT_EQ(s->m_namedAreas.GetSize(), rowHasArea ? 1 : 0);
      EXPECT_EQ(s->FindNamedArea(kEditAreaName) != nullptr, rowHasArea);
      for (CObject* e : s->m_elements) EXPECT_EQ(dynamic_cast<CNamedArea*>(e), nullptr);

      // The row's own elements follow what the body form drew, in order; a
      // custom entry draws nothing else.
      std::vector<const ElementRow*> drawn;
      for (const ElementRow& e : row.elements) {
        if (e.kind != ElementKind::NamedArea) drawn.push_back(&e);
      }
      // Counting back from the end skips whatever the body form drew. With five elements and two
      // drawn rows, first is 3 and elements 3 and 4 are compared. A negative result would mean
      // that elements are missing.
      const int first = s->m_elements.GetSize() - static_cast<int>(drawn.size());
      ASSERT_GE(first, 0);
      if (row.form == BodyForm::Custom) {
        EXPECT_EQ(first, 0);
      }
      for (size_t i = 0; i < drawn.size(); ++i) {
        SCOPED_TRACE("element " + std::to_string(i));
        ExpectElement(s->m_elements[first + static_cast<int>(i)], *drawn[i]);
      }
    }
  }
}

TEST_F(CatalogueBuild, ModuleElementsAreFoundByNameIndex) {
  // The lookup takes a name index, not a type: index 2 gives the input entry of type 3. The two
  // directions differ in coverage, as index 5 has just an input and index 6 just an output.
  EXPECT_EQ(GetModuleInputSymbol(2), Entry(3));
  EXPECT_EQ(GetModuleOutputSymbol(6), Entry(24));
  EXPECT_EQ(GetModuleInputSymbol(5), Entry(23));
  EXPECT_EQ(GetModuleInputSymbol(6), nullptr);
  EXPECT_EQ(GetModuleOutputSymbol(5), nullptr);
}

// ---------------------------------------------------------------------------
// Shared builders

struct ExpectedRect {
  double x, y, w, h;
};

// Unlike ExpectGeometry this allows a few units of rounding, because the builders compute their
// coordinates. It also reports a null element, which is what ElementAs returns for a wrong class
// or index.
template <typename T>
void ExpectBox(const T* e, ExpectedRect r) {
  ASSERT_NE(e, nullptr);
  EXPECT_FLOAT_EQ(e->m_x, r.x);
  EXPECT_FLOAT_EQ(e->m_y, r.y);
  EXPECT_FLOAT_EQ(e->m_width, r.w);
  EXPECT_FLOAT_EQ(e->m_height, r.h);
}

TEST_F(CatalogueBuild, StandardBoxAndCaptionsHaveTheirGeometry) {
  // 53 "DrawFRRect": a box 10 wide with captioned inputs (caption width 5).
  const EntryRow* row = FindCatalogueRow(53);
  ASSERT_NE(row, nullptr);
  ASSERT_EQ(row->form, BodyForm::StandardBox);
  const CSymbol* s = Entry(53);
  // The entry's rectangle is 2 wider than the drawn body, so a box 10 wide has a rectangle 12
  // wide.
  const double w = row->rect.width - 2;
  const double h = row->rect.height;

  auto* body = ElementAs<CSymbRoundRect>(s, 0);
  ExpectBox(body, {0, 0, w, h});
  EXPECT_EQ(Packed(body->m_colour), palette::kGrey);
  auto* bar = ElementAs<CSymbRoundRect>(s, 1);
  ExpectBox(bar, {0, 0, w, 1.5});
  EXPECT_EQ(Packed(bar->m_colour), palette::kWhite);
  auto* title = ElementAs<CSymbText>(s, 2);
  // The title is inset by 0.5 on both sides, which makes it 9 wide in a box of 10, and it is as
  // high as the bar behind it.
  ExpectBox(title, {0.5, 0, w - 1, 1.5});
  EXPECT_STREQ(title->m_sText, row->Title());
  EXPECT_STREQ(title->m_sFont, "Arial");
  EXPECT_FLOAT_EQ(title->m_size, 0.8);
  EXPECT_EQ(Packed(title->m_textColour), palette::kBlack);
  EXPECT_EQ(title->m_bRoundRight, 1);

  // Elements 0 to 2 are the body, bar and title. Captions follow in input order, and an input
  // without one takes no element index.
  int element = 3;
  for (const ConnectorRow& c : row->inputs) {
    if (c.caption == nullptr) continue;
    auto* caption = ElementAs<CSymbText>(s, element++);
    // The caption is centred on its connector: 0.8 above c.y and 1.6 high.
    ExpectBox(caption, {0.7, c.y - 0.8, c.captionWidth, 1.6});
    EXPECT_STREQ(caption->m_sText, c.caption);
    EXPECT_EQ(Packed(caption->m_background), palette::kLightGrey);
    EXPECT_EQ(Packed(caption->m_textColour), palette::kWhite);
  }
  EXPECT_EQ(s->m_elements.GetSize(), element);
}

TEST_F(CatalogueBuild, AddBoxInputWithoutCaptionAddsNoText) {
  // A fresh symbol has no body elements, so the element count shows just what AddBoxInput adds.
  CSymbol s(&g_catalogue);
  CSymbInput* in = AddBoxInput(&s, 2, kKindFloat, 4, "", "hint");
  ASSERT_NE(in, nullptr);
  // Inputs start at y = 3 and are 2 apart, so index 2 sits at 3 + 2 * 2 = 7. Index 0 sits at 3,
  // which puts its caption's top at 3 - 0.8 = 2.2.
  EXPECT_FLOAT_EQ(in->m_y, 7);
  EXPECT_EQ(s.m_elements.GetSize(), 0);
  AddBoxInput(&s, 0, kKindFloat, 3, "x", "");
  ASSERT_EQ(s.m_elements.GetSize(), 1);
  ExpectBox(ElementAs<CSymbText>(&s, 0), {0.7, 2.2, 3, 1.6});
}

TEST_F(CatalogueBuild, ConverterAndFunctionBarGeometry) {
  const CSymbol* conv = Entry(7);
  // The bar is centred on y = 1, as 0.4 + 1.2 / 2 = 1, and is the converter's sole element.
  ExpectBox(ElementAs<CSymbRoundRect>(conv, 0), {0, 0.4, 4, 1.2});
  EXPECT_EQ(conv->m_elements.GetSize(), 1);

  const CSymbol* fn = Entry(240);
  auto* bar = ElementAs<CSymbFillRect>(fn, 0);
  ExpectBox(bar, {0, 1, 5, 1.6});
  EXPECT_EQ(Packed(bar->m_colour), palette::kLightGrey);
  auto* text = ElementAs<CSymbText>(fn, 1);
  ExpectBox(text, {0, 1.25, 5, 1});
  EXPECT_STREQ(text->m_sText, "log10");
  // The transparent background lets the bar drawn before it show behind the text.
  EXPECT_EQ(Packed(text->m_background), palette::kTransparent);
}

TEST_F(CatalogueBuild, ValueEditBoxWidthAndFrame) {
  struct Case {
    short type;
    const char* name;
    double width;
    bool frame;
    Argb frameColour;
  };
  // The frame and its colour follow the type number, not the name: 11 and 12 are both "Float", yet
  // just 11 has a frame.
  const Case cases[] = {
      {11, "Float", 14, true, palette::kGreen},
      {117, "String", 14, true, palette::kDarkRed},
      {500, "Boolean", 10, false, 0},  // any type named "Boolean" is 10 wide
      {406, "Boolean", 10, true, palette::kGreen},
      {12, "Float", 14, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    std::unique_ptr<CSymbol> s(MakeValueEditSymbol(c.type, c.name, kKindFloat, kKindFloat));
    EXPECT_FLOAT_EQ(s->m_width, c.width);
    EXPECT_FLOAT_EQ(s->m_top, -1);
    // The width includes a margin of 2, so a symbol 14 wide has its output at x = 12, which is
    // also the right edge of the frame.
    EXPECT_FLOAT_EQ(s->GetOutput(0)->m_x, c.width - 2);
    // The frame has to be element 0 so that the edit box is drawn over it. Without a frame the box
    // moves to index 0.
    ASSERT_EQ(s->m_elements.GetSize(), c.frame ? 2 : 1);
    if (c.frame) {
      auto* frame = ElementAs<CSymbFillRect>(s.get(), 0);
      ExpectBox(frame, {0, -0.4, c.width - 2, 2.8});
      EXPECT_EQ(Packed(frame->m_colour), c.frameColour);
    }
    // For a width of 14 the box runs from x = 1 to 11 inside a frame from 0 to 12, which leaves a
    // border of 1 at the sides and 0.4 above and below.
    ExpectBox(ElementAs<CSymbFillRect>(s.get(), c.frame ? 1 : 0), {1, 0, c.width - 4, 2});
    const CNamedArea* area = s->FindNamedArea("editArea");
    ASSERT_NE(area, nullptr);
    EXPECT_EQ(area->m_x, 1);
    // The named area must match the edit box horizontally, but stores whole numbers: 10 for a
    // width of 14, and 6 for a width of 10.
    EXPECT_EQ(area->m_width, static_cast<int>(c.width - 4));
    EXPECT_EQ(area->m_fAlpha, 255.0f);
  }
}

TEST_F(CatalogueBuild, ModuleElementOfAnUncolouredKindHasOnlyItsConnector) {
  // A module input has an output connector, since it passes its value on into the graph. That
  // connector must exist even when the kind has no colour and nothing is drawn.
  std::unique_ptr<CSymbol> graph(MakeModuleInputSymbol(900, "Graph", kKindGraph));
  EXPECT_EQ(graph->m_elements.GetSize(), 0);
  EXPECT_EQ(graph->OutputCount(), 1);

  const CSymbol* midiOut = Entry(74);
  auto* bar = ElementAs<CSymbFillRect>(midiOut, 0);
  ExpectBox(bar, {0, 0, 7, 2});
  EXPECT_EQ(Packed(bar->m_colour), palette::kDarkRed);
  ExpectBox(ElementAs<CSymbText>(midiOut, 1), {0.2, 0.2, 6, 1.6});
  // The module output's rectangle starts one unit further left than that of entry 73.
  EXPECT_FLOAT_EQ(midiOut->m_left, -1);
  EXPECT_FLOAT_EQ(Entry(73)->m_left, 0);
}

// The operator glyphs: lines (start, extent, pen), the dots of "Mod", and
// any other text, compared exactly, drawn as a letter.
TEST_F(CatalogueBuild, OperatorGlyphs) {
  struct Case {
    const char* op;
    int lines;
    float pen;
    int dots;
  };
  // Zero lines marks the operators drawn as a letter. "mod" beside "Mod" checks that the
  // comparison is case-sensitive.
  const Case cases[] = {{"Add", 2, 0.2f, 0}, {"Sub", 1, 0.2f, 0},  {"Div", 1, 0.2f, 0},
                        {"Mult", 2, 0.2f, 0}, {"Mod", 1, 0.2f, 2}, {"<", 2, 0.1f, 0},
                        {"<<", 4, 0.1f, 0},  {"<=", 3, 0.1f, 0},  {">", 2, 0.1f, 0},
                        {">>", 4, 0.1f, 0},  {">=", 3, 0.1f, 0},  {"Or", 2, 0.2f, 0},
                        {"m", 0, 0, 0},      {"M", 0, 0, 0},      {"mod", 0, 0, 0}};
  CQFloat circle = ToQFloat(palette::kGreen);
  CQFloat glyph = ToQFloat(palette::kWhite);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.op);
    std::unique_ptr<CSymbol> s(
        MakeOperatorSymbol(900, &circle, &glyph, c.op, kKindFloat, kKindFloat));
    EXPECT_TRUE(s->m_sName.IsEmpty());
    EXPECT_EQ(s->InputCount(), 2);
    EXPECT_FLOAT_EQ(s->GetOutput(0)->m_y, 2);
    auto* disc = ElementAs<CSymbFillEllipse>(s.get(), 0);
    // The box from (1, 1) to (3, 3) puts the disc's centre at (2, 2), level with the output
    // connector.
    ExpectBox(disc, {1, 1, 2, 2});
    if (c.lines == 0) {
      ASSERT_EQ(s->m_elements.GetSize(), 2);
      auto* letter = ElementAs<CSymbText>(s.get(), 1);
      ExpectBox(letter, {1.5, 1.4, 1.2, 1.2});
      EXPECT_STREQ(letter->m_sText, c.op);
      continue;
    }
    // The order is disc, lines, dots. "Mod" has 1 + 1 + 2 = 4 elements: the line at index 1 and
    // the dots at 2 and 3.
    ASSERT_EQ(s->m_elements.GetSize(), 1 + c.lines + c.dots);
    for (int i = 1; i <= c.lines; ++i) {
      auto* line = ElementAs<CSymbLine>(s.get(), i);
      ASSERT_NE(line, nullptr);
      EXPECT_FLOAT_EQ(line->m_penWidth, c.pen);
      EXPECT_EQ(Packed(line->m_colour), palette::kWhite);
    }
    for (int i = 0; i < c.dots; ++i) {
      auto* dot = ElementAs<CSymbFillEllipse>(s.get(), 1 + c.lines + i);
      ASSERT_NE(dot, nullptr);
      EXPECT_FLOAT_EQ(dot->m_width, 0.3);
    }
  }
  // "<=": the two lines of "<" and the bar below.
  std::unique_ptr<CSymbol> le(MakeOperatorSymbol(900, &circle, &glyph, "<=", 2, 2));
  // Index 0 is the disc and 1 and 2 are the strokes of "<", so the additional line is at 3. It
  // slopes from (1.75, 2.25) to (2.15, 2.55).
  auto* bar = ElementAs<CSymbLine>(le.get(), 3);
  EXPECT_FLOAT_EQ(bar->m_x, 1.75);
  EXPECT_FLOAT_EQ(bar->m_y, 2.25);
  EXPECT_FLOAT_EQ(bar->m_dx, 0.4);
  EXPECT_FLOAT_EQ(bar->m_dy, 0.3);
}

// Repeats the empty-name check of the operator builder for the entries actually in the catalogue,
// choosing them by body form so that new operator rows are covered too.
TEST_F(CatalogueBuild, OperatorEntriesOfTheCatalogueHaveNoName) {
  for (auto group : CatalogueRowGroups()) {
    for (const EntryRow& row : group) {
      if (row.form == BodyForm::Operator) {
        EXPECT_TRUE(Entry(row.type)->m_sName.IsEmpty()) << row.type;
      }
    }
  }
}

}  // namespace
}  // namespace kn::test
