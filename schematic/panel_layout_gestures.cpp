// Front-panel layout editing inside the schematic: on a selected module
// whose edit panel is on, its panel items are selected by click or band,
// moved by drag or arrow keys, one item is resized by its grip and the
// panel's area by its edges. The layout editor (m_guiEditor) holds the
// items and their hit tests; every finished change is one undo action.
// The editor input calls these only while m_bEditable is set.
#include <QImage>

#include <algorithm>

#include "editing/panel_actions.h"
#include "platform/app_settings.h"
#include "platform/ui/keys.h"
#include "canvas/drawing_helpers.h"
#include "schematic/rect_helpers.h"
#include "schematic/schematic_wnd.h"

namespace {

// The high bit of GetKeyState is the held state; the low bit, which the mask drops, is the toggle
// state.
bool CtrlDown() { return (GetKeyState(VK_CONTROL) & 0x8000) != 0; }
bool ShiftDown() { return (GetKeyState(VK_SHIFT) & 0x8000) != 0; }

}  // namespace

void CSchematicWnd::ResetLayoutEditor() { m_guiEditor.CollectItems(CInstHandle()); }

// Picks the gesture for this press by testing in a fixed order: panel edge, readout, resize grip,
// item, then empty space, which starts a band. The flag set here is what PanelMouseMove and
// PanelMouseUp branch on. Both also measure from m_ptPress, which is not set here and must already
// hold the press point.
void CSchematicWnd::PanelMouseDown(CInstHandle module, UINT flags, int x, int y) {
  SetCapture();
  m_guiEditor.CollectItems(module);
  const float z = m_modifier.GetZoom();
  // The editor's hit tests take schematic pixels; x and y themselves stay in client pixels.
  const CPoint p = SchematicPixel(CPoint(x, y));
  // Negative means no edge. ResizedPanel reads 0 as left, 1 as top, 2 as right and the rest as
  // bottom.
  const int edge = m_guiEditor.GetPanelEdgeAt(p.x, p.y, z);
  if (edge >= 0) {
    m_nPanelEdge = edge;
    // Every later size is worked out from this rectangle and the way from the press, so nothing
    // adds up from move to move. It is also the old size handed to the undo action.
    m_rcPanelStart = module.GetPanelRect(z);
    m_bPanelResize = true;
  } else {
    // A one-pixel image gives HitTestReadout a Graphics outside of painting; nothing drawn on it
    // reaches the window.
    QImage scratch(1, 1, QImage::Format_ARGB32_Premultiplied);
    Graphics measure(&scratch);
    if (m_guiEditor.GetSelectionCount() > 0 && m_guiEditor.HitTestReadout(p.x, p.y, z, &measure)) {
      // A click on the readout only switches its units. No move, band or resize flag is set, so
      // the rest of this press changes nothing on the panel.
      GetSettings()->m_bShowMeasurementsInPixels = !GetSettings()->m_bShowMeasurementsInPixels;
    } else if (m_guiEditor.GetSelectionCount() == 1 && m_guiEditor.HitTestResizeGrip(p.x, p.y, z)) {
      const CGuiObjectHandle item = m_guiEditor.GetSelection().front();
      m_bPanelItemResize = true;
      m_rcItemStart = item.GetPixelArea(z);
      // The size follows the pointer less this grab point.
      m_ptItemGrab = CPoint(x - static_cast<int>(m_rcItemStart.Width + 0.5f),
                            y - static_cast<int>(m_rcItemStart.Height + 0.5f));
      // This branch returns before the shared end of the method, so it has to mark the gesture as
      // running itself.
      m_bPanelGesture = true;
      return;
    } else if (m_guiEditor.ClickSelect(flags, p.x, p.y, z)) {
      m_bPanelMove = true;
    } else {
      // With Shift the present selection survives and becomes the base that the band starts from.
      if ((flags & MK_SHIFT) == 0) m_guiEditor.ClearSelection();
      m_bPanelBand = true;
      // Each band move goes back to this copy before it selects again.
      m_panelBandBase = m_guiEditor.GetSelection();
      m_rcBand = CRect(p.x, p.y, p.x, p.y);
    }
    // Runs once the click has settled the selection and before the drag's first SnapPoint;
    // PanelArrowKey keeps the same order.
    m_guiEditor.UpdateOrigin(z);
    // True means that no offset has been applied yet. If it is still true at the release, the
    // press was a plain click and no move is committed.
    m_bPanelMoveFresh = true;
  }
  RedrawSelection();
  m_bPanelGesture = true;
}

namespace {

// The panel rectangle at the press with the dragged edge moved by the way
// from the press to (x, y), both snapped to the grid.
RectF ResizedPanel(const CSchematicWnd& wnd, int x, int y) {
  CPoint press = wnd.m_ptPress, now(x, y);
  // Snapping both ends, and not their difference, makes the edge travel in whole grid steps: a
  // press snapped to 100 and a pointer snapped to 120 give 20.
  wnd.SnapToGrid(&press);
  wnd.SnapToGrid(&now);
  const int dx = now.x - press.x, dy = now.y - press.y;
  RectF r = wnd.m_rcPanelStart;
  switch (wnd.m_nPanelEdge) {
    // The left and top edges shift the origin and take the same amount off the size, so the
    // opposite edge stays put: X 50, width 200 and dx 20 give X 70, width 180 and a right edge
    // still at 250.
    case 0: r.X += dx; r.Width -= dx; break;
    case 1: r.Y += dy; r.Height -= dy; break;
    case 2: r.Width += dx; break;
    default: r.Height += dy; break;
  }
  return r;
}

void BandSelect(CGuiEditor& editor, const CRect& band, float z, bool keep) {
  if (GetSettings()->m_bDragSelectEnclose) {
    editor.BandSelectEnclosed(band.left, band.top, band.right, band.bottom, z, keep);
  } else {
    editor.BandSelectTouching(band.left, band.top, band.right, band.bottom, z, keep);
  }
}

}  // namespace

// Shows the running gesture live, without undo actions; those are made in PanelMouseUp. Areas to
// redraw are gathered before and after the change, and shifted by the view origin from schematic
// to client pixels.
void CSchematicWnd::PanelMouseMove(UINT flags, int x, int y) {
  HideTip();
  UpdateCursor(flags, x, y);
  const float z = m_modifier.GetZoom();
  float ox, oy;
  m_modifier.GetViewOrigin(&ox, &oy);
  const CInstHandle module = m_guiEditor.GetModule();
  if (m_bPanelResize) {
    const RectF r = ResizedPanel(*this, x, y);
    module.SetPanelClientArea(r.X, r.Y, r.Width, r.Height, z);
    RedrawSelection();
  } else if (m_bPanelItemResize) {
    CPoint now(x, y);
    SnapToGrid(&now);
    const CGuiObjectHandle item = m_guiEditor.GetSelection().empty() ? CGuiObjectHandle()
                                                                     : m_guiEditor.GetSelection().front();
    const RectF before = item.GetPixelArea(z);
    // An item 80 wide pressed at x = 200 has a grab point of 120, so a snapped pointer at 210 asks
    // for a width of 90.
    m_guiEditor.ResizeSingleSelection(static_cast<float>(now.x - m_ptItemGrab.x),
                                      static_cast<float>(now.y - m_ptItemGrab.y), z);
    RectF both = kn::UnionRect(before, item.GetPixelArea(z));
    both.Offset(-ox, -oy);
    both.Inflate(z, z);
    RedrawRect(kn::RectFToRect(both));
  } else if (m_bPanelBand) {
    // Taken before m_rcBand changes, so that the old outline is erased too; the 2 pixels are a
    // margin around it.
    const CRect oldBand(m_rcBand.left - static_cast<int>(ox) - 2, m_rcBand.top - static_cast<int>(oy) - 2,
                        m_rcBand.right - static_cast<int>(ox) + 2, m_rcBand.bottom - static_cast<int>(oy) + 2);
    const RectF oldDrag = m_guiEditor.GetDragRect(z);
    const CPoint a = SchematicPixel(m_ptPress), b = SchematicPixel(CPoint(x, y));
    // The smaller coordinate goes first, so a band pulled up or to the left is still a proper
    // rectangle: a press at 300 and a pointer at 250 give 250 to 300.
    m_rcBand = CRect(std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y));
    // Starting over from the selection at the press lets go of items that the shrinking band no
    // longer reaches.
    m_guiEditor.SetSelection(m_panelBandBase);
    BandSelect(m_guiEditor, m_rcBand, z, (flags & MK_SHIFT) != 0);
    RectF area = kn::UnionRect(oldDrag, m_guiEditor.GetDragRect(z));
    area.Offset(-ox, -oy);
    CRect band(m_rcBand.left - static_cast<int>(ox) - 2, m_rcBand.top - static_cast<int>(oy) - 2,
               m_rcBand.right - static_cast<int>(ox) + 2, m_rcBand.bottom - static_cast<int>(oy) + 2);
    CRect all;
    all.UnionRect(band, oldBand);
    const CRect drag = kn::RectFToRect(area);
    if (!drag.IsRectEmpty()) all.UnionRect(all, drag);
    RedrawRect(all);
  } else if (m_bPanelMove) {
    if (CPoint(x, y) == m_ptPrev) return;
    const bool snap = !CtrlDown();
    const RectF before = m_guiEditor.GetDragRect(z);
    // Recomputes the offset that belongs to m_ptPrev and takes it off, then adds the one for the
    // whole way from the press. With pointers 3 and then 12 pixels away, the offset for 3 goes and
    // the one for 12 comes, so snapping works on the total and small steps are not lost. m_ptPrev
    // must therefore still hold the previous point during this call.
    if (!m_bPanelMoveFresh) {
      const PointF back = m_guiEditor.SnapPoint(static_cast<float>(m_ptPrev.x - m_ptPress.x),
                                                static_cast<float>(m_ptPrev.y - m_ptPress.y), z, snap);
      m_guiEditor.OffsetSelection(-back.X, -back.Y, z);
    }
    const PointF d = m_guiEditor.SnapPoint(static_cast<float>(x - m_ptPress.x),
                                           static_cast<float>(y - m_ptPress.y), z, snap);
    m_guiEditor.OffsetSelection(d.X, d.Y, z);
    m_bPanelMoveFresh = false;
    RectF both = kn::UnionRect(before, m_guiEditor.GetDragRect(z));
    both.Offset(-ox, -oy);
    RedrawRect(kn::RectFToRect(both));
  }
}

// Ends the gesture and turns its result into at most one undo action. For an item resize or a
// move, the live change is taken back first, because the action applies it again from the starting
// state.
void CSchematicWnd::PanelMouseUp(int x, int y) {
  if (CWnd::GetCapture() == this) ReleaseCapture();
  const float z = m_modifier.GetZoom();
  const CInstHandle module = m_guiEditor.GetModule();
  if (m_bPanelResize) {
    const RectF after = ResizedPanel(*this, x, y);
    // The module already has its live size here, so the old one comes from the rectangle kept at
    // the press.
    CommitAction(new ActResizeGuiClientArea(&m_modifier, module, m_rcPanelStart, after));
  } else if (m_bPanelItemResize && m_guiEditor.GetSelectionCount() == 1) {
    CPoint now(x, y);
    SnapToGrid(&now);
    const CGuiObjectHandle item = m_guiEditor.GetSelection().front();
    const float w = static_cast<float>(now.x - m_ptItemGrab.x);
    const float h = static_cast<float>(now.y - m_ptItemGrab.y);
    m_guiEditor.ResizeSingleSelection(w, h, z);
    // The size is read back from the item, as the editor may have settled on another one than was
    // asked for.
    const RectF area = item.GetPixelArea(z);
    // Back to the size of the press; the action sets the new one.
    item.ResizeTo(m_rcItemStart.Width, m_rcItemStart.Height, z);
    // Dividing by the zoom makes the stored size independent of it: 120 pixels at zoom 10 become
    // 12.
    CommitAction(new ActResizeGuiObject(&m_modifier, item, area.Width / z, area.Height / z));
  } else if (m_bPanelBand) {
    m_guiEditor.SetSelection(m_panelBandBase);
    // Selects with the band of the last move. This method gets no mouse flags, so Shift is read
    // from the keyboard.
    BandSelect(m_guiEditor, m_rcBand, z, ShiftDown());
    m_panelBandBase.clear();
    m_rcBand = CRect();
    m_bPanelBand = false;
  } else if (m_bPanelMove && !m_bPanelMoveFresh) {
    const bool snap = !CtrlDown();
    const PointF d = m_guiEditor.SnapPoint(static_cast<float>(m_ptPrev.x - m_ptPress.x),
                                           static_cast<float>(m_ptPrev.y - m_ptPress.y), z, snap);
    m_guiEditor.OffsetSelection(-d.X, -d.Y, z);
    const PointF want = m_guiEditor.SnapPoint(static_cast<float>(x - m_ptPress.x),
                                              static_cast<float>(y - m_ptPress.y), z, snap);
    // A drag that ends where it began, or snaps to nothing, leaves no empty step in the undo list.
    if (want.X != 0.0f || want.Y != 0.0f) {
      CommitAction(new ActOffsetGuiSelection(&m_modifier, m_guiEditor.GetSelection(), want.X, want.Y));
    }
  }
  m_bPanelGesture = m_bPanelMove = m_bPanelResize = m_bPanelItemResize = false;
  m_bPanelBand = false;
  Refresh();
}

void CSchematicWnd::PanelDoubleClick(CInstHandle module, UINT /*flags*/, int x, int y) {
  m_guiEditor.CollectItems(module);
  const float z = m_modifier.GetZoom();
  const CPoint p = SchematicPixel(CPoint(x, y));
  QImage scratch(1, 1, QImage::Format_ARGB32_Premultiplied);
  Graphics measure(&scratch);
  // A double click on the readout belongs to its unit switch and must not enter a module.
  if (m_guiEditor.GetSelectionCount() > 0 && m_guiEditor.HitTestReadout(p.x, p.y, z, &measure)) return;
  const CGuiObjectHandle item = m_guiEditor.HitTestItem(p.x, p.y, z);
  if (item.IsEmpty()) return;
  // The module that holds the item's owner is shown, with the owner's
  // module selected.
  const CInstHandle ownerModule = CInstHandle(item.Inst()).GetParent();
  const CInstHandle container = ownerModule.GetParent();
  // Checked before anything changes, so a container that cannot be entered leaves view and
  // selection alone.
  if (!container.CanEnter()) return;
  m_modifier.EnterModule(container);
  m_modifier.SetSelected(ownerModule, true);
  Refresh();
}

// Moves the selected items by one step per key message, each an undo action of its own.
void CSchematicWnd::PanelArrowKey(UINT vk) {
  m_bPanelKeyMove = true;
  HideTip();
  const float z = m_modifier.GetZoom();
  const bool ctrl = CtrlDown(), shift = ShiftDown();
  // The step in pixels: a whole grid square without Ctrl, a finer step with Ctrl and a single
  // pixel with Ctrl and Shift. At zoom 20 and a default zoom of 10 these are 20, 2 and 1.
  const float step = !ctrl ? z : (!shift ? z / GetSettings()->m_fDefaultZoom : 1.0f);
  float dx = 0, dy = 0;
  switch (vk) {
    case VK_LEFT: dx = -step; break;
    case VK_UP: dy = -step; break;
    case VK_RIGHT: dx = step; break;
    case VK_DOWN: dy = step; break;
    default: return;
  }
  float ox, oy;
  m_modifier.GetViewOrigin(&ox, &oy);
  const RectF before = m_guiEditor.GetDragRect(z);
  m_guiEditor.UpdateOrigin(z);
  // Ctrl turns snapping off, as in a mouse drag; its finer steps could otherwise be rounded away.
  const PointF d = m_guiEditor.SnapPoint(dx, dy, z, !ctrl);
  if (d.X != 0.0f || d.Y != 0.0f) {
    CommitAction(new ActOffsetGuiSelection(&m_modifier, m_guiEditor.GetSelection(), d.X, d.Y));
  }
  RectF both = kn::UnionRect(before, m_guiEditor.GetDragRect(z));
  both.Offset(-ox, -oy);
  RedrawRect(kn::RectFToRect(both));
  m_modifier.UpdateNavigator(false);
}
