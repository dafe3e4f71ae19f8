#include "lang/code_edit_wnd.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>

#include "lang/code_component.h"
#include "platform/ui/keys.h"

CCodeEditWnd::CCodeEditWnd(CInstCodeEdit* owner) : m_pOwner(owner) {
  m_buffer.InitNew();
  AttachToBuffer();
}

CCodeEditWnd::~CCodeEditWnd() {
  OwnerGone();
  DetachFromBuffer();
}

void CCodeEditWnd::SetText(const CString& text) {
  m_buffer.SetText(text);
  SetCursorPos(CPoint(0, 0));
  ColourNow();
}

void CCodeEditWnd::Recolour() {
  if (m_bColour) ColourNow();
}

void CCodeEditWnd::ColourNow() {
  m_lineRuns.clear();
  if (m_pOwner == nullptr) return;
  std::string lower(GetText().GetString());
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); });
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
    m_lineRuns.push_back(BuildColourRuns(colours, start, i - 1));
    if (p[i] == '\r' && i + 1 < length && p[i + 1] == '\n') ++i;
    start = i + 1;
  }
  m_lineRuns.push_back(BuildColourRuns(colours, start, length - 1));
}

CCodeEditWnd::LineRuns CCodeEditWnd::BuildColourRuns(const std::vector<COLORREF>& colours, int first, int last) {
  LineRuns runs;
  for (int i = first; i <= last; ++i) {
    const COLORREF colour = colours[static_cast<size_t>(i)];
    if (runs.empty() || runs.back().colour != colour) {
      runs.push_back({i - first, i - first, colour});
    } else {
      runs.back().last = i - first;
    }
  }
  return runs;
}

void CCodeEditWnd::DrawLine(CDC* dc, CPoint origin, const CRect& clip, int line) {
  if (line < 0 || line >= static_cast<int>(m_lineRuns.size())) {
    CCrystalEditView::DrawLine(dc, origin, clip, line);
    return;
  }
  const CString& text = m_buffer.GetLine(line);
  for (const ColourRun& run : m_lineRuns[static_cast<size_t>(line)]) {
    if (run.first >= text.GetLength()) break;
    const int count = std::min(run.last, text.GetLength() - 1) - run.first + 1;
    DrawLineHelper(dc, origin, clip, run.colour, text.GetString(), run.first, count);
  }
}

void CCodeEditWnd::RenderText(Gdiplus::Graphics* g, const Gdiplus::RectF& rect, float zoom) {
  if (g == nullptr || GetSafeHwnd() != nullptr || rect.Width <= 0.0f || rect.Height <= 0.0f) return;
  const float size = std::trunc(2.0f * zoom + 0.5f);
  if (size < 1.0f) return;
  Gdiplus::Font font("Courier New", size, Gdiplus::FontStyleRegular, Gdiplus::UnitPixel);
  Gdiplus::SolidBrush ink(Gdiplus::Color(255, 0, 0, 0));
  Gdiplus::StringFormat format;
  format.SetFormatFlags(Gdiplus::StringFormatFlagsNoWrap);
  const Gdiplus::GraphicsState state = g->Save();
  g->IntersectClip(rect);
  const float lineHeight = font.GetHeight(96.0f);
  for (int line = 0; line < m_buffer.GetLineCount(); ++line) {
    const float y = rect.Y + lineHeight * static_cast<float>(line);
    if (y >= rect.Y + rect.Height) break;
    const CString& text = m_buffer.GetLine(line);
    const Gdiplus::RectF layout(rect.X, y, rect.Width, lineHeight);
    if (text.IsEmpty()) continue;
    if (line >= static_cast<int>(m_lineRuns.size())) {
      g->DrawString(text.GetString(), text.GetLength(), &font, layout, &format, &ink);
      continue;
    }
    // Each run in its colour, the rest of the line blanked: the font is
    // fixed-pitch, so the runs land where the whole line would.
    for (const ColourRun& run : m_lineRuns[static_cast<size_t>(line)]) {
      if (run.first >= text.GetLength()) break;
      std::string part(static_cast<size_t>(text.GetLength()), ' ');
      const int last = std::min(run.last, text.GetLength() - 1);
      for (int i = run.first; i <= last; ++i) part[static_cast<size_t>(i)] = text.GetString()[i];
      Gdiplus::SolidBrush brush(Gdiplus::Color(255, GetRValue(run.colour), GetGValue(run.colour),
                                               GetBValue(run.colour)));
      g->DrawString(part.c_str(), static_cast<int>(part.size()), &font, layout, &format, &brush);
    }
  }
  g->Restore(state);
}

bool CCodeEditWnd::Open(CWnd* parent, const CRect& rect, float zoom) {
  if (parent == nullptr || GetSafeHwnd() != nullptr) return false;
  m_bEnding = false;
  m_sOriginal = GetText();
  if (!Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, rect, parent, kControlId)) return false;
  LOGFONT font;
  font.lfHeight = static_cast<LONG>(std::trunc(2.0f * zoom + 0.5f));
  std::snprintf(font.lfFaceName, sizeof font.lfFaceName, "%s", "Courier New");
  SetFont(font);
  ShowWindow(SW_SHOW);
  SetFocus();
  return true;
}

void CCodeEditWnd::EndEdit(bool byTab, bool byClickOutside) {
  if (m_bEnding || GetSafeHwnd() == nullptr) return;
  m_bEnding = true;
  if (m_pOwner) m_pOwner->NotifyCodeChange(m_sOriginal, GetText(), byTab, byClickOutside);
  DestroyWindow();
}

void CCodeEditWnd::OwnerGone() {
  m_pOwner = nullptr;
  if (GetSafeHwnd() != nullptr) {
    m_bEnding = true;
    DestroyWindow();
  }
}

void CCodeEditWnd::OnEditOperation(int action, LPCTSTR text) {
  CCrystalEditView::OnEditOperation(action, text);
  if (m_pOwner) m_pOwner->OnTextChanged();
}

void CCodeEditWnd::OnKeyDown(UINT key, UINT repeat, UINT flags) {
  if (key == VK_TAB || key == VK_ESCAPE) {
    EndEdit(key == VK_TAB, false);
    return;
  }
  CCrystalEditView::OnKeyDown(key, repeat, flags);
}

void CCodeEditWnd::OnChar(UINT ch, UINT repeat, UINT flags) {
  if (ch == '\t' || ch == 27) return;  // the key itself ended the edit
  CCrystalEditView::OnChar(ch, repeat, flags);
}

void CCodeEditWnd::OnKillFocus(CWnd* newWnd) {
  CCrystalEditView::OnKillFocus(newWnd);
  EndEdit(false, false);
}
