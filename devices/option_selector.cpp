/*
 * Keeps a list of option names with a single or multiple selection, and draws, hit-tests, toggles
 * and stores it as a component body. A left press goes from OnBodyMouse through ToggleOption to
 * the virtual SelectOption or DeselectOption, and loading goes through SelectOption too, so an
 * override sees both the user's choices and restored ones. m_bSingle decides which state counts:
 * m_nSelected when set, m_selFlags otherwise. Drawing and mouse handling share one row geometry in
 * grid units, which the zoom turns into pixels.
 */
#include "devices/option_selector.h"

#include <algorithm>
#include <cmath>

#include "core/connectors.h"
#include "core/mouse_msg.h"
#include "core/schematic_services.h"
#include "core/symbol.h"
#include "core/synth.h"
#include "modules/inst_custom.h"
#include "platform/file.h"

using namespace Gdiplus;

namespace {

int Trunc(double v) { return static_cast<int>(std::trunc(v)); }

// The caption colour of component labels.
constexpr DWORD kLabelColour = 0x80FFFFFF;

// A rectangle with corner arcs of diameter d.
void AddRoundRect(GraphicsPath& path, float x, float y, float w, float h, float d) {
  // d is a diameter, so the corner radius is d / 2. The arcs run clockwise from the top left, and
  // GDI+ joins each to the previous one with a straight line, which makes the sides.
  path.AddArc(x, y, d, d, 180, 90);
  path.AddArc(x + w - d, y, d, d, 270, 90);
  path.AddArc(x + w - d, y + h - d, d, d, 0, 90);
  path.AddArc(x, y + h - d, d, d, 90, 90);
  path.CloseFigure();
}

void FillRoundRect(Graphics* g, DWORD colour, float x, float y, float w, float h, float d) {
  GraphicsPath path;
  AddRoundRect(path, x, y, w, h, d);
  SolidBrush brush{Color(colour)};
  g->FillPath(&brush, &path);
}

}  // namespace

CInstOptionSelector::CInstOptionSelector(CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x,
                                         BYTE y)
    : CInst(synth, parent, symbol, x, y) {}

CInstOptionSelector::~CInstOptionSelector() = default;

// --- Selection ---------------------------------------------------------------

int CInstOptionSelector::MarkSelected(int index) {
  // In single mode an index of -1 clears the selection; in multiple mode a negative index is
  // ignored. The flag array grows on demand, so it can be shorter than the list of names.
  if (m_bSingle) {
    m_nSelected = index;
  } else if (index >= 0) {
    m_selFlags.SetAtGrow(index, 1);
  }
  return index;
}

int CInstOptionSelector::SelectOption(int index, bool /*byUser*/) {
  if (m_bSingle) {
    m_nSelected = index;
  } else if (index >= 0) {
    m_selFlags.SetAtGrow(index, 1);
  }
  return index;
}

void CInstOptionSelector::DeselectOption(int index) {
  // In single mode the index is not compared: whatever is passed, the selection becomes -1.
  if (m_bSingle) {
    m_nSelected = -1;
  } else if (index >= 0 && index < m_selFlags.GetSize()) {
    m_selFlags[index] = 0;
  }
}

bool CInstOptionSelector::IsOptionUnavailable(int /*index*/) { return false; }

CString CInstOptionSelector::GetEmptyText() { return "<no options>"; }

// No option and one option both give 5, which leaves a row's room for the empty text; four options
// give 11.
int CInstOptionSelector::GetListHeight() { return std::max(2 * m_options.GetSize() + 3, 5); }

bool CInstOptionSelector::IsSelected(int index) const {
  if (index < 0) return false;
  if (m_bSingle) return index == m_nSelected;
  return index < m_selFlags.GetSize() && m_selFlags[index] == 1;
}

int CInstOptionSelector::GetSelected() const {
  if (m_bSingle) return m_nSelected;
  for (int i = 0; i < m_selFlags.GetSize(); ++i) {
    if (m_selFlags[i] == 1) return i;
  }
  return -1;
}

int CInstOptionSelector::CountSelected() const {
  if (m_bSingle) return m_nSelected != -1 ? 1 : 0;
  return static_cast<int>(std::count(m_selFlags.begin(), m_selFlags.end(), BYTE{1}));
}

CString CInstOptionSelector::GetOptionName(int index) const {
  if (index < 0 || index >= m_options.GetSize()) return CString();
  return m_options[index];
}

int CInstOptionSelector::ToggleOption(int index) {
  // The selected test comes first, so an option that became unavailable while selected can still
  // be deselected. The index comes back even when nothing changed.
  if (IsSelected(index)) {
    DeselectOption(index);
  } else if (!IsOptionUnavailable(index)) {
    SelectOption(index, true);
  }
  return index;
}

void CInstOptionSelector::RedrawOptions() {
  CSynth* synth = GetSynth();
  if (synth == nullptr) return;
  const float z = m_pParent ? kn::AsModule(m_pParent)->GetZoom() : 8.0f;
  int l = 0, t = 0, w = 0, h = 0;
  GetRect(&l, &t, &w, &h, z);
  const float H = static_cast<float>(GetListHeight());
  // GetRect starts one unit left of the body and is two units wider, so l + z is the body's left
  // edge. The band leaves out two units on the side away from the rows: with m_x 10, width 12,
  // zoom 8 and options on the left, l is 72 and w 112, and the band runs from 80 to 160 while the
  // body ends at 176.
  const float left = m_bOptionsLeft ? l + z : l + 3 * z;
  const float right = m_bOptionsLeft ? l + w - 3 * z : l + w - z;
  synth->InvalidateInst(this, true, Trunc(left), t, Trunc(right), Trunc(t + z * (H - 1)), true);
}

// --- Layout -------------------------------------------------------------------

RectF CInstOptionSelector::GetRowRect(int index, float gx, float gy, float zoom) const {
  // Rows are 1.6 units high at a pitch of 2, which leaves gaps of 0.4. HitTestBody and OnBodyMouse
  // repeat these numbers, so a change here must be made there too.
  return RectF((gx + RowLeft()) * zoom, (gy + 2.2f + 2.0f * index) * zoom, (m_fWidth - 2.5f) * zoom,
               1.6f * zoom);
}

void CInstOptionSelector::GetRect(int* x, int* y, int* w, int* h, float zoom) {
  *x = Trunc((m_x - 1) * zoom);
  *y = Trunc(m_y * zoom);
  *w = Trunc((m_fWidth + 2) * zoom);
  *h = Trunc(GetListHeight() * zoom);
}

void CInstOptionSelector::Resize(float w, float /*h*/) {
  // The width passed in includes the two margin units that GetRect reports: 14 gives a body of 12,
  // and the body never gets narrower than 6. The outputs then move to the new right edge.
  m_fWidth = std::max(w - 2.0f, 6.0f);
  for (int i = 0; i < m_outputs.GetSize(); ++i) {
    auto* out = static_cast<CInstOutput*>(m_outputs[i]);
    out->m_outIndex = static_cast<BYTE>(i);
    out->m_xOffset = static_cast<BYTE>(Trunc(m_fWidth));
  }
}

bool CInstOptionSelector::HitTestBody(float x, float y) {
  const int n = m_options.GetSize();
  if (n == 0) return false;
  const float r0 = RowLeft();
  // The gaps between rows count as hits here, although OnBodyMouse toggles nothing in them. With
  // four options the area runs from 2.2 to 9.8.
  return x >= r0 && x < r0 + m_fWidth - 2.5f && y >= 2.2f && y < 2.2f + 2.0f * (n - 1) + 1.6f;
}

void CInstOptionSelector::OnBodyMouse(CMouseMsg* msg) {
  if (msg == nullptr || msg->m_nKind != CMouseMsg::LButtonDown) return;
  const float gx = m_x, gy = m_y, r0 = RowLeft();
  for (int i = 0; i < m_options.GetSize(); ++i) {
    const float top = gy + 2.2f + 2.0f * i;
    if (msg->m_fX >= gx + r0 && msg->m_fX < gx + r0 + m_fWidth - 2.5f && msg->m_fY >= top &&
        msg->m_fY < top + 1.6f) {
      ToggleOption(i);
      if (CSynth* synth = GetSynth()) {
        synth->InvalidateInst(nullptr, false, 0, 0, 0, 0, true);
      } else {
        RedrawOptions();
      }
    }
  }
}

// --- Stream -------------------------------------------------------------------

void CInstOptionSelector::SaveData(CArchive& ar) {
  // The mode itself is not stored, so LoadData must run with the same m_bSingle. In multiple mode
  // the count precedes the indices: flags 1, 0, 1 are written as 2, 0, 2.
  ar << m_fWidth << m_fHeight;
  if (m_bSingle) {
    ar << static_cast<LONG>(m_nSelected);
    return;
  }
  ar << static_cast<LONG>(CountSelected());
  for (int i = 0; i < m_selFlags.GetSize(); ++i) {
    if (m_selFlags[i] == 1) ar << static_cast<LONG>(i);
  }
}

void CInstOptionSelector::LoadData(CArchive& ar, short version) {
  if (version <= 12) return;
  ar >> m_fWidth >> m_fHeight;
  // In single mode a stored -1 passes through here as well, so overrides of both calls must accept
  // it.
  auto restore = [this](int index) {
    if (!IsOptionUnavailable(index)) SelectOption(index, false);
  };
  LONG value = 0;
  ar >> value;
  if (m_bSingle) {
    restore(value);
  } else {
    // Each index is 4 bytes: a count beyond what remains is refused before
    // anything is read.
    if (value < 0 || static_cast<ULONGLONG>(value) * 4 > ar.GetRemaining()) {
      throw CArchiveException(CArchiveException::endOfFile);
    }
    for (LONG i = 0; i < value; ++i) {
      LONG index = 0;
      ar >> index;
      if (index >= 0) restore(index);
    }
  }
  // Adds back the two units that Resize takes off, so the stored width survives while the minimum
  // is enforced and the outputs are placed.
  Resize(m_fWidth + 2.0f, m_fHeight);
}

// --- Drawing ------------------------------------------------------------------

void CInstOptionSelector::Draw(Graphics* g, float zoom, int /*offsetX*/, int /*offsetY*/) {
  DrawAt(g, m_x * zoom, m_y * zoom, zoom);
  DrawCompBody(g, kLabelColour, m_sLabel, m_x * zoom, (m_y - 1.5f) * zoom, 1.1f * zoom,
               Trunc(m_fWidth * zoom));
}

void CInstOptionSelector::DrawAt(Graphics* g, float px, float py, float z) {
  if (g == nullptr || z == 0.0f) return;
  // DrawAt gets pixels, but the row functions take grid units; the zero test above protects this
  // division.
  const float gx = px / z, gy = py / z;
  const float W = m_fWidth, H = static_cast<float>(GetListHeight());
  FillRoundRect(g, 0x80808080, px + 0.4f * z, py + 0.4f * z, W * z, H * z, z);
  FillRoundRect(g, 0xFF606060, px, py, W * z, H * z, z);
  if (m_options.GetSize() == 0) {
    DrawEmptyText(g, gx, gy, z);
  } else {
    for (int i = 0; i < m_options.GetSize(); ++i) DrawOptionRow(g, i, gx, gy, z);
  }
  CInst::DrawConnectors(g, z);
  FillRoundRect(g, 0xFFFFFFFF, px, py, W * z, 1.5f * z, z);
  if (m_pSymbol != nullptr) {
    Font font("Arial", 1.1f * z, FontStyleRegular, UnitPixel);
    StringFormat format;
    format.SetAlignment(StringAlignmentCenter);
    format.SetLineAlignment(StringAlignmentCenter);
    SolidBrush black{Color(0xFF000000)};
    const CString& name = m_pSymbol->m_sName;
    g->DrawString(name.GetString(), name.GetLength(), &font, RectF(px, py + 0.125f * z, W * z, 1.5f * z),
                  &format, &black);
  }
}

void CInstOptionSelector::DrawOptionRow(Graphics* g, int i, float gx, float gy, float z) {
  if (i >= m_options.GetSize()) return;
  const bool sel = IsSelected(i);
  const RectF r = GetRowRect(i, gx, gy, z);
  const float x = r.X, y = r.Y, w = r.Width, h = r.Height, right = x + w, bottom = y + h;
  // The line runs from the selected row's right end to the body's right edge at height 3, the
  // middle of the first row (2.2 + 0.8). With row 2 selected it starts at height 7. It is drawn
  // before the row, whose fill then covers its start.
  if (sel && m_bShowLink && m_bSingle) {
    Pen pen(Color(m_selColour), 0.4f * z);
    g->DrawLine(&pen, static_cast<REAL>(Trunc(right - 0.25f * z)),
                static_cast<REAL>(Trunc((gy + 3 + 2 * m_nSelected) * z)),
                static_cast<REAL>(Trunc((gx + m_fWidth) * z)), static_cast<REAL>(Trunc((gy + 3) * z)));
  }
  const DWORD fill = sel ? m_rowColour : (IsOptionUnavailable(i) ? 0xFF737373 : 0xFF808080);
  GraphicsPath path;
  // Arcs of diameter h make a half-round end on the side away from the body's edge, while the
  // other end stays square.
  if (m_bOptionsLeft) {
    path.AddLine(x + h, y, right - h, y);
    path.AddArc(right - h, y, h, h, 270, 90);
    path.AddArc(right - h, y, h, h, 0, 90);
    path.AddLine(right - h, bottom, x, bottom);
    path.AddLine(x, bottom, x, y);
  } else {
    path.AddLine(right, y, right, bottom);
    path.AddLine(right, bottom, x + h, bottom);
    path.AddArc(x, bottom - h, h, h, 90, 90);
    path.AddArc(x, y, h, h, 180, 90);
  }
  path.CloseFigure();
  SolidBrush brush{Color(fill)};
  g->FillPath(&brush, &path);
  DrawOptionText(g, i, r, z);
  if (sel) {
    Pen pen(Color(m_selColour), 0.25f * z);
    g->DrawPath(&pen, &path);
  }
}

void CInstOptionSelector::DrawRowText(Graphics* g, const CString& text, RectF rect, float indent,
                                      float z, bool bold, DWORD colour) {
  // Left-aligned text needs its start moved; right-aligned text is moved in by the narrower width
  // alone.
  if (m_bOptionsLeft) rect.X += indent;
  rect.Width -= indent;
  Font font("Arial", 1.1f * z, bold ? FontStyleBold : FontStyleRegular, UnitPixel);
  StringFormat format;
  format.SetAlignment(m_bOptionsLeft ? StringAlignmentNear : StringAlignmentFar);
  format.SetLineAlignment(StringAlignmentCenter);
  auto measure = [&](const CString& s) {
    // The 1024-wide layout lets a long name be measured on one line instead of being wrapped at
    // the row's width.
    RectF bounds;
    g->MeasureString(s.GetString(), s.GetLength(), &font, RectF(0, 0, 1024, rect.Height), &format,
                     &bounds);
    return bounds.Width;
  };
  const CString shown = FitText(text, rect.Width - 0.25f * z, measure);
  rect.Y += 0.1f * z;
  SolidBrush brush{Color(colour)};
  g->DrawString(shown.GetString(), shown.GetLength(), &font, rect, &format, &brush);
}

void CInstOptionSelector::DrawOptionText(Graphics* g, int i, RectF rect, float z) {
  const bool sel = IsSelected(i);
  // A selected name is bold and sits a quarter unit further in: at zoom 8, 4 pixels instead of 2,
  // before m_fTextIndent is added.
  const float indent = z * m_fTextIndent + (sel ? 0.5f : 0.25f) * z;
  const DWORD colour = !sel && IsOptionUnavailable(i) ? 0xFFC0C0C0 : 0xFFFFFFFF;
  DrawRowText(g, m_options[i], rect, indent, z, sel, colour);
}

void CInstOptionSelector::DrawEmptyText(Graphics* g, float gx, float gy, float z) {
  RectF rect = GetRowRect(0, gx, gy, z);
  // Widening row 0 by half a unit on each side offsets the one-unit indent, so the text keeps the
  // full row width.
  rect.X -= z / 2;
  rect.Width += z;
  DrawRowText(g, GetEmptyText(), rect, z + z * m_fTextIndent, z, false, 0xFFFFFFFF);
}
