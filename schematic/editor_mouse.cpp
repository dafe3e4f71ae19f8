// The editor's side of the window's mouse handlers: which gesture a left
// press starts (a link from a connector, a bend-point drag, a panel-edge
// drag, a resize by the grip, a label edit, a selection drag, a rubber
// band, hand panning), how each gesture follows the pointer and how its
// release ends it, mostly by committing one undo action; double clicks
// that enter and leave modules, the wheel zoom and the middle button.
// The window's handlers call these only while m_bEditable is set, so in
// panel mode none of it runs.
#include <algorithm>
#include <cmath>

#include "core/synth.h"
#include "editing/component_actions.h"
#include "modules/inst_custom.h"
#include "platform/app_settings.h"
#include "platform/ui/keys.h"
#include "canvas/drawing_helpers.h"
#include "schematic/rect_helpers.h"
#include "schematic/schematic_wnd.h"
#include "schematic/toolbox_item_window.h"

namespace {

bool SpaceDown() { return (GetKeyState(VK_SPACE) & 0x8000) != 0; }

GridRect GridRectOf(const CInstHandle& inst) {
  GridRect r;
  inst.GetRect(&r.x, &r.y, &r.w, &r.h);
  return r;
}

// One wheel step on the logarithmic zoom scale: p = 200 log(1 + 99 z / 200)
// / log(100), moved by 5, and back.
float WheelZoom(float z, bool up) {
  const double p = 200.0 * std::log(1.0 + 99.0 * z / 200.0) / std::log(100.0);
  const double q = p + (up ? 5.0 : -5.0);
  return static_cast<float>(200.0 * (std::pow(100.0, q / 200.0) - 1.0) / 99.0);
}

}  // namespace

// --- Left press ---------------------------------------------------------------------------

bool CSchematicWnd::EditorLButtonDown(UINT flags, CPoint point) {
  const CPoint p = SchematicPixel(point);
  const float z = m_modifier.GetZoom();
  const bool locked = m_modifier.IsLocked();
  const bool ctrl = (flags & MK_CONTROL) != 0;
  const bool shift = (flags & MK_SHIFT) != 0;

  // A link under the point: Ctrl deletes it, Shift straightens it, else its
  // bend points follow the pointer.
  auto pressLink = [&]() {
    const CLinkHandle link = HitTestLink(point.x, point.y);
    if (link.Link() == nullptr) return false;
    m_hoverLink = link;
    if (ctrl) {
      DeleteHoveredLink();
      Refresh();
    } else if (shift) {
      m_bLinkHover = true;
      RunLinkCommand(32845);
    } else {
      BeginBendDrag(point);
    }
    return true;
  };

  CInstHandle hit;
  if (!m_modifier.HitTest(p.x, p.y, &hit)) {
    if (pressLink()) return true;
    if (((flags & MK_RBUTTON) != 0 || SpaceDown()) && m_bEditable) {
      BeginHandPan(true);
      return true;
    }
    if (!shift && m_modifier.HasSelection()) {
      m_modifier.ClearSelection(true);
      ResetLayoutEditor();
      Refresh();
    }
    BeginRubberBand();
    m_rcBand = CRect(p.x, p.y, p.x, p.y);
    return true;
  }

  const bool onEdge = IsEditedPanelModule(hit) && CGuiEditor(hit).GetPanelEdgeAt(p.x, p.y, z) >= 0;
  const bool onGrip = hit.HitTestResizeGrip(p.x, p.y, z);
  const bool selected = m_modifier.IsSelected(hit);
  if (!onGrip && !locked) {
    const int k = hit.HitTestConnector(p.x, p.y, z);
    if (k >= 0 && (hit.IsOutputIndex(k) || hit.IsConnectorLinked(k))) BeginLinkDrag(point, hit, k);
  }
  if (!onGrip && !onEdge && !selected && !m_bLinkDrag && !locked) pressLink();
  // An edge of an edited front panel, or a point inside it, starts a
  // layout gesture.
  const bool inPanel = IsEditedPanelModule(hit) && hit.HitTestGui(p.x, p.y, z);
  if (!m_bBendDrag && (onEdge || inPanel) && !onGrip && !m_bLinkDrag) {
    PanelMouseDown(hit, flags, point.x, point.y);
  }
  if (m_bLinkDrag || m_bBendDrag || m_bPanelGesture) {
    UpdateCursor(flags, point.x, point.y);
    return true;
  }

  bool clicked = hit.ClickBody(p.x, p.y, z);
  if (clicked && locked && !hit.IsModule()) clicked = false;
  const bool onLabel = hit.HitTestLabel(this, p.x, p.y, z) && (!hit.GetLabel().IsEmpty() || ctrl);
  if (!locked && !clicked && !onLabel) {
    if (shift) {
      m_modifier.ToggleSelected(hit);
      Refresh();
    } else if (!selected) {
      const CRect before = GetSelectionRect(true);
      m_modifier.SetSelection({hit});
      if (!before.IsRectEmpty()) RedrawRect(before);
      RedrawRect(GetSelectionRect(true));
    }
  }
  // A reacting body takes the press itself (the panel-mode delivery).
  if (clicked) return false;

  if (onGrip && m_modifier.GetSelection().size() == 1) {
    Refresh();
    SetCapture();
    m_bResizeDrag = true;
    m_rcResizeStart = GridRectOf(m_modifier.GetSelection().front());
  } else if (onLabel && !locked) {
    m_labelTarget = hit;
    BeginLabelEdit();
  } else if (hit.HitTestPropertiesButton(static_cast<float>(p.x), static_cast<float>(p.y), z)) {
    Refresh();
    if (ctrl && hit.IsPropertiesModule()) {
      m_modifier.SetPropertiesOpen(!hit.IsPropertiesOpen());
    } else if (ctrl) {
      m_modifier.TogglePropertiesPanels();
      m_modifier.SetPropertiesOpen(true);
    } else {
      m_modifier.TogglePropertiesPanels();
    }
    Refresh();
  } else {
    m_dragged = m_modifier.GetSelection();
    if (m_dragged.size() == 1) UpdateAutoLinkHints();
    BeginSelectionDrag(point);
  }
  return true;
}

// --- Moves ----------------------------------------------------------------------------------

bool CSchematicWnd::EditorMouseMove(UINT flags, CPoint point) {
  if (m_bPanelGesture) {
    PanelMouseMove(flags, point.x, point.y);
    return true;
  }
  if (m_bSelectionDrag) {
    UpdateCursor(flags, point.x, point.y);
    if (!m_bSelectionLifted && GetSettings()->m_bEnableAutoLink) {
      SetStatusText(
          "Auto link by holding connectors opposite each other. Right-click to create the link "
          "immediately");
    }
    if (IsOverToolbox(point) && m_modifier.AnySelectedIsModule()) {
      LiftSelection(point);
      ShowDragImage(point);
    } else {
      HideDragImage();
      if (point != m_ptPrev) MoveSelectionDrag(point);
    }
    return true;
  }
  if (m_bLinkDrag) {
    UpdateLinkDrag(point);
    return true;
  }
  if (m_bResizeDrag) {
    const std::vector<CInstHandle> sel = m_modifier.GetSelection();
    if (sel.empty()) return true;
    const float z = m_modifier.GetZoom();
    float ox, oy;
    m_modifier.GetViewOrigin(&ox, &oy);
    const CInstHandle inst = sel.front();
    RectF before = inst.GetPixelRect(z);
    const GridRect now = GridRectOf(inst);
    // The start size plus the pointer's way, to the nearest grid unit, so
    // that the grip stays under the pointer either way.
    const float w = m_rcResizeStart.w + static_cast<float>(point.x - m_ptPress.x) / z;
    const float h = m_rcResizeStart.h + static_cast<float>(point.y - m_ptPress.y) / z;
    inst.ResizeBy(std::round(w) - static_cast<float>(now.w), std::round(h) - static_cast<float>(now.h));
    RectF after = inst.GetPixelRect(z);
    RectF both = kn::UnionRect(before, after);
    both.Offset(-ox, -oy);
    both.Inflate(z, z);
    RedrawRect(CRect(static_cast<int>(both.X), static_cast<int>(both.Y),
                     static_cast<int>(both.GetRight() + 1), static_cast<int>(both.GetBottom() + 1)));
    return true;
  }
  if (m_bBendDrag) {
    MoveBendPoint(point.x, point.y);
    return true;
  }
  if (m_bLButtonDown && m_bHandPan && !m_bRubberBand) {
    CRect client;
    GetClientRect(&client);
    const float extent = 255.0f * m_modifier.GetZoom();
    const float dx = extent > client.Width() ? static_cast<float>(m_ptPrev.x - point.x) : 0.0f;
    const float dy = extent > client.Height() ? static_cast<float>(m_ptPrev.y - point.y) : 0.0f;
    m_modifier.ScrollBy(dx, dy);
    m_connectorHighlight.Hide(false);
    m_targetHighlight.Hide(false);
    Refresh();
    m_modifier.UpdateNavigator(false);
    return true;
  }
  if (m_bRubberBand) {
    UpdateRubberBand(m_ptPrev.x, m_ptPrev.y, point.x, point.y, flags);
    return true;
  }
  return false;
}

void CSchematicWnd::EditorHover(UINT flags, CPoint point) {
  UpdateLinkHover(point.x, point.y);
  UpdateLabelHover(flags, point.x, point.y);
}

// --- Left release ----------------------------------------------------------------------------

bool CSchematicWnd::EditorLButtonUp(UINT flags, CPoint point) {
  bool changed = true;
  if (m_bPanelGesture) {
    PanelMouseUp(point.x, point.y);
  } else if (m_bSelectionDrag) {
    CToolboxItemWnd* toolbox = m_modifier.AnySelectedIsModule() ? ToolboxAt(point) : nullptr;
    if (toolbox != nullptr) {
      // Dropped on the toolbox: the selection stays at its place, and the
      // toolbox takes the modules.
      HideDragImage();
      const std::vector<CInstHandle> dragged = m_dragged;
      FinishSelectionDrag(m_ptPrev, m_ptPress);
      toolbox->DropComponents(dragged);
    } else {
      // A selection lifted over the toolbox stays at its place.
      changed = FinishSelectionDrag(m_ptPrev, m_bSelectionLifted ? m_ptPress : point);
    }
  } else if (m_bButtonPressed && ModuleButtonAt(point) != -1) {
    // A press and a release over the strip run the button; the double
    // click that may follow is not the editor's.
    m_bButtonDblClk = true;
    changed = OnModuleButton(ModuleButtonAt(point));
    m_bButtonPressed = false;
  } else if (m_bRubberBand) {
    EndRubberBand(flags);
  } else if (m_bLinkDrag) {
    EndLinkDrag();
  } else if (m_bResizeDrag) {
    m_bResizeDrag = false;
    if (CWnd::GetCapture() == this) ReleaseCapture();
    const std::vector<CInstHandle> sel = m_modifier.GetSelection();
    if (!sel.empty()) {
      const GridRect now = GridRectOf(sel.front());
      if (now.w != m_rcResizeStart.w || now.h != m_rcResizeStart.h) {
        CommitAction(new ActResizeSelected(&m_modifier, m_rcResizeStart, now));
      } else {
        changed = false;
      }
    }
  } else if (m_bBendDrag) {
    EndBendDrag();
  } else {
    return false;
  }
  EndHandPan();
  // The pointer itself decides: running a module button forgets the hovered
  // one, and "Link Selected" keeps its links flashing.
  if (ModuleButtonAt(point) == -1) ClearAutoLinkHints();
  if (!m_modifier.IsLocked() && changed) {
    Refresh();
    m_modifier.UpdateNavigator(false);
  }
  m_bLButtonDown = false;
  m_bButtonPressed = false;
  m_dragged.clear();
  return true;
}

void CSchematicWnd::EndGestureOnLoss() {
  if (m_bSelectionDrag) {
    // A lifted selection stays at its place; otherwise where the last move
    // put it.
    FinishSelectionDrag(m_ptLast, m_bSelectionLifted ? m_ptPress : m_ptLast);
  } else if (m_bRubberBand) {
    EndRubberBand(0);
  } else if (m_bLinkDrag) {
    // A link half drawn is dropped.
    m_bLinkDrag = false;
    m_bLinkValid = m_bLinkTargetOk = false;
    m_connectorHighlight.Hide(false);
    m_targetHighlight.Hide(false);
    Refresh();
  } else if (m_bResizeDrag || m_bBendDrag || m_bPanelGesture) {
    EditorLButtonUp(0, m_ptLast);
  }
  if (m_nHoverButton == -1) ClearAutoLinkHints();
}

void CSchematicWnd::OnCaptureChanged(CWnd* newCapture) {
  if (newCapture != nullptr && newCapture != this && m_bEditable) EndGestureOnLoss();
  CWnd::OnCaptureChanged(newCapture);
}

// --- Double clicks ------------------------------------------------------------------------------

bool CSchematicWnd::EditorLButtonDblClk(UINT flags, CPoint point) {
  const CPoint p = SchematicPixel(point);
  const float z = m_modifier.GetZoom();
  CInstHandle hit;
  if (!m_modifier.HitTest(p.x, p.y, &hit)) {
    if (!GoToParentModule()) {
      SendMessage(WM_LBUTTONDOWN, flags, MAKELPARAM(point.x, point.y));
      SendMessage(WM_LBUTTONDOWN, flags, MAKELPARAM(point.x, point.y));
    }
    return true;
  }
  if (IsEditedPanelModule(hit) && !m_bBendDrag && !hit.HitTestResizeGrip(p.x, p.y, z) &&
      hit.HitTestGui(p.x, p.y, z)) {
    PanelDoubleClick(hit, flags, point.x, point.y);
    return true;
  }
  if (hit.ClickBody(p.x, p.y, z)) return false;
  if (!hit.IsModule()) return true;
  const int k = hit.HitTestConnector(p.x, p.y, z);
  if (k >= 0 && hit.IsInputIndex(k) && hit.IsConnectorLinked(k)) return true;
  if ((flags & MK_CONTROL) != 0) {
    if (hit.HasPropertiesPanel()) {
      m_modifier.TogglePropertiesPanels();
      Refresh();
    }
  } else if (hit.CanEnter() && m_modifier.IsSelected(hit)) {
    EnterSelectedModule();
  }
  return true;
}

// --- Wheel and middle button ----------------------------------------------------------------------

BOOL CSchematicWnd::EditorMouseWheel(UINT /*flags*/, short delta, CPoint point) {
  CPoint client = point;
  ScreenToClient(&client);
  CRect rc;
  GetClientRect(&rc);
  if (!rc.PtInRect(client) || m_bSelectionDrag || m_bResizeDrag || m_bLinkDrag || m_bRubberBand ||
      m_bHandPan || m_bBendDrag) {
    return FALSE;
  }
  const float z = m_modifier.GetZoom();
  const float next = WheelZoom(z, delta > 0);
  float ox, oy;
  m_modifier.GetViewOrigin(&ox, &oy);
  auto place = [&](float o, int pt) {
    const float v = std::round((o + pt) / z * next - pt);
    return std::max(0.0f, v);
  };
  m_modifier.SetZoomAndOrigin(place(ox, client.x), place(oy, client.y), next);
  m_connectorHighlight.Hide(false);
  m_targetHighlight.Hide(false);
  SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(client.x, client.y));
  Refresh();
  return TRUE;
}

void CSchematicWnd::EditorMButtonDown() {
  m_modifier.ResetZoom();
  m_modifier.UpdateNavigator(true);
  m_nHoverButton = -1;
  m_rcButtonStrip = RectF();
  Refresh();
  SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(m_ptLast.x, m_ptLast.y));
}
