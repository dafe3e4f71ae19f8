// The model side's painting: background, module area, grid and border, the
// module's contents, the selection overlay and the module-button bar.
#include <algorithm>
#include <cmath>

#include "app/app_settings.h"
#include "core/statics.h"
#include "core/synth.h"
#include "modules/inst_custom.h"
#include "schematic/draw/drawing_helpers.h"
#include "schematic/link_handle.h"
#include "schematic/module_drawing.h"
#include "schematic/schematic_colours.h"
#include "schematic/schematic_modifier.h"
#include "schematic/schematic_wnd.h"

using kn::CHighQualityScope;

namespace {

RectF Intersect(const RectF& a, const RectF& b) {
  const float l = std::max(a.X, b.X);
  const float t = std::max(a.Y, b.Y);
  const float r = std::min(a.GetRight(), b.GetRight());
  const float bt = std::min(a.GetBottom(), b.GetBottom());
  return RectF(l, t, r - l, bt - t);
}

bool Overlaps(const RectF& a, const RectF& b) {
  return a.X < b.GetRight() && b.X < a.GetRight() && a.Y < b.GetBottom() && b.Y < a.GetBottom();
}

}  // namespace

bool CSchematicModifier::WhiteBackground() const { return m_pWnd && m_pWnd->m_bWhiteBackground; }

void CSchematicModifier::DrawGrid(Graphics* g, float x, float y, float w, float h, float ox,
                                  float oy) {
  const float s = GetZoom();
  if (!(s > 0.0f)) return;
  Pen pen(Color(kn::kGridLine), 1.0f);
  for (int k = static_cast<int>((ox + x - 2) / s) + 1;; ++k) {
    const float lx = k * s - ox;
    if (lx > x + w + 2) break;
    g->DrawLine(&pen, lx, y - 2, lx, y + h + 2);
  }
  for (int k = static_cast<int>((oy + y - 2) / s) + 1;; ++k) {
    const float ly = k * s - oy;
    if (ly > y + h + 2) break;
    g->DrawLine(&pen, x - 2, ly, x + w + 2, ly);
  }
}

void CSchematicModifier::FillModuleArea(Graphics* g, const RectF& windowRect) {
  float ox, oy;
  GetViewOrigin(&ox, &oy);
  const float extent = GetAreaExtent();
  RectF area = Intersect(RectF(windowRect.X + ox, windowRect.Y + oy, windowRect.Width,
                               windowRect.Height),
                         RectF(0, 0, extent, extent));
  if (area.Width <= 0 || area.Height <= 0) return;
  area.Offset(-ox, -oy);
  SolidBrush fill{Color(g_bExportedBuild ? kn::kExportedArea : kn::kModuleArea)};
  g->FillRectangle(&fill, area);
  if (!g_bExportedBuild) DrawGrid(g, area.X, area.Y, area.Width, area.Height, ox, oy);
}

void CSchematicModifier::DrawSchematic(Graphics* g, const RectF& rect, bool plain) {
  const bool standalone = g_bStandalone;
  const ARGB background =
      standalone ? kn::kStandaloneBackground : (WhiteBackground() ? 0xFFFFFFFF : kn::kBackground);
  SolidBrush bg{Color(background)};
  g->FillRectangle(&bg, rect);
  const float z = GetZoom();
  float ox, oy;
  GetViewOrigin(&ox, &oy);
  const float extent = 255.0f * z;
  if (!WhiteBackground() && !standalone) {
    RectF area = Intersect(RectF(rect.X + ox, rect.Y + oy, rect.Width, rect.Height),
                           RectF(0, 0, extent, extent));
    if (area.Width > 0 && area.Height > 0) {
      area.Offset(-ox, -oy);
      SolidBrush fill{Color(kn::kModuleArea)};
      g->FillRectangle(&fill, area);
      DrawGrid(g, area.X, area.Y, area.Width, area.Height, ox, oy);
    }
  }
  if (!standalone) {
    const float p = 1.5f * z + 4.0f;
    Pen border(Color(kn::kBorder), p);
    border.SetAlignment(PenAlignmentInset);
    g->DrawRectangle(&border, 0.5f - p - ox, 0.5f - p - oy, 2 * p + extent - 1, 2 * p + extent - 1);
  }
  CInstCustom* module = GetCurrentModulePtr();
  if (m_pSynth == nullptr || module == nullptr) return;
  CHighQualityScope hq(g);
  kn::ContentsFilter filter;
  filter.linksOnTop = GetSettings()->m_bLinksOnTop;
  std::vector<CInst*> selected;
  if (!plain) {
    selected = SelectionInsts();
    filter.leaveOut = &selected;
    filter.linkFilter = true;
  }
  kn::DrawContents(g, module, z, ox, oy, filter);
}

void CSchematicModifier::DrawModuleImage(Graphics* g, bool includeSelected) {
  const float z = GetZoom();
  const float extent = 255.0f * z;
  SolidBrush fill{Color(g_bExportedBuild ? kn::kExportedArea : kn::kModuleArea)};
  g->FillRectangle(&fill, 0.0f, 0.0f, extent, extent);
  if (!g_bExportedBuild) DrawGrid(g, 0, 0, extent, extent, 0, 0);
  const float p = 1.5f * z + 4.0f;
  Pen border(Color(kn::kBorder), p);
  border.SetAlignment(PenAlignmentInset);
  g->DrawRectangle(&border, 0.5f - p, 0.5f - p, 2 * p + extent - 1, 2 * p + extent - 1);
  CInstCustom* module = GetCurrentModulePtr();
  if (m_pSynth == nullptr || module == nullptr) return;
  CHighQualityScope hq(g);
  kn::ContentsFilter filter;
  filter.linksOnTop = GetSettings()->m_bLinksOnTop;
  std::vector<CInst*> selected;
  if (!includeSelected) {
    selected = SelectionInsts();
    filter.leaveOut = &selected;
  }
  kn::DrawContents(g, module, z, 0, 0, filter);
}

void CSchematicModifier::DrawComponentsHighlighted(Graphics* g,
                                                   const std::vector<CInstHandle>& list) {
  CInstCustom* module = GetCurrentModulePtr();
  if (list.empty() || module == nullptr) return;
  std::vector<CInst*> marked;
  for (const CInstHandle& h : list) marked.push_back(h.Inst());
  float ox, oy;
  GetViewOrigin(&ox, &oy);
  kn::ContentsFilter filter;
  filter.marked = &marked;
  filter.linkFilter = true;
  filter.linksOnTop = GetSettings()->m_bLinksOnTop;
  kn::DrawContents(g, module, GetZoom(), ox, oy, filter);
}

void CSchematicModifier::RedrawComponentArea(Graphics* g, const RectF& rect,
                                             CInstHandle component) {
  if (!WhiteBackground()) FillModuleArea(g, rect);
  CInstCustom* module = GetCurrentModulePtr();
  if (m_pSynth && module && !IsSelected(component) && component.Inst()) {
    CHighQualityScope hq(g);
    std::vector<CInst*> marked{component.Inst()};
    float ox, oy;
    GetViewOrigin(&ox, &oy);
    kn::ContentsFilter filter;
    filter.marked = &marked;
    filter.linksOnTop = GetSettings()->m_bLinksOnTop;
    const BYTE saved = m_pSynth->m_bDragPainting;
    m_pSynth->m_bDragPainting = 1;
    kn::DrawContents(g, module, GetZoom(), ox, oy, filter);
    m_pSynth->m_bDragPainting = saved;
  }
  DrawSelectionOverlay(g, rect, true, false, true);
}

void CSchematicModifier::DrawOneSelected(Graphics* g, const RectF& rect, CInstHandle h,
                                         bool single, bool frames, bool squareCorner) {
  const float z = GetZoom();
  float ox, oy;
  GetViewOrigin(&ox, &oy);
  RectF r = h.GetPixelRect(z);
  r.Offset(-ox, -oy);
  const bool blink = single && h.m_flag != 0;
  if (!WhiteBackground()) {
    CInstCustom* m = h.AsModule();
    const bool panelShown = m && kn::IsPanelShown(m);
    GraphicsPath panelShape;
    if (panelShown) {
      kn::AddRoundedRectPath(&panelShape, r.X + z + 1, r.Y, r.Width - 2 * z - 1, r.Height, z, false);
      Region excluded(&panelShape);
      g->ExcludeClip(&excluded);
    }
    SolidBrush fill{Color(blink ? kn::kSelectionFillBlink : kn::kSelectionFill)};
    if (squareCorner && frames) {
      kn::FillRoundedRectSquare(g, &fill, r.X, r.Y, r.Width, r.Height, 2 * z);
    } else {
      kn::FillRoundedRect(g, &fill, r.X, r.Y, r.Width, r.Height, 2 * z);
    }
    if (panelShown) g->ResetClip();
    (void)rect;
  }
}

void CSchematicModifier::DrawSelectionOverlay(Graphics* g, const RectF& rect, bool frames,
                                              bool modulesApart, bool /*labelTabs*/) {
  const BYTE savedPlain = m_bPlainOverlay;
  if (WhiteBackground()) m_bPlainOverlay = 1;
  CInstCustom* module = GetCurrentModulePtr();
  if (m_pSynth == nullptr || module == nullptr || m_selection.empty()) {
    m_bPlainOverlay = savedPlain;
    return;
  }
  float ox, oy;
  GetViewOrigin(&ox, &oy);
  const RectF schematicRect(rect.X + ox, rect.Y + oy, rect.Width, rect.Height);
  if (!Overlaps(GetSelectionDrawRect(true), schematicRect)) {
    m_bPlainOverlay = savedPlain;
    return;
  }
  CHighQualityScope hq(g);
  const float z = GetZoom();
  std::vector<CInst*> marked = SelectionInsts();
  const bool single = m_selection.size() == 1;
  const bool plainAndDark = m_bPlainOverlay && !WhiteBackground();
  const bool loopLinks = !kn::CollectSelectionLinks(m_selection).empty();

  // The selection and its links again, links first.
  kn::ContentsFilter again;
  again.marked = &marked;
  again.linkFilter = true;
  again.connectorsOnly = true;
  kn::DrawContents(g, module, z, ox, oy, again);

  if (!plainAndDark) {
    for (const CInstHandle& h : m_selection) {
      if (modulesApart && !h.IsModule()) continue;
      DrawOneSelected(g, rect, h, single, frames, single && !loopLinks);
    }
  }
  // The components on top of the fill, without links.
  kn::ContentsFilter top;
  top.marked = &marked;
  top.noLinks = true;
  kn::DrawContents(g, module, z, ox, oy, top);

  if (!m_bPlainOverlay && !WhiteBackground()) {
    for (const CInstHandle& h : m_selection) {
      RectF r = h.GetPixelRect(z);
      r.Offset(-ox, -oy);
      const bool blink = single && h.m_flag != 0;
      Pen pen(Color(blink ? kn::kSelectionOutlineBlink : ARGB(0xFFFFFFFF)), z / 4);
      if (single && frames && !loopLinks) {
        kn::DrawRoundedRectSquare(g, &pen, r.X, r.Y, r.Width, r.Height, 2 * z);
      } else {
        kn::DrawRoundedRect(g, &pen, r.X, r.Y, r.Width, r.Height, 2 * z);
      }
      if (single && frames && h.IsResizable()) {
        const float q = 4 * z / 3;
        const float qx = r.GetRight() - 5 * z / 3;
        const float qy = r.GetBottom() - 5 * z / 3;
        g->DrawLine(&pen, qx + q, qy + q / 3, qx + q, qy + q / 2);
        g->DrawLine(&pen, qx + q / 3, qy + q, qx + q / 2, qy + q);
        g->DrawArc(&pen, qx, qy, q, q, 0.0f, 90.0f);
      }
    }
    if (modulesApart && frames) {
      SolidBrush grey{Color(kn::kNonModuleGrey)};
      for (const CInstHandle& h : m_selection) {
        if (h.IsModule()) continue;
        RectF r = h.GetPixelRect(z);
        r.Offset(-ox, -oy);
        kn::FillRoundedRect(g, &grey, r.X, r.Y, r.Width, r.Height, 2 * z);
      }
    }
  }
  if (frames && !m_bPlainOverlay && (m_selection.size() > 1 || loopLinks)) {
    RectF s = GetSelectionRect(true);
    s.Offset(-ox, -oy);
    Pen dashed(Color(kn::kSelectionBand), z / 4);
    dashed.SetDashStyle(DashStyleDash);
    kn::DrawRoundedRectSquare(g, &dashed, s.X, s.Y, s.Width, s.Height, 2 * z);
  }
  m_bPlainOverlay = savedPlain;
}

void CSchematicModifier::DrawModuleButtonBar(Graphics* g, float x, float y, float w, float h,
                                             int n) {
  const float z = GetZoom();
  const float Y = y + h;
  const float bw = z * (2 * n + 1.5f);
  const float bh = 2 * z + 2;
  GraphicsPath path;
  if (w >= bw) {
    path.AddLine(x, Y, x + bw, Y);
    path.AddArc(x + bw - 2 * bh, Y - bh, 2 * bh, 2 * bh, 0.0f, 90.0f);
    if (n >= 2 && bw >= 2 * bh) path.AddLine(x + bw - 2 * bh, Y + bh, x + 2 * z, Y + bh);
  } else {
    path.AddLine(x, Y, x + bw - 2 * z, Y);
    path.AddArc(x + bw - 2 * z, Y, 2 * z, 2 * z, 270.0f, 90.0f);
    path.AddArc(x + bw - 2 * z, Y + bh - 2 * z, 2 * z, 2 * z, 0.0f, 90.0f);
    if (n >= 2) path.AddLine(x + bw - 2 * z, Y + bh, x + 2 * z, Y + bh);
  }
  path.AddArc(x, Y + bh - 2 * z, 2 * z, 2 * z, 90.0f, 90.0f);
  path.AddLine(x, Y + bh - z, x, Y);
  path.CloseFigure();
  const bool blink = !m_selection.empty() && m_selection.front().m_flag != 0;
  Pen outline(Color(blink ? kn::kSelectionOutlineBlink : ARGB(0xFFFFFFFF)), z / 4);
  g->DrawPath(&outline, &path);
  SolidBrush fill{Color(kn::kButtonBarFill)};
  g->FillPath(&fill, &path);
}
