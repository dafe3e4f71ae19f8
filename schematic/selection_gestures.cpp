// The editor's selection gestures: the rubber band, dragging the selected
// components (snapped to the grid and held inside the module area, lifted
// back to their place over the toolbox), and the ring that marks the
// connector under the pointer. The mouse handlers of the editor decide when
// each starts, moves and ends; none of it runs in panel mode.
#include <algorithm>
#include <cmath>
#include <memory>

#include "core/synth.h"
#include "editing/component_actions.h"
#include "platform/app_settings.h"
#include "platform/ui/keys.h"
#include "schematic/drag_image.h"
#include "canvas/drawing_helpers.h"
#include "schematic/rect_helpers.h"
#include "schematic/schematic_wnd.h"

namespace {

CRect Normalised(CPoint a, CPoint b) {
  return CRect(std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y));
}

CRect Grown(CRect r, int by) {
  r.InflateRect(by, by);
  return r;
}

// The union of non-empty rectangles.
CRect Union(std::initializer_list<CRect> list) {
  CRect out;
  for (const CRect& r : list) {
    if (r.IsRectEmpty()) continue;
    if (out.IsRectEmpty()) out = r;
    else out.UnionRect(out, r);
  }
  return out;
}

}  // namespace

CRect CSchematicWnd::GetSelectionRect(bool withLinks) const {
  if (!m_modifier.HasSelection()) return CRect();
  RectF r = m_modifier.GetSelectionDrawRect(withLinks);
  float ox, oy;
  m_modifier.GetViewOrigin(&ox, &oy);
  r.Offset(-ox, -oy);
  return kn::RectFToRect(r);
}

bool CSchematicWnd::IsEditedPanelModule(CInstHandle inst) const {
  return inst.IsModule() && !inst.IsEditPanelOff() && m_modifier.IsSelected(inst);
}

// --- Rubber band -----------------------------------------------------------------------

void CSchematicWnd::BeginRubberBand() {
  SetCapture();
  m_bRubberBand = true;
  m_bandBase = m_modifier.GetSelection();
  m_bPressed = false;
  m_pressed = CInstHandle();
}

namespace {

// The band (schematic pixels) selects what it encloses or touches.
void SelectByBand(CSchematicModifier& modifier, const CRect& band, UINT flags) {
  const bool add = (flags & MK_SHIFT) != 0;
  if (GetSettings()->m_bDragSelectEnclose) {
    modifier.SelectEnclosed(band.left, band.top, band.right, band.bottom, add);
  } else {
    modifier.SelectTouching(band.left, band.top, band.right, band.bottom, add);
  }
}

}  // namespace

void CSchematicWnd::UpdateRubberBand(int px, int py, int x, int y, UINT flags) {
  const CRect oldBand = Grown(Normalised(m_ptPress, CPoint(px, py)), 2);
  const CRect band = Normalised(m_ptPress, CPoint(x, y));
  float ox, oy;
  m_modifier.GetViewOrigin(&ox, &oy);
  m_rcBand = kn::RectFToRect(RectF(band.left + ox, band.top + oy, static_cast<REAL>(band.Width()),
                                   static_cast<REAL>(band.Height())));
  const CRect oldSelection = GetSelectionRect(true);
  m_modifier.SetSelection(m_bandBase);
  SelectByBand(m_modifier, m_rcBand, flags);
  RedrawRect(Union({oldSelection, GetSelectionRect(true), Grown(band, 2), oldBand}));
}

void CSchematicWnd::EndRubberBand(UINT flags) {
  if (CWnd::GetCapture() == this) ReleaseCapture();
  m_modifier.SetSelection(m_bandBase);
  SelectByBand(m_modifier, m_rcBand, flags);
  m_bandBase.clear();
  m_rcBand = CRect();
  m_bRubberBand = false;
  Refresh();
}

// --- Connector highlight -------------------------------------------------------------------

void CSchematicWnd::UpdateConnectorHighlight(UINT flags, int x, int y) {
  if (m_modifier.IsLocked() || m_nHoverButton != -1) return;
  const CPoint p = SchematicPixel(CPoint(x, y));
  const float z = m_modifier.GetZoom();
  int connector = -1;
  RectF rect;
  CInstHandle hit;
  if (m_modifier.HitTest(p.x, p.y, &hit) && !hit.HitTestResizeGrip(p.x, p.y, z)) {
    bool onEdge = false;
    if (IsEditedPanelModule(hit)) {
      CGuiEditor editor(hit);
      onEdge = editor.GetPanelEdgeAt(p.x, p.y, z) >= 0;
    }
    if (!onEdge) connector = hit.HitTestConnector(p.x, p.y, z);
    if (connector >= 0 && (hit.IsOutputIndex(connector) || hit.IsConnectorLinked(connector))) {
      float ox, oy;
      m_modifier.GetViewOrigin(&ox, &oy);
      rect = hit.GetConnectorRect(connector, z);
      rect.Offset(-ox, -oy);
      rect.Inflate(z, z);
    }
  }
  const bool wasActive = m_connectorHighlight.IsActive();
  const RectF before = m_connectorHighlight.GetRect();
  m_connectorHighlight.Set(connector >= 0, rect, false);
  const bool active = m_connectorHighlight.IsActive();
  if (active != wasActive || !kn::RectFEquals(before, m_connectorHighlight.GetRect())) {
    RedrawRect(kn::RectFToRect(wasActive ? before : m_connectorHighlight.GetRect()));
    if (active) RedrawRect(kn::RectFToRect(m_connectorHighlight.GetRect()));
  }
  if (connector >= 0) UpdateCursor(flags, x, y);
}

// --- Selection drag -------------------------------------------------------------------------

void CSchematicWnd::SnapToGrid(CPoint* p) const {
  const float z = m_modifier.GetZoom();
  float ox, oy;
  m_modifier.GetViewOrigin(&ox, &oy);
  const float sx = z * static_cast<int>((p->x + ox) / z + 0.5f);
  const float sy = z * static_cast<int>((p->y + oy) / z + 0.5f);
  int x = std::max(0, static_cast<int>(sx - ox + 0.5f));
  int y = std::max(0, static_cast<int>(sy - oy + 0.5f));
  CRect client;
  GetClientRect(&client);
  const float extent = 255.0f * z;
  x = std::min({x, static_cast<int>(client.Width()), static_cast<int>(extent - ox + 0.5f)});
  y = std::min({y, static_cast<int>(client.Height()), static_cast<int>(extent - oy + 0.5f)});
  *p = CPoint(x, y);
}

bool CSchematicWnd::ClampDragPoint(CPoint* p) const {
  const RectF sel = m_modifier.GetSelectionRect(true);
  const float z = m_modifier.GetZoom();
  float ox, oy;
  m_modifier.GetViewOrigin(&ox, &oy);
  const float extent = 255.0f * z;
  const float ax = p->x - m_dragOffset.x + ox;
  const float ay = p->y - m_dragOffset.y + oy;
  float x = static_cast<float>(p->x), y = static_cast<float>(p->y);
  if (ax < 0) x += -ax;
  if (ax > extent - sel.Width) x -= ax + sel.Width - extent;
  if (ay < 0) y += -ay;
  if (ay > extent - sel.Height) y -= ay + sel.Height - extent;
  const CPoint out(static_cast<int>(x + 0.5f), static_cast<int>(y + 0.5f));
  const bool changed = out != *p;
  *p = out;
  return changed;
}

void CSchematicWnd::BeginSelectionDrag(CPoint pt) {
  SetCapture();
  if (m_frontBuffer.GetWidth() > 0 && m_frontBuffer.GetHeight() > 0) {
    m_frontBuffer.Free();
    m_backgroundBuffer.Free();
    if (Graphics* back = m_frontBuffer.Recreate()) PaintToBuffer(back, nullptr);
  }
  m_bSelectionDrag = true;
  if (m_bSnapToGrid) SnapToGrid(&pt);
  const RectF sel = m_modifier.GetSelectionRect(true);
  const PointF s = m_modifier.ScreenToSchematic(pt.x, pt.y);
  m_dragOffset = CPoint(static_cast<int>(s.X - static_cast<int>(sel.X) + 0.5f),
                        static_cast<int>(s.Y - static_cast<int>(sel.Y) + 0.5f));
  UpdateCursor(0, pt.x, pt.y);
}

void CSchematicWnd::MoveSelectionDrag(CPoint pt) {
  const float z = m_modifier.GetZoom();
  float ox, oy;
  m_modifier.GetViewOrigin(&ox, &oy);
  // The area the overlay paints: the selection with its labels and every
  // link touching it, which change shape as it moves.
  RectF before = m_modifier.GetSelectionDrawRect(true);
  before.Offset(-ox, -oy);
  // Every step is measured from the press, so that the rounding to grid
  // units never adds up: the selection goes from where the previous point
  // put it (at the press while lifted) to where this one puts it, in one
  // move of whole grid units.
  auto units = [z](int pixels) { return static_cast<int>(std::trunc(pixels / z)); };
  CPoint prev = m_ptPrev;
  ClampDragPoint(&prev);
  const int fromX = m_bSelectionLifted ? 0 : units(prev.x - m_ptPress.x);
  const int fromY = m_bSelectionLifted ? 0 : units(prev.y - m_ptPress.y);
  m_bSelectionLifted = false;
  ClampDragPoint(&pt);
  const int dx = units(pt.x - m_ptPress.x) - fromX;
  const int dy = units(pt.y - m_ptPress.y) - fromY;
  if (dx == 0 && dy == 0) return;
  // Half a pixel off the whole units keeps the modifier's truncation exact.
  auto pixels = [z](int u) { return u * z + (u > 0 ? 0.5f : u < 0 ? -0.5f : 0.0f); };
  m_modifier.MoveComponents(m_modifier.GetSelection(), pixels(dx), pixels(dy));
  EraseAutoLinkHints();
  if (m_dragged.size() == 1) UpdateAutoLinkHints();
  RectF after = m_modifier.GetSelectionDrawRect(true);
  after.Offset(-ox, -oy);
  RectF both = kn::UnionRect(before, after);
  both.Inflate(z, z);
  RedrawAutoLinkHints();
  RedrawRect(kn::RectFToRect(both));
}

bool CSchematicWnd::FinishSelectionDrag(CPoint applied, CPoint wanted) {
  // The selection goes back to its place at the press from where the last
  // move put it (a lifted selection is there already), then one undoable
  // step takes it to the wanted point, held inside the module area.
  if (!m_bSelectionLifted) {
    ClampDragPoint(&applied);
    const CPoint d(applied.x - m_ptPress.x, applied.y - m_ptPress.y);
    if (d != CPoint(0, 0)) {
      m_modifier.MoveComponents(m_modifier.GetSelection(), static_cast<float>(-d.x),
                                static_cast<float>(-d.y));
    }
  }
  ClampDragPoint(&wanted);
  const CPoint d(wanted.x - m_ptPress.x, wanted.y - m_ptPress.y);
  const bool moved = d != CPoint(0, 0);
  if (moved) {
    CommitAction(new ActOffsetSelected(&m_modifier, static_cast<float>(d.x), static_cast<float>(d.y)));
  }
  EndSelectionDrag();
  return moved;
}

void CSchematicWnd::LiftSelection(CPoint /*pt*/) {
  if (m_bSelectionLifted) return;
  // Back to the place at the press by exactly what the moves so far put on
  // it (in whole grid units from the press to the previous point, as
  // MoveSelectionDrag counts them). The point over the toolbox lies outside
  // the window and says nothing of where the selection is: measured from it
  // the selection would be thrown across the module, wrapping past its edge.
  const float z = m_modifier.GetZoom();
  auto units = [z](int pixels) { return static_cast<int>(std::trunc(pixels / z)); };
  auto pixels = [z](int u) { return u * z + (u > 0 ? 0.5f : u < 0 ? -0.5f : 0.0f); };
  CPoint prev = m_ptPrev;
  ClampDragPoint(&prev);
  const int dx = units(prev.x - m_ptPress.x);
  const int dy = units(prev.y - m_ptPress.y);
  if (dx != 0 || dy != 0) m_modifier.MoveComponents(m_modifier.GetSelection(), pixels(-dx), pixels(-dy));
  m_liftDelta = CPoint(static_cast<int>(dx * z), static_cast<int>(dy * z));
  m_bSelectionLifted = true;
  Refresh();
}

void CSchematicWnd::ClientToMainWindow(CPoint* p) const {
  ClientToScreen(p);
  CWnd* main = GetTopLevelParent();
  if (main == nullptr) return;
  CRect r;
  main->GetWindowRect(&r);
  p->x -= r.left;
  p->y -= r.top;
}

void CSchematicWnd::EndSelectionDrag() {
  if (CWnd::GetCapture() == this) ReleaseCapture();
  // The links made during the drag follow its step in the history.
  ReplayQueuedActions();
  m_pDragImageList.reset();
  m_dragged.clear();
  m_bSelectionDrag = false;
  m_bSelectionLifted = false;
}
