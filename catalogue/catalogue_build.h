// The catalogue library (catalogue/): the catalogue's rows, the drawing
// elements of the component bodies, the connector glyphs and the factory
// helpers. It includes platform/, asm/ and core/. Threads: built once on the
// user-interface thread at start, read-only from any thread afterwards.
//
// Building the component catalogue: the glyphs, the connector templates and
// one CSymbol per type number, made from the catalogue's rows
// (catalogue/catalogue_rows.h) through the shared builders of the body
// forms. The catalogue is built once, on the user-interface thread, before
// any component exists; afterwards it is only read, from any thread,
// without a lock. g_symbolTypeCount becomes 645 only after the last entry
// is in place, so a non-zero count means the catalogue is complete.
#pragma once

#include <span>

#include "catalogue/catalogue_rows.h"
#include "core/conn_kinds.h"
#include "core/symbol.h"
#include "platform/cstring.h"

// Builds the whole catalogue; nothing when g_symbolTypeCount is non-zero.
void BuildCatalogue();
// Clears the 1000 slots, builds the entries of types 1 to 140, then calls
// BuildSymbols2 and BuildSymbols3.
void BuildSymbols1();
// The entries of types 141 to 380 and 400 to 445.
void BuildSymbols2();
// The entries of types 446 to 644; then sets g_symbolTypeCount to 645.
void BuildSymbols3();

// ---------------------------------------------------------------------------
// Shared builders. Those that return a new entry have set its type number
// and done all their form implies; the caller adds tags, further connectors
// and elements, and stores the entry. None of them adds tags or stores.

// Rectangle (-1, 0, 6, 2); input at (0, 1), output at (4, 1); grey bar
// (0, 0.4, 4, 1.2).
CSymbol* MakeConverterSymbol(short type, int inKind, int outKind, CString name);
// Width W = 10 for "Boolean", else 14; rectangle (-1, -1, W, 4); connectors
// at (0, 1) and (W - 2, 1); the frame (green for 11, 29, 88, 406, dark red
// for 117 to 119, none otherwise), the white field and its "editArea".
CSymbol* MakeValueEditSymbol(short type, CString name, int inKind, int outKind);
// The standard box: name, rectangle (-1, 0, w + 2, 2n + 3), grey body,
// white title bar and the black title.
void SetBoxBody(int n, CSymbol* entry, float w, CString title);
// An input at (0, 2i + 3) and, when the caption is not empty, its caption
// text (0.7, 2i + 2.2, cw, 1.6) in white on light grey.
CSymbInput* AddBoxInput(CSymbol* entry, int i, int kind, float cw, CString caption,
                        CString name);
// A bar in the colour of the kind with the name in white (no drawing for a
// kind without a colour) and the single connector at (7, 1) resp. (0, 1).
CSymbol* MakeModuleInputSymbol(short type, CString name, int kind);
CSymbol* MakeModuleOutputSymbol(short type, CString name, int kind);
// Rectangle (-1, 0, 6, 4); inputs at (0, 1) and (0, 3), output at (4, 2);
// the circle and the operator glyph (or op as text); the name stays empty.
CSymbol* MakeOperatorSymbol(short type, CQFloat* circle, CQFloat* glyph, CString op, int inKind,
                            int outKind);
// Rectangle (-1, 0, 7, 4); input at (0, 2), output at (5, 2); the bar and the
// name on a transparent background.
CSymbol* MakeFunctionSymbol(short type, CQFloat* bar, CQFloat* text, CString name, int inKind,
                            int outKind);

namespace kn {

// One line of an operator glyph: start point and extent.
struct OperatorLine {
  float x, y, dx, dy;
};

// The lines that MakeOperatorSymbol draws for an operator text.
struct OperatorGlyph {
  const char* op;
  float penWidth;
  std::span<const OperatorLine> lines;
  // "Mod": two dots of diameter 0.3 after the line.
  bool dots;
};

// The glyph of an operator text (compared exactly), or nullptr when the text
// is drawn as a letter.
const OperatorGlyph* FindOperatorGlyph(const char* op);

// The colour of a palette value as the builders pass it.
CQFloat ToQFloat(Argb colour);

// Builds one entry from its row (without storing it).
CSymbol* BuildCatalogueEntry(const EntryRow& row);

}  // namespace kn
