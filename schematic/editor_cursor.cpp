// The cursor over the schematic when no gesture decides it: nothing, a
// link, or a component, whose front-panel edges, resize grip, properties
// button, layout items, label, body and connectors each have their own.
#include <QImage>

#include "core/statics.h"
#include "platform/ui/keys.h"
#include "schematic/cursor_ids.h"
#include "schematic/schematic_wnd.h"

using namespace kn::cursor;

namespace {

// The high bit of the key state means held down; the low bit is only the toggle state.
bool KeyDown(int vk) { return (GetKeyState(vk) & 0x8000) != 0; }

}  // namespace

// Shift on a link with bend points comes before Ctrl, and Ctrl before a running bend drag.
UINT CSchematicWnd::LinkCursor(int sx, int sy) const {
  if (KeyDown(VK_SHIFT) && m_hoverLink.HasBendPoints()) return kLinkStraighten;
  if (KeyDown(VK_CONTROL)) return 0;
  if (m_bBendDrag) return kPanelMove;
  const float z = m_modifier.GetZoom();
  PointF found;
  const bool onBend = m_hoverLink.HitTestBendPoint(static_cast<float>(sx), static_cast<float>(sy),
                                                   z * 0.5f, z, &found) >= 0;
  return onBend ? kPanelItem : kLinkBend;
}

// The order of the tests is the priority: the first part of the component that claims the point
// decides the cursor, and 0 means no special one.
UINT CSchematicWnd::CursorAt(int sx, int sy) const {
  const float z = m_modifier.GetZoom();
  CInstHandle hit;
  if (!m_modifier.HitTest(sx, sy, &hit)) return m_bLinkHover ? LinkCursor(sx, sy) : 0;
  const bool editedPanel = IsEditedPanelModule(hit);
  CGuiEditor editor;
  if (editedPanel) {
    editor.CollectItems(hit);
    const int edge = editor.GetPanelEdgeAt(sx, sy, z);
    // Edges 0 and 2 give the horizontal cursor, other edges the vertical one; a negative edge
    // means none was hit.
    if (edge >= 0) return edge == 0 || edge == 2 ? kEdgeHorizontal : kEdgeVertical;
  }
  if (hit.HitTestResizeGrip(sx, sy, z)) return kSizeNwse;
  // A standalone build draws no properties button.
  if (!g_bStandalone &&
      hit.HitTestPropertiesButton(static_cast<float>(sx), static_cast<float>(sy), z)) {
    return kPropertiesButton;
  }
  if (editedPanel) {
    // The layout editor of the window keeps the selected items.
    const CGuiEditor& layout = m_guiEditor.GetModule() == hit ? m_guiEditor : editor;
    // A one-pixel image serves only to give the readout test a graphics to measure text with.
    QImage scratch(1, 1, QImage::Format_ARGB32_Premultiplied);
    Graphics measure(&scratch);
    if (layout.GetSelectionCount() > 0 && layout.HitTestReadout(sx, sy, z, &measure)) return kReadout;
    if (layout.GetSelectionCount() > 0 && layout.HitTestResizeGrip(sx, sy, z)) return kSizeNwse;
    if (layout.HitTestAnyItem(sx, sy, z)) return kPanelItem;
    // The panel's area between its items ends the search here, so the label, body and connector
    // tests below are not reached.
    if (hit.HitTestGui(sx, sy, z)) return 0;
  }
  // An empty label gets the text cursor only while Ctrl is held.
  if (m_bLabelHover && m_labelTarget == hit && !m_modifier.IsLocked() &&
      hit.HitTestLabel(const_cast<CSchematicWnd*>(this), sx, sy, z) &&
      (!hit.GetLabel().IsEmpty() || KeyDown(VK_CONTROL))) {
    return kText;
  }
  // Over its body the component picks the cursor itself, also when the schematic is not editable.
  if (hit.ClickBody(sx, sy, z)) return static_cast<UINT>(hit.GetBodyCursorId(sx, sy));
  if (!m_bEditable) return 0;
  const int k = hit.HitTestConnector(sx, sy, z);
  // An unlinked input does not count here and falls through to the link and selection cursors.
  if (k >= 0 && (hit.IsOutputIndex(k) || hit.IsConnectorLinked(k))) {
    // During a link drag kLinkOk shows only while no target is highlighted.
    return m_bLinkDrag && !m_targetHighlight.IsActive() ? kLinkOk : kLinkHighlight;
  }
  // A hovered link that passes over a component still gets its link cursor, but after the
  // component's own parts.
  if (m_bLinkHover) return LinkCursor(sx, sy);
  return m_bLButtonDown ? kSelectionDrag : kSelectionUp;
}
