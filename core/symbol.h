// CSymbol, the type descriptor of one component type, with the descriptors of
// its connectors (CSymbInput, CSymbOutput), the connector glyphs
// (CSymbolConnector) and the catalogue's global tables and lookups.
#pragma once

#include <vector>

#include "core/conn_kinds.h"
#include "core/draw_fwd.h"
#include "core/symb_element.h"
#include "platform/collections.h"
#include "platform/cstring.h"

class CInst;
class CSymbol;

// Sizes of the catalogue's global tables.
constexpr int kSymbolSlots = 1000;
constexpr int kGlyphSlots = 100;
constexpr int kTemplateSlots = 100;
// Glyph slots searched by DrawConnTypeGlyph.
constexpr int kGlyphLookupSlots = 46;

// The glyph of one connector kind: its drawing elements and the pen of the
// links of that kind.
class CSymbolConnector : public CObject {
 public:
  explicit CSymbolConnector(int glyphIndex = 0) : m_nGlyphIndex(glyphIndex) {}
  ~CSymbolConnector() override;
  CSymbolConnector(const CSymbolConnector&) = delete;
  CSymbolConnector& operator=(const CSymbolConnector&) = delete;

  void Draw(Gdiplus::Graphics* g, float zoom, int x, int y);
  void DrawShadow(Gdiplus::Graphics* g, float zoom, int x, int y);
  void DrawCentred(Gdiplus::Graphics* g, double scale, double cx, double cy);
  // Scale min(w, h) / 2; nothing unless it is positive.
  void DrawInBox(Gdiplus::Graphics* g, float x, float y, float w, float h);

  // Pen of the links of this kind; the dash style is always "DashStyleSolid".
  void SetPen(int a, int r, int g, int b, float c1, float c2, float width, CString startCap,
              CString endCap);

  // Glyph building with the element shapes (defined with the element classes
  // of the catalogue); the names ending in 2 fill the second element list.
  void AddFillEllipse(int a, int r, int g, int b, float x, float y, float w, float h);
  void AddFillRect(int a, int r, int g, int b, float x, float y, float w, float h);
  void AddLine(int a, int r, int g, int b, float x, float y, float dx, float dy, float width);
  void AddLine2(int a, int r, int g, int b, float x, float y, float dx, float dy, float width);
  void AddArc(int a, int r, int g, int b, float x, float y, float w, float h, float penWidth,
              float startAngle, float sweepAngle);
  void AddArc2(int a, int r, int g, int b, float x, float y, float w, float h, float penWidth,
               float startAngle, float sweepAngle);
  void AddEllipse(int a, int r, int g, int b, float x, float y, float w, float h, float width,
                  CString dashStyle);

  int m_nGlyphIndex;
  CObArray m_elements;  // CSymbElement*, owned
  double m_penC1 = 0.0;
  double m_penC2 = 0.0;
  int m_penA = 0;
  int m_penR = 0;
  int m_penG = 0;
  int m_penB = 0;
  CString m_sStartCap;
  CString m_sEndCap;
  CString m_sDashStyle;
  BYTE m_bFlag0 = 0;
  double m_penWidth = 0.0;
  BYTE m_bFlag1 = 0;
  CObArray m_elements2;  // CSymbElement*, owned, not drawn
};

// Descriptor of one input connector of a type (or a template of one kind).
class CSymbInput : public CObject {
 public:
  void Draw(Gdiplus::Graphics* g, float zoom, int x, int y);
  void DrawShadow(Gdiplus::Graphics* g, float zoom, int x, int y);

  std::vector<int> m_acceptedKinds;
  double m_x = 0.0;
  double m_y = 0.0;
  int m_nKind = 0;
  int m_nReserved0 = 0;
  int m_nGlyphIndex = 0;
  CString m_sName;
  CSymbolConnector* m_pGlyph = nullptr;  // not owned
  int m_nReserved1 = 0;
  int m_nReserved2 = 0;
};

// Descriptor of one output connector of a type (or a template of one kind).
class CSymbOutput : public CObject {
 public:
  void Draw(Gdiplus::Graphics* g, float zoom, int x, int y);
  void DrawShadow(Gdiplus::Graphics* g, float zoom, int x, int y);

  std::vector<int> m_acceptedKinds;
  double m_x = 0.0;
  double m_y = 0.0;
  int m_nKind = 0;
  int m_nGlyphIndex = 0;
  CString m_sName;
  CSymbolConnector* m_pGlyph = nullptr;  // not owned
  int m_nReserved0 = 0;
  int m_nReserved1 = 0;
};

// A named rectangle of a symbol ("editArea"), in grid units.
class CNamedArea : public CObject {
 public:
  CNamedArea(const CString& name, int x, int y, int w, int h)
      : m_x(x), m_y(y), m_width(w), m_height(h), m_sName(name) {}

  int m_x;
  int m_y;
  int m_width;
  int m_height;
  float m_fAlpha = 255.0f;
  CString m_sName;
};

// A symbol placed inside another at an offset; its connectors join the
// outer symbol's.
class CSymbSubSymbol : public CObject {
 public:
  CSymbSubSymbol(double x, double y, CSymbol* symbol) : m_x(x), m_y(y), m_pSymbol(symbol) {}

  void CreateInputs(CInst* owner, CObArray& inputs);
  void CreateOutputs(CInst* owner, CObArray& outputs);
  void Draw(Gdiplus::Graphics* g, float zoom, float x, float y, CString label);

  double m_x;
  double m_y;
  CSymbol* m_pSymbol;  // not owned
};

// The descriptor of one component type.
class CSymbol : public CObject {
 public:
  explicit CSymbol(CObject* owner = nullptr) : m_pOwner(owner) {}
  ~CSymbol() override;
  CSymbol(const CSymbol&) = delete;
  CSymbol& operator=(const CSymbol&) = delete;

  void SetRect(float left, float top, float width, float height);

  // Connector descriptors copied from the templates of their kind. Without a
  // template: a message box, nothing appended, null returned.
  CSymbInput* AddInput(int kind, float x, float y, CString name);
  CSymbOutput* AddOutput(int kind, float x, float y, CString name);
  // A named area "editArea", each value truncated toward zero.
  void AddEditArea(float x, float y, float w, float h);

  // Body drawing elements (defined with the element classes of the
  // catalogue). Colours are kept as truncated integers.
  void AddRoundRect(float x, float y, float w, float h, CQFloat* colour);
  void AddRoundRectARGB(float x, float y, float w, float h, int a, int r, int g, int b);
  void AddLine(float x, float y, float dx, float dy, CQFloat* colour, float width);
  void AddFillEllipse(float x, float y, float size, CQFloat* colour, int flag);
  void AddFillRect(float x, float y, float w, float h, CQFloat* colour, int flag);
  void AddText(CString text, CString font, float size, float x, float y, float w, float h,
               CQFloat* background, CQFloat* textColour, int roundRight);

  // Connectors of a component: outputs at dx + trunc(x), inputs at
  // trunc(x + dx); then those of the placed sub-symbols.
  void CreateOutputs(CInst* owner, CObArray& outputs, int dx, int dy);
  void CreateInputs(CInst* owner, CObArray& inputs, int dx, int dy);

  bool HasCategory(const CString& tag) const;
  CNamedArea* FindNamedArea(const CString& name) const;
  // Some input or output of this glyph index; 5 finds Poly on either side.
  bool HasConnectorType(int nameIndex) const;

  void Draw(Gdiplus::Graphics* g, float zoom, int x, int y, CString label);
  void DrawShadow(Gdiplus::Graphics* g, float zoom, int x, int y);
  // Green outline (width 3) of the body rectangle, through the schematic's
  // drawing services.
  void DrawOutline(CDC* dc, float zoom, int x, int y);

  int InputCount() const { return m_inputs.GetSize(); }
  int OutputCount() const { return m_outputs.GetSize(); }
  CSymbInput* GetInput(int i) const;
  CSymbOutput* GetOutput(int i) const;

  CObject* m_pOwner;
  CStringArray m_categories;
  CObArray m_namedAreas;  // CNamedArea*, owned
  CString m_sName;
  double m_left = 0.0;
  double m_top = 0.0;
  double m_width = 0.0;
  double m_height = 0.0;
  short m_nType = 0;
  CString m_sHint;
  CObArray m_inputs;       // CSymbInput*, owned
  CObArray m_outputs;      // CSymbOutput*, owned
  CObArray m_elements;     // CSymbElement*, owned
  CObArray m_subSymbols;   // CSymbSubSymbol*, owned
  // Label element (a caption shape), owned; drawn with the component's label
  // through DrawWithText.
  CSymbElement* m_pLabelElement = nullptr;
};

// The owner object of the catalogue; its destruction at exit deletes the
// whole catalogue.
class CCatalogue : public CObject {
 public:
  CCatalogue() = default;
  ~CCatalogue() override;
  CCatalogue(const CCatalogue&) = delete;
  CCatalogue& operator=(const CCatalogue&) = delete;
};

extern CCatalogue g_catalogue;
extern CSymbol* g_symbolsByType[kSymbolSlots];
extern CSymbolConnector* g_connGlyphs[kGlyphSlots];
extern CSymbInput* g_inputTemplates[kTemplateSlots];
extern CSymbOutput* g_outputTemplates[kTemplateSlots];
// 645 once the catalogue is complete, 0 before.
extern int g_symbolTypeCount;

// The descriptor of a type; null outside 0 to 999 or where no type exists.
CSymbol* GetSymbolByType(short type);
// Module input or output element type of a kind, keyed by the kind's name
// index (Poly: 5 on the input side, 6 on the output side).
CSymbol* GetModuleInputSymbol(int nameIndex);
CSymbol* GetModuleOutputSymbol(int nameIndex);
int ModuleInputTypeForNameIndex(int nameIndex);
int ModuleOutputTypeForNameIndex(int nameIndex);

void DrawConnTypeGlyph(Gdiplus::Graphics* g, int glyphIndex, float x, float y, float w, float h);

// Templates of every kind 1 to 48 with their glyphs; the glyphs must exist.
void BuildConnectorSymbols();
// Deletes every slot of the four tables (symbols, glyphs, input templates,
// output templates) and clears it.
void DeleteCatalogue();
