// The layout editors' readouts drawn with the selection overlay.
#include "editing/gui_editor.h"
#include "schematic/schematic_modifier.h"
#include "schematic/schematic_wnd.h"

// With all set, each other selected module that shows an editable panel gets a temporary
// CGuiEditor. The window's own module is skipped in that loop because its readouts follow below,
// from the window's editor, and would otherwise be drawn twice.
void CSchematicModifier::DrawLayoutReadouts(Graphics* g, bool all) {
  if (m_bPlainOverlay || m_pWnd == nullptr) return;
  const float z = GetZoom();
  float ox, oy;
  GetViewOrigin(&ox, &oy);
  const PointF scroll(ox, oy);
  CGuiEditor& own = m_pWnd->m_guiEditor;
  if (all) {
    for (const CInstHandle& h : m_selection) {
      if (!h.IsModule() || !h.HasModuleGui() || h.IsEditPanelOff() || h == own.GetModule()) continue;
      CGuiEditor(h).DrawOverlay(g, scroll, z);
    }
  }
  const CInstHandle edited = own.GetModule();
  if (!edited.IsEmpty() && IsSelected(edited) && !edited.IsEditPanelOff()) {
    own.CollectItems(edited);
    own.DrawOverlay(g, scroll, z);
  }
}
