// The editor's links under the pointer: the hovered link with its bend-point
// handles and its delete and straighten previews, bend-point drags, the
// link commands (delete, delete or add a bend point, straighten), the
// drawing of the automatic-link hints, and the dragging of a new link or of
// a link end picked up from an input. Nothing of it runs in a locked
// schematic or in panel mode.
#include <algorithm>
#include <cmath>

#include "core/link.h"
#include "core/synth.h"
#include "editing/link_actions.h"
#include "modules/inst_custom.h"
#include "platform/ui/keys.h"
#include "canvas/drawing_helpers.h"
#include "schematic/rect_helpers.h"
#include "schematic/schematic_colours.h"
#include "schematic/schematic_wnd.h"

namespace {

constexpr const char* kFrozenLinkTip =
    "Frozen Link\nLinks shown as dotted red lines have been frozen by the software because they "
    "form part of an infinite loop.\nIn most cases you should remove such links from your "
    "schematic. If more than one link is frozen it may be that only the link that feeds back "
    "needs to be removed, the others then just need to be replaced";

// RunLinkCommand accepts the whole range from the first to the last of these ids. 32845 has no
// constant here and falls through to its last branch, which straightens the link.
constexpr UINT kCmdDeleteLink = 32843;
constexpr UINT kCmdDeleteBendPoint = 32844;
constexpr UINT kCmdAddBendPoint = 32846;

// The high bit of the key state is the pressed state; the low bit is the toggle state and is
// masked away.
bool KeyDown(int vk) { return (GetKeyState(vk) & 0x8000) != 0; }

// The two points may come in any order, since the smaller coordinates give the corner and the
// sizes are absolute. A level or upright line gives a rectangle of no height or width, so a caller
// has to inflate it before redrawing.
RectF Spanned(PointF a, PointF b) {
  return RectF(std::min(a.X, b.X), std::min(a.Y, b.Y), std::fabs(a.X - b.X), std::fabs(a.Y - b.Y));
}

// The colour of the link's source output.
ARGB SourceColour(const CLinkHandle& link) {
  const CLinkEnds ends = link.GetEnds();
  // A link with no source component is shown in opaque black.
  if (ends.start.IsEmpty()) return 0xFF000000;
  return ends.start.GetOutputColour(ends.startConnector);
}

}  // namespace

// --- Hover ------------------------------------------------------------------------------

CLinkHandle CSchematicWnd::HitTestLink(int x, int y) const {
  const float z = m_modifier.GetZoom();
  const PointF s = m_modifier.ScreenToSchematic(x, y);
  // The reach grows with the zoom but never falls to 4 pixels or below at a positive zoom: zoom 8
  // gives 5, zoom 16 gives 6.
  const float tolerance = z * 0.125f + 4.0f;
  // The first link in the module's order that is near enough wins, not the nearest one, so where
  // links cross that order decides which is hovered.
  for (CLink* link : m_modifier.GetModuleLinks()) {
    const CLinkHandle h(link);
    if (h.IsNear(s.X, s.Y, tolerance, z)) return h;
  }
  return CLinkHandle();
}

// Works from m_hoverLink alone and ignores m_bLinkHover, because the hover is switched off first
// and the old place repainted afterwards. The handle must therefore still hold the link when this
// is called.
void CSchematicWnd::RedrawHoverLink() {
  if (m_hoverLink.Link() == nullptr) return;
  const float z = m_modifier.GetZoom();
  float ox, oy;
  m_modifier.GetViewOrigin(&ox, &oy);
  RectF r = m_hoverLink.GetBounds(z);
  r.Offset(-ox, -oy);
  // Bounds cover the link itself; the margin of one zoom unit makes room for the highlight band,
  // which reaches a quarter unit to each side of the curve.
  r.Inflate(z, z);
  RedrawRect(kn::RectFToRect(r));
}

void CSchematicWnd::UpdateLinkHover(int x, int y) {
  if (m_modifier.IsLocked()) return;
  const CPoint p = SchematicPixel(CPoint(x, y));
  const float z = m_modifier.GetZoom();
  CInstHandle hit;
  const bool onComponent = m_modifier.HitTest(p.x, p.y, &hit) &&
                           (hit.HitTestResizeGrip(p.x, p.y, z) || m_modifier.IsSelected(hit));
  // Links give way to whatever else the pointer can act on: a resize grip, a selected component, a
  // hover button or a lit connector. An unselected component away from its grip does not block the
  // link hover.
  if (onComponent || m_nHoverButton != -1 || m_connectorHighlight.IsActive()) {
    if (m_bLinkHover) {
      m_bLinkHover = false;
      RedrawHoverLink();
      // While a hover button is active the tip is left alone, so a tip belonging to that button is
      // not taken down with the link's highlight.
      if (m_nHoverButton == -1) HideTip();
    }
    return;
  }
  const CLinkHandle link = HitTestLink(x, y);
  if (link.Link() != nullptr) {
    // One-shot request: the first link hovered after the flag was set repaints everything, and
    // later hovers repaint only the link's own area.
    if (m_bRepaintOnLinkHover) {
      RedrawAll();
      m_bRepaintOnLinkHover = false;
    }
    if (link.IsFrozen()) {
      // The tip's rectangle is 6 pixels square and centred on the pointer.
      ShowTip(kFrozenLinkTip, RectF(static_cast<REAL>(x - 3), static_cast<REAL>(y - 3), 6, 6));
    }
    // When the pointer passes straight from one link to another, the old one is repainted before
    // m_hoverLink is overwritten, because RedrawHoverLink takes its bounds from that field.
    if (m_bLinkHover && !(link == m_hoverLink)) {
      m_bLinkHover = false;
      RedrawHoverLink();
    }
    m_hoverLink = link;
    m_bLinkHover = true;
    RedrawHoverLink();
  } else if (m_bLinkHover) {
    // Only the flag is cleared. m_hoverLink goes on naming the last link, so whoever asks whether
    // a link is hovered has to test m_bLinkHover too, as RunLinkCommand does.
    m_bLinkHover = false;
    HideTip();
    RedrawHoverLink();
  }
  UpdateCursor(0, x, y);
}

void CSchematicWnd::DrawLinkHover(Graphics* g) {
  if (m_hoverLink.Link() == nullptr) return;
  kn::CHighQualityScope hq(g);
  const float z = m_modifier.GetZoom();
  float ox, oy;
  m_modifier.GetViewOrigin(&ox, &oy);
  const PointF m = m_modifier.ScreenToSchematic(m_ptLast.x, m_ptLast.y);
  const ARGB c = SourceColour(m_hoverLink);
  // The link highlighted: a light band along its curve under the link.
  std::vector<PointF> curve = m_hoverLink.GetCurvePoints(z);
  // Curve points come in schematic coordinates; taking off the view origin turns them into window
  // pixels, as for every other point drawn here.
  for (PointF& q : curve) q = PointF(q.X - ox, q.Y - oy);
  // A line strip needs at least two points. The band goes down before the link so that the link
  // stays visible on top of it.
  if (curve.size() >= 2) {
    Pen glow(Color(kn::kHighlightRing), z * 0.5f);
    glow.SetLineJoin(LineJoinRound);
    g->DrawLines(&glow, curve.data(), static_cast<INT>(curve.size()));
  }
  m_hoverLink.DrawShifted(g, ox, oy, z);
  const Color colour(c);
  // Weighted brightness picks a mark that stands out from the link's colour. Pure green gives 150,
  // above 128, and gets the dark grey mark; pure red gives 76 and gets the white one.
  const int lightness = static_cast<int>(0.59f * colour.GetG() + 0.3f * colour.GetR() +
                                         0.11f * colour.GetB());
  const ARGB mark = lightness > 128 ? 0xFF606060 : 0xFFFFFFFF;
  // Painting for m_bSyncPainter ends with the band and the link; the previews and handles, which
  // depend on the keys held, are left out.
  if (m_bSyncPainter) return;
  // Shift is tested first, so with both keys down a link with bend points shows the straightening
  // preview. A link without them has nothing to straighten and falls through to the delete mark if
  // Control is down.
  if (KeyDown(VK_SHIFT) && m_hoverLink.HasBendPoints()) {
    // The preview of straightening.
    Pen line(Color(0x40, colour.GetR(), colour.GetG(), colour.GetB()), z * 0.25f);
    line.SetDashStyle(DashStyleDash);
    // Straightening removes the bend points, so the preview is simply the line from the link's
    // start to its end.
    const PointF a = m_hoverLink.GetStartPoint(z), b = m_hoverLink.GetEndPoint(z);
    g->DrawLine(&line, a.X - ox, a.Y - oy, b.X - ox, b.Y - oy);
  } else if (KeyDown(VK_CONTROL)) {
    // The delete mark at the pointer.
    const float r = z * 0.625f;
    const RectF circle(m.X - r - ox, m.Y - r - oy, 2 * r + 1, 2 * r + 1);
    SolidBrush fill{colour};
    g->FillEllipse(&fill, circle);
    Pen ring(colour, z * 0.375f);
    g->DrawEllipse(&ring, circle);
    // The inset keeps the cross inside the disc: at zoom 8 the circle is 11 pixels wide and the
    // inset 3, which leaves a cross 5 pixels wide.
    const float inset = z * 0.375f;
    Pen cross(Color(mark), z * 0.2f);
    g->DrawLine(&cross, circle.X + inset, circle.Y + inset, circle.GetRight() - inset,
                circle.GetBottom() - inset);
    g->DrawLine(&cross, circle.GetRight() - inset, circle.Y + inset, circle.X + inset,
                circle.GetBottom() - inset);
  } else {
    SolidBrush handle{Color(mark)};
    const float side = z * 0.375f;
    // Handles are centred on their bend points, 3 pixels wide at zoom 8. The hit tests for
    // grabbing or deleting a point pass a reach of half a zoom unit, here 4.
    for (const PointF& b : m_hoverLink.GetBendPoints(z)) {
      g->FillRectangle(&handle, b.X - ox - side / 2, b.Y - oy - side / 2, side, side);
    }
  }
}

// --- Bend points --------------------------------------------------------------------------

void CSchematicWnd::BeginBendDrag(CPoint pt) {
  // Capture keeps the mouse messages coming to this window when the pointer leaves it during the
  // drag; EndBendDrag gives it back.
  SetCapture();
  m_modifier.ClearSelection(true);
  Refresh();
  m_bBendDrag = true;
  const float z = m_modifier.GetZoom();
  // Saved before a point may be inserted below, so that EndBendDrag can restore the link without
  // the new point and the action covers the insertion as well as the move.
  m_savedPoints = m_hoverLink.GetBendPoints(z);
  const PointF s = m_modifier.ScreenToSchematic(pt.x, pt.y);
  PointF found;
  m_nBendPoint = m_hoverLink.HitTestBendPoint(s.X, s.Y, z * 0.5f, z, &found);
  // A press on the bare curve makes a new bend point at the snapped position, and its index
  // becomes the dragged one. From here on old and new points are handled alike.
  if (m_nBendPoint < 0) {
    CPoint snapped = pt;
    SnapToGrid(&snapped);
    const PointF q = m_modifier.ScreenToSchematic(snapped.x, snapped.y);
    m_nBendPoint = m_hoverLink.InsertBendPoint(q.X, q.Y, z);
  }
  MoveBendPoint(pt.x, pt.y);
}

void CSchematicWnd::MoveBendPoint(int x, int y) {
  if (m_hoverLink.Link() == nullptr) return;
  const float z = m_modifier.GetZoom();
  float ox, oy;
  m_modifier.GetViewOrigin(&ox, &oy);
  // Bounds are taken both before and after the point moves and the union is repainted, otherwise
  // the curve would remain visible at its old place.
  RectF before = m_hoverLink.GetBounds(z);
  const PointF s = m_modifier.ScreenToSchematic(x, y);
  m_hoverLink.SetBendPoint(m_nBendPoint, s.X, s.Y, z);
  RectF after = m_hoverLink.GetBounds(z);
  RectF both = kn::UnionRect(before, after);
  both.Offset(-ox, -oy);
  both.Inflate(z, z);
  RedrawRect(kn::RectFToRect(both));
  m_modifier.UpdateNavigator(false);
}

void CSchematicWnd::EndBendDrag() {
  // Capture may already have gone elsewhere, so it is released only if this window still holds it.
  if (CWnd::GetCapture() == this) ReleaseCapture();
  m_bBendDrag = false;
  m_nBendPoint = -1;
  const float z = m_modifier.GetZoom();
  // The dragged result has to be read before the saved points go back into the link, since it is
  // stored nowhere else.
  const std::vector<PointF> now = m_hoverLink.GetBendPoints(z);
  // The link is back as before the drag, and the action puts it where the
  // drag left it as one step.
  m_hoverLink.SetPoints(m_savedPoints, z);
  CommitAction(new ActChangeLinkPoints(&m_modifier, m_hoverLink, m_savedPoints, now));
  m_savedPoints.clear();
  Refresh();
}

// --- Link commands -------------------------------------------------------------------------

void CSchematicWnd::DeleteHoveredLink() {
  // The ends are copied out first: the action names the link by its two components and connector
  // indexes, not by its pointer.
  const CLinkEnds ends = m_hoverLink.GetEnds();
  // The highlight is switched off and repainted while the link still exists and can give its
  // bounds.
  m_bLinkHover = false;
  RedrawHoverLink();
  if (!ends.start.IsEmpty() && !ends.end.IsEmpty()) {
    CommitAction(new ActDeleteLink(&m_modifier, ends.start, ends.startConnector, ends.end,
                                   ends.endConnector));
  }
  // Emptied after the deletion, so that later redraws and commands, which test for a null link, do
  // not reach the deleted one.
  m_hoverLink = CLinkHandle();
  m_modifier.RedrawViewsExcept(this);
}

// The result says whether the id belongs to the link commands, not whether anything changed: with
// no link hovered, a known id still returns true.
bool CSchematicWnd::RunLinkCommand(UINT id) {
  if (id < kCmdDeleteLink || id > kCmdAddBendPoint) return false;
  const float z = m_modifier.GetZoom();
  const bool hovered = m_bLinkHover && m_hoverLink.Link() != nullptr;
  bool changed = false;
  if (id == kCmdDeleteLink) {
    if (hovered) DeleteHoveredLink();
    changed = true;
  } else if (hovered) {
    const std::vector<PointF> before = m_hoverLink.GetBendPoints(z);
    const PointF s = m_modifier.ScreenToSchematic(m_ptLast.x, m_ptLast.y);
    // Doubles as the sign that the points were edited. It stays -1 when no bend point lies under
    // the pointer or there is nothing to straighten, and then no action is committed.
    int index = -1;
    if (id == kCmdDeleteBendPoint) {
      PointF found;
      index = m_hoverLink.HitTestBendPoint(s.X, s.Y, z * 0.5f, z, &found);
      if (index >= 0) m_hoverLink.DeleteBendPoint(index);
    } else if (id == kCmdAddBendPoint) {
      CPoint snapped = m_ptLast;
      SnapToGrid(&snapped);
      const PointF q = m_modifier.ScreenToSchematic(snapped.x, snapped.y);
      index = m_hoverLink.InsertBendPoint(q.X, q.Y, z);
      m_nBendPoint = index;
    } else if (m_hoverLink.HasBendPoints()) {
      // No particular point is meant; any value from 0 up marks the link as changed.
      index = 0;
      m_hoverLink.SetPoints({}, z);
    }
    if (index >= 0) {
      const std::vector<PointF> after = m_hoverLink.GetBendPoints(z);
      // The edit was made directly on the link only to learn the resulting points. It is taken
      // back here so that the action applies it as a single step from the old state.
      m_hoverLink.SetPoints(before, z);
      CommitAction(new ActChangeLinkPoints(&m_modifier, m_hoverLink, before, after));
      changed = true;
    }
  }
  if (changed) {
    // The buffers are dropped before Refresh so that it cannot paint from a picture that still
    // shows the old link.
    m_frontBuffer.Free();
    m_backgroundBuffer.Free();
    Refresh();
    m_modifier.UpdateNavigator(false);
  }
  return true;
}

// --- Automatic-link hints ------------------------------------------------------------------

namespace {

RectF HintRect(const CLinkEnds& hint, float z, float ox, float oy) {
  const PointF a = hint.start.GetConnectorCentre(hint.startConnector, z);
  const PointF b = hint.end.GetConnectorCentre(hint.endConnector, z);
  RectF r = Spanned(PointF(a.X - ox, a.Y - oy), PointF(b.X - ox, b.Y - oy));
  // Half a zoom unit of margin covers the pen and keeps a level line from giving an empty
  // rectangle. At zoom 8, centres at (10, 20) and (50, 20) give a rectangle at (6, 16) of 48 by 8.
  r.Inflate(z * 0.5f, z * 0.5f);
  return r;
}

}  // namespace

void CSchematicWnd::DrawAutoLinkHints(Graphics* g) {
  if (m_autoLinkHints.empty()) return;
  kn::CHighQualityScope hq(g);
  const float z = m_modifier.GetZoom();
  float ox, oy;
  m_modifier.GetViewOrigin(&ox, &oy);
  for (const CLinkEnds& hint : m_autoLinkHints) {
    const PointF a = hint.start.GetConnectorCentre(hint.startConnector, z);
    const PointF b = hint.end.GetConnectorCentre(hint.endConnector, z);
    // Odd counts draw the hint solid in its output's colour, even counts dashed in the drag
    // colour. ClearAutoLinkHints resets the count to 0, so new hints start dashed.
    const bool lit = (m_nHintBlink % 2) != 0;
    Pen pen(Color(lit ? hint.start.GetOutputColour(hint.startConnector) : kn::kDragLine), z * 0.25f);
    if (!lit) pen.SetDashStyle(DashStyleDash);
    g->DrawLine(&pen, a.X - ox, a.Y - oy, b.X - ox, b.Y - oy);
  }
}

void CSchematicWnd::RedrawAutoLinkHints() {
  const float z = m_modifier.GetZoom();
  float ox, oy;
  m_modifier.GetViewOrigin(&ox, &oy);
  for (const CLinkEnds& hint : m_autoLinkHints) RedrawRect(kn::RectFToRect(HintRect(hint, z, ox, oy)));
}

void CSchematicWnd::EraseAutoLinkHints() {
  std::vector<CLinkEnds> kept;
  // The list is emptied while the areas are repainted, so a paint made inside RedrawRect finds no
  // hints and restores what lies beneath. The hints are swapped back afterwards and remain known.
  kept.swap(m_autoLinkHints);
  const float z = m_modifier.GetZoom();
  float ox, oy;
  m_modifier.GetViewOrigin(&ox, &oy);
  for (const CLinkEnds& hint : kept) RedrawRect(kn::RectFToRect(HintRect(hint, z, ox, oy)));
  m_autoLinkHints.swap(kept);
}

// Repaints nothing. To remove the hints from the window, EraseAutoLinkHints has to run first,
// while the list still tells where they are.
void CSchematicWnd::ClearAutoLinkHints() {
  m_linkCandidates.clear();
  m_autoLinkHints.clear();
  // A timer id of 4 is neither killed nor reset here and stays in the field.
  if (m_nHintTimer != 0 && m_nHintTimer != 4) {
    if (m_hWnd != nullptr) KillTimer(m_nHintTimer);
    m_nHintTimer = 0;
  }
  m_nHintBlink = 0;
}

// --- Link drags -----------------------------------------------------------------------------

void CSchematicWnd::BeginLinkDrag(CPoint point, CInstHandle hit, int connector) {
  const float z = m_modifier.GetZoom();
  float ox, oy;
  m_modifier.GetViewOrigin(&ox, &oy);
  PointF start;
  if (hit.IsOutputIndex(connector)) {
    m_linkSource = hit;
    start = hit.GetConnectorCentre(connector, z);
  } else {
    // The newest link of the input is picked up at its source output.
    const CLinkHandle last = hit.GetLastInputLink(connector);
    // The picked-up link keeps its source, so the drag starts from the far output and not from the
    // input that was pressed.
    const CLinkEnds ends = last.GetEnds();
    m_linkSource = ends.start;
    start = ends.start.GetConnectorCentre(ends.startConnector, z);
  }
  SetCapture();
  m_bLinkDrag = true;
  m_ptLinkStart = CPoint(static_cast<int>(start.X - ox + 0.5f), static_cast<int>(start.Y - oy + 0.5f));
  // UpdateLinkDrag does not store the pointer itself; it only overwrites m_ptLast when the link
  // snaps. The caller has to set m_ptLast before each call.
  m_ptLast = point;
  UpdateLinkDrag(point);
}

void CSchematicWnd::UpdateLinkDrag(CPoint point) {
  const float z = m_modifier.GetZoom();
  float ox, oy;
  m_modifier.GetViewOrigin(&ox, &oy);
  const CRect before = CRect(std::min(m_ptLinkStart.x, m_ptPrev.x), std::min(m_ptLinkStart.y, m_ptPrev.y),
                             std::max(m_ptLinkStart.x, m_ptPrev.x), std::max(m_ptLinkStart.y, m_ptPrev.y));
  // Empty space counts as a valid place, because dropping a picked-up link there deletes it in
  // EndLinkDrag.
  m_bLinkValid = true;
  const CPoint press = SchematicPixel(m_ptPress);
  CInstHandle from;
  const int fromConnector =
      m_modifier.HitTest(press.x, press.y, &from) ? from.HitTestConnector(press.x, press.y, z) : -1;
  const CPoint p = SchematicPixel(point);
  CInstHandle hit;
  const int connector = m_modifier.HitTest(p.x, p.y, &hit) ? hit.HitTestConnector(p.x, p.y, z) : -1;
  bool snapped = false;
  if (connector >= 0 && hit.IsInputIndex(connector)) {
    // The start output: the pressed one, or the source of the picked-up link.
    int out = fromConnector;
    if (from.IsInputIndex(fromConnector)) out = from.GetLastInputLink(fromConnector).GetEnds().startConnector;
    // Returning a link to the input it was picked up from is allowed, although the link is found
    // there as a duplicate.
    const bool sameInput = hit == from && connector == fromConnector;
    const bool duplicate = hit.FindInputLink(connector, m_linkSource, out) != nullptr;
    // The link rules judge the output the link comes from.
    const bool refused = !sameInput && !m_modifier.CanConnect(m_linkSource, out, hit, connector);
    if ((duplicate && !sameInput) || refused) {
      m_bLinkValid = false;
    } else {
      const PointF c = hit.GetConnectorCentre(connector, z);
      // Moving the line's end to the connector's centre makes it snap visibly, and EndLinkDrag
      // later hit-tests this same point to find the target.
      m_ptLast = CPoint(static_cast<int>(c.X - ox + 0.5f), static_cast<int>(c.Y - oy + 0.5f));
      RectF box = hit.GetConnectorRect(connector, z);
      box.Offset(-ox, -oy);
      box.Inflate(z, z);
      m_targetHighlight.Set(true, box, false);
      snapped = true;
    }
  } else if (connector >= 0) {
    // An output cannot take the end of a link.
    m_bLinkValid = false;
  }
  if (!snapped) m_targetHighlight.Hide(false);
  m_bLinkTargetOk = m_bLinkValid;
  CRect after(std::min(m_ptLinkStart.x, m_ptLast.x), std::min(m_ptLinkStart.y, m_ptLast.y),
              std::max(m_ptLinkStart.x, m_ptLast.x), std::max(m_ptLinkStart.y, m_ptLast.y));
  CRect both;
  both.UnionRect(before, after);
  // The rectangles span only the line's end points, so they are widened for the pen and rounding:
  // 18 pixels at zoom 8.
  const int grow = static_cast<int>(z * 2) + 2;
  both.InflateRect(grow, grow);
  RedrawRect(both);
  UpdateCursor(0, point.x, point.y);
}

void CSchematicWnd::EndLinkDrag() {
  if (CWnd::GetCapture() == this) ReleaseCapture();
  m_bLinkDrag = false;
  // A drag that ends on a refused target commits nothing, but the highlights below are cleared all
  // the same.
  if (m_bLinkValid) {
    const float z = m_modifier.GetZoom();
    float ox, oy;
    m_modifier.GetViewOrigin(&ox, &oy);
    auto connectorAt = [&](CPoint client, CInstHandle* inst) {
      const int x = static_cast<int>(client.x + ox + 0.5f), y = static_cast<int>(client.y + oy + 0.5f);
      return m_modifier.HitTest(x, y, inst) ? inst->HitTestConnector(x, y, z) : -1;
    };
    CInstHandle from, to;
    const int a = connectorAt(m_ptPress, &from);
    const int b = connectorAt(m_ptLast, &to);
    if (a >= 0 && from.IsOutputIndex(a)) {
      // CanConnect is asked again at the release because it reads the keys held at that moment,
      // which may differ from those at the last move.
      if (b >= 0 && to.IsInputIndex(b) && m_modifier.CanConnect(from, a, to, b)) {
        CommitAction(new ActCreateNewLink(&m_modifier, from, a, to, b, false, false));
      }
    } else if (a >= 0) {
      if (b < 0) {
        // A picked-up link let go away from any connector is deleted.
        CommitAction(new ActDeleteTopLink(&m_modifier, from, a));
      } else if (to == from && b == a) {
        const int pos = from.GetLastInputLink(a).GetInPos();
        CommitAction(new ActMoveLinkPos(&m_modifier, from, a, pos, pos));
      } else if (to.IsInputIndex(b)) {
        // The pressed connector is an input here, so the rules are given the output at the link's
        // other end.
        const CLinkEnds moved = from.GetLastInputLink(a).GetEnds();
        if (m_modifier.CanConnect(moved.start, moved.startConnector, to, b)) {
          CommitAction(new ActMoveLink(&m_modifier, from, a, to, b));
        }
      }
    }
  }
  m_connectorHighlight.Hide(false);
  m_targetHighlight.Hide(false);
  m_bLinkTargetOk = false;
  Refresh();
}

void CSchematicWnd::DrawDraggedLink(Graphics* g) {
  const float z = m_modifier.GetZoom();
  float ox, oy;
  m_modifier.GetViewOrigin(&ox, &oy);
  const CPoint press = SchematicPixel(m_ptPress);
  CInstHandle from;
  const int connector =
      m_modifier.HitTest(press.x, press.y, &from) ? from.HitTestConnector(press.x, press.y, z) : -1;
  kn::CHighQualityScope hq(g);
  if (connector >= 0 && from.IsInputIndex(connector)) {
    // The link moved off the input, its end at the pointer.
    const CLinkHandle last = from.GetLastInputLink(connector);
    if (CLink* link = last.Link()) {
      const GraphicsState state = g->Save();
      // The link draws itself in schematic coordinates, so the graphics is shifted by the view
      // origin and the pointer, a window position, has the origin added back. Restoring the state
      // keeps the shift from later drawing.
      g->TranslateTransform(-ox, -oy);
      link->Draw(g, z, true, m_ptLast.x + ox, m_ptLast.y + oy);
      g->Restore(state);
      return;
    }
  }
  Pen line(Color(kn::kDragLine), z / 4);
  line.SetDashStyle(DashStyleDash);
  g->DrawLine(&line, static_cast<REAL>(m_ptLinkStart.x), static_cast<REAL>(m_ptLinkStart.y),
              static_cast<REAL>(m_ptLast.x), static_cast<REAL>(m_ptLast.y));
}
