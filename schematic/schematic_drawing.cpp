// The model side's painting: background, module area, grid and border, the
// module's contents, the selection overlay and the module-button bar.
#include <algorithm>
#include <cmath>

#include "platform/app_settings.h"
#include "core/statics.h"
#include "core/synth.h"
#include "modules/inst_custom.h"
#include "canvas/drawing_helpers.h"
#include "editing/link_handle.h"
#include "editing/selection_links.h"
#include "schematic/module_drawing.h"
#include "schematic/rect_helpers.h"
#include "schematic/schematic_colours.h"
#include "schematic/schematic_modifier.h"
#include "schematic/schematic_wnd.h"

using kn::CHighQualityScope;

namespace {

// Works on edges, not sizes, and leaves the result unclamped. Two rectangles that don't overlap
// give a zero or negative width or height: spans 0 to 10 and 20 to 30 give left 20, right 10 and
// width -10. Callers must test for a positive size before they fill anything.
RectF Intersect(const RectF& a, const RectF& b) {
  const float l = std::max(a.X, b.X);
  const float t = std::max(a.Y, b.Y);
  const float r = std::min(a.GetRight(), b.GetRight());
  const float bt = std::min(a.GetBottom(), b.GetBottom());
  return RectF(l, t, r - l, bt - t);
}

}  // namespace

// Without a window this is false, so painting with no window attached uses the dark look.
bool CSchematicModifier::WhiteBackground() const { return m_pWnd && m_pWnd->m_bWhiteBackground; }

// x, y, w and h name the part of the window to cover and ox, oy the view origin. Line k lies at k
// times the zoom in schematic pixels, and subtracting the origin brings it to the window, so the
// grid scrolls with the components.
void CSchematicModifier::DrawGrid(Graphics* g, float x, float y, float w, float h, float ox,
                                  float oy) {
  const float s = GetZoom();
  // Written as a negated comparison so that a NaN zoom is refused as well as zero. With a zoom of
  // zero the divisions below would fail and lx would never advance, so the loops would not end.
  if (!(s > 0.0f)) return;
  // Each line is one pixel wide, centred on its coordinate: filled as a
  // rectangle of that pixel, which covers what a one-pixel pen covers and is
  // far cheaper to rasterise than a stroke. A crossing is covered twice, as
  // by two lines.
  SolidBrush line{Color(kn::kGridLine)};
  // Starts at the first line past the left edge, allowing two pixels of margin. With s 10, ox 25
  // and x 0, 23 / 10 is cut to 2 and k starts at 3, which gives lx 5. The cast cuts towards zero,
  // so at the origin with a zoom above 2 the first line is k 1, not the one on coordinate 0.
  for (int k = static_cast<int>((ox + x - 2) / s) + 1;; ++k) {
    const float lx = k * s - ox;
    // The only way out of the loop; it relies on s being positive.
    if (lx > x + w + 2) break;
    g->FillRectangle(&line, lx - 0.5f, y - 2, 1.0f, h + 4);
  }
  for (int k = static_cast<int>((oy + y - 2) / s) + 1;; ++k) {
    const float ly = k * s - oy;
    if (ly > y + h + 2) break;
    g->FillRectangle(&line, x - 2, ly - 0.5f, w + 4, 1.0f);
  }
}

// Moves the window rectangle into schematic coordinates, clips it to the module area, which starts
// at 0, 0, and moves the result back. Clipping there keeps the fill and the grid from spilling
// past the area when the view shows its edge.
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

// Paints the backdrop, then the components. With plain false the selection is left out, because
// DrawSelectionOverlay draws it as a separate layer; with plain true everything is painted here
// and no overlay is needed for completeness.
void CSchematicModifier::DrawSchematic(Graphics* g, const RectF& rect, bool plain) {
  // The backdrop is drawn once into a picture and copied while its key
  // holds; a rectangle off the pixel grid or a turned or scaled graphics
  // is drawn directly.
  Matrix world;
  g->GetTransform(&world);
  const QTransform& t = world.transform();
  // The tolerance absorbs float rounding: 12.0004 counts as whole, 12.4 doesn't.
  auto whole = [](double v) { return std::fabs(v - std::round(v)) < 1e-3; };
  // A pixel copy matches direct painting only under a pure shift by whole pixels. The size test
  // also keeps an empty rectangle from asking for a bitmap without pixels.
  const bool copyable = t.type() <= QTransform::TxTranslate && whole(t.dx()) && whole(t.dy()) &&
                        whole(rect.X) && whole(rect.Y) && whole(rect.Width) && whole(rect.Height) &&
                        rect.Width >= 1 && rect.Height >= 1;
  float ox, oy;
  GetViewOrigin(&ox, &oy);
  if (!copyable) {
    DrawBackdrop(g, rect);
  } else {
    // The key has to hold every value DrawBackdrop's result depends on: the rectangle, zoom,
    // origin and the three mode flags. If the backdrop comes to depend on something new, add it
    // here, or an outdated picture will go on being copied.
    const BackdropKey key{static_cast<int>(std::lround(rect.X)), static_cast<int>(std::lround(rect.Y)),
                          static_cast<int>(std::lround(rect.Width)),
                          static_cast<int>(std::lround(rect.Height)), GetZoom(), ox, oy,
                          WhiteBackground(), g_bStandalone, g_bExportedBuild};
    if (m_pBackdrop == nullptr || !(key == m_backdropKey)) {
      // The old picture goes before the new one is built, so the two aren't held at once. The key
      // is stored last, when the picture it describes exists.
      m_pBackdrop.reset();
      Bitmap picture(key.width, key.height, PixelFormat32bppPARGB);
      {
        // Lives in its own block so that painting into the picture has ended before CachedBitmap
        // reads it.
        Graphics pg(static_cast<Image*>(&picture));
        // DrawBackdrop works in window coordinates, so the shift puts the corner of rect at the
        // picture's 0, 0. For a rect at 100, 50, window point 120, 60 lands on 20, 10.
        pg.TranslateTransform(-rect.X, -rect.Y);
        DrawBackdrop(&pg, rect);
      }
      m_pBackdrop = std::make_unique<CachedBitmap>(&picture, g);
      m_backdropKey = key;
    }
    // The mode is put back after the copy because the components drawn next need the caller's
    // blending, not plain overwriting.
    const CompositingMode mode = g->GetCompositingMode();
    g->SetCompositingMode(CompositingModeSourceCopy);  // the backdrop is opaque
    const Status copied = g->DrawCachedBitmap(m_pBackdrop.get(), key.x, key.y);
    g->SetCompositingMode(mode);
    // A cached bitmap is tied to the kind of surface it was made for and the copy can be refused.
    // Painting directly then still gives a complete backdrop.
    if (copied != Ok) DrawBackdrop(g, rect);
  }
  DrawContentsApartFromSelection(g, ox, oy, !plain, !plain);
}

// Fills all of rect first, whatever lies over it later, so that no pixel of the cached picture
// stays unset. A white background gets the border but no area fill or grid; standalone mode gets
// the plain fill alone.
void CSchematicModifier::DrawBackdrop(Graphics* g, const RectF& rect) {
  const bool standalone = g_bStandalone;
  const ARGB background =
      standalone ? kn::kStandaloneBackground : (WhiteBackground() ? 0xFFFFFFFF : kn::kBackground);
  SolidBrush bg{Color(background)};
  g->FillRectangle(&bg, rect);
  const float z = GetZoom();
  float ox, oy;
  GetViewOrigin(&ox, &oy);
  // The area is 255 grid units wide and high, so at zoom 10 it measures 2550 pixels.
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
  if (!standalone) DrawBorder(g, ox, oy);
}

// The frame lies around the module area and grows with the zoom. At zoom 10 the pen is 19 wide and
// the rectangle starts at -18.5; the inset pen paints inwards from there, so its inner edge is at
// 0.5, just on the area's edge.
void CSchematicModifier::DrawBorder(Graphics* g, float ox, float oy) {
  const float extent = GetAreaExtent();
  const float p = 1.5f * GetZoom() + 4.0f;
  Pen border(Color(kn::kBorder), p);
  border.SetAlignment(PenAlignmentInset);
  g->DrawRectangle(&border, 0.5f - p - ox, 0.5f - p - oy, 2 * p + extent - 1, 2 * p + extent - 1);
}

// Draws the shown module's components and links. linkFilter counts only when the selection is left
// out; otherwise the filter keeps its default.
void CSchematicModifier::DrawContentsApartFromSelection(Graphics* g, float ox, float oy,
                                                        bool leaveOutSelection, bool linkFilter) {
  CInstCustom* module = GetCurrentModulePtr();
  if (m_pSynth == nullptr || module == nullptr) return;
  CHighQualityScope hq(g);
  kn::ContentsFilter filter;
  filter.linksOnTop = GetSettings()->m_bLinksOnTop;
  std::vector<CInst*> selected;
  if (leaveOutSelection) {
    // The filter stores a pointer to this vector, so it is declared outside the block and must
    // live until DrawContents returns.
    selected = SelectionInsts();
    filter.leaveOut = &selected;
    filter.linkFilter = linkFilter;
  }
  kn::DrawContents(g, module, GetZoom(), ox, oy, filter);
}

// Paints the whole module with the origin at 0, 0, so the result doesn't depend on how far the
// view is scrolled. The graphics must offer 255 times the zoom in both directions to hold it all.
void CSchematicModifier::DrawModuleImage(Graphics* g, bool includeSelected) {
  const float z = GetZoom();
  const float extent = 255.0f * z;
  SolidBrush fill{Color(g_bExportedBuild ? kn::kExportedArea : kn::kModuleArea)};
  g->FillRectangle(&fill, 0.0f, 0.0f, extent, extent);
  if (!g_bExportedBuild) DrawGrid(g, 0, 0, extent, extent, 0, 0);
  DrawBorder(g, 0, 0);
  DrawContentsApartFromSelection(g, 0, 0, !includeSelected, false);
}

// Draws just the listed components, passed as marked, at the present scroll position. The backdrop
// isn't repainted, so they go over whatever is already there.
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

// Repaints in layers: the area's fill and grid, the one component, then the selection over it. A
// selected component is skipped in the middle step because the overlay draws it anyway.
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
    // The flag is raised only around DrawContents and returns to its former value, not to 0, so a
    // call made while it is already set doesn't end that state.
    const BYTE saved = m_pSynth->m_bDragPainting;
    m_pSynth->m_bDragPainting = 1;
    kn::DrawContents(g, module, GetZoom(), ox, oy, filter);
    m_pSynth->m_bDragPainting = saved;
  }
  DrawSelectionOverlay(g, rect, true, false, true);
}

// Paints only the fill behind a selected component; outline and texts come later in
// DrawSelectionOverlay. On a white background it does nothing. The blink colour needs both a set
// m_bFlag and a selection of one.
void CSchematicModifier::DrawOneSelected(Graphics* g, CInstHandle h,
                                         bool single, bool frames, bool squareCorner) {
  const float z = GetZoom();
  float ox, oy;
  GetViewOrigin(&ox, &oy);
  RectF r = h.GetPixelRect(z);
  r.Offset(-ox, -oy);
  const bool blink = single && h.m_bFlag != 0;
  if (!WhiteBackground()) {
    CInstCustom* m = h.AsModule();
    const bool panelShown = m && kn::IsPanelShown(m);
    GraphicsPath panelShape;
    // A module's visible panel is cut out of the clip, inset by about one grid unit left and
    // right, so that the fill colours the module's rim and leaves the panel itself uncovered.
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
  }
}

void CSchematicModifier::DrawSelectionLinks(Graphics* g) {
  CInstCustom* module = GetCurrentModulePtr();
  if (m_pSynth == nullptr || module == nullptr || m_selection.empty()) return;
  CHighQualityScope hq(g);
  float ox, oy;
  GetViewOrigin(&ox, &oy);
  kn::DrawLinksTouching(g, module, GetZoom(), ox, oy, SelectionInsts());
}

// Builds the selection in layers whose order matters: links and connectors, fills, components,
// outlines and texts, then the dashed band, labels and button bar. A fill drawn later would hide
// the components. The layout readouts are drawn last, also when the selection lies outside rect.
void CSchematicModifier::DrawSelectionOverlay(Graphics* g, const RectF& rect, bool frames,
                                              bool modulesApart, bool labelTabs,
                                              bool touchingLinks) {
  // White background forces the plain form for this call only. Each return path has to restore the
  // saved value, or later overlays would stay plain.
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
  // The tested rectangle includes labels, links and the button bar, so the overlay is still
  // painted when only one of those is in view.
  if (!kn::RectFIntersects(GetSelectionDrawRect(true), schematicRect)) {
    DrawLayoutReadouts(g, false);
    m_bPlainOverlay = savedPlain;
    return;
  }
  CHighQualityScope hq(g);
  const float z = GetZoom();
  std::vector<CInst*> marked = SelectionInsts();
  const bool single = m_selection.size() == 1;
  // On a white background this is false although the plain flag is set, but DrawOneSelected
  // returns without painting there. Fills thus appear only in the dark, non-plain form.
  const bool plainAndDark = m_bPlainOverlay && !WhiteBackground();
  // A single component with such links is framed like a group: it gets the dashed band, and its
  // own outline keeps the ordinary rounded corners.
  const bool loopLinks = !kn::CollectSelectionLinks(m_selection).empty();

  // The selection and its links again, links first.
  kn::ContentsFilter again;
  again.marked = &marked;
  again.linkFilter = true;
  again.connectorsOnly = true;
  again.noLinks = !touchingLinks;
  kn::DrawContents(g, module, z, ox, oy, again);

  if (!plainAndDark) {
    for (const CInstHandle& h : m_selection) {
      if (modulesApart && !h.IsModule()) continue;
      DrawOneSelected(g, h, single, frames, single && !loopLinks);
    }
  }
  // The components on top of the fill, without links.
  kn::ContentsFilter top;
  // The fill has just covered the components, so they are drawn once more. Links stay out of this
  // pass and remain beneath the fill.
  top.marked = &marked;
  top.noLinks = true;
  kn::DrawContents(g, module, z, ox, oy, top);

  if (!m_bPlainOverlay && !WhiteBackground()) {
    for (const CInstHandle& h : m_selection) {
      RectF r = h.GetPixelRect(z);
      r.Offset(-ox, -oy);
      const bool blink = single && h.m_bFlag != 0;
      if (single) DrawSelectionTexts(g, h, r);  // under the outline of one
      Pen pen(Color(blink ? kn::kSelectionOutlineBlink : ARGB(0xFFFFFFFF)), z / 4);
      if (single && frames && !loopLinks) {
        kn::DrawRoundedRectSquare(g, &pen, r.X, r.Y, r.Width, r.Height, 2 * z);
      } else {
        kn::DrawRoundedRect(g, &pen, r.X, r.Y, r.Width, r.Height, 2 * z);
      }
      if (single && frames && h.IsResizable()) {
        // The resize grip is the lower right quarter of a circle, with a short line continuing
        // each end. At zoom 12 the circle is 16 across and starts 20 pixels before the right edge,
        // so the grip ends 4 pixels inside it.
        const float q = 4 * z / 3;
        const float qx = r.GetRight() - 5 * z / 3;
        const float qy = r.GetBottom() - 5 * z / 3;
        g->DrawLine(&pen, qx + q, qy + q / 3, qx + q, qy + q / 2);
        g->DrawLine(&pen, qx + q / 3, qy + q, qx + q / 2, qy + q);
        g->DrawArc(&pen, qx, qy, q, q, 0.0f, 90.0f);
      }
      if (!single) DrawSelectionTexts(g, h, r);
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
  if (frames && !m_bPlainOverlay) {
    // This rectangle also takes in links, so the band and the button bar can sit further out than
    // the components' own edges.
    RectF s = GetSelectionRect(true);
    s.Offset(-ox, -oy);
    if (m_selection.size() > 1 || loopLinks) {
      Pen dashed(Color(kn::kSelectionBand), z / 4);
      dashed.SetDashStyle(DashStyleDash);
      kn::DrawRoundedRectSquare(g, &dashed, s.X, s.Y, s.Width, s.Height, 2 * z);
    }
    if (labelTabs && single) DrawConnectorLabels(g);
    // The module buttons hang below the selection; a locked schematic
    // offers none.
    if (!IsLocked()) DrawModuleButtonBar(g, s.X, s.Y, s.Width, s.Height, GetModuleButtons());
  }
  DrawLayoutReadouts(g, true);
  m_bPlainOverlay = savedPlain;
}

// Draws the bar below the rectangle x, y, w, h with its left edge at x. Each code takes a cell two
// grid units wide. Three codes at zoom 10 make a bar 75 wide and 22 high.
void CSchematicModifier::DrawModuleButtonBar(Graphics* g, float x, float y, float w, float h,
                                             const std::vector<int>& codes) {
  const float z = GetZoom();
  const int n = static_cast<int>(codes.size());
  const float Y = y + h;
  const float bw = z * (2 * n + 1.5f);
  const float bh = 2 * z + 2;
  GraphicsPath path;
  // A selection at least as wide as the bar gets a bar that ends in one large curve up to its
  // lower edge. With a narrower one the bar sticks out to the right, so its upper right corner is
  // rounded too.
  if (w >= bw) {
    path.AddLine(x, Y, x + bw, Y);
    path.AddArc(x + bw - 2 * bh, Y - bh, 2 * bh, 2 * bh, 0.0f, 90.0f);
    if (n >= 2 && bw >= 2 * bh) path.AddLine(x + bw - 2 * bh, Y + bh, x + 2 * z, Y + bh);
  } else {
    path.AddLine(x, Y, x + bw - 2 * z, Y);
    path.AddArc(x + bw - 2 * z, Y, 2 * z, 2 * z, 270.0f, 90.0f);
    path.AddArc(x + bw - 2 * z, Y + bh - 2 * z, 2 * z, 2 * z, 0.0f, 90.0f);
    // Left out for a single button, where it would run backwards: at zoom 10 it would go from 15
    // to 20. The path then joins the two arcs by itself.
    if (n >= 2) path.AddLine(x + bw - 2 * z, Y + bh, x + 2 * z, Y + bh);
  }
  path.AddArc(x, Y + bh - 2 * z, 2 * z, 2 * z, 90.0f, 90.0f);
  path.AddLine(x, Y + bh - z, x, Y);
  path.CloseFigure();
  const bool blink = !m_selection.empty() && m_selection.front().m_bFlag != 0;
  Pen outline(Color(blink ? kn::kSelectionOutlineBlink : ARGB(0xFFFFFFFF)), z / 4);
  // The outline comes first, so the fill afterwards lies over the inner half of its width.
  g->DrawPath(&outline, &path);
  SolidBrush fill{Color(kn::kButtonBarFill)};
  g->FillPath(&fill, &path);
  Pen icon(Color(kn::kButtonIcon), 0.2f * z);
  for (int i = 0; i < n; ++i) {
    // Cells start half a grid unit in: at zoom 10 the icons begin 5, 25 and 45 pixels from the
    // bar's left edge.
    DrawModuleButtonIcon(g, codes[static_cast<size_t>(i)], x + z / 2 + i * 2 * z, Y + 1, 2 * z,
                         2 * z, &icon);
  }
}

// Draws one icon, with its points given as fractions of the cell so that it scales with the zoom.
// Some icons also show the state of the selection. A code without a case leaves its cell blank.
void CSchematicModifier::DrawModuleButtonIcon(Graphics* g, int code, float x, float y, float w,
                                              float h, const Pen* pen) {
  const float cx = x + w / 2;
  const float cy = y + h / 2;
  SolidBrush ink{Color(kn::kButtonIcon)};
  // Null for several selected components or for one that isn't a module, so the icons that use it
  // must test it first.
  const CInstCustom* single =
      m_selection.size() == 1 ? m_selection.front().AsModule() : nullptr;
  auto strike = [&] {
    Pen s(Color(kn::kButtonStrike), GetZoom() / 8);
    g->DrawLine(&s, x + w / 5, y + h - h / 5, x + w - w / 5, y + h / 5);
  };
  switch (code) {
    case 0:  // Delete: a cross
      g->DrawLine(pen, x + w / 4, y + h / 4, x + w - w / 4, y + h - h / 4);
      g->DrawLine(pen, x + w - w / 4, y + h / 4, x + w / 4, y + h - h / 4);
      break;
    case 1: {  // Set Name: an I-beam
      Pen beam(*pen);
      beam.SetStartCap(LineCapRound);
      beam.SetEndCap(LineCapRound);
      g->DrawLine(&beam, cx, y + h / 4, cx, y + h - h / 4);
      g->DrawLine(&beam, cx - w / 8, y + h / 4, cx + w / 8, y + h / 4);
      g->DrawLine(&beam, cx - w / 8, y + h - h / 4, cx + w / 8, y + h - h / 4);
      break;
    }
    case 2: {  // Move Into Module: a closed triangle pointing down
      const PointF t[3] = {PointF(x + w / 4, y + h / 3), PointF(x + w - w / 4, y + h / 3),
                           PointF(cx, y + h - h / 4)};
      g->DrawPolygon(pen, t, 3);
      break;
    }
    case 3:  // Make Module: a rounded rectangle
      kn::DrawRoundedRect(g, pen, x + w / 4, y + h / 4, w / 2, h / 2, w / 6);
      break;
    case 4:  // Link Selected: two circles joined by a line
      g->DrawEllipse(pen, x + w / 6, cy - w / 10, w / 5, w / 5);
      g->DrawEllipse(pen, x + w - w / 6 - w / 5, cy - w / 10, w / 5, w / 5);
      g->DrawLine(pen, x + w / 6 + w / 5, cy, x + w - w / 6 - w / 5, cy);
      break;
    case 5:  // Add to Toolbox: a plus
      g->DrawLine(pen, cx, y + h / 5, cx, y + h - h / 5);
      g->DrawLine(pen, x + w / 5, cy, x + w - w / 5, cy);
      break;
    case 6: {  // Toggle Edit Panel: a rectangle with a half circle
      g->DrawRectangle(pen, x + w / 4, y + h / 3, w / 2, h / 3);
      // Looks for a selected module that has a front panel not shown in its parent. One is enough
      // to turn the half circle downwards, as angles run clockwise from the right; otherwise it
      // points up.
      const bool anyOff = std::any_of(m_selection.begin(), m_selection.end(), [](const CInstHandle& s) {
        CInstCustom* m = s.AsModule();
        return m && m->FindFrontPanel() && !m->IsPanelInParent();
      });
      g->DrawArc(pen, cx - w / 6, y + h / 6, w / 3, h / 3, anyOff ? 0.0f : 180.0f, 180.0f);
      break;
    }
    case 7: {  // Toggle Show in Parent: ring and inner circle
      g->DrawEllipse(pen, x + w / 5, y + h / 5, w * 0.6f, h * 0.6f);
      g->FillEllipse(&ink, cx - w / 8, cy - h / 8, w / 4, h / 4);
      const bool anyShown = std::any_of(m_selection.begin(), m_selection.end(), [](const CInstHandle& s) {
        CInstCustom* m = s.AsModule();
        return m && m->IsPanelInParent();
      });
      if (!anyShown) strike();
      break;
    }
    case 8: {  // Properties: a letter P, over a filled square for an open properties panel
      if (single && single->HasPropertiesPanel()) {
        SolidBrush back{Color(kn::kButtonStrike)};
        kn::FillRoundedRect(g, &back, x + w / 6, y + h / 6, w * 2 / 3, h * 2 / 3, w / 6);
      }
      g->DrawLine(pen, x + w * 0.4f, y + h / 4, x + w * 0.4f, y + h - h / 4);
      g->DrawArc(pen, x + w * 0.3f, y + h / 4, w * 0.3f, h / 4, 270.0f, 180.0f);
      break;
    }
    case 9:
    case 10:
    case 14: {  // Create VST / VST/VSTi / Standalone: three letters
      const char* letters = code == 14 ? "EXE" : "VST";
      kn::DrawTextString(g, letters, "Arial", w / 3, kn::kButtonIcon, StringAlignmentCenter,
                         StringAlignmentCenter, RectF(x, y, w, h), FontStyleBold, true);
      break;
    }
    case 11: {  // Toggle Auto Sync: two opposite arcs
      Pen sync(Color(kn::kButtonSync), pen->GetWidth());
      g->DrawArc(&sync, x + w / 5, y + h / 5, w * 0.6f, h * 0.6f, 200.0f, 140.0f);
      g->DrawArc(&sync, x + w / 5, y + h / 5, w * 0.6f, h * 0.6f, 20.0f, 140.0f);
      // Struck out only for a single module whose m_nSyncId is 0. A selection of several never
      // shows the strike, whatever their ids.
      if (single && single->m_nSyncId == 0) strike();
      break;
    }
    case 12:  // Toggle Front Panel: an open circle with a radius
      g->DrawArc(pen, x + w / 5, y + h / 5, w * 0.6f, h * 0.6f, 0.0f, 270.0f);
      g->DrawLine(pen, cx, cy, x + w - w / 5, cy);
      break;
    case 13:  // Toggle Minimize: a window frame with a bar
      g->DrawRectangle(pen, x + w / 5, y + h / 4, w * 0.6f, h / 2);
      g->FillRectangle(&ink, x + w / 5, y + h / 4, w * 0.6f, h / 8);
      break;
    case 15:  // Front Panel Mode: a magnifying glass
      g->DrawEllipse(pen, x + w / 8, y + h / 8, w * 0.6f, h * 0.6f);
      g->DrawLine(pen, x + w * 0.65f, y + h * 0.65f, x + w - w / 8, y + h - h / 8);
      break;
    default:
      break;
  }
}
