// Panel-mode input: presses, releases, double clicks, moves and keys become
// mouse records for the component under the pointer or key events for the
// engine. The editor's gestures (selection, links, panning, zooming, key
// commands) run only while m_bEditable is set; in panel mode nothing reaches
// them, and a press on empty space does nothing.
#include "core/statics.h"
#include "core/synth.h"
#include "modules/inst_custom.h"
#include "platform/ui/keys.h"
#include "schematic/delivery_graphics.h"
#include "schematic/schematic_wnd.h"

namespace {

using kn::schematic::DeliveryGraphics;

bool SpaceDown() { return (GetKeyState(VK_SPACE) & 0x8000) != 0; }

}  // namespace

void CSchematicWnd::OnLButtonDown(UINT flags, CPoint point) {
  if (m_bSkipNextLButtonDown) {
    m_bSkipNextLButtonDown = false;
    Default();
    return;
  }
  m_bButtonDblClk = false;
  if (CWnd::GetFocus() != this) m_bForcePaint = true;
  if (m_pfnMenuCallback || m_pMenuContext) {
    m_pfnMenuCallback = nullptr;
    m_pMenuContext = nullptr;
    Refresh();
  }
  if (m_bPopupMenuOpen) {
    m_bPopupMenuOpen = false;
    Refresh();
  }
  SetFocus();
  m_bLButtonDown = true;
  m_ptPress = m_ptLast = point;
  if (SpaceDown()) {
    BeginHandPan(true);
    return;
  }
  if (m_bEditable && m_nHoverButton != -1) {
    // The button runs at the release over it.
    m_bButtonPressed = true;
    return;
  }
  if (m_bEditable && EditorLButtonDown(flags, point)) return;
  const CPoint p = SchematicPixel(point);
  const float zoom = m_modifier.GetZoom();
  CInstHandle hit;
  if (!m_modifier.HitTest(p.x, p.y, &hit)) {
    // Empty space: the editor's link and rubber-band gestures start here;
    // a panel has none.
    return;
  }
  bool clicked = hit.ClickBody(p.x, p.y, zoom);
  if (clicked && m_modifier.IsLocked() && !hit.IsModule()) clicked = false;
  if (clicked) {
    DeliveryGraphics g(this);
    if (!m_bPressed) {
      m_pressed = hit;
      m_bPressed = true;
    }
    hit.SendLButtonDown(p.x, p.y, zoom, g.get());
  }
  UpdateCursor(flags, point.x, point.y);
  Default();
}

bool CSchematicWnd::DeliverDoubleClick(CPoint point, bool left) {
  const CPoint p = SchematicPixel(point);
  const float zoom = m_modifier.GetZoom();
  CInstHandle hit;
  if (!m_modifier.HitTest(p.x, p.y, &hit) || !hit.ClickBody(p.x, p.y, zoom)) return false;
  DeliveryGraphics g(this);
  if (!m_bPressed) {
    m_pressed = hit;
    m_bPressed = true;
  }
  // The press half first, then the double click.
  if (left) {
    hit.SendLButtonDown(p.x, p.y, zoom, g.get());
    hit.SendLButtonDblClk(p.x, p.y, zoom, g.get());
  } else {
    hit.SendRButtonDown(p.x, p.y, zoom, g.get());
    hit.SendRButtonDblClk(p.x, p.y, zoom, g.get());
  }
  return true;
}

void CSchematicWnd::OnLButtonDblClk(UINT flags, CPoint point) {
  if (m_bButtonDblClk) {
    m_bButtonDblClk = false;
    return;
  }
  if (m_bEditable && !m_bLinkDrag && m_nHoverButton == -1 && EditorLButtonDblClk(flags, point)) return;
  if (m_nHoverButton == -1 && !m_bLinkDrag) DeliverDoubleClick(point, true);
  Default();
}

void CSchematicWnd::OnRButtonDown(UINT flags, CPoint point) {
  if (m_bEditable && m_bSelectionDrag) {
    // During a drag the right button makes the proposed links at once; no
    // component gets the press.
    CompleteAutoLinks();
    Default();
    return;
  }
  BYTE handled = 0;
  // The editor's own handling (a chooser, a menu, the parent module).
  bool editorTook = false;
  const bool blocked = m_bResizeDrag || m_bLinkDrag || m_bPressed || m_bRubberBand ||
                       (m_bEditable && (m_bSelectionDrag || m_bLButtonDown));
  if (m_bEditable && m_bLButtonDown && !m_bResizeDrag && !m_bLinkDrag && !m_bPressed &&
      !m_bRubberBand && !m_bHandPan) {
    // The right button added to a held left one pans the view.
    BeginHandPan(true);
  }
  if (!blocked) {
    const CPoint p = SchematicPixel(point);
    const float zoom = m_modifier.GetZoom();
    CInstHandle hit;
    if (m_modifier.HitTest(p.x, p.y, &hit)) {
      HideTip();
      if (m_bEditable) editorTook = EditorRightPressFirst(flags, point, hit);
      const bool clicked = !editorTook && hit.ClickBody(p.x, p.y, zoom);
      if (clicked) {
        DeliveryGraphics g(this);
        if (!m_bPressed) {
          m_pressed = hit;
          m_bPressed = true;
        }
        handled = hit.SendRButtonDown(p.x, p.y, zoom, g.get());
      }
      if (m_bEditable && !editorTook) editorTook = EditorRightPress(flags, point, hit, clicked);
    } else if (m_bEditable) {
      editorTook = EditorRightPress(flags, point, CInstHandle(), false);
    }
  }
  Default();
  if (g_bStandalone && !handled && !editorTook) {
    m_bPressed = false;
    m_bSkipNextLButtonDown = true;
    if (CWnd* parent = GetParent()) {
      CPoint pt = point;
      ClientToScreen(&pt);
      parent->ScreenToClient(&pt);
      parent->SendMessage(WM_RBUTTONDOWN, 0, MAKELPARAM(pt.x, pt.y));
    }
  }
}

void CSchematicWnd::OnRButtonDblClk(UINT flags, CPoint point) {
  const bool delivered = !m_bLinkHover && DeliverDoubleClick(point, false);
  if (!delivered && m_bEditable) EditorRButtonDblClk(flags);
  Default();
}

void CSchematicWnd::OnMButtonDown(UINT /*flags*/, CPoint /*point*/) {
  // The middle button belongs to the editor.
  if (m_bEditable) EditorMButtonDown();
  Default();
}

BOOL CSchematicWnd::OnMouseWheel(UINT flags, short delta, CPoint point) {
  // Zooming by wheel belongs to the editor.
  if (m_bEditable && EditorMouseWheel(flags, delta, point)) return TRUE;
  return static_cast<BOOL>(Default());
}

void CSchematicWnd::OnMouseMove(UINT flags, CPoint point) {
  DeliveryGraphics g(this);
  m_ptPrev = m_ptLast;
  m_ptLast = point;
  const CPoint p = SchematicPixel(point);
  const float zoom = m_modifier.GetZoom();
  if (m_bHover && !m_hover.IsEmpty() && !m_bPressed) {
    m_hover.SendMouseOver(p.x, p.y, zoom, g.get());
  }
  CInstHandle hit;
  if (!m_bSelectionDrag && m_modifier.HitTest(p.x, p.y, &hit)) {
    if (!(hit == m_hover) && (!m_modifier.IsLocked() || hit.IsModule())) {
      // While a component holds the press, moves reach it only as drags.
      if (!m_bPressed) hit.SendMouseOver(p.x, p.y, zoom, g.get());
      m_bHover = true;
      m_hover = hit;
    }
  } else {
    m_bHover = false;
    m_hover = CInstHandle();
  }
  if (m_bPressed) {
    HideTip();
    m_pressed.SendMouseDrag(p.x, p.y, zoom, g.get());
    return;
  }
  if (m_bEditable && EditorMouseMove(flags, point)) return;
  if (m_bEditable) {
    ModuleButtonHover(flags, point.x, point.y);
    UpdateConnectorHighlight(flags, point.x, point.y);
  }
  // The hover steps of the window: module-button hover, connector highlight,
  // link and label hover are the editor's and find nothing in a locked
  // schematic; the component hover runs in every mode.
  HoverComponent(flags, point.x, point.y);
  if (m_bEditable) EditorHover(flags, point);
  if (!m_bHover && !m_bPressed && CWnd::GetCapture() == this) ReleaseCapture();
  UpdateHoverHelp(point.x, point.y);
  Default();
}

void CSchematicWnd::OnLButtonUp(UINT flags, CPoint point) {
  DeliveryGraphics g(this);
  m_ptPrev = m_ptLast;
  m_ptLast = point;
  if (m_bEditable && EditorLButtonUp(flags, point)) return;
  ReleaseCapture();
  const CPoint p = SchematicPixel(point);
  const float zoom = m_modifier.GetZoom();
  if (m_bPressed) {
    m_bPressed = false;
    m_pressed.SendCaptureEnd(p.x, p.y, zoom, g.get());
    m_pressed.SendLButtonUp(p.x, p.y, zoom, g.get());
    m_bRepaintOnLinkHover = true;
    m_modifier.ReleaseAllCaptures();
  } else {
    CInstHandle hit;
    if (m_modifier.HitTest(p.x, p.y, &hit) && hit.ClickBody(p.x, p.y, zoom)) {
      hit.SendLButtonUp(p.x, p.y, zoom, g.get());
    }
  }
  EndHandPan();
  m_bButtonPressed = false;
  m_bLButtonDown = false;
  Default();
}

void CSchematicWnd::OnRButtonUp(UINT /*flags*/, CPoint point) {
  EndHandPan();
  if (m_bPressed) {
    const CPoint p = SchematicPixel(point);
    {
      DeliveryGraphics g(this);
      m_pressed.SendRButtonUp(p.x, p.y, m_modifier.GetZoom(), g.get());
    }
    CSynth* synth = m_modifier.GetSynth();
    if (synth == nullptr || synth->m_pCaptureOwner == nullptr) m_bPressed = false;
    RedrawAll();
  }
  Default();
}

void CSchematicWnd::OnKeyDown(UINT key, UINT repeat, UINT flags) {
  if (m_bToolTipShown) HideTip();
  // The editor's key commands run only while m_bEditable is set; every key
  // reaches the engine's key components and the PC keyboard.
  if (m_bEditable) RunEditorKey(key);
  m_modifier.ForwardKeyDown(key, repeat, flags);
  Default();
}

void CSchematicWnd::OnKeyUp(UINT key, UINT repeat, UINT flags) {
  m_bPanelKeyMove = false;
  UpdateCursor(0, m_ptLast.x, m_ptLast.y);
  m_modifier.ForwardKeyUp(key, repeat, flags);
  Default();
}

void CSchematicWnd::OnTimer(UINT_PTR id) {
  if (OnAutoLinkTimer(id)) return;
  if (id == kCpuTimer) {
    KillTimer(kCpuTimer);
    CSynth* synth = m_modifier.GetSynth();
    ShowCpuLoad(synth ? synth->m_fCpuLoad.load() : -1.0f);
    m_nTimerId = SetTimer(kCpuTimer, kCpuTimerMs);
  }
  Default();
}
