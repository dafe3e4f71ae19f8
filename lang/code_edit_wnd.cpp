/*
 * Colours the code text line by line and passes edits on to the owning component. A recolouring
 * paints one colour per character from the grammar's ranges, then cuts that array at the line
 * breaks into runs. The owner pointer supplies the mode and receives the edits; once it is null,
 * colouring and reporting both stop.
 */
#include "lang/code_edit_wnd.h"

#include <algorithm>
#include <cctype>

#include "lang/code_component.h"

void CCodeEditWnd::SetText(const CString& text) {
  CTextEditorWnd::SetText(text);
  ColourNow();
}

void CCodeEditWnd::Recolour() {
  if (m_bColour) ColourNow();
}

void CCodeEditWnd::ColourNow() {
  // Old runs go first, so each early return below leaves the lines plain.
  m_lineRuns.clear();
  if (m_pOwner == nullptr) return;
  std::string lower(GetText().GetString());
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); });
  // Lowering byte by byte keeps the length, so the ranges found here also fit the original text.
  const CString text(lower);
  CFormatList ranges;
  switch (m_pOwner->m_nMode) {
    case CInstCodeEdit::kModeAssembler: ColourAssemblerText(text, &ranges); break;
    case CInstCodeEdit::kModeCode: ColourCodeText(text, &ranges); break;
    case CInstCodeEdit::kModeEvents: ColourEventText(text, &ranges); break;
    default: break;
  }
  if (ranges.empty()) return;
  // Every character black, then the runs in order, a later one winning.
  const int length = text.GetLength();
  std::vector<COLORREF> colours(static_cast<size_t>(length), kn::colour::kBlack);
  for (const CFormat& range : ranges) {
    const int first = std::max(range.m_nStart, 0);
    const int end = std::min(range.m_nEnd, length);
    if (first < end) std::fill(colours.begin() + first, colours.begin() + end, range.m_crTextColor);
  }
  // Lines end before "\r\n" (or a lone "\r" or "\n").
  const char* p = text.GetString();
  int start = 0;
  for (int i = 0; i < length; ++i) {
    if (p[i] != '\r' && p[i] != '\n') continue;
    // An empty line has last < first and adds an empty entry, keeping entries in step with line
    // numbers.
    m_lineRuns.push_back(BuildColourRuns(colours, start, i - 1));
    // In "a\r\nb" the break at 1 also consumes 2, so the next line starts at 3.
    if (p[i] == '\r' && i + 1 < length && p[i + 1] == '\n') ++i;
    start = i + 1;
  }
  m_lineRuns.push_back(BuildColourRuns(colours, start, length - 1));
}

CCodeEditWnd::LineRuns CCodeEditWnd::BuildColourRuns(const std::vector<COLORREF>& colours, int first, int last) {
  LineRuns runs;
  for (int i = first; i <= last; ++i) {
    const COLORREF colour = colours[static_cast<size_t>(i)];
    // Positions count from the line's start, both ends inclusive: black, black, red gives {0, 1,
    // black} and {2, 2, red}.
    if (runs.empty() || runs.back().colour != colour) {
      runs.push_back({i - first, i - first, colour});
    } else {
      runs.back().last = i - first;
    }
  }
  return runs;
}

void CCodeEditWnd::OwnerGone() {
  // Cleared before closing, so a callback during the close finds no owner to call.
  m_pOwner = nullptr;
  CloseQuietly();
}

void CCodeEditWnd::TextEdited() {
  if (m_pOwner) m_pOwner->OnTextChanged();
}

void CCodeEditWnd::EditEnded(const CString& oldText, const CString& newText, bool byTab, bool byClickOutside) {
  if (m_pOwner) m_pOwner->NotifyCodeChange(oldText, newText, byTab, byClickOutside);
}
