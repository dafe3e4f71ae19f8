/*
 * Translates between connector kind codes, name table indices and glyph indices, and packs a
 * colour into one ARGB value. Poly fills both 5 and 6 in the name table, so a kind above Poly
 * stands one place higher there than its code, and names are looked up by that index rather than
 * by the code.
 */
#include "core/conn_kinds.h"

#include <cmath>

namespace {

// Entry k for k from 7 on is the name of code k - 1; "Poly" stands at both 5
// and 6 because inputs and outputs of kind Poly draw different glyphs.
const char* const kConnTypeNames[kConnTypeNameCount] = {
    "",           "String",       "Float",        "Int",         "Midi",
    "Poly",       "Poly",         "Mono",         "View",        "Area",
    "Trigger",    "Graph",        "Code",         "Mouse",       "Colour",
    "Pen",        "Boolean",      "Bitmap",       "Font",        "StringFormat",
    "Pointer",    "Template",     "Bus",          "Frame",       "FloatArray",
    "IntArray",   "PolyBoolean",  "PolyInt",      "Preset",      "Mono4",
    "PointArray", "Rule",         "MonoBoolean",  "BitmapArray", "StringArray",
    "MonoInt",    "Mem",          "MemArray",     "MemStereo",   "MemMono",
    "Stream",     "DataBase",     "RecordSet",    "Voices",      "ColourMatrix",
    "StreamBoolean",
};

}  // namespace

bool IsStreamKind(int kind) {
  switch (kind) {
    case kKindPoly:
    case kKindMono:
    case kKindPolyBoolean:
    case kKindPolyInt:
    case kKindMono4:
    case kKindMonoBoolean:
    case kKindStream:
    case kKindStreamBoolean:
      return true;
    default:
      return false;
  }
}

// Mono (6) gives 7 and StreamBoolean (44) gives 45, the last entry. StreamDouble (45) gives 46,
// for which GetConnectorTypeName answers an empty text.
int NameIndexFromConnType(int code) { return code > kKindPoly ? code + 1 : code; }

int ConnTypeFromNameIndex(int index) { return index > 5 ? index - 1 : index; }

int FindConnTypeNameIndex(const CString& name) {
  for (int i = 0; i < kConnTypeNameCount; ++i) {
    if (name == kConnTypeNames[i]) return i;
  }
  // The same index as the empty first entry, so an unknown name and an empty one cannot be told
  // apart.
  return 0;
}

CString GetConnectorTypeName(int index) {
  if (index < 0 || index >= kConnTypeNameCount) return CString();
  return CString(kConnTypeNames[index]);
}

int GlyphIndexForKind(int kind, bool output) {
  if (output && kind == kKindPoly) return 6;
  return NameIndexFromConnType(kind);
}

ColourInts ColourInts::FromQFloat(const CQFloat& c) {
  auto trunc = [](float v) { return static_cast<int>(std::trunc(v)); };
  return ColourInts{trunc(c.a), trunc(c.r), trunc(c.g), trunc(c.b)};
}

DWORD ColourInts::ToArgb() const {
  // The mask keeps the low bits and does not clamp: 256 becomes 0 and -1 becomes 255.
  return (static_cast<DWORD>(a & 0xFF) << 24) | (static_cast<DWORD>(r & 0xFF) << 16) |
         (static_cast<DWORD>(g & 0xFF) << 8) | static_cast<DWORD>(b & 0xFF);
}
