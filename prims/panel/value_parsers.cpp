/*
 * Turns typed text into areas, colours, pens, fonts, formats and lists, with a fallback value
 * where a part is missing or unreadable. Most compound parsers split the text at commas and hand
 * each item to the parser for its kind of value, so a pen's first item goes through ParseColour
 * and its third through ParsePenStyle. Numbers go through two prefix readers, so characters after
 * a number are tolerated. No state is kept between calls.
 */
#include "prims/panel/value_parsers.h"

#include <algorithm>
#include <initializer_list>

#include "core/conversions.h"
#include "core/helpers.h"

namespace kn::panel {

namespace {

float ReadFloat(const CString& text) { return static_cast<float>(ParseFloatPrefix(text.GetString())); }

int ReadInt(const CString& text) { return ParseIntPrefix(text.GetString()); }

bool Has(const CString& text, const char* word) { return text.Find(word) >= 0; }

CString Upper(CString text) {
  text.MakeUpper();
  return text;
}

struct WordValue {
  const char* word;
  int value;
};

// The text's decimal integer when it is not 0; else the sum of the values of
// the words found anywhere in the upper-cased text.
int NumberOrWordSum(const CString& text, std::initializer_list<WordValue> words) {
  // A leading number other than 0 makes the words irrelevant: as a font style "3 underline" gives
  // 3, while "0 bold" goes on to the words and gives 1.
  if (const int n = ReadInt(text); n != 0) return n;
  const CString s = Upper(text);
  int sum = 0;
  for (const WordValue& w : words) {
    // A word counts once however often it occurs, and the callers' values are distinct bits, so
    // the sum equals their bitwise or: "Bold Italic" gives 1 + 2 = 3.
    if (Has(s, w.word)) sum += w.value;
  }
  return sum;
}

// Cuts text at its first comma: the part before it (empty when there is no
// comma) goes to piece, the rest stays in text (whole when there is none).
CString CutAtComma(CString& text) {
  const int p = text.Find(',');
  if (p < 0) return CString();
  CString piece = text.Left(p);
  text = text.Mid(p + 1);
  return piece;
}

struct NamedColour {
  const char* name;
  DWORD argb;
};

constexpr NamedColour kNamedColours[] = {
    {"BLACK", 0xFF000000u},  {"TBLACK", 0x80000000u},  {"WHITE", 0xFFFFFFFFu},
    {"TWHITE", 0x80FFFFFFu}, {"RED", 0xFFFF0000u},     {"TRED", 0x80FF0000u},
    {"GREEN", 0xFF00FF00u},  {"TGREEN", 0x8000FF00u},  {"BLUE", 0xFF0000FFu},
    {"TBLUE", 0x800000FFu},  {"YELLOW", 0xFFFFFF00u},  {"TYELLOW", 0x80FFFF00u},
    {"GREY", 0xFF808080u},   {"TGREY", 0x80808080u},
};

constexpr DWORD kOpaqueWhite = 0xFFFFFFFFu;

// Without the clamp a component too large for a byte would spill into the neighbouring channel
// once shifted; 300 becomes 255 and -1 becomes 0.
DWORD ClampByte(int v) { return static_cast<DWORD>(std::clamp(v, 0, 255)); }

}  // namespace

void SplitParts(const CString& text, CStringArray* parts) { SplitStringList(text, parts, ","); }

std::vector<CString> SplitParts(const CString& text) {
  CStringArray parts;
  SplitParts(text, &parts);
  std::vector<CString> out;
  out.reserve(static_cast<size_t>(parts.GetSize()));
  for (int i = 0; i < parts.GetSize(); ++i) out.push_back(parts[i]);
  return out;
}

ParsedArea ParseArea(const CString& text) {
  CString rest = text;
  rest.Trim();
  ParsedArea area;
  // Each cut shortens rest, so the four reads must keep this order. A fifth item is ignored: for
  // "1,2,3,4,5" the height reads "4,5" and stops at the comma.
  area.x = ReadFloat(CutAtComma(rest));
  area.y = ReadFloat(CutAtComma(rest));
  area.width = ReadFloat(CutAtComma(rest));
  area.height = ReadFloat(rest);
  return area;
}

DWORD ParseColour(const CString& text) {
  const CString s = Upper(text);
  if (s.GetLength() > 0 && s[0] == '(') {
    CString inner = s;
    inner.TrimLeft('(');
    inner.TrimRight(')');
    CStringArray parts;
    SplitStringList(inner, &parts, ":");
    if (parts.GetSize() != 4) return kOpaqueWhite;
    // "(255:0:128:300)" gives 0xFF0080FF, the last component being clamped to 255.
    return (ClampByte(ReadInt(parts[0])) << 24) | (ClampByte(ReadInt(parts[1])) << 16) |
           (ClampByte(ReadInt(parts[2])) << 8) | ClampByte(ReadInt(parts[3]));
  }
  for (const NamedColour& c : kNamedColours) {
    // An exact match, so a pen typed as "red ,2" keeps the space before its comma, matches no name
    // and comes out opaque white.
    if (s == c.name) return c.argb;
  }
  return kOpaqueWhite;
}

int ParsePenStyle(const CString& text) {
  const CString s = Upper(text);
  // Compared whole because the names contain one another: a search for "DOT" would also find it in
  // "DASHDOTDOT".
  if (s == "1" || s == "DASH") return 1;
  if (s == "2" || s == "DOT") return 2;
  if (s == "3" || s == "DASHDOT") return 3;
  if (s == "4" || s == "DASHDOTDOT") return 4;
  return 0;
}

int ParseFontStyle(const CString& text) {
  return NumberOrWordSum(text, {{"BOLD", 1}, {"ITALIC", 2}, {"UNDERLINE", 4}, {"STRIKE", 8}});
}

int ParseFormatFlags(const CString& text) {
  return NumberOrWordSum(text, {{"RIGHTTO", 1}, {"VERT", 2}, {"NOWRAP", 4096}});
}

int ParseHorizontalAlignment(const CString& text) {
  if (const int n = ReadInt(text); n != 0) return n;
  const CString s = Upper(text);
  // The stem matches both "center" and "centre"; being tested first, it wins over a side named in
  // the same text.
  if (Has(s, "CENT")) return 1;
  if (Has(s, "RIGHT") || Has(s, "FAR")) return 2;
  return 0;
}

int ParseVerticalAlignment(const CString& text) {
  if (const int n = ReadInt(text); n != 0) return n;
  const CString s = Upper(text);
  if (Has(s, "CENT")) return 1;
  if (Has(s, "BOTT") || Has(s, "DOWN") || Has(s, "FAR")) return 2;
  return 0;
}

ParsedPen ParsePen(const CString& text, float zoom, DWORD lastColour) {
  CStringArray parts;
  SplitParts(text, &parts);
  ParsedPen pen;
  pen.colour = lastColour;
  pen.width = (parts.GetSize() > 1 ? ReadFloat(parts[1]) : 0.2f) * zoom;
  // lastColour survives only when there are no items; a first item that names no colour gives
  // ParseColour's white instead.
  if (parts.GetSize() > 0) pen.colour = ParseColour(parts[0]);
  if (parts.GetSize() > 2) pen.dashStyle = ParsePenStyle(parts[2]);
  return pen;
}

ParsedFont ParseFont(const CString& text) {
  CStringArray parts;
  SplitParts(text, &parts);
  ParsedFont font;
  if (parts.GetSize() >= 2) {
    font.face = parts[0];
    font.size = ReadFloat(parts[1]);
  }
  if (parts.GetSize() >= 3) font.style = ParseFontStyle(parts[2]);
  return font;
}

ParsedFormat ParseFormat(const CString& text) {
  CStringArray parts;
  SplitParts(text, &parts);
  ParsedFormat format;
  if (parts.GetSize() > 0) format.flags = ParseFormatFlags(parts[0]);
  if (parts.GetSize() > 1) format.alignment = ParseHorizontalAlignment(parts[1]);
  if (parts.GetSize() > 2) format.lineAlignment = ParseVerticalAlignment(parts[2]);
  return format;
}

std::vector<float> ParseFloatList(const CString& text) {
  CStringArray parts;
  SplitParts(text, &parts);
  std::vector<float> out;
  out.reserve(static_cast<size_t>(parts.GetSize()));
  // An unreadable item becomes 0 rather than being dropped, so the others keep their positions:
  // "1,x,3" gives 1, 0, 3.
  for (int i = 0; i < parts.GetSize(); ++i) out.push_back(ReadFloat(parts[i]));
  return out;
}

std::vector<int> ParseIntList(const CString& text) {
  CStringArray parts;
  SplitParts(text, &parts);
  std::vector<int> out;
  out.reserve(static_cast<size_t>(parts.GetSize()));
  for (int i = 0; i < parts.GetSize(); ++i) out.push_back(ReadInt(parts[i]));
  return out;
}

std::vector<CString> ParseStringList(const CString& text) { return SplitParts(text); }

}  // namespace kn::panel
