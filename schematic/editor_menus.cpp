// The editor's right button and its context menus: the connector-type
// chooser on a boundary component's connector, the layout editor's menu on
// an edited front panel, the selection's menu on a component, the link menu
// on a highlighted link and the menu of empty space; the right double
// click that goes up a module. The menus are built here (menu 172 is no
// resource of this program): the entries the window runs itself (link,
// drawing-order and module-button commands) come back to the window, any
// other choice goes to the parent frame. None of it runs in panel mode; the
// presses do nothing in a locked schematic.
#include "platform/app_settings.h"
#include "platform/ui/keys.h"
#include "schematic/conn_type_chooser.h"
#include "schematic/schematic_wnd.h"

namespace {

enum EditorSubmenu {
  kMenuEmptySpace = 0,
  kMenuComponent = 1,
  kMenuModule = 2,
  kMenuSeveral = 3,
  kMenuLink = 4,
  kMenuPanelLayout = 5,
};

// The link commands and the front-panel drawing-order commands.
constexpr UINT kCmdDeleteLink = 32843;
constexpr UINT kCmdDeleteBendPoint = 32844;
constexpr UINT kCmdStraighten = 32845;
constexpr UINT kCmdAddBendPoint = 32846;
constexpr UINT kCmdBringToFront = 32880;
constexpr UINT kCmdSendToBack = 32881;
constexpr UINT kCmdBringForward = 32882;
constexpr UINT kCmdSendBackward = 32883;

UINT Enabled(bool on) { return MF_BYCOMMAND | (on ? MF_ENABLED : MF_GRAYED); }

}  // namespace

// --- Right press --------------------------------------------------------------------------

bool CSchematicWnd::EditorRightPressFirst(UINT /*flags*/, CPoint point, CInstHandle hit) {
  if (m_modifier.IsLocked() || hit.IsEmpty()) return false;
  m_ptLast = point;
  const CPoint p = SchematicPixel(point);
  const float z = m_modifier.GetZoom();
  // A module input or output component: the kind of its connector.
  const int k = hit.HitTestConnector(p.x, p.y, z);
  if (k >= 0 && hit.HasOneBoundaryConnector()) {
    m_nCursorId = 0;
    SetCursor(LoadCursor(nullptr, IDC_ARROW));
    m_connectorHighlight.Hide(false);
    CPoint screen = point;
    ClientToScreen(&screen);
    ShowConnTypeChooser(this, screen.x, screen.y, hit, k);
    return true;
  }
  // An item of an edited front panel: the layout editor's menu.
  if (IsEditedPanelModule(hit) && hit.HitTestGui(p.x, p.y, z)) {
    return PanelContextMenu(hit, 0, point.x, point.y);
  }
  return false;
}

bool CSchematicWnd::EditorRightPress(UINT flags, CPoint point, CInstHandle hit, bool onBody) {
  if (m_modifier.IsLocked()) return false;
  m_ptLast = point;
  const CPoint p = SchematicPixel(point);
  const float z = m_modifier.GetZoom();
  if (hit.IsEmpty()) {
    if (m_bLinkHover && m_hoverLink.Link() != nullptr) {
      ShowPopupMenu(kEditorMenu, kMenuLink, point.x, point.y);
    } else if (GetSettings()->m_bRightClickOutOfModule) {
      GoToParentModule();
    } else {
      ShowPopupMenu(kEditorMenu, kMenuEmptySpace, point.x, point.y);
    }
    return true;
  }
  if (onBody) return false;
  const bool ctrl = (flags & MK_CONTROL) != 0;
  const bool onLabel = hit.HitTestLabel(this, p.x, p.y, z) && (!hit.GetLabel().IsEmpty() || ctrl);
  if (!onLabel) {
    if ((flags & MK_SHIFT) != 0) {
      m_modifier.ToggleSelected(hit);
    } else if (!m_modifier.IsSelected(hit)) {
      m_modifier.SetSelection({hit});
    }
  }
  Refresh();
  const std::vector<CInstHandle> selection = m_modifier.GetSelection();
  if (selection.empty()) return true;
  int submenu = kMenuSeveral;
  if (selection.size() == 1) submenu = selection.front().IsModule() ? kMenuModule : kMenuComponent;
  ShowPopupMenu(kEditorMenu, submenu, point.x, point.y);
  return true;
}

void CSchematicWnd::EditorRButtonDblClk(UINT flags) {
  GoToParentModule();
  RedrawToolboxWnd();
  const bool alt = (GetKeyState(VK_MENU) & 0x8000) != 0;
  if ((flags & MK_SHIFT) != 0 && (flags & MK_CONTROL) != 0 && alt) {
    m_bWhiteBackground = !m_bWhiteBackground;
    Refresh();
  }
}

bool CSchematicWnd::PanelContextMenu(CInstHandle module, UINT /*flags*/, int x, int y) {
  m_guiEditor.CollectItems(module);
  const CPoint p = SchematicPixel(CPoint(x, y));
  if (!m_guiEditor.RightClickGroup(p.x, p.y, m_modifier.GetZoom())) return false;
  RedrawSelection();
  ShowPopupMenu(kEditorMenu, kMenuPanelLayout, x, y);
  return true;
}

// --- The menus ----------------------------------------------------------------------------

bool CSchematicWnd::BuildEditorMenu(int submenu, CPoint point, CMenu* menu) {
  if (!menu->CreatePopupMenu()) return false;
  switch (submenu) {
    case kMenuEmptySpace: {
      const CInstHandle shown = m_modifier.GetCurrentModule();
      const bool hasParent = !shown.IsEmpty() && !shown.GetParent().IsEmpty();
      menu->AppendMenu(MF_STRING, kCmdParentModule, "Up to Parent Module");
      menu->EnableMenuItem(kCmdParentModule, Enabled(hasParent));
      menu->AppendMenu(MF_STRING, kCmdDefaultZoom, "Default Zoom");
      return true;
    }
    case kMenuComponent:
    case kMenuModule:
    case kMenuSeveral:
      // What the module buttons below the selection offer.
      for (const int code : m_modifier.GetModuleButtons()) {
        menu->AppendMenu(MF_STRING, kCmdModuleButton + static_cast<UINT>(code),
                         CSchematicModifier::GetModuleButtonText(code));
      }
      return true;
    case kMenuLink: {
      const float z = m_modifier.GetZoom();
      const PointF s = m_modifier.ScreenToSchematic(point.x, point.y);
      PointF found;
      const bool nearBend = m_hoverLink.HitTestBendPoint(s.X, s.Y, z * 0.5f, z, &found) >= 0;
      menu->AppendMenu(MF_STRING, kCmdDeleteLink, "Delete Link");
      menu->AppendMenu(MF_SEPARATOR);
      menu->AppendMenu(MF_STRING, kCmdAddBendPoint, "Add Bend Point");
      menu->AppendMenu(MF_STRING, kCmdDeleteBendPoint, "Delete Bend Point");
      menu->AppendMenu(MF_STRING, kCmdStraighten, "Remove Bend Points");
      menu->EnableMenuItem(kCmdAddBendPoint, Enabled(!nearBend));
      menu->EnableMenuItem(kCmdDeleteBendPoint, Enabled(nearBend));
      menu->EnableMenuItem(kCmdStraighten, Enabled(m_hoverLink.HasBendPoints()));
      return true;
    }
    case kMenuPanelLayout: {
      const bool later = m_guiEditor.CanMoveGroupLater();
      const bool earlier = m_guiEditor.CanMoveGroupEarlier();
      menu->AppendMenu(MF_STRING, kCmdBringToFront, "Bring to Front");
      menu->AppendMenu(MF_STRING, kCmdSendToBack, "Send to Back");
      menu->AppendMenu(MF_STRING, kCmdBringForward, "Bring Forward");
      menu->AppendMenu(MF_STRING, kCmdSendBackward, "Send Backward");
      menu->EnableMenuItem(kCmdBringToFront, Enabled(later));
      menu->EnableMenuItem(kCmdBringForward, Enabled(later));
      menu->EnableMenuItem(kCmdSendToBack, Enabled(earlier));
      menu->EnableMenuItem(kCmdSendBackward, Enabled(earlier));
      return true;
    }
    default:
      return false;
  }
}

void CSchematicWnd::ShowPopupMenu(UINT menuId, int submenu, int x, int y) {
  CMenu menu;
  CMenu* popup = nullptr;
  if (menuId == kEditorMenu) {
    if (!BuildEditorMenu(submenu, CPoint(x, y), &menu)) return;
    popup = &menu;
  } else {
    if (!menu.LoadMenu(menuId)) return;
    popup = menu.GetSubMenu(submenu);
  }
  if (popup == nullptr) return;
  m_bPopupMenuOpen = true;
  CPoint screen(x, y);
  ClientToScreen(&screen);
  CWnd* owner = GetParent();
  if (owner == nullptr) owner = this;
  const UINT id = static_cast<UINT>(
      popup->TrackPopupMenu(TPM_RIGHTBUTTON | TPM_RETURNCMD, screen.x, screen.y, owner));
  if (id == 0) return;
  // The window's own commands come back to it; the rest are the frame's.
  if (IsEditorMenuCommand(id)) {
    SendMessage(WM_COMMAND, MAKEWPARAM(id, 0), 0);
  } else {
    owner->PostMessage(WM_COMMAND, MAKEWPARAM(id, 0), 0);
  }
}

bool CSchematicWnd::IsEditorMenuCommand(UINT id) {
  return (id >= kCmdDeleteLink && id <= kCmdAddBendPoint) ||
         (id >= kCmdBringToFront && id <= kCmdSendBackward) ||
         (id >= kCmdModuleButton && id < kCmdModuleButton + 16) || id == kCmdParentModule ||
         id == kCmdDefaultZoom;
}

bool CSchematicWnd::RunEditorMenuCommand(UINT id) {
  if (id >= kCmdModuleButton && id < kCmdModuleButton + 16) {
    const std::vector<int> codes = m_modifier.GetModuleButtons();
    const int code = static_cast<int>(id - kCmdModuleButton);
    for (size_t i = 0; i < codes.size(); ++i) {
      if (codes[i] != code) continue;
      if (OnModuleButton(static_cast<int>(i))) {
        Refresh();
        m_modifier.UpdateNavigator(false);
      }
      break;
    }
    return true;
  }
  if (id == kCmdParentModule) {
    GoToParentModule();
    return true;
  }
  if (id == kCmdDefaultZoom) {
    EditorMButtonDown();
    return true;
  }
  return false;
}
