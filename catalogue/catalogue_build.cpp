/*
 * Turns the rows of the catalogue table into symbols, stored by type number in g_symbolsByType.
 * BuildCatalogue makes the connector glyphs and connector symbols first, then the entries in three
 * ranges of types, and the type count set at the end marks the catalogue as built. For each row
 * BuildCatalogueEntry lets a builder chosen by body form make the basic symbol, then adds the
 * connectors that builder did not place, the drawn elements, the rectangle and the tags.
 */
#include "catalogue/catalogue_build.h"

#include <cstring>
#include <optional>

#include "catalogue/conn_glyphs.h"

namespace kn {
namespace {

using namespace palette;

// Each stroke is a start point and an offset, not an end point. Here the first runs from (1.6, 2)
// to (2.4, 2) and the second from (2, 1.6) to (2, 2.4), so they cross at (2, 2).
constexpr OperatorLine kAdd[] = {{1.6f, 2, 0.8f, 0}, {2, 1.6f, 0, 0.8f}};
constexpr OperatorLine kSub[] = {{1.6f, 2, 0.8f, 0}};
constexpr OperatorLine kDiv[] = {{1.6f, 2.4f, 0.8f, -0.8f}};
constexpr OperatorLine kMult[] = {{1.6f, 1.6f, 0.8f, 0.8f}, {1.6f, 2.4f, 0.8f, -0.8f}};
constexpr OperatorLine kLess[] = {{1.8f, 2, 0.4f, -0.3f}, {1.8f, 2, 0.4f, 0.3f}};
constexpr OperatorLine kShiftLeft[] = {{1.6f, 2, 0.4f, -0.3f},
                                       {2, 2, 0.4f, -0.3f},
                                       {1.6f, 2, 0.4f, 0.3f},
                                       {2, 2, 0.4f, 0.3f}};
// The third stroke repeats the lower arm's offset from a start further down and to the left, which
// makes it a parallel line under the sign.
constexpr OperatorLine kLessEqual[] = {
    {1.8f, 2, 0.4f, -0.3f}, {1.8f, 2, 0.4f, 0.3f}, {1.75f, 2.25f, 0.4f, 0.3f}};
constexpr OperatorLine kGreater[] = {{1.8f, 1.7f, 0.4f, 0.3f}, {1.8f, 2.3f, 0.4f, -0.3f}};
constexpr OperatorLine kShiftRight[] = {{1.6f, 1.7f, 0.4f, 0.3f},
                                        {2, 1.7f, 0.4f, 0.3f},
                                        {1.6f, 2.3f, 0.4f, -0.3f},
                                        {2, 2.3f, 0.4f, -0.3f}};
constexpr OperatorLine kGreaterEqual[] = {
    {1.8f, 1.7f, 0.4f, 0.3f}, {1.8f, 2.3f, 0.4f, -0.3f}, {1.85f, 2.55f, 0.4f, -0.3f}};
constexpr OperatorLine kOr[] = {{1.8f, 1.6f, 0, 0.8f}, {2.2f, 1.6f, 0, 0.8f}};

// The text is the lookup key, followed by the pen width, the strokes and whether two dots are
// added. "Mod" is the "Div" stroke with dots. An operator that is not listed is drawn as text
// instead.
constexpr OperatorGlyph kOperatorGlyphs[] = {
    {"Add", 0.2f, kAdd, false},       {"Sub", 0.2f, kSub, false},
    {"Div", 0.2f, kDiv, false},       {"Mult", 0.2f, kMult, false},
    {"Mod", 0.2f, kDiv, true},        {"<", 0.1f, kLess, false},
    {"<<", 0.1f, kShiftLeft, false},  {"<=", 0.1f, kLessEqual, false},
    {">", 0.1f, kGreater, false},     {">>", 0.1f, kShiftRight, false},
    {">=", 0.1f, kGreaterEqual, false}, {"Or", 0.2f, kOr, false},
};

// The colour of a module element's bar, by connector kind.
std::optional<Argb> ModuleElementColour(int kind) {
  switch (kind) {
    case kKindString:
    case kKindFloat:
    case kKindInt:
    case kKindTrigger: return kGreen;
    case kKindMidi: return kDarkRed;
    case kKindPoly: return kGrey;
    case kKindMono: return kBlueGrey;
    case kKindView:
    case kKindArea:
    case kKindColour:
    case kKindBitmap:
    case kKindPointer: return kOlive;
    case kKindTemplate:
    case kKindBus: return kDarkGrey;
    default: return std::nullopt;
  }
}

CSymbol* NewEntry(short type, const CString& name) {
  auto* entry = new CSymbol(&g_catalogue);
  entry->m_sName = name;
  entry->m_nType = type;
  return entry;
}

// The bar and the name of a module element.
void AddModuleElementBar(CSymbol* entry, const CString& name, int kind) {
  const std::optional<Argb> colour = ModuleElementColour(kind);
  // A kind without a colour gets neither bar nor name; the callers still give the entry its
  // rectangle and connector.
  if (!colour) return;
  CQFloat bar = ToQFloat(*colour);
  CQFloat white = ToQFloat(kWhite);
  entry->AddFillRect(0, 0, 7, 2, &bar, 1);
  entry->AddText(name, kCatalogueFont, 1.2f, 0.2f, 0.2f, 6, 1.6f, &bar, &white, 1);
}

}  // namespace

// The match is exact and case-sensitive, and op must not be null. A null result tells
// MakeOperatorSymbol to write the operator as text.
const OperatorGlyph* FindOperatorGlyph(const char* op) {
  for (const OperatorGlyph& g : kOperatorGlyphs) {
    if (std::strcmp(g.op, op) == 0) return &g;
  }
  return nullptr;
}

CQFloat ToQFloat(Argb colour) {
  // The channels go in alpha first and are not scaled here.
  return CQFloat(static_cast<float>(ArgbA(colour)), static_cast<float>(ArgbR(colour)),
                 static_cast<float>(ArgbG(colour)), static_cast<float>(ArgbB(colour)));
}

}  // namespace kn

// ---------------------------------------------------------------------------
// Shared builders

CSymbol* MakeConverterSymbol(short type, int inKind, int outKind, CString name) {
  CSymbol* entry = kn::NewEntry(type, name);
  // The body spans x = 0 to 4, with the connectors on its edges; the rectangle runs from -1 to 5
  // and so leaves one unit on each side for them. The other builders with connectors on both sides
  // keep the same margin.
  entry->SetRect(-1, 0, 6, 2);
  entry->AddInput(inKind, 0, 1, "");
  entry->AddOutput(outKind, 4, 1, "");
  CQFloat grey = kn::ToQFloat(kn::palette::kGrey);
  entry->AddRoundRect(0, 0.4f, 4, 1.2f, &grey);
  return entry;
}

CSymbol* MakeValueEditSymbol(short type, CString name, int inKind, int outKind) {
  // The width follows from the name, so renaming a "Boolean" entry changes its layout. For w = 14
  // the rectangle runs from -1 to 13, the output sits at 12, and the white field and the edit area
  // cover 1 to 11.
  const float w = name == "Boolean" ? 10.0f : 14.0f;
  CSymbol* entry = kn::NewEntry(type, name);
  entry->SetRect(-1, -1, w, 4);
  entry->AddInput(inKind, 0, 1, "");
  entry->AddOutput(outKind, w - 2, 1, "");
  std::optional<kn::Argb> frame;
  // The frame colour goes by type number, not by connector kind. Types outside these two tests get
  // the white field without a frame, so a new value editor that needs one has to be added here.
  if (type == 11 || type == 29 || type == 88 || type == 406) frame = kn::palette::kGreen;
  if (type >= 117 && type <= 119) frame = kn::palette::kDarkRed;
  if (frame) {
    CQFloat colour = kn::ToQFloat(*frame);
    entry->AddFillRect(0, -0.4f, w - 2, 2.8f, &colour, 1);
  }
  CQFloat white = kn::ToQFloat(kn::palette::kWhite);
  entry->AddFillRect(1, 0, w - 4, 2, &white, 1);
  entry->AddEditArea(1, 0, w - 4, 2);
  return entry;
}

void SetBoxBody(int n, CSymbol* entry, float w, CString title) {
  // Title bar plus n rows of two units: n = 2 gives a height of 7, with the rows' connectors at y
  // = 3 and 5 as AddBoxInput places them.
  const float height = 2.0f * n + 3.0f;
  // The title replaces the name the entry was created with; a caller that wants a different name
  // must set it again afterwards.
  entry->m_sName = title;
  entry->SetRect(-1, 0, w + 2, height);
  CQFloat grey = kn::ToQFloat(kn::palette::kGrey);
  CQFloat white = kn::ToQFloat(kn::palette::kWhite);
  CQFloat black = kn::ToQFloat(kn::palette::kBlack);
  entry->AddRoundRect(0, 0, w, height, &grey);
  entry->AddRoundRect(0, 0, w, 1.5f, &white);
  entry->AddText(title, kn::kCatalogueFont, 0.8f, 0.5f, 0, w - 1, 1.5f, &white, &black, 1);
}

CSymbInput* AddBoxInput(CSymbol* entry, int i, int kind, float cw, CString caption,
                        CString name) {
  // Row i counts from 0, so row 2 has its connector at y = 7. The caption starts 0.8 higher and is
  // 1.6 high, which centres it on the connector. The input is returned so that the caller can
  // extend it, as AddRowInput does with a further accepted kind.
  CSymbInput* input = entry->AddInput(kind, 0, 2.0f * i + 3.0f, name);
  if (!caption.IsEmpty()) {
    CQFloat lightGrey = kn::ToQFloat(kn::palette::kLightGrey);
    CQFloat white = kn::ToQFloat(kn::palette::kWhite);
    entry->AddText(caption, kn::kCatalogueFont, 0.8f, 0.7f, 2.0f * i + 2.2f, cw, 1.6f, &lightGrey,
                   &white, 1);
  }
  return input;
}

CSymbol* MakeModuleInputSymbol(short type, CString name, int kind) {
  CSymbol* entry = kn::NewEntry(type, name);
  entry->SetRect(0, 0, 8, 2);
  kn::AddModuleElementBar(entry, name, kind);
  // The one connector of a module input is an output, at the right end of the bar.
  // MakeModuleOutputSymbol is the mirror image, with an input at the left end and the rectangle
  // moved one unit left to make room.
  entry->AddOutput(kind, 7, 1, "");
  return entry;
}

CSymbol* MakeModuleOutputSymbol(short type, CString name, int kind) {
  CSymbol* entry = kn::NewEntry(type, name);
  entry->SetRect(-1, 0, 8, 2);
  kn::AddModuleElementBar(entry, name, kind);
  entry->AddInput(kind, 0, 1, "");
  return entry;
}

CSymbol* MakeOperatorSymbol(short type, CQFloat* circle, CQFloat* glyph, CString op, int inKind,
                            int outKind) {
  // The entry's name stays empty; op only selects the drawing. Both inputs get the same kind.
  CSymbol* entry = kn::NewEntry(type, "");
  entry->SetRect(-1, 0, 6, 4);
  entry->AddInput(inKind, 0, 1, "");
  entry->AddInput(inKind, 0, 3, "");
  entry->AddOutput(outKind, 4, 2, "");
  entry->AddFillEllipse(1, 1, 2, circle, 1);
  if (const kn::OperatorGlyph* g = kn::FindOperatorGlyph(op)) {
    for (const kn::OperatorLine& l : g->lines) {
      entry->AddLine(l.x, l.y, l.dx, l.dy, glyph, g->penWidth);
    }
    if (g->dots) {
      entry->AddFillEllipse(1.5f, 1.5f, 0.3f, glyph, 1);
      entry->AddFillEllipse(2.2f, 2.2f, 0.3f, glyph, 1);
    }
  } else {
    entry->AddText(op, kn::kCatalogueFont, 1, 1.5f, 1.4f, 1.2f, 1.2f, circle, glyph, 1);
  }
  return entry;
}

CSymbol* MakeFunctionSymbol(short type, CQFloat* bar, CQFloat* text, CString name, int inKind,
                            int outKind) {
  CSymbol* entry = kn::NewEntry(type, name);
  entry->SetRect(-1, 0, 7, 4);
  entry->AddInput(inKind, 0, 2, "");
  entry->AddOutput(outKind, 5, 2, "");
  entry->AddFillRect(0, 1, 5, 1.6f, bar, 1);
  // The transparent background lets the bar show behind the name.
  CQFloat transparent = kn::ToQFloat(kn::palette::kTransparent);
  entry->AddText(name, kn::kCatalogueFont, 0.8f, 0, 1.25f, 5, 1, &transparent, text, 1);
  return entry;
}

// ---------------------------------------------------------------------------
// Entries from the rows

namespace kn {
namespace {

float Fl(double v) { return static_cast<float>(v); }

// The standard-box row of a connector at (0, y), when y is 2i + 3.
std::optional<int> BoxRow(const ConnectorRow& c) {
  if (c.x != 0.0) return std::nullopt;
  // Solves y = 2i + 3 for i: y = 7 gives row 2, while y = 4 gives 0.5 and y = 1 gives -1, which
  // are both refused. Such connectors are placed at their own coordinates instead.
  const double i = (c.y - 3.0) / 2.0;
  if (i < 0.0 || i != static_cast<int>(i)) return std::nullopt;
  return static_cast<int>(i);
}

// An input of the row, with its caption where it has one.
void AddRowInput(CSymbol* entry, const ConnectorRow& c) {
  CSymbInput* input = nullptr;
  if (const std::optional<int> row = BoxRow(c)) {
    input = AddBoxInput(entry, *row, c.kind, Fl(c.captionWidth), c.caption ? c.caption : "",
                        c.name);
  } else {
    input = entry->AddInput(c.kind, Fl(c.x), Fl(c.y), c.name);
    // Off the standard rows the caption keeps the same offset of 0.8 above the connector, but its
    // left edge stays at 0.7 whatever c.x is.
    if (c.caption != nullptr && *c.caption != '\0') {
      CQFloat lightGrey = ToQFloat(palette::kLightGrey);
      CQFloat white = ToQFloat(palette::kWhite);
      entry->AddText(c.caption, kCatalogueFont, 0.8f, 0.7f, Fl(c.y - 0.8), Fl(c.captionWidth),
                     1.6f, &lightGrey, &white, 1);
    }
  }
  // The accepted kind comes on top of the input's own kind; kKindNone means the row names no
  // further one.
  if (input != nullptr && c.acceptedKind != kKindNone) {
    input->m_acceptedKinds.push_back(c.acceptedKind);
  }
}

void AddRowElement(CSymbol* entry, const ElementRow& e) {
  CQFloat colour = ToQFloat(e.colour);
  // The row's fields change meaning with the element: for a line w and h are the offset to its end
  // and size is the pen width, for a text size is the font size, and a circle uses w alone and
  // ignores h.
  switch (e.kind) {
    case ElementKind::Fill:
      entry->AddFillRect(Fl(e.x), Fl(e.y), Fl(e.w), Fl(e.h), &colour, 1);
      break;
    case ElementKind::RoundRect:
      entry->AddRoundRect(Fl(e.x), Fl(e.y), Fl(e.w), Fl(e.h), &colour);
      break;
    case ElementKind::Line:
      entry->AddLine(Fl(e.x), Fl(e.y), Fl(e.w), Fl(e.h), &colour, Fl(e.size));
      break;
    case ElementKind::Circle: entry->AddFillEllipse(Fl(e.x), Fl(e.y), Fl(e.w), &colour, 1); break;
    case ElementKind::Text: {
      CQFloat background = ToQFloat(e.background);
      entry->AddText(e.text, kCatalogueFont, Fl(e.size), Fl(e.x), Fl(e.y), Fl(e.w), Fl(e.h),
                     &background, &colour, e.roundRight ? 1 : 0);
      break;
    }
    case ElementKind::NamedArea:
      // The only named area is the edit boxes' "editArea".
      entry->AddEditArea(Fl(e.x), Fl(e.y), Fl(e.w), Fl(e.h));
      break;
  }
}

bool SameRect(const CSymbol* entry, const RectRow& r) {
  // The row's doubles are narrowed to float first, just as they are when passed to SetRect;
  // otherwise a value such as 0.1 would never compare equal.
  return entry->m_left == Fl(r.left) && entry->m_top == Fl(r.top) &&
         entry->m_width == Fl(r.width) && entry->m_height == Fl(r.height);
}

}  // namespace

CSymbol* BuildCatalogueEntry(const EntryRow& row) {
  const auto type = static_cast<short>(row.type);
  // A row without a connector at that index yields kind 0, so the form builders can be called
  // without checking the row first.
  const auto inKind = [&](size_t i) { return row.inputs.size() > i ? row.inputs[i].kind : 0; };
  const auto outKind = [&](size_t i) { return row.outputs.size() > i ? row.outputs[i].kind : 0; };
  CQFloat colourA = ToQFloat(row.colourA);
  CQFloat colourB = ToQFloat(row.colourB);

  // The form's builder, and how many leading inputs and outputs it placed.
  CSymbol* entry = nullptr;
  // These counts keep the loops below from adding a connector twice. A form that places connectors
  // itself must set them to match its builder.
  size_t inputsDone = 0;
  size_t outputsDone = 0;
  switch (row.form) {
    case BodyForm::StandardBox:
      entry = NewEntry(type, row.name);
      // Reverses the sums in SetBoxBody: a rectangle 12 wide and 7 high gives w = 10 and n = 2. A
      // height of 8 is cut to n = 2 as well, so the box is drawn 7 high and the rectangle check
      // further down restores the 8.
      SetBoxBody(static_cast<int>((row.rect.height - 3.0) / 2.0), entry, Fl(row.rect.width - 2.0),
                 row.Title());
      // SetBoxBody has stored the title as the name, so the row's name is put back.
      entry->m_sName = row.name;
      break;
    case BodyForm::ModuleInput:
      entry = MakeModuleInputSymbol(type, row.name, outKind(0));
      outputsDone = 1;
      break;
    case BodyForm::ModuleOutput:
      entry = MakeModuleOutputSymbol(type, row.name, inKind(0));
      inputsDone = 1;
      break;
    case BodyForm::Converter:
      entry = MakeConverterSymbol(type, inKind(0), outKind(0), row.name);
      inputsDone = outputsDone = 1;
      break;
    case BodyForm::ValueEdit:
      entry = MakeValueEditSymbol(type, row.name, inKind(0), outKind(0));
      inputsDone = outputsDone = 1;
      break;
    case BodyForm::Operator:
      entry = MakeOperatorSymbol(type, &colourA, &colourB, row.formText ? row.formText : "",
                                 inKind(0), outKind(0));
      // The builder places two inputs at fixed positions, both with the kind of the row's first
      // input. The row's second input is skipped here, so its own kind, position and name have no
      // effect.
      inputsDone = 2;
      outputsDone = 1;
      break;
    case BodyForm::FunctionBar:
      entry = MakeFunctionSymbol(type, &colourA, &colourB, row.name, inKind(0), outKind(0));
      inputsDone = outputsDone = 1;
      break;
    case BodyForm::Custom:
      entry = NewEntry(type, row.name);
      entry->SetRect(Fl(row.rect.left), Fl(row.rect.top), Fl(row.rect.width), Fl(row.rect.height));
      break;
  }

  // Starts after the connectors the form placed; when the row has no more than those, nothing is
  // added.
  for (size_t i = inputsDone; i < row.inputs.size(); ++i) AddRowInput(entry, row.inputs[i]);
  for (size_t i = outputsDone; i < row.outputs.size(); ++i) {
    const ConnectorRow& c = row.outputs[i];
    entry->AddOutput(c.kind, Fl(c.x), Fl(c.y), c.name);
  }
  for (const ElementRow& e : row.elements) AddRowElement(entry, e);
  // An entry whose rectangle differs from its form's sets its own.
  if (!SameRect(entry, row.rect)) {
    // Replaces only the rectangle; what the form has drawn and the connectors it has placed keep
    // their positions.
    entry->SetRect(Fl(row.rect.left), Fl(row.rect.top), Fl(row.rect.width), Fl(row.rect.height));
  }
  for (int t = 0; t < row.TagCount(); ++t) entry->m_categories.Add(row.tags[t]);
  return entry;
}

namespace {

// Builds and stores the entries of the type numbers [first, last], in
// ascending type order.
void BuildTypes(int first, int last) {
  for (int type = first; type <= last && type < kCatalogueTypeCount; ++type) {
    // A type without a row leaves its slot untouched, so readers of the table must expect null
    // entries. An old pointer in the slot would be overwritten without being deleted, which is why
    // BuildSymbols1 empties the table first.
    if (const EntryRow* row = FindCatalogueRow(type)) g_symbolsByType[type] = BuildCatalogueEntry(*row);
  }
}

// Type numbers of the three build steps: 1-140, 141-445, 446-644.
constexpr int kFirstTypeOfStep2 = 141;
constexpr int kFirstTypeOfStep3 = 446;

}  // namespace
}  // namespace kn

void BuildSymbols1() {
  // The slot is taken by reference so that the null lands in the table itself. Deleting the
  // entries ends the life of every symbol built earlier, so no pointer to one may be kept across a
  // rebuild.
  for (CSymbol*& slot : g_symbolsByType) {
    delete slot;
    slot = nullptr;
  }
  kn::BuildTypes(1, kn::kFirstTypeOfStep2 - 1);
  // The first step runs the other two itself, so one call builds the whole table.
  BuildSymbols2();
  BuildSymbols3();
}

void BuildSymbols2() { kn::BuildTypes(kn::kFirstTypeOfStep2, kn::kFirstTypeOfStep3 - 1); }

void BuildSymbols3() {
  kn::BuildTypes(kn::kFirstTypeOfStep3, kn::kCatalogueTypeCount - 1);
  // Set only after the last range is stored, because BuildCatalogue takes a non-zero count to mean
  // that everything is there.
  g_symbolTypeCount = kn::kCatalogueTypeCount;
}

void BuildCatalogue() {
  // Makes repeated calls harmless: a second one returns at once and keeps the existing symbols.
  // Calling BuildSymbols1 directly skips this check and builds the entries anew.
  if (g_symbolTypeCount != 0) return;
  BuildConnectorGlyphs();
  BuildConnectorSymbols();
  BuildSymbols1();
}
