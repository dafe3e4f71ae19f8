// Syntax colouring: each of the code component's three languages has a
// colouring grammar that parses the text and, as it recognises tokens,
// appends colour runs (CFormat) to a list. The editor paints every
// character black, then applies the runs in list order, a later run
// winning where runs overlap.
//
// The grammars share these rules: alternatives are tried in order and the
// first that matches is taken; an element's run is appended as soon as it
// matches and is never withdrawn, so runs of alternatives that failed stay
// in the list before those of the one that matched (and so lose where
// both cover a character); literals are matched as exact prefixes; the
// skipper runs before every element and, inside names and name-table
// lookups, before every character, so a name's run covers the blanks and
// comments written inside it; the parse ends quietly at the first
// statement that matches no form. Positions count bytes from 0.
//
// Threads: the entry points hold the grammar lock (asm/compilers.h); they
// are called on the user-interface thread.
#pragma once

#include <vector>

#include "platform/collections.h"
#include "platform/cstring.h"
#include "platform/types.h"

// One colour run: characters [m_nStart, m_nEnd) in one text colour.
struct CFormat {
  CFormat(int start, int end, BYTE red, BYTE green, BYTE blue)
      : m_nStart(start), m_nEnd(end), m_crTextColor(RGB(red, green, blue)) {}
  int m_nStart;
  int m_nEnd;
  COLORREF m_crTextColor;
};
using CFormatList = std::vector<CFormat>;

namespace kn::colour {
// The palette of the colouring grammars.
constexpr COLORREF kMagenta = RGB(255, 0, 255);
constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr COLORREF kGreen = RGB(0, 128, 0);
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kOlive = RGB(128, 128, 0);
constexpr COLORREF kDarkOlive = RGB(64, 64, 0);
constexpr COLORREF kMaroon = RGB(128, 0, 0);
constexpr COLORREF kRed = RGB(255, 0, 0);
}  // namespace kn::colour

// The assembly language. `labels` are the label names of the text (the
// size pass lists them); a jump target is blue when it names one of them,
// red when not or without a list.
void ColourAssemblerText(CString text, CFormatList* runs, const CStringArray* labels);
// The same, with the labels that the size pass finds in the text.
void ColourAssemblerText(CString text, CFormatList* runs);
// The DSP code language.
void ColourCodeText(CString text, CFormatList* runs);
// The event language (its skipper passes white space only: a comment ends
// the colouring).
void ColourEventText(CString text, CFormatList* runs);
