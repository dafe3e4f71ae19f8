// CGuiEditor::DrawOverlay: what the layout editor draws over the panel it
// edits. All pens are GDI+ pens with ARGB colours, widths in pixels.
#include <algorithm>

#include "editing/gui_editor.h"
#include "canvas/drawing_helpers.h"

namespace {

bool Overlaps(const RectF& a, const RectF& b) {
  return a.X < b.GetRight() && b.X < a.GetRight() && a.Y < b.GetBottom() && b.Y < a.GetBottom();
}

}  // namespace

void CGuiEditor::DrawOverlay(Graphics* g, PointF scroll, float zoom) const {
  if (g == nullptr || !m_module.IsModule()) return;
  const GraphicsState state = g->Save();
  // Panel pixels onto the window.
  const PointF shift = PixelToPanelF(scroll.X, scroll.Y, zoom);
  g->TranslateTransform(-shift.X, -shift.Y);
  const RectF client = GetClientRect(zoom);
  g->SetClip(client, CombineModeIntersect);

  const bool single = m_selection.size() == 1;
  for (const CGuiObjectHandle& item : m_items) {
    const bool selected = IsSelected(item);
    item.DrawFrame(g, zoom, selected, selected && single);
  }
  for (const CWirelessItemHandle& group : m_groups) group.DrawFrame(g, zoom);
  if (m_selection.size() >= 2) {
    const RectF b = GetSelectionBounds(zoom);
    Pen dashed(Color(150, 255, 255, 255), 0.2f * zoom);
    dashed.SetDashStyle(DashStyleDash);
    kn::DrawRoundedRect(g, &dashed, b.X, b.Y, b.Width, b.Height, zoom);
  }
  if (!m_selection.empty()) {
    const CString text = GetReadoutText(zoom);
    RectF r = GetReadoutRect(zoom);
    r.Offset(0, 1);
    kn::DrawTextString(g, text, "Arial", 1.2f * zoom, Color::MakeARGB(255, 64, 64, 64),
                       StringAlignmentNear, StringAlignmentNear, r, FontStyleRegular, true);
    r.Offset(0, -1);
    kn::DrawTextString(g, text, "Arial", 1.2f * zoom, Color::MakeARGB(255, 255, 255, 255),
                       StringAlignmentNear, StringAlignmentNear, r, FontStyleRegular, true);
  }

  // The client area's frame: a band zoom / 4 wide just outside it, the
  // anchors of the edges whose flag is clear, the marks of the items
  // outside and the grips at the edges' middles.
  g->ResetClip();
  g->SetSmoothingMode(SmoothingModeNone);
  const float band = zoom / 4;
  RectF frame = client;
  frame.Inflate(band, band);
  Pen framePen(Color(90, 64, 64, 64), band);
  framePen.SetAlignment(PenAlignmentInset);
  g->DrawRectangle(&framePen, frame.X, frame.Y, frame.Width, frame.Height);
  Pen anchor(Color(200, 64, 64, 64), zoom / 4);
  const float a = zoom / 8;  // from the band's outer edge
  if (!m_module.GetPanelFlag(0)) g->DrawLine(&anchor, frame.X + a, frame.Y, frame.X + a, frame.GetBottom());
  if (!m_module.GetPanelFlag(1)) g->DrawLine(&anchor, frame.X, frame.Y + a, frame.GetRight(), frame.Y + a);
  if (!m_module.GetPanelFlag(2)) {
    g->DrawLine(&anchor, frame.GetRight() - a, frame.Y, frame.GetRight() - a, frame.GetBottom());
  }
  if (!m_module.GetPanelFlag(3)) {
    g->DrawLine(&anchor, frame.X, frame.GetBottom() - a, frame.GetRight(), frame.GetBottom() - a);
  }
  DrawOutsideMarks(g, client, zoom);

  {
    kn::CHighQualityScope quality(g);
    g->SetClip(frame);
    g->ExcludeClip(client);
    Pen grip(Color(230, 255, 255, 255), zoom / 8);
    const float midX = client.X + client.Width / 2;
    const float midY = client.Y + client.Height / 2;
    for (const float offset : {-3 * zoom / 8, -zoom / 8, zoom / 8, 3 * zoom / 8}) {
      g->DrawLine(&grip, midX + offset, frame.Y, midX + offset, client.Y);
      g->DrawLine(&grip, midX + offset, client.GetBottom(), midX + offset, frame.GetBottom());
      g->DrawLine(&grip, frame.X, midY + offset, client.X, midY + offset);
      g->DrawLine(&grip, client.GetRight(), midY + offset, frame.GetRight(), midY + offset);
    }
  }
  g->Restore(state);
}

// Red marks on the frame band for the items that lie outside the client
// area: two segments meeting at the corner beyond which an item lies, one
// segment along the edge that faces an item beyond one edge only.
void CGuiEditor::DrawOutsideMarks(Graphics* g, const RectF& client, float zoom) const {
  RectF inner = client;
  inner.Inflate(-zoom, -zoom);
  const float band = zoom / 4;
  const float a = zoom / 8 - band;  // zoom / 8 from the band's outer edge
  const float left = client.X + a;
  const float top = client.Y + a;
  const float right = client.GetRight() - a;
  const float bottom = client.GetBottom() - a;
  Pen red(Color(255, 255, 0, 0), band);
  for (const CGuiObjectHandle& item : m_items) {
    const RectF r = item.GetPixelArea(zoom);
    if (Overlaps(r, inner)) continue;
    if (r.X <= client.X && r.GetRight() >= client.GetRight() && r.Y <= client.Y &&
        r.GetBottom() >= client.GetBottom()) {
      continue;  // across the whole client area
    }
    const bool isLeft = r.GetRight() <= client.X;
    const bool isRight = r.X >= client.GetRight();
    const bool isAbove = r.GetBottom() <= client.Y;
    const bool isBelow = r.Y >= client.GetBottom();
    if ((isLeft || isRight) && (isAbove || isBelow)) {
      const float cx = isLeft ? left : right;
      const float cy = isAbove ? top : bottom;
      g->DrawLine(&red, cx, cy, cx + (isLeft ? zoom : -zoom), cy);
      g->DrawLine(&red, cx, cy, cx, cy + (isAbove ? zoom : -zoom));
      continue;
    }
    // Beyond one edge: the part of the edge facing the item, clamped to the
    // edge and at least zoom long.
    auto span = [zoom](float from, float to, float lo, float hi) {
      from = std::clamp(from, lo, hi);
      to = std::clamp(to, lo, hi);
      if (to - from < zoom) to = std::min(hi, from + zoom);
      if (to - from < zoom) from = std::max(lo, to - zoom);
      return std::pair<float, float>(from, to);
    };
    if (isLeft || isRight) {
      const auto [y0, y1] = span(r.Y, r.GetBottom(), client.Y, client.GetBottom());
      const float x = isLeft ? left : right;
      g->DrawLine(&red, x, y0, x, y1);
    } else if (isAbove || isBelow) {
      const auto [x0, x1] = span(r.X, r.GetRight(), client.X, client.GetRight());
      const float y = isAbove ? top : bottom;
      g->DrawLine(&red, x0, y, x1, y);
    }
  }
}
