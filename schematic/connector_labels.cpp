// The connector label tabs of the single selected component and the texts
// over selected components (sync count, module statistics).
#include <algorithm>
#include <cstdio>

#include "core/inst.h"
#include "modules/inst_custom.h"
#include "platform/app_settings.h"
#include "canvas/drawing_helpers.h"
#include "schematic/schematic_colours.h"
#include "schematic/schematic_modifier.h"

namespace {

constexpr ARGB kTabFrom = 0xC8D2D2D2;
constexpr ARGB kTabTo = 0xC8E6E6E6;
constexpr ARGB kTabOutline = 0xFFC0C0C0;
constexpr ARGB kTabText = 0xFF404040;
constexpr ARGB kSelectionText = 0xC0FFFFFF;

// While any is false, a is still the empty rectangle at (0, 0); returning b alone keeps that
// origin from stretching the union.
RectF UnionOf(const RectF& a, const RectF& b, bool any) {
  if (!any) return b;
  const float l = std::min(a.X, b.X);
  const float t = std::min(a.Y, b.Y);
  return RectF(l, t, std::max(a.GetRight(), b.GetRight()) - l,
               std::max(a.GetBottom(), b.GetBottom()) - t);
}

}  // namespace

// The result is in zoomed schematic pixels, before the view origin is taken off. With z = 10,
// centre (100, 50) and text 30 by 14, an input's tab runs from x 50 to 88.6 and an output's from
// 111.4 to 151.4, both from y 40 to 59. Either way the tab stops 1.14 z short of the connector's
// centre.
RectF CSchematicModifier::GetConnectorLabelRect(CInstHandle component, int i) const {
  const float z = GetZoom();
  // Measured at 1.2 z but drawn at 1.1 z by DrawConnectorLabels, which leaves the text some slack
  // in its tab.
  const RectF text = kn::MeasureTextString(nullptr, component.GetConnectorName(i), "Arial",
                                           1.2f * z, FontStyleRegular, 1000.0f);
  const PointF c = component.GetConnectorCentre(i, z);
  const float y = c.Y - z;
  const float h = text.Height + 0.5f * z;
  if (component.IsInputIndex(i)) return RectF(c.X - 2 * z - text.Width, y, text.Width + 0.86f * z, h);
  return RectF(c.X + 1.14f * z, y, text.Width + z, h);
}

// Stays an empty rectangle when the component has no inputs. Unnamed connectors count here,
// although DrawConnectorLabels skips them.
RectF CSchematicModifier::GetInputLabelsRect(CInstHandle component) const {
  RectF out;
  bool any = false;
  for (int i = 0; i < component.GetInputCount(); ++i) {
    out = UnionOf(out, GetConnectorLabelRect(component, i), any);
    any = true;
  }
  return out;
}

RectF CSchematicModifier::GetOutputLabelsRect(CInstHandle component) const {
  RectF out;
  bool any = false;
  // Connector indices list the inputs first, so the outputs start at the input count.
  for (int i = component.GetInputCount(); i < component.GetConnectorCount(); ++i) {
    out = UnionOf(out, GetConnectorLabelRect(component, i), any);
    any = true;
  }
  return out;
}

void CSchematicModifier::DrawConnectorLabels(Graphics* g) {
  if (m_selection.size() != 1) return;
  const CInstHandle component = m_selection.front();
  const float z = GetZoom();
  float ox, oy;
  GetViewOrigin(&ox, &oy);
  Pen outline(Color(kTabOutline), 0.1f * z);
  for (int i = 0; i < component.GetConnectorCount(); ++i) {
    const CString name = component.GetConnectorName(i);
    if (name.IsEmpty()) continue;
    RectF r = GetConnectorLabelRect(component, i);
    // Label rectangles are in schematic pixels; taking off the view origin makes them window
    // pixels.
    r.Offset(-ox, -oy);
    // A gradient brush cannot be made on a rectangle without area.
    if (r.Width <= 0 || r.Height <= 0) continue;
    const bool input = component.IsInputIndex(i);
    const float h = r.Height;
    // The outline runs along the bottom, round the far end and along the
    // top; the end at the connector stays open.
    GraphicsPath path;
    if (input) {
      path.AddLine(r.GetRight(), r.GetBottom(), r.X + h / 2, r.GetBottom());
      // Angles run clockwise from the right, so this half circle goes from the bottom through the
      // left to the top. Its diameter is h, which is why the straight lines end h / 2 from the
      // tab's end.
      path.AddArc(r.X, r.Y, h, h, 90.0f, 180.0f);
      path.AddLine(r.X + h / 2, r.Y, r.GetRight(), r.Y);
    } else {
      path.AddLine(r.X, r.Y, r.GetRight() - h / 2, r.Y);
      path.AddArc(r.GetRight() - h, r.Y, h, h, 270.0f, 180.0f);
      path.AddLine(r.GetRight() - h / 2, r.GetBottom(), r.X, r.GetBottom());
    }
    // At 270 degrees the gradient runs upwards, from kTabFrom at the bottom to kTabTo at the top.
    LinearGradientBrush fill(r, Color(kTabFrom), Color(kTabTo), 270.0f, FALSE);
    // Filling closes the open path by itself, while DrawPath leaves the connector's end without a
    // line.
    g->FillPath(&fill, &path);
    g->DrawPath(&outline, &path);
    RectF text = r;
    // Both cases take h / 4 off the rounded end: an output loses it on the right, an input is
    // shifted right by the same amount.
    text.Width -= h / 4;
    if (input) text.X += h / 4;
    text.Y += z / 7;
    kn::DrawTextString(g, name, "Arial", 1.1f * z, kTabText, StringAlignmentCenter,
                       StringAlignmentCenter, text, FontStyleRegular, true);
  }
}

void CSchematicModifier::DrawSelectionTexts(Graphics* g, CInstHandle component, const RectF& r) {
  CInstCustom* module = component.AsModule();
  const int synced = module ? module->CountSyncedCopies() : 0;
  const bool statistics = GetSettings()->m_bShowModuleStatistics;
  // A count of 0 or 1 copies is not shown, so without statistics there is nothing to draw.
  if (synced <= 1 && !statistics) return;
  CString text;
  char part[64];
  if (synced > 1) {
    std::snprintf(part, sizeof part, "x%d ", synced);
    text += part;
  }
  if (module && statistics) {
    CInstCustom::Statistics counts;
    module->GetStatistics(counts, true, true, true, false);
    // With 3 synced copies, 5 modules, 7 primitives and 9 links the text becomes "x3 (12/9)".
    const int components = counts.modules + counts.primitives;
    if (components > 0) {
      std::snprintf(part, sizeof part, "(%d/%d)", components, counts.links);
      text += part;
    }
  }
  if (text.IsEmpty()) return;
  const float z = GetZoom();
  // The indent is larger when the copy count leads the text; the width shrinks by the same amount,
  // so the right edge stays at r's.
  const float k = synced > 1 ? 3.0f : 1.25f;
  kn::DrawTextString(g, text, "Arial", z, kSelectionText, StringAlignmentNear, StringAlignmentFar,
                     RectF(r.X + k * z, r.Y, r.Width - k * z, r.Height), FontStyleRegular, true);
}
