// Connector kinds: the small integer code every connector carries, the name
// table with its index mapping (the glyph index of a connector descriptor is
// the same number), and CQFloat, the colour record of the catalogue builders.
#pragma once

#include "platform/collections.h"
#include "platform/cstring.h"

// Connector kind codes. A descriptor stores them as a signed 32-bit int.
enum ConnKind : int {
  kKindNone = 0,
  kKindString = 1,
  kKindFloat = 2,
  kKindInt = 3,
  kKindMidi = 4,
  kKindPoly = 5,
  kKindMono = 6,
  kKindView = 7,
  kKindArea = 8,
  kKindTrigger = 9,
  kKindGraph = 10,
  kKindCode = 11,
  kKindMouse = 12,
  kKindColour = 13,
  kKindPen = 14,
  kKindBoolean = 15,
  kKindBitmap = 16,
  kKindFont = 17,
  kKindStringFormat = 18,
  kKindPointer = 19,
  kKindTemplate = 20,
  kKindBus = 21,
  kKindFrame = 22,
  kKindFloatArray = 23,
  kKindIntArray = 24,
  kKindPolyBoolean = 25,
  kKindPolyInt = 26,
  kKindPreset = 27,
  kKindMono4 = 28,
  kKindPointArray = 29,
  kKindRule = 30,
  kKindMonoBoolean = 31,
  kKindBitmapArray = 32,
  kKindStringArray = 33,
  kKindMonoInt = 34,
  kKindMem = 35,
  kKindMemArray = 36,
  kKindMemStereo = 37,
  kKindMemMono = 38,
  kKindStream = 39,
  kKindDataBase = 40,
  kKindRecordSet = 41,
  kKindVoices = 42,
  kKindColourMatrix = 43,
  kKindStreamBoolean = 44,
  kKindStreamDouble = 45,
  // 46 to 48 have template descriptors and glyphs but no name.
  kKindLast = 48,
};

// Number of entries of the connector name table (index 0 to 45).
constexpr int kConnTypeNameCount = 46;

// Kinds whose connectors take part in compiled stream sections.
bool IsStreamKind(int kind);

// Name index of a kind code: code + 1 above Poly, else the code itself.
int NameIndexFromConnType(int code);
// Kind code of a name index: index - 1 above 5, else the index (5 and 6 are
// both Poly).
int ConnTypeFromNameIndex(int index);
// Index of the first table entry equal to name (exact, case-sensitive), 0
// when none matches.
int FindConnTypeNameIndex(const CString& name);
// The table entry at index; empty outside the table.
CString GetConnectorTypeName(int index);

// Glyph index of a connector descriptor of this kind: the name index, except
// that an output of kind Poly uses glyph 6.
int GlyphIndexForKind(int kind, bool output);

// A colour as four floats, each 0 to 255: alpha, red, green, blue.
class CQFloat : public CObject {
 public:
  CQFloat() = default;
  CQFloat(float a, float r, float g, float b) : a(a), r(r), g(g), b(b) {}

  float a = 0.0f;
  float r = 0.0f;
  float g = 0.0f;
  float b = 0.0f;
};

// Four integer colour components, as the symbol adders keep a CQFloat: each
// component truncated toward zero.
struct ColourInts {
  int a = 0;
  int r = 0;
  int g = 0;
  int b = 0;

  static ColourInts FromQFloat(const CQFloat& c);
  // (A << 24) | (R << 16) | (G << 8) | B, with the low 8 bits of each.
  DWORD ToArgb() const;
};
