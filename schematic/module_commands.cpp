// The editor's module buttons and module commands: the hover over the
// button strip below the selection, the buttons' actions, the toggles over
// the selected modules, the export of a module, the
// insertion of a component from the keyboard and the front-panel ordering
// commands. None of it runs in panel mode.
#include <algorithm>
#include <cmath>

#include "core/synth.h"
#include "editing/component_actions.h"
#include "editing/panel_actions.h"
#include "modules/inst_custom.h"
#include "platform/app_paths.h"
#include "platform/app_settings.h"
#include "canvas/drawing_helpers.h"
#include "schematic/module_export.h"
#include "schematic/rect_helpers.h"
#include "schematic/schematic_wnd.h"

namespace {

// The four ids must stay consecutive, with these two at the ends: RunPanelOrderCommand accepts the
// range from the first to the last.
constexpr UINT kBringToFront = 32880;
constexpr UINT kSendToBack = 32881;
constexpr UINT kBringForward = 32882;
constexpr UINT kSendBackward = 32883;

}  // namespace

// Compares the button under the pointer with m_nHoverButton, which holds a place in the strip, not
// a code, and -1 for none. Nothing in the strip is redrawn here unless the two differ.
void CSchematicWnd::ModuleButtonHover(UINT flags, int x, int y) {
  if (m_modifier.IsLocked()) return;
  UpdateCursor(flags, x, y);
  const PointF p = m_modifier.ScreenToSchematic(x, y);
  const int d = m_modifier.HitTestModuleButton(static_cast<int>(p.X), static_cast<int>(p.Y));
  if (d == -1) {
    if (m_nHoverButton != -1) {
      m_rcButtonStrip = RectF();
      m_autoLinkHints.clear();
      if (!m_bLinkHover && !m_bToolTipShown) HideTip();
      m_bNoDirectRedraw = true;
      RedrawAll();
      RedrawSelection();
      m_bNoDirectRedraw = false;
    }
  } else if (d != m_nHoverButton) {
    // Kept before it is overwritten, so the redraw below also covers the button the pointer has
    // left.
    const RectF old = m_rcButtonStrip;
    const RectF r = m_modifier.GetModuleButtonRect(d);
    m_rcButtonStrip = m_modifier.SchematicToScreenRect(r.X, r.Y, r.Width, r.Height);
    const int code = m_modifier.GetModuleButton(d);
    ShowTip(CSchematicModifier::GetModuleButtonText(code), m_rcButtonStrip);
    const size_t hintsBefore = m_autoLinkHints.size();
    // Place 2 is "Link Selected" here, because with two or more components selected
    // GetModuleButtons starts with 0, 3, 4.
    if (m_modifier.GetSelection().size() >= 2 && d == 2) {
      m_autoLinkHints = m_modifier.LinkSelectedProposals();
    } else {
      m_autoLinkHints.clear();
    }
    // Link proposals that appear or go are not confined to the button strip, so a changed count
    // redraws the selection; otherwise the new and old button rectangles are enough.
    if (m_autoLinkHints.size() != hintsBefore || code == 5) {
      m_bNoDirectRedraw = true;
      RedrawSelection();
      m_bNoDirectRedraw = false;
    } else {
      // An empty old rectangle sits at the origin, and a union with it could stretch the redraw to
      // there.
      RectF both = old.Width > 0 || old.Height > 0 ? kn::UnionRect(m_rcButtonStrip, old)
                                                   : m_rcButtonStrip;
      // The margin grows with the zoom: 16 gives int(2.5) + 1 = 3.
      const auto grow = static_cast<REAL>(static_cast<int>(m_modifier.GetZoom() * 0.125f + 0.5f) + 1);
      both.Inflate(grow, grow);
      RedrawRect(kn::RectFToRect(both));
    }
  }
  // Stored last, since the tests above need the previous button.
  m_nHoverButton = d;
}

int CSchematicWnd::ModuleButtonAt(CPoint client) const {
  if (m_modifier.IsLocked()) return -1;
  const PointF p = m_modifier.ScreenToSchematic(client.x, client.y);
  return m_modifier.HitTestModuleButton(static_cast<int>(p.X), static_cast<int>(p.Y));
}

// The place is looked up against the current selection, so the code is fetched before an action
// can change that selection. Returns false for a place without a button and after "Set Name".
bool CSchematicWnd::OnModuleButton(int index) {
  const int code = m_modifier.GetModuleButton(index);
  if (code < 0) return false;
  // The hover is dropped before the action runs, except for the two toggles (6 and 7) while link
  // hints are up; those redraw the hints afterwards.
  if (!((code == 6 || code == 7 || code == 11) && !m_autoLinkHints.empty())) {
    m_nHoverButton = -1;
    m_rcButtonStrip = RectF();
  }
  // A copy, since actions such as "Delete" may change the modifier's own list.
  const std::vector<CInstHandle> selection = m_modifier.GetSelection();
  const CInstHandle single = selection.size() == 1 ? selection.front() : CInstHandle();
  switch (code) {
    case 0:  // "Delete"
      DeleteSelection();
      return true;
    case 1:  // "Set Name": the label edit opens on the first selected component
      Refresh();
      RenameSelected();
      return false;
    case 2:  // "Move Into Module"
      EnterSelectedModule();
      return true;
    case 3:  // "Make Module"
      if (!selection.empty()) {
        CommitAction(new ActmakeModule(&m_modifier));
        Refresh();
      }
      return true;
    case 4:  // "Link Selected": the proposals flash, then become links
      LinkSelected();
      return true;
    case 5:  // "Add to Toolbox": the selected modules as in a drop
      AddSelectionToToolbox();
      return true;
    case 6:
      ToggleEditPanelsOfSelection();
      return true;
    case 7:
      ToggleShowInParentOfSelection();
      return true;
    case 8:  // "Properties"
      if (single.IsModule()) {
        CommitAction(new ActToggleAutoPGUI(&m_modifier, single));
        Refresh();
        m_modifier.UpdateNavigator(true);
      }
      return true;
    // GetModuleButtons offers 10 but not 9; both run the same export.
    case 9:
    case 10:
      m_modifier.ExportSelectedVst();
      return true;
    case 11:  // "Toggle Auto Sync": never offered
      return true;
    case 12:
      ToggleFrontPanelOfSelection();
      return true;
    case 13:  // "Toggle Minimize": between the full panel and none
      if (single.IsModule() && single.HasChildGuis() && !single.IsPropertiesModule()) {
        Refresh();
        single.ToggleFrontPanel();
      }
      return true;
    case 14:
      ExportSelectedStandalone();
      return true;
    case 15:
      NotifyHostButton();
      return true;
    default:
      return false;
  }
}

void CSchematicWnd::ToggleEditPanelsOfSelection() {
  m_modifier.ToggleEditPanels();
  RedrawRect(GetSelectionRect(true));
  RedrawAutoLinkHints();
}

void CSchematicWnd::ToggleShowInParentOfSelection() {
  m_modifier.ToggleShowInParents();
  RedrawRect(GetSelectionRect(true));
  RedrawAutoLinkHints();
}

void CSchematicWnd::ToggleFrontPanelOfSelection() {
  const std::vector<CInstHandle> selection = m_modifier.GetSelection();
  if (selection.size() != 1) return;
  CommitAction(new ActToggleAutoGUI(&m_modifier, selection.front()));
  Refresh();
  m_modifier.UpdateNavigator(true);
}

void CSchematicWnd::ExportSelectedStandalone() {
  const std::vector<CInstHandle> selection = m_modifier.GetSelection();
  if (selection.size() != 1 || !selection.front().IsModule()) return;
  CreateAllDirectories(GetSettings()->m_sExeFolder);
  kn::schematic::ExportModule(selection.front().AsModule(), kn::schematic::ExportKind::Standalone);
}

// Returns false if the key is not taken: the type cannot be added or the PC keyboard is on. Once
// past that test it returns true, even if no component could be made.
bool CSchematicWnd::InsertComponentByKey(short type) {
  if (!m_modifier.CanAddType(type) || m_modifier.IsPcKeyboardOn()) return false;
  const float zoom = m_modifier.GetZoom();
  const std::vector<CInstHandle> selection = m_modifier.GetSelection();
  float x, y;
  // Below a single selected component, one grid unit down; otherwise at the last pointer position.
  if (selection.size() == 1) {
    const RectF r = selection.front().GetPixelRect(zoom);
    float dx = zoom;
    if (type == 1) dx = 2 * zoom;
    if (type == 138 || type == 402) dx = 0;
    x = r.X + dx;
    y = r.GetBottom() + zoom;
  } else {
    const PointF p = m_modifier.ScreenToSchematic(m_ptLast.x, m_ptLast.y);
    x = p.X;
    y = p.Y;
  }
  // Inside the module's area either way: a grid position past 255 would
  // wrap round to the top or left.
  x = std::min(x, 255 * zoom - zoom);
  y = std::min(y, 255 * zoom - zoom);
  const CInstHandle made = m_modifier.CreateComponent(
      m_modifier.GetCurrentModule(), static_cast<int>(x + 0.5f), static_cast<int>(y + 0.5f), type);
  if (made.IsEmpty()) return true;
  int gx, gy, gw, gh;
  made.GetRect(&gx, &gy, &gw, &gh);
  // The clamp above bounds the corner but not the size: a component at 254 that is 6 wide ends at
  // 260 and is moved 5 back.
  const int overX = std::max(0, gx + gw - 255);
  const int overY = std::max(0, gy + gh - 255);
  if (overX > 0 || overY > 0) made.MoveBy(-overX, -overY, zoom);
  // Committed once the component stands in its final place.
  CommitAction(new ActDropItems(&m_modifier, {made}));
  m_modifier.SetSelection({made});
  Refresh();
  m_modifier.UpdateNavigator(true);
  return true;
}

// True means the id was one of the four, even when no group is active or the group cannot move.
bool CSchematicWnd::RunPanelOrderCommand(UINT id) {
  if (id < kBringToFront || id > kSendBackward) return false;
  const CWirelessItemHandle item = m_guiEditor.GetActiveGroup();
  if (item.IsEmpty()) return true;
  const int position = item.GetPosition();
  int target = position;
  switch (id) {
    case kBringToFront: target = item.GetLastPosition(); break;
    case kSendToBack: target = 0; break;
    case kBringForward: target = position + 1; break;
    case kSendBackward: target = position - 1; break;
    default: break;
  }
  // Must come before the cast to WORD, which would turn the -1 of "backward" from position 0 into
  // 65535. "Forward" from the last position fails the upper bound.
  if (target < 0 || target == position || target > item.GetLastPosition()) return true;
  CommitAction(new ActReorderGuiItem(&m_modifier, item, static_cast<WORD>(target)));
  Refresh();
  return true;
}
