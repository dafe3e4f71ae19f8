// The schematic editor's keys (m_bEditable only): in-place edits with Tab,
// the cursor keys Shift, Ctrl and Space, clearing the selection, the PC
// keyboard, the navigation keys, zooming, moving and deleting the selection,
// the levels of the navigation path and the letters that insert components.
#include <algorithm>

#include "core/synth.h"
#include "editing/component_actions.h"
#include "platform/ui/keys.h"
#include "schematic/schematic_wnd.h"

namespace {

bool ShiftDown() { return GetKeyState(VK_SHIFT) < 0; }

// The letter keys and the catalogue type each inserts.
struct LetterType {
  char key;
  short type;
};
constexpr LetterType kLetterTypes[] = {
    {'A', 236},  // "Text"
    {'B', 406},  // "Boolean"
    {'C', 154},  // "Code"
    {'D', 29},   // "Int"
    {'F', 11},   // "Float"
    {'G', 16},   // "Module GUI"
    {'I', 138},  // module input
    {'M', 1},    // "Module"
    {'O', 139},  // module output
    {'P', 400},  // the properties panel's "Module GUI"
    {'R', 402},  // "Wireless Input"
    {'S', 88},   // "String"
    {'T', 401},  // "Wireless Output"
};

}  // namespace

bool CSchematicWnd::RunEditorKey(UINT key) {
  if (RunNavigationKey(key)) return true;
  const int k = static_cast<int>(key);
  switch (k) {
    case VK_TAB:
      if (ShiftDown()) {
        m_modifier.EditPrevious(CInstHandle());
      } else {
        m_modifier.EditNext(CInstHandle());
      }
      return true;
    case VK_SHIFT:
      if (!m_bPressed) {
        UpdateCursor(MK_SHIFT, m_ptLast.x, m_ptLast.y);
        UpdateHoverHelp(m_ptLast.x, m_ptLast.y);
      }
      return true;
    case VK_CONTROL:
      if (!m_bPressed) {
        UpdateCursor(MK_CONTROL, m_ptLast.x, m_ptLast.y);
        UpdateHoverHelp(m_ptLast.x, m_ptLast.y);
        SetStatusText(GetStatusText());
      }
      return true;
    case VK_ESCAPE:
      if (ShiftDown()) return RunEditorKey(VK_RETURN);
      if (m_modifier.HasSelection() && !m_bSelectionDrag) {
        m_modifier.ClearSelection(true);
        Refresh();
      }
      return true;
    case VK_RETURN:
      m_modifier.TogglePcKeyboard();
      Refresh();
      m_modifier.UpdateNavigator(true);
      return true;
    case VK_SPACE:
      UpdateCursor(0, m_ptLast.x, m_ptLast.y);
      return true;
    case VK_HOME:
      m_modifier.ResetZoom();
      m_nHoverButton = -1;
      m_rcButtonStrip = RectF();
      Refresh();
      SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(m_ptLast.x, m_ptLast.y));
      return true;
    case VK_LEFT:
    case VK_RIGHT:
    case VK_UP:
    case VK_DOWN:
      MoveSelectionByKey(key);
      return true;
    case VK_DELETE:
      DeleteSelection();
      return true;
    case VK_OEM_PLUS:
      m_modifier.ChangeZoom(m_modifier.GetZoom() + 1.0f, true);
      return true;
    case VK_OEM_MINUS:
      m_modifier.ChangeZoom(std::max(1.0f, m_modifier.GetZoom() - 1.0f), true);
      return true;
    default:
      break;
  }
  if (k >= '1' && k <= '9') {
    if (!m_modifier.IsPcKeyboardOn()) m_modifier.GoToPathLevel(k - '1');
    return true;
  }
  for (const LetterType& letter : kLetterTypes) {
    if (k == letter.key) return InsertComponentByKey(letter.type);
  }
  return false;
}

void CSchematicWnd::MoveSelectionByKey(UINT key) {
  const std::vector<CInstHandle> selection = m_modifier.GetSelection();
  const CInstHandle panelModule = m_guiEditor.GetModule();
  if (!panelModule.IsEmpty() && m_modifier.IsSelected(panelModule) &&
      !panelModule.IsEditPanelOff() && m_guiEditor.GetSelectionCount() > 0) {
    // The arrows move the layout editor's items, not the module.
    PanelArrowKey(key);
    return;
  }
  if (selection.empty()) return;
  const float zoom = m_modifier.GetZoom();
  float dx = 0, dy = 0;
  switch (static_cast<int>(key)) {
    case VK_LEFT: dx = -zoom; break;
    case VK_RIGHT: dx = zoom; break;
    case VK_UP: dy = -zoom; break;
    default: dy = zoom; break;
  }
  CommitAction(new ActOffsetSelected(&m_modifier, dx, dy));
  // The view follows so that the selection stays visible.
  CRect client;
  GetClientRect(&client);
  const RectF r = m_modifier.GetSelectionRect(false);
  const PointF topLeft = m_modifier.SchematicToScreen(r.X, r.Y);
  float sx = 0, sy = 0;
  if (topLeft.X < 0) sx = topLeft.X;
  else if (topLeft.X + r.Width > client.Width()) sx = topLeft.X + r.Width - client.Width();
  if (topLeft.Y < 0) sy = topLeft.Y;
  else if (topLeft.Y + r.Height > client.Height()) sy = topLeft.Y + r.Height - client.Height();
  if (sx != 0 || sy != 0) m_modifier.ScrollBy(sx, sy);
  Refresh();
}

void CSchematicWnd::DeleteSelection() {
  CommitAction(new ActDeleteSelected(&m_modifier));
  m_bLinkHover = false;
  Refresh();
  RedrawToolboxWnd();
}
