// The element adders of CSymbol and CSymbolConnector: they live with the
// element classes they create. Float arguments are kept as doubles; a
// CQFloat colour is kept as four ints truncated toward zero.
#include "catalogue/symb_elements.h"
#include "core/symbol.h"

namespace {

// A null pointer is accepted and gives a default-constructed colour. The result is a value, so the
// element keeps no link to the caller's CQFloat.
ColourInts Ints(const CQFloat* colour) {
  return colour ? ColourInts::FromQFloat(*colour) : ColourInts{};
}

}  // namespace

// ---------------------------------------------------------------------------
// Body elements

void CSymbol::AddRoundRect(float x, float y, float w, float h, CQFloat* colour) {
  m_elements.Add(new CSymbRoundRect(x, y, w, h, Ints(colour)));
}

// The ints go into the element as given, with no conversion; alpha comes first, as in ColourInts.
void CSymbol::AddRoundRectARGB(float x, float y, float w, float h, int a, int r, int g, int b) {
  m_elements.Add(new CSymbRoundRect(x, y, w, h, ColourInts{a, r, g, b}));
}

void CSymbol::AddLine(float x, float y, float dx, float dy, CQFloat* colour, float width) {
  // The constructor takes the pen width before the colour, the reverse of this call's order.
  m_elements.Add(new CSymbLine(x, y, dx, dy, width, Ints(colour)));
}

// The flag is accepted for the stored call form; it selects nothing.
void CSymbol::AddFillEllipse(float x, float y, float size, CQFloat* colour, int /*flag*/) {
  // One size serves as both width and height, so this adder makes circles only; the connector's
  // version takes the two separately.
  m_elements.Add(new CSymbFillEllipse(x, y, size, size, Ints(colour)));
}

void CSymbol::AddFillRect(float x, float y, float w, float h, CQFloat* colour, int /*flag*/) {
  m_elements.Add(new CSymbFillRect(x, y, w, h, Ints(colour)));
}

void CSymbol::AddText(CString text, CString font, float size, float x, float y, float w, float h,
                      CQFloat* background, CQFloat* textColour, int roundRight) {
  // The constructor takes only the flag, where nonzero rounds the right end. The other fields
  // start at their defaults, so they are filled in before Add and the list receives a complete
  // caption. The size is in points per unit of zoom: 0.5 drawn at zoom 20 gives a 10 point font.
  auto* element = new CSymbText(roundRight != 0);
  element->m_sText = text;
  element->m_sFont = font;
  element->m_size = size;
  element->m_x = x;
  element->m_y = y;
  element->m_width = w;
  element->m_height = h;
  element->m_background = Ints(background);
  element->m_textColour = Ints(textColour);
  m_elements.Add(element);
}

// ---------------------------------------------------------------------------
// Glyph elements

void CSymbolConnector::AddFillEllipse(int a, int r, int g, int b, float x, float y, float w,
                                      float h) {
  m_elements.Add(new CSymbFillEllipse(x, y, w, h, ColourInts{a, r, g, b}));
}

void CSymbolConnector::AddFillRect(int a, int r, int g, int b, float x, float y, float w,
                                   float h) {
  m_elements.Add(new CSymbFillRect(x, y, w, h, ColourInts{a, r, g, b}));
}

void CSymbolConnector::AddLine(int a, int r, int g, int b, float x, float y, float dx, float dy,
                               float width) {
  m_elements.Add(new CSymbLine(x, y, dx, dy, width, ColourInts{a, r, g, b}));
}

void CSymbolConnector::AddLine2(int a, int r, int g, int b, float x, float y, float dx, float dy,
                                float width) {
  // Goes into the second list, so code that walks only m_elements does not meet this line.
  m_elements2.Add(new CSymbLine(x, y, dx, dy, width, ColourInts{a, r, g, b}));
}

void CSymbolConnector::AddArc(int a, int r, int g, int b, float x, float y, float w, float h,
                              float penWidth, float startAngle, float sweepAngle) {
  // The angles come last in this call but first in the constructor. All these arguments are plain
  // numbers, so a mistaken order would still compile.
  m_elements.Add(
      new CSymbArc(startAngle, sweepAngle, x, y, w, h, penWidth, ColourInts{a, r, g, b}));
}

void CSymbolConnector::AddArc2(int a, int r, int g, int b, float x, float y, float w, float h,
                               float penWidth, float startAngle, float sweepAngle) {
  // Same argument reordering as in AddArc, but the arc joins the second list.
  m_elements2.Add(
      new CSymbArc(startAngle, sweepAngle, x, y, w, h, penWidth, ColourInts{a, r, g, b}));
}

void CSymbolConnector::AddEllipse(int a, int r, int g, int b, float x, float y, float w, float h,
                                  float width, CString dashStyle) {
  // The dash name is stored unchecked and looked up at each Draw, so an unknown name raises no
  // error here and is drawn solid.
  m_elements.Add(new CSymbEllipse(x, y, w, h, width, ColourInts{a, r, g, b}, dashStyle));
}
