// The editor's navigation between modules: entering the selected module,
// going up to the parent, the bookmark keys. The engine changes the shown
// module (CSynth::ShowModule); the window shows the result.
#include "core/synth.h"
#include "modules/inst_custom.h"
#include "platform/app_settings.h"
#include "platform/ui/keys.h"
#include "schematic/schematic_wnd.h"

bool CSchematicWnd::EnterSelectedModule() {
  if (!m_bEditable) return false;
  const std::vector<CInstHandle> selection = m_modifier.GetSelection();
  if (selection.size() != 1 || !selection.front().IsModule()) return false;
  if (!m_modifier.EnterSelected(selection.front())) return false;
  Refresh();
  RedrawToolboxWnd();
  return true;
}

bool CSchematicWnd::EnterOrForward() {
  const std::vector<CInstHandle> selection = m_modifier.GetSelection();
  if (selection.size() == 1 && selection.front().IsModule()) return EnterSelectedModule();
  if (!m_modifier.GoForward()) return false;
  Refresh();
  m_modifier.UpdateNavigator(true);
  return true;
}

bool CSchematicWnd::GoToParentModule() {
  if (!m_modifier.GoToParent()) return false;
  Refresh();
  // The pointer now lies over the parent's contents.
  SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(m_ptLast.x, m_ptLast.y));
  UpdateCursor(0, m_ptLast.x, m_ptLast.y);
  RedrawToolboxWnd();
  return true;
}

bool CSchematicWnd::RunNavigationKey(UINT key) {
  if (key >= static_cast<UINT>(VK_F1) && key <= static_cast<UINT>(VK_F24)) {
    if ((GetKeyState(VK_SHIFT) & 0x8000) != 0) {
      m_modifier.StoreBookmark(static_cast<int>(key));
    } else {
      m_modifier.GoToBookmark(static_cast<int>(key));
    }
    return true;
  }
  if (key == static_cast<UINT>(VK_PRIOR) || key == static_cast<UINT>(VK_NEXT)) {
    const bool upFirst = GetSettings()->m_nPgupOutOfModule == 0;
    if ((key == static_cast<UINT>(VK_PRIOR)) == upFirst) {
      GoToParentModule();
    } else {
      EnterOrForward();
    }
    return true;
  }
  return false;
}
