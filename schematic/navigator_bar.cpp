// The navigator bar's path operations and painting, and the zoom slider's
// scale.
#include "schematic/navigator_bar.h"

#include <algorithm>
#include <cmath>

#include "core/inst.h"
#include "modules/inst_custom.h"
#include "canvas/drawing_helpers.h"
#include "schematic/module_drawing.h"
#include "schematic/schematic_modifier.h"

namespace {

constexpr ARGB kBarBackground = 0xFFCCCCCC;
constexpr ARGB kCellCurrent = 0xFFE6E6E6;
constexpr ARGB kCell = 0xFFD3D3D3;
constexpr ARGB kCellOutline = 0xFFA4A4A4;
// ARGB puts the alpha first: this frame is about 29 % opaque and kDim below about 10 %, so the
// thumbnail shows through both.
constexpr ARGB kCurrentFrame = 0x4B4078FF;
constexpr ARGB kDim = 0x19808080;
constexpr ARGB kNameText = 0xFF404040;
constexpr ARGB kEmptyText = 0xFF808080;
constexpr ARGB kDarkShadow = 0xFF696969;  // the system's 3D dark shadow

// The extent of a module's contents in grid units, plus 5 each way, at
// least 55 wide and 39 high.
RectF ContentsExtent(const CInstCustom* module) {
  // Without children the bounds stay 0 and the result is (-5, -5, 55, 39). Children spanning 10 to
  // 90 across and 0 to 20 down give (5, -5, 90, 39); the minimum size adds room on the right and
  // below.
  float left = 0, top = 0, right = 0, bottom = 0;
  bool any = false;
  if (module->m_pContents) {
    for (int i = 0; i < module->m_pContents->GetChildCount(); ++i) {
      CInst* c = module->m_pContents->GetChild(i);
      if (c == nullptr) continue;
      int x, y, w, h;
      c->GetRect(&x, &y, &w, &h, 1.0f);
      // The first child sets the bounds outright; measuring it against the initial zeros would
      // stretch a group far from the origin back to it.
      if (!any) {
        left = float(x), top = float(y), right = float(x + w), bottom = float(y + h);
        any = true;
      } else {
        left = std::min(left, float(x)), top = std::min(top, float(y));
        right = std::max(right, float(x + w)), bottom = std::max(bottom, float(y + h));
      }
    }
  }
  const float w = std::max(55.0f, right - left + 10);
  const float h = std::max(39.0f, bottom - top + 10);
  return RectF(left - 5, top - 5, w, h);
}

bool HasChildren(const CInstCustom* module) {
  return module->m_pContents && module->m_pContents->GetChildCount() > 0;
}

}  // namespace

// ---------------------------------------------------------------------------
// CNavigatorBar

CNavigatorBar::~CNavigatorBar() {
  if (m_pModifier && m_pModifier->m_pNavigator == this) m_pModifier->m_pNavigator = nullptr;
}

// The extra cell is the one cut off at the right edge: 500 by 100 gives cells 120 wide and 500 /
// 120 + 1 = 5 of them, the fifth showing 20 pixels.
void CNavigatorBar::Layout(int width, int height) {
  m_nCellHeight = height;
  m_nCellWidth = static_cast<int>(height * 1.2);
  m_nVisibleCells = m_nCellWidth > 0 ? width / m_nCellWidth + 1 : 0;
}

void CNavigatorBar::OnSize(UINT /*type*/, int cx, int cy) {
  Layout(cx, cy);
  Repaint(false);
}

// Clears the former modifier's pointer to this bar but does not set the new one's;
// CSchematicModifier::SetNavigator does that. Detaching also empties the path, so no module
// pointers are kept without a modifier.
void CNavigatorBar::Attach(CSchematicModifier* modifier) {
  if (m_pModifier && m_pModifier != modifier && m_pModifier->m_pNavigator == this) {
    m_pModifier->m_pNavigator = nullptr;
  }
  m_pModifier = modifier;
  if (modifier == nullptr) {
    m_path.clear();
    m_nCurrent = m_nFirst = 0;
  }
  Repaint(false);
}

void CNavigatorBar::SetPath(const std::vector<CInstCustom*>& path, int index) {
  m_path = path;
  m_nCurrent = index;
  // Puts the current cell in the last slot that fits whole. With 5 visible cells, index 3 keeps
  // the first cell at 0, and index 6 gives 6 - 5 + 2 = 3, which places it in slot 3 with slot 4
  // left for the next entry.
  m_nFirst = index >= m_nVisibleCells - 1 ? std::max(0, index - m_nVisibleCells + 2) : 0;
  Repaint(false);
}

// Entering the module that already follows the current one keeps the tail of the path; a different
// module cuts the tail off first.
void CNavigatorBar::Push(CInstCustom* module, bool animate) {
  const int last = static_cast<int>(m_path.size()) - 1;
  if (m_path.empty()) {
    m_path.push_back(module);
    // Starts at -1 so that the increment shared by all cases makes it 0.
    m_nCurrent = -1;
  } else if (m_nCurrent >= last) {
    m_path.push_back(module);
  } else if (m_path[static_cast<size_t>(m_nCurrent + 1)] != module) {
    m_path.resize(static_cast<size_t>(m_nCurrent + 1));
    m_path.push_back(module);
  }
  ++m_nCurrent;
  if (animate && m_nCurrent >= m_nFirst + m_nVisibleCells - 1) ++m_nFirst;
  Repaint(false);
}

// Moves the mark in the bar only; unlike Forward it does not tell the modifier to show the module.
void CNavigatorBar::Back(bool animate) {
  m_nCurrent = std::max(0, m_nCurrent - 1);
  if (animate && m_nCurrent < m_nFirst) m_nFirst = m_nCurrent;
  Repaint(false);
}

bool CNavigatorBar::Forward() {
  // SetCurrent is false past the end of the path, which ends the call here. Otherwise m_nCurrent
  // is already the new index when GoToPathEntry gets it.
  if (!SetCurrent(m_nCurrent + 1, true)) return false;
  if (m_pModifier) m_pModifier->GoToPathEntry(m_nCurrent);
  return true;
}

// Returns whether the current entry changed, so a valid index that is already current gives false,
// though it is still scrolled into view and repainted.
bool CNavigatorBar::SetCurrent(int index, bool /*animate*/) {
  if (index < 0 || index >= static_cast<int>(m_path.size())) return false;
  const bool changed = index != m_nCurrent;
  m_nCurrent = index;
  if (m_nCurrent < m_nFirst) m_nFirst = m_nCurrent;
  if (m_nVisibleCells > 0 && m_nCurrent >= m_nFirst + m_nVisibleCells - 1) {
    m_nFirst = std::max(0, m_nCurrent - m_nVisibleCells + 2);
  }
  Repaint(false);
  return changed;
}

// A cut to nothing is refused, so a path that has entries keeps at least one; the clamps hold both
// indices inside what is left.
void CNavigatorBar::Truncate(int n) {
  if (n <= 0 || n >= static_cast<int>(m_path.size())) return;
  m_path.resize(static_cast<size_t>(n));
  m_nCurrent = std::min(m_nCurrent, n - 1);
  m_nFirst = std::min(m_nFirst, n - 1);
  Repaint(false);
}

void CNavigatorBar::Update(bool onlyWhenVisible) {
  if (!onlyWhenVisible) {
    Repaint(false);
  } else if (m_nFirst <= m_nCurrent && m_nCurrent <= m_nFirst + m_nVisibleCells) {
    Repaint(true);
  }
}

float CNavigatorBar::CellScale(const CInstCustom* module) const {
  const RectF e = ContentsExtent(module);
  // The smaller ratio makes the extent fit both ways: a 120 by 100 cell and an extent of 55 by 39
  // give min(2.56, 2.18) = 2.18.
  return std::max(0.00001f, std::min(m_nCellHeight / e.Height, m_nCellWidth / e.Width));
}

void CNavigatorBar::PaintCell(Graphics* g, int k, float x, bool current) {
  CInstCustom* m = m_path[static_cast<size_t>(k)];
  const auto cw = static_cast<float>(m_nCellWidth);
  const auto ch = static_cast<float>(m_nCellHeight);
  SolidBrush fill{Color(current ? kCellCurrent : kCell)};
  g->FillRectangle(&fill, x, 0.0f, cw, ch);

  // The thumbnail of the contents.
  const float scale = CellScale(m);
  const RectF extent = ContentsExtent(m);
  {
    const GraphicsState state = g->Save();
    // Moves the top left corner of the extent, scaled from grid units, onto that of the cell.
    g->TranslateTransform(x - extent.X * scale, -extent.Y * scale);
    kn::DrawContents(g, m, scale, 0.0f, 0.0f, kn::ContentsFilter{});
    g->Restore(state);
  }

  // The lens around the next module of the path.
  if (k + 1 < static_cast<int>(m_path.size())) {
    int gx, gy, gw, gh;
    m_path[static_cast<size_t>(k + 1)]->GetRect(&gx, &gy, &gw, &gh, 1.0f);
    const float cx = x + (gx + gw / 2.0f - extent.X) * scale;
    const float cy = (gy + gh / 2.0f - extent.Y) * scale;
    // Three quarters of the longer side: a module 8 by 4 at scale 2 gets a radius of 12.
    const float r = std::max(gw, gh) * scale * 0.75f;
    kn::CHighQualityScope smooth(g);
    SolidBrush lens{Color(0x60FFFFFF)};
    Pen ring{Color(0xFFA0A0A0), 1.0f};
    g->FillEllipse(&lens, cx - r, cy - r, 2 * r, 2 * r);
    g->DrawEllipse(&ring, cx - r, cy - r, 2 * r, 2 * r);
  }

  // The name tab and the bookmark key.
  const bool top = m->m_pParent == nullptr;
  const CString name = top ? CString("Top") : CString(m->m_sLabel);
  const float size = std::min(ch * 0.07f, 11.0f);
  // An unnamed module is measured with "Test" so that its tab, and the bookmark key beside it,
  // still have a height.
  const RectF measured = kn::MeasureTextString(g, name.IsEmpty() ? CString("Test") : name, "Arial",
                                               size, 0, 1000.0f);
  const float pad = 0.02f * cw + 1;
  const RectF tab(x, ch - measured.Height - pad, measured.Width + pad, measured.Height + pad);
  LinearGradientBrush gradient(tab, Color(0xFFD8D8D8), Color(0xFFE8E8E8), 270.0f);
  Pen tabPen{Color(0xFFBEBEBE), 1.0f};
  kn::FillRoundedRectSquare(g, &gradient, tab.X, tab.Y, tab.Width, tab.Height, tab.Height / 2);
  kn::DrawRoundedRectSquare(g, &tabPen, tab.X, tab.Y, tab.Width, tab.Height, tab.Height / 2);
  if (!name.IsEmpty()) {
    kn::DrawTextString(g, name, "Arial", size, kNameText, StringAlignmentNear,
                       StringAlignmentNear, tab, 0, true);
  }
  if (m_pModifier && HasChildren(m)) {
    if (const int key = m_pModifier->GetBookmarkNumber(CInstHandle(m)); key > 0) {
      CString text;
      text.Format("F%d", key);
      const RectF box(x, tab.Y, 0.98f * cw - 1, tab.Height);
      kn::DrawTextString(g, text, "Arial", size, kNameText, StringAlignmentFar,
                         StringAlignmentNear, box, 0, true);
    }
  }

  Pen outline{Color(kCellOutline), 1.0f};
  g->DrawRectangle(&outline, x, 0.0f, cw - 1, ch - 1);
  if (current) {
    Pen frame{Color(kCurrentFrame), 2.0f};
    g->DrawRectangle(&frame, x + 1, 1.0f, cw - 3, ch - 3);
  }
}

void CNavigatorBar::PaintViewRect(Graphics* g) {
  if (m_pModifier == nullptr || m_nCurrent < m_nFirst || m_nCurrent >= m_nFirst + m_nVisibleCells ||
      m_nCurrent >= static_cast<int>(m_path.size())) {
    return;
  }
  CInstCustom* m = m_path[static_cast<size_t>(m_nCurrent)];
  const float scale = CellScale(m);
  const RectF extent = ContentsExtent(m);
  const float x = static_cast<float>((m_nCurrent - m_nFirst) * m_nCellWidth);
  const RectF grid = m_pModifier->GetVisibleGridRect();
  const RectF view(x + (grid.X - extent.X) * scale, (grid.Y - extent.Y) * scale,
                   grid.Width * scale, grid.Height * scale);
  const RectF cell(x, 0.0f, static_cast<float>(m_nCellWidth), static_cast<float>(m_nCellHeight));
  SolidBrush dim{Color(kDim)};
  // The dimming covers the part of the cell that lies outside the editor's view; a view covering
  // the whole cell leaves nothing to dim.
  Region outside(cell);
  outside.Exclude(view);
  g->FillRegion(&dim, &outside);
  Pen frame{Color(kCurrentFrame), 1.0f};
  g->DrawRectangle(&frame, view.X + 0.5f, view.Y + 0.5f, view.Width - 1, view.Height - 1);
}

// Draws into m_pPicture, which OnPaint merely copies to the screen, so a change to the path or the
// current index has to end here to be seen.
void CNavigatorBar::Repaint(bool currentOnly) {
  CRect client(0, 0, 0, 0);
  // Without a window the client rectangle stays empty and the size comes from the cells alone.
  if (GetSafeHwnd()) GetClientRect(&client);
  const int width = std::max(client.Width(), m_nVisibleCells * m_nCellWidth);
  const int height = std::max(client.Height(), m_nCellHeight);
  if (width <= 0 || height <= 0) return;
  if (!m_pPicture || static_cast<int>(m_pPicture->GetWidth()) != width ||
      static_cast<int>(m_pPicture->GetHeight()) != height) {
    m_pPicture = std::make_unique<Bitmap>(width, height);
    // A fresh bitmap holds none of the other cells, so they all have to be drawn.
    currentOnly = false;
  }
  ++m_nPaints;
  Graphics g(m_pPicture.get());
  SolidBrush background{Color(kBarBackground)};
  const int count = static_cast<int>(m_path.size());
  const int cells = std::min(m_nVisibleCells, count - m_nFirst);
  if (currentOnly) {
    const float x = static_cast<float>((m_nCurrent - m_nFirst) * m_nCellWidth);
    g.FillRectangle(&background, x, 0.0f, float(m_nCellWidth), float(m_nCellHeight));
  } else {
    g.FillRectangle(&background, 0, 0, width, height);
  }
  for (int i = 0; i < cells; ++i) {
    const int k = m_nFirst + i;
    if (currentOnly && k != m_nCurrent) continue;
    const float x = static_cast<float>(i * m_nCellWidth);
    g.SetClip(RectF(x, 0.0f, float(m_nCellWidth), float(m_nCellHeight)));
    PaintCell(&g, k, x, k == m_nCurrent);
    g.ResetClip();
    // Drawn after the clip is lifted, because the line lies just beyond the cell.
    if (k == count - 1) {
      Pen line{Color(kDarkShadow), 1.0f};
      g.DrawLine(&line, x + m_nCellWidth + 1, 0.0f, x + m_nCellWidth + 1, float(m_nCellHeight));
    }
  }
  // The scroll buttons where cells lie before or after the visible ones.
  auto scrollButton = [&](float x) {
    kn::CHighQualityScope smooth(&g);
    SolidBrush fill{Color(0xFFE6E6E6)};
    Pen ring{Color(0xFFC3C3C3), 1.0f};
    g.FillEllipse(&fill, x, float(height - 19), 19.0f, 19.0f);
    g.DrawEllipse(&ring, x, float(height - 19), 19.0f, 19.0f);
  };
  if (m_nFirst > 0) scrollButton(-2.0f);
  if (m_nFirst + m_nVisibleCells < count) scrollButton(float(width - 20));
  if (count == 1 && !HasChildren(m_path.front()) && m_nCellHeight > 11 && m_nCellWidth > 54) {
    const CString text = m_nCellWidth > 109 ? "<empty schematic>" : "<empty>";
    kn::DrawTextString(&g, text, "Tahoma", 10.5f, kEmptyText, StringAlignmentCenter,
                       StringAlignmentCenter,
                       RectF(0, 0, float(m_nCellWidth), float(m_nCellHeight)), 0, true);
  }
  // Comes after the cells because it is translucent and lies over them; the current cell has been
  // painted anew by then, so the dimming does not add up.
  PaintViewRect(&g);
  Invalidate(FALSE);
}

void CNavigatorBar::OnPaint() {
  CPaintDC dc(this);
  if (!m_pPicture) return;
  Graphics g(dc.GetSurface());
  g.DrawImage(m_pPicture.get(), 0, 0);
}

// ---------------------------------------------------------------------------
// CZoomSlider

CZoomSlider::~CZoomSlider() {
  if (m_pModifier && m_pModifier->m_pZoomCtrl == this) m_pModifier->m_pZoomCtrl = nullptr;
}

void CZoomSlider::Attach(CSchematicModifier* modifier) {
  if (m_pModifier && m_pModifier != modifier && m_pModifier->m_pZoomCtrl == this) {
    m_pModifier->m_pZoomCtrl = nullptr;
  }
  m_pModifier = modifier;
  const bool enabled = modifier != nullptr;
  if (enabled != m_bEnabled) {
    m_bEnabled = enabled;
    Invalidate();
  }
}

void CZoomSlider::SetRange(float zoom, float lo, float hi, float scale) {
  if (lo > hi) std::swap(lo, hi);
  m_fLo = lo;
  m_fHi = hi;
  m_fScale = scale;
  // Last, as SetZoom reads the range and scale stored above.
  SetZoom(zoom);
}

void CZoomSlider::SetZoom(float zoom) {
  float position = 0.0f;
  if (m_fHi - m_fLo > 0.0f && m_fScale > 0.0f) {
    // A logarithmic scale from 0 at the low end to 1 at the high end. For 1 to 200, zoom 19.1
    // gives about log(10) / log(100) = 0.5, so half the travel covers roughly the first tenth of
    // the range.
    position = std::log(1.0f + 99.0f * (zoom - m_fLo) / (m_fHi - m_fLo)) / std::log(100.0f);
  }
  // The negated test also catches the NaN that std::log gives for a negative argument.
  if (!(position >= 0.0f)) position = 0.0f;  // also for a zoom below the range
  m_fPosition = std::min(position, 1.0f);
  Invalidate();
}
