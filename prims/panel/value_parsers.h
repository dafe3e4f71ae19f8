// The value parsers of the String data component and the Text component: a
// text typed by the designer read as an area, a colour, a pen, a font, a
// string format, a graph or a float, int or string list.
//
// Lists are comma lists (SplitStringList with ","): a line break counts as a
// comma, every part loses the white space at its start and the last part
// also at its end, while white space just before a comma stays in the part.
// Numbers are read as atof and atoi read them, in the "C" locale: the
// longest number prefix after leading white space (hexadecimal, inf and nan
// included), 0 when there is none.
//
// Pure functions of their arguments; callable from any thread.
#pragma once

#include <vector>

#include "platform/collections.h"
#include "platform/cstring.h"
#include "platform/types.h"

namespace kn::panel {

// The comma list's parts; none for an empty text.
void SplitParts(const CString& text, CStringArray* parts);
std::vector<CString> SplitParts(const CString& text);

// A rectangle in grid units.
struct ParsedArea {
  float x = 0.0f;
  float y = 0.0f;
  float width = 0.0f;
  float height = 0.0f;
};

// The text trimmed, then cut three times at its first ",": x, y, width and
// the rest as height. A missing comma leaves the rest whole, so "5" gives
// (0, 0, 0, 5) and "1,2" gives (1, 0, 0, 2).
ParsedArea ParseArea(const CString& text);

// An ARGB colour (alpha in the top byte) from a name ("RED", "TBLUE"…, the
// text upper-cased but not trimmed) or from "(a:r:g:b)" (each a decimal
// integer clamped to 0..255; leading "(" and trailing ")" removed, the parts
// split at ":"). Anything else gives opaque white.
DWORD ParseColour(const CString& text);

// The style words, each text read whole. The pen's dash style: "1" or
// "DASH" 1, "2" or "DOT" 2, "3" or "DASHDOT" 3, "4" or "DASHDOTDOT" 4 (the
// text upper-cased, compared exactly), anything else 0 (solid): GDI+'s
// DashStyle numbers.
int ParsePenStyle(const CString& text);
// The others take the text's decimal integer when it is not 0, kept as it is
// even outside GDI+'s range; when it is 0 the words found anywhere in the
// upper-cased text count. Font style: "BOLD" (1) + "ITALIC" (2) +
// "UNDERLINE" (4) + "STRIKE" (8). Format flags: "RIGHTTO" (1) + "VERT" (2) +
// "NOWRAP" (4096). Horizontal alignment: "CENT" (1), else "RIGHT" or "FAR"
// (2), else 0. Vertical alignment: "CENT" (1), else "BOTT", "DOWN" or "FAR"
// (2), else 0.
int ParseFontStyle(const CString& text);
int ParseFormatFlags(const CString& text);
int ParseHorizontalAlignment(const CString& text);
int ParseVerticalAlignment(const CString& text);

// A pen as "colour,width,style".
struct ParsedPen {
  DWORD colour = 0xFF000000;
  float width = 0.0f;  // already times the zoom
  int dashStyle = 0;   // ParsePenStyle of the third item
};
// The first item sets the colour (else lastColour stays), the second the
// width in grid units (else 0.2), the third the dash style.
ParsedPen ParsePen(const CString& text, float zoom, DWORD lastColour);

// A font as "face,size,style".
struct ParsedFont {
  CString face = "Arial";
  float size = 1.0f;  // grid units
  int style = 0;      // GDI+ font style bits
};
// Face and size need both the first and the second item (one item alone is
// ignored); the style is ParseFontStyle of the third item.
ParsedFont ParseFont(const CString& text);

// A string format as "flags,alignment,line alignment", GDI+'s numbers.
struct ParsedFormat {
  int flags = 0;
  int alignment = 0;
  int lineAlignment = 0;
};
// ParseFormatFlags, ParseHorizontalAlignment and ParseVerticalAlignment of
// the three items.
ParsedFormat ParseFormat(const CString& text);

// One element per part: its decimal value, its decimal integer, or the part
// itself. Empty for an empty text.
std::vector<float> ParseFloatList(const CString& text);
std::vector<int> ParseIntList(const CString& text);
std::vector<CString> ParseStringList(const CString& text);

}  // namespace kn::panel
