// The editor and the toolbox: the picture of the dragged modules that
// follows the pointer over the toolbox, the hand-over of modules to a
// toolbox window (dropped there, or by the "Add to Toolbox" button), and the
// component a toolbox item makes when it is dropped on the schematic. None
// of it runs in panel mode.
#include <algorithm>

#include "editing/component_actions.h"
#include "platform/ui/window_at.h"
#include "schematic/drag_image.h"
#include "schematic/toolbox_item.h"
#include "schematic/toolbox_item_window.h"
#include "schematic/schematic_wnd.h"

void CSchematicWnd::ShowDragImage(CPoint client) {
  CPoint point = client;
  ClientToMainWindow(&point);
  if (!m_pDragImageList) {
    // The dragged modules' bodies at the zoom, the rectangle of the
    // selection with its links at the picture's origin.
    const float z = m_modifier.GetZoom();
    const RectF r = m_modifier.GetSelectionRect(true);
    const int w = std::max(1, static_cast<int>(r.Width + z));
    const int h = std::max(1, static_cast<int>(r.Height + z));
    Bitmap picture(w, h, PixelFormat32bppPARGB);
    {
      Graphics g(static_cast<Image*>(&picture));
      for (const CInstHandle& inst : m_dragged) {
        if (inst.IsModule()) inst.DrawBody(&g, z, r.X, r.Y);
      }
    }
    m_pDragImageList = std::make_unique<CDragImage>(picture);
    m_pDragImageList->BeginDrag(GetTopLevelParent(), m_dragOffset, point);
  }
  m_pDragImageList->DragMove(point);
  m_pDragImageList->Show(point);
}

void CSchematicWnd::HideDragImage() {
  if (m_pDragImageList) m_pDragImageList->Hide();
}

CToolboxItemWnd* CSchematicWnd::ToolboxAt(CPoint client) const {
  if (m_hWnd == nullptr) return nullptr;
  CPoint screen = client;
  ClientToScreen(&screen);
  auto* item = dynamic_cast<CToolboxItemWnd*>(kn::WindowFromPoint(screen));
  if (item == nullptr || static_cast<const CWnd*>(item) == this) return nullptr;
  return item;
}

bool CSchematicWnd::AddSelectionToToolbox() {
  if (m_pToolboxWnd == nullptr) return false;
  m_pToolboxWnd->DropComponents(m_modifier.GetSelection());
  return true;
}

CInstHandle CSchematicWnd::DropToolboxItem(const kn::ToolboxItem& item, CPoint client) {
  const CInstHandle module = m_modifier.GetCurrentModule();
  const PointF p = m_modifier.ScreenToSchematic(client.x, client.y);
  const CInstHandle made =
      m_modifier.CreateFromToolboxItem(module, static_cast<int>(p.X), static_cast<int>(p.Y), item);
  if (made.IsEmpty()) return made;
  CommitAction(new ActDropItems(&m_modifier, {made}));
  m_modifier.SetSelection({made});
  Refresh();
  m_modifier.UpdateNavigator(true);
  RedrawToolboxWnd();
  return made;
}
