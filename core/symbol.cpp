/*
 * Holds the catalogue of component types in global tables of symbols, connector glyphs and
 * connector templates, one template per kind and direction. The glyphs come first,
 * BuildConnectorSymbols makes templates that point at them, and AddInput and AddOutput copy a
 * template into a symbol's own descriptor. CreateInputs and CreateOutputs then turn descriptors
 * into the connectors of a component, and like the drawing methods they go on into the placed
 * sub-symbols. A symbol owns its descriptors and elements but only borrows glyphs and placed
 * symbols, which the tables must keep alive while it is in use.
 */
#include "core/symbol.h"
#include "core/component_images.h"

#include <algorithm>
#include <cmath>

#include "core/connectors.h"
#include "core/inst.h"
#include "core/schematic_services.h"
#include "platform/msgbox.h"

// The four tables own what their slots point to. Unused slots are null, so a reader has to check
// before following one.
CSymbol* g_symbolsByType[kSymbolSlots];
CSymbolConnector* g_connGlyphs[kGlyphSlots];
CSymbInput* g_inputTemplates[kTemplateSlots];
CSymbOutput* g_outputTemplates[kTemplateSlots];
int g_symbolTypeCount = 0;

namespace {

void DeleteAll(CObArray& items) {
  for (CObject* o : items) delete o;
  items.RemoveAll();
}

int Trunc(double v) { return static_cast<int>(std::trunc(v)); }

template <typename T>
T* ItemAt(const CObArray& items, int i) {
  return i >= 0 && i < items.GetSize() ? static_cast<T*>(items[i]) : nullptr;
}

// Module input / output element types by name index.
struct ModuleElementTypes {
  int nameIndex;
  int inputType;
  int outputType;
};
// Name indexes 5 and 6 are absent because that kind has a different index on each side; the two
// lookup functions answer them directly. The row {3, 91, 92} gives type 91 for an input and 92 for
// an output.
constexpr ModuleElementTypes kModuleElements[] = {
    {1, 2, 4},     {2, 3, 5},     {3, 91, 92},   {4, 73, 74},   {7, 75, 76},
    {8, 60, 61},   {9, 82, 83},   {10, 112, 113}, {14, 80, 81}, {17, 114, 115},
    {20, 122, 123}, {21, 138, 139}, {22, 135, 136},
};

}  // namespace

// ---------------------------------------------------------------------------
// Glyphs and connector descriptors

CSymbolConnector::~CSymbolConnector() {
  kn::ClearComponentImages();  // pictures drawn with this glyph
  DeleteAll(m_elements);
  DeleteAll(m_elements2);
}

void CSymbolConnector::Draw(Gdiplus::Graphics* g, float zoom, int x, int y) {
  for (CObject* e : m_elements) {
    static_cast<CSymbElement*>(e)->Draw(g, zoom, static_cast<float>(x), static_cast<float>(y));
  }
}

void CSymbolConnector::DrawShadow(Gdiplus::Graphics* g, float zoom, int x, int y) {
  for (CObject* e : m_elements) static_cast<CSymbElement*>(e)->DrawShadow(g, zoom, x, y);
}

void CSymbolConnector::DrawCentred(Gdiplus::Graphics* g, double scale, double cx, double cy) {
  for (CObject* e : m_elements) static_cast<CSymbElement*>(e)->DrawAtPixel(g, scale, cx, cy);
}

// The shorter side sets the scale and the glyph is centred along the longer one: a box 40 wide and
// 20 high gives scale 10 and a centre at x + 20, y + 10.
void CSymbolConnector::DrawInBox(Gdiplus::Graphics* g, float x, float y, float w, float h) {
  const float scale = std::min(w, h) / 2.0f;
  if (scale > 0.0f) DrawCentred(g, scale, x + w / 2.0f, y + h / 2.0f);
}

void CSymbolConnector::SetPen(int a, int r, int g, int b, float c1, float c2, float width,
                              CString startCap, CString endCap) {
  m_penA = a;
  m_penR = r;
  m_penG = g;
  m_penB = b;
  m_penC1 = c1;
  m_penC2 = c2;
  m_penWidth = width;
  m_sStartCap = startCap;
  m_sEndCap = endCap;
  m_sDashStyle = "DashStyleSolid";
}

void CSymbInput::Draw(Gdiplus::Graphics* g, float zoom, int x, int y) {
  if (m_pGlyph) m_pGlyph->Draw(g, zoom, x, y);
}
void CSymbInput::DrawShadow(Gdiplus::Graphics* g, float zoom, int x, int y) {
  if (m_pGlyph) m_pGlyph->DrawShadow(g, zoom, x, y);
}
void CSymbOutput::Draw(Gdiplus::Graphics* g, float zoom, int x, int y) {
  if (m_pGlyph) m_pGlyph->Draw(g, zoom, x, y);
}
void CSymbOutput::DrawShadow(Gdiplus::Graphics* g, float zoom, int x, int y) {
  if (m_pGlyph) m_pGlyph->DrawShadow(g, zoom, x, y);
}

// ---------------------------------------------------------------------------
// Placed sub-symbols

void CSymbSubSymbol::CreateInputs(CInst* owner, CObArray& inputs) {
  if (m_pSymbol) m_pSymbol->CreateInputs(owner, inputs, Trunc(m_x), Trunc(m_y));
}

void CSymbSubSymbol::CreateOutputs(CInst* owner, CObArray& outputs) {
  if (m_pSymbol) m_pSymbol->CreateOutputs(owner, outputs, Trunc(m_x), Trunc(m_y));
}

void CSymbSubSymbol::Draw(Gdiplus::Graphics* g, float zoom, float x, float y, CString label) {
  if (m_pSymbol) m_pSymbol->Draw(g, zoom, Trunc(x + m_x), Trunc(y + m_y), label);
}

// ---------------------------------------------------------------------------
// CSymbol

CSymbol::~CSymbol() {
  kn::ClearComponentImages();  // pictures drawn from this symbol
  delete m_pLabelElement;
  DeleteAll(m_namedAreas);
  DeleteAll(m_elements);
  DeleteAll(m_outputs);
  DeleteAll(m_inputs);
  // Deletes the placements only; the symbols they point to are not owned and stay.
  DeleteAll(m_subSymbols);
}

void CSymbol::SetRect(float left, float top, float width, float height) {
  m_left = left;
  m_top = top;
  m_width = width;
  m_height = height;
}

// Templates must have been built before; BuildConnectorSymbols makes none for kind 0, which
// therefore ends in the message box. The glyph pointer is shared with the template, and
// m_acceptedKinds is not copied, so it starts empty. The returned descriptor belongs to m_inputs:
// a caller may adjust it but must not delete it.
CSymbInput* CSymbol::AddInput(int kind, float x, float y, CString name) {
  CSymbInput* tmpl = kind >= 0 && kind < kTemplateSlots ? g_inputTemplates[kind] : nullptr;
  if (tmpl == nullptr) {
    CString msg;
    msg.Format("Error trying to find input symbol %d for symbol %d", kind, m_nType);
    AfxMessageBox(msg);
    return nullptr;
  }
  auto* d = new CSymbInput;
  d->m_nKind = tmpl->m_nKind;
  d->m_nGlyphIndex = tmpl->m_nGlyphIndex;
  d->m_pGlyph = tmpl->m_pGlyph;
  d->m_nReserved0 = tmpl->m_nReserved0;
  d->m_nReserved1 = tmpl->m_nReserved1;
  d->m_nReserved2 = tmpl->m_nReserved2;
  d->m_x = x;
  d->m_y = y;
  d->m_sName = name;
  m_inputs.Add(d);
  return d;
}

CSymbOutput* CSymbol::AddOutput(int kind, float x, float y, CString name) {
  CSymbOutput* tmpl = kind >= 0 && kind < kTemplateSlots ? g_outputTemplates[kind] : nullptr;
  if (tmpl == nullptr) {
    CString msg;
    msg.Format("Symbol %d: output symbol %d not found", m_nType, kind);
    AfxMessageBox(msg);
    return nullptr;
  }
  auto* d = new CSymbOutput;
  d->m_nKind = tmpl->m_nKind;
  d->m_nGlyphIndex = tmpl->m_nGlyphIndex;
  d->m_pGlyph = tmpl->m_pGlyph;
  d->m_nReserved0 = tmpl->m_nReserved0;
  d->m_nReserved1 = tmpl->m_nReserved1;
  d->m_x = x;
  d->m_y = y;
  d->m_sName = name;
  m_outputs.Add(d);
  return d;
}

void CSymbol::AddEditArea(float x, float y, float w, float h) {
  m_namedAreas.Add(new CNamedArea("editArea", Trunc(x), Trunc(y), Trunc(w), Trunc(h)));
}

void CSymbol::CreateOutputs(CInst* owner, CObArray& outputs, int dx, int dy) {
  for (CObject* o : m_outputs) {
    auto* d = static_cast<CSymbOutput*>(o);
    // Truncation comes before adding dx here but after it in CreateInputs, which matters for a
    // fractional offset of opposite sign: dx 2 and x -0.5 give 2 for an output and 1 for an input.
    // The BYTE cast keeps the low 8 bits, so 260 would become 4.
    auto* out = new CInstOutput(owner, static_cast<BYTE>(dx + Trunc(d->m_x)),
                                static_cast<BYTE>(dy + Trunc(d->m_y)));
    out->SetSymbOutput(d);
    outputs.Add(out);
  }
  for (CObject* s : m_subSymbols) static_cast<CSymbSubSymbol*>(s)->CreateOutputs(owner, outputs);
}

void CSymbol::CreateInputs(CInst* owner, CObArray& inputs, int dx, int dy) {
  for (CObject* o : m_inputs) {
    auto* d = static_cast<CSymbInput*>(o);
    auto* in = new CInstInput(owner, static_cast<short>(Trunc(d->m_x + dx)),
                              static_cast<short>(Trunc(d->m_y + dy)));
    in->SetSymbInput(d);
    inputs.Add(in);
  }
  // Sub-symbol connectors follow the symbol's own, so in a list that started empty the first
  // InputCount() entries line up with GetInput(i). Placements must not form a cycle, or this
  // recursion would not end.
  for (CObject* s : m_subSymbols) static_cast<CSymbSubSymbol*>(s)->CreateInputs(owner, inputs);
}

bool CSymbol::HasCategory(const CString& tag) const {
  return std::any_of(m_categories.begin(), m_categories.end(),
                     [&](const CString& c) { return c == tag; });
}

CNamedArea* CSymbol::FindNamedArea(const CString& name) const {
  for (CObject* o : m_namedAreas) {
    auto* area = static_cast<CNamedArea*>(o);
    if (area->m_sName == name) return area;
  }
  return nullptr;
}

// Index 5 is looked for as 5 among the inputs and as 6 among the outputs; other indexes are the
// same on both sides. Connectors of placed sub-symbols are not considered.
bool CSymbol::HasConnectorType(int nameIndex) const {
  for (CObject* o : m_inputs) {
    if (o && static_cast<CSymbInput*>(o)->m_nGlyphIndex == nameIndex) return true;
  }
  const int outputKey = nameIndex == 5 ? 6 : nameIndex;
  for (CObject* o : m_outputs) {
    if (o && static_cast<CSymbOutput*>(o)->m_nGlyphIndex == outputKey) return true;
  }
  return false;
}

// The order sets what covers what: body elements, then sub-symbols, then the label on top.
// Sub-symbols get the same label text, so one with a label element of its own draws it too.
void CSymbol::Draw(Gdiplus::Graphics* g, float zoom, int x, int y, CString label) {
  for (CObject* e : m_elements) {
    static_cast<CSymbElement*>(e)->Draw(g, zoom, static_cast<float>(x), static_cast<float>(y));
  }
  for (CObject* s : m_subSymbols) {
    static_cast<CSymbSubSymbol*>(s)->Draw(g, zoom, static_cast<float>(x), static_cast<float>(y),
                                          label);
  }
  if (m_pLabelElement) m_pLabelElement->DrawWithText(g, zoom, x, y, label);
}

void CSymbol::DrawShadow(Gdiplus::Graphics* g, float zoom, int x, int y) {
  for (CObject* e : m_elements) static_cast<CSymbElement*>(e)->DrawShadow(g, zoom, x, y);
  for (CObject* o : m_subSymbols) {
    auto* s = static_cast<CSymbSubSymbol*>(o);
    if (s->m_pSymbol) s->m_pSymbol->DrawShadow(g, zoom, x + Trunc(s->m_x), y + Trunc(s->m_y));
  }
}

void CSymbol::DrawOutline(CDC* dc, float zoom, int x, int y) {
  kn::SchematicPainter* painter = kn::GetSchematicPainter();
  if (painter == nullptr) return;
  // Each edge is scaled and truncated on its own instead of adding a rounded width: zoom 1.5, x 3,
  // left 0.5 and width 4 give a left edge of 5 and a right edge of 11.
  const CRect rect(Trunc(zoom * x + zoom * m_left), Trunc(zoom * y + zoom * m_top),
                   Trunc(zoom * x + zoom * (m_left + m_width)),
                   Trunc(zoom * y + zoom * (m_top + m_height)));
  painter->DrawOutlineRect(dc, rect, RGB(0, 255, 0), 3);
}

CSymbInput* CSymbol::GetInput(int i) const { return ItemAt<CSymbInput>(m_inputs, i); }
CSymbOutput* CSymbol::GetOutput(int i) const { return ItemAt<CSymbOutput>(m_outputs, i); }

// ---------------------------------------------------------------------------
// Tables and lookups

CSymbol* GetSymbolByType(short type) {
  return type >= 0 && type < kSymbolSlots ? g_symbolsByType[type] : nullptr;
}

int ModuleInputTypeForNameIndex(int nameIndex) {
  if (nameIndex == 5) return 23;
  for (const auto& e : kModuleElements) {
    if (e.nameIndex == nameIndex) return e.inputType;
  }
  return 0;
}

int ModuleOutputTypeForNameIndex(int nameIndex) {
  if (nameIndex == 6) return 24;
  for (const auto& e : kModuleElements) {
    if (e.nameIndex == nameIndex) return e.outputType;
  }
  return 0;
}

CSymbol* GetModuleInputSymbol(int nameIndex) {
  const int type = ModuleInputTypeForNameIndex(nameIndex);
  // 0 means that no type belongs to the index, so it gives null without a look at slot 0.
  return type ? GetSymbolByType(static_cast<short>(type)) : nullptr;
}

CSymbol* GetModuleOutputSymbol(int nameIndex) {
  const int type = ModuleOutputTypeForNameIndex(nameIndex);
  return type ? GetSymbolByType(static_cast<short>(type)) : nullptr;
}

// Matches the index stored in the glyph, not its slot number, and stops at the first hit. Slots
// from kGlyphLookupSlots upwards are not searched; without a match nothing is drawn.
void DrawConnTypeGlyph(Gdiplus::Graphics* g, int glyphIndex, float x, float y, float w, float h) {
  for (int i = 0; i < kGlyphLookupSlots; ++i) {
    CSymbolConnector* glyph = g_connGlyphs[i];
    if (glyph && glyph->m_nGlyphIndex == glyphIndex) {
      glyph->DrawInBox(g, x, y, w, h);
      return;
    }
  }
}

// The result of GlyphIndexForKind is used on the glyph table unchecked, so it must lie in 0 to 99.
// The slot is read only here: a glyph stored later does not reach templates already built, nor
// descriptors copied from them.
void BuildConnectorSymbols() {
  for (int kind = 1; kind <= kKindLast; ++kind) {
    auto* in = new CSymbInput;
    in->m_nKind = kind;
    in->m_nGlyphIndex = GlyphIndexForKind(kind, false);
    in->m_pGlyph = g_connGlyphs[in->m_nGlyphIndex];
    auto* out = new CSymbOutput;
    out->m_nKind = kind;
    out->m_nGlyphIndex = GlyphIndexForKind(kind, true);
    out->m_pGlyph = g_connGlyphs[out->m_nGlyphIndex];
    // A second call replaces the templates. Descriptors made by AddInput or AddOutput are copies
    // and outlive the template they came from.
    delete g_inputTemplates[kind];
    delete g_outputTemplates[kind];
    g_inputTemplates[kind] = in;
    g_outputTemplates[kind] = out;
  }
}

namespace {
// Clearing each slot lets DeleteCatalogue run more than once, as when it is called before the
// destructor of CCatalogue calls it again: deleting null does nothing.
template <typename T, int N>
void DeleteSlots(T* (&slots)[N]) {
  for (T*& slot : slots) {
    delete slot;
    slot = nullptr;
  }
}
}  // namespace

// Any symbol, descriptor or glyph pointer taken from the tables dangles afterwards, while
// GetSymbolByType finds null.
void DeleteCatalogue() {
  DeleteSlots(g_symbolsByType);
  DeleteSlots(g_connGlyphs);
  DeleteSlots(g_inputTemplates);
  DeleteSlots(g_outputTemplates);
}

CCatalogue::~CCatalogue() { DeleteCatalogue(); }
