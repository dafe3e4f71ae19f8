// Cursor, status texts, hover help and the CPU display.
#include <cstdio>

#include "core/synth.h"
#include "modules/inst_custom.h"
#include "platform/ui/keys.h"
#include "platform/ui/window_at.h"
#include "schematic/cursor_ids.h"
#include "schematic/delivery_graphics.h"
#include "schematic/schematic_wnd.h"
#include "schematic/toolbox_item_window.h"

namespace {

constexpr const char* kSyncPainterText = "Synchronise Painter On: press Escape to exit";
constexpr const char* kReady = "Ready";
constexpr const char* kLinkHoverText =
    "Click and drag to bend the link; CTRL + click to delete; SHIFT + click to straighten";
constexpr const char* kLabelHoverText =
    "Click to set or change the name for the component. You can then tab between name fields";

constexpr const char* kHidePropertiesTip = "Hide Module Properties";
constexpr const char* kShowPropertiesTip = "Show Module Properties";
constexpr const char* kHidePropertiesText = "Click to hide the module properties";
constexpr const char* kShowPropertiesText =
    "Click to show the module properties, CTRL + click to pin properties open";

using namespace kn::cursor;
constexpr UINT kSelectionDragCursor = kSelectionDrag;

// Module-button kinds and the command ids whose prompts they show.
constexpr UINT kButtonPrompts[] = {32781, 32795, 32797, 32802, 32800, 32799, 32830, 32831,
                                   32888, 32829, 32829, 32847, 32873, 32877, 32771};

// For values from 0 up, halves go up: 2.5 gives 3.
int Round(float v) { return static_cast<int>(v + 0.5f); }

}  // namespace

// The first state that applies picks the cursor, in this order: synchronise painter, panel
// gesture, selection drag, link drag, panning, and last whatever CursorAt finds under the pointer.
// The choice is kept in m_nCursorId for OnSetCursor, and the result is what SetCursor returns.
HCURSOR CSchematicWnd::UpdateCursor(UINT flags, int x, int y) {
  const bool spaceDown = (GetKeyState(VK_SPACE) & 0x8000) != 0;
  const bool ctrlDown = (GetKeyState(VK_CONTROL) & 0x8000) != 0;
  // The right button and the space bar pan only while editing is allowed; m_bHandPan pans
  // regardless.
  const bool pan = (((flags & MK_RBUTTON) != 0 || spaceDown) && m_bEditable) || m_bHandPan;
  // 0 stands for the arrow here and in m_nCursorId. It comes up when panning was asked for without
  // the space bar and the left button is not down.
  const UINT panCursor = m_bLButtonDown ? kPanDrag : (spaceDown ? kPanReady : 0);
  UINT id = 0;
  bool decided = false;
  auto choose = [&](UINT c) {
    id = c;
    decided = true;
  };
  const CPoint sp = SchematicPixel(CPoint(x, y));

  if (m_bSyncPainter) {
    CInstHandle hit;
    // The painter has its own pan check because it decides before the general one further down is
    // reached.
    if (pan) choose(panCursor);
    else if (ctrlDown) choose(0);
    else if (m_modifier.HitTest(sp.x, sp.y, &hit) && hit.IsModule()) choose(kSyncModule);
    else choose(kSyncOther);
  }
  // A panel gesture with none of the four flags, such as a click on the readout, decides nothing
  // and falls through to the later cases.
  if (!decided && m_bPanelGesture) {
    if (m_bPanelResize) choose(m_nPanelEdge == 0 || m_nPanelEdge == 2 ? kEdgeHorizontal : kEdgeVertical);
    else if (m_bPanelBand) choose(0);
    else if (m_bPanelItemResize) choose(kSizeNwse);
    else if (m_bPanelMove) choose(kPanelMove);
  }
  if (!decided && m_bSelectionDrag) {
    CRect client;
    GetClientRect(&client);
    // Left and top count as inside, right and bottom as outside. Beyond the client area the cursor
    // tells whether the selection could be dropped on the toolbox, which takes both a toolbox item
    // under the pointer and a module in the selection.
    if (x >= client.left && x < client.right && y >= client.top && y < client.bottom) {
      choose(m_bLButtonDown ? kSelectionDragCursor : 0);
    } else {
      choose(IsOverToolbox(CPoint(x, y)) && m_modifier.AnySelectedIsModule() ? kToolboxModule
                                                                              : kToolboxOther);
    }
  }
  if (!decided && m_bLinkDrag) {
    if (m_bLinkTargetOk) choose(m_targetHighlight.IsActive() ? kLinkHighlight : kLinkOk);
    else choose(kLinkRefused);
  }
  if (!decided && pan) choose(panCursor);
  if (!decided) choose(CursorAt(sp.x, sp.y));
  HCURSOR cursor = nullptr;
  // The diagonal arrow is a system cursor and is not loaded by the id chosen here. The id goes
  // back to 0, and OnSetCursor then tells this shape from the plain arrow by m_bResizeDrag.
  if (id == kSizeNwse) {
    cursor = LoadCursor(nullptr, IDC_SIZENWSE);
    id = 0;
  } else if (id != 0) {
    cursor = LoadCursor(nullptr, id);
  } else {
    cursor = LoadCursor(nullptr, IDC_ARROW);
  }
  m_nCursorId = id;
  return SetCursor(cursor);
}

bool CSchematicWnd::IsOverToolbox(CPoint client) const {
  if (m_hWnd == nullptr) return false;
  CPoint screen = client;
  ClientToScreen(&screen);
  // The cast gives null both for no window and for a window of another class, so either one counts
  // as not over the toolbox.
  auto* item = dynamic_cast<CToolboxItemWnd*>(kn::WindowFromPoint(screen));
  if (item == nullptr) return false;
  CRect r;
  item->GetWindowRect(&r);
  return r.PtInRect(screen);
}

// Sets the cursor again from what UpdateCursor stored, without a new hit test, and brings the
// status text up to date.
BOOL CSchematicWnd::OnSetCursor(CWnd* wnd, UINT hitTest, UINT message) {
  if (wnd != this) return CWnd::OnSetCursor(wnd, hitTest, message);
  if (m_nCursorId != 0) {
    SetCursor(LoadCursor(nullptr, m_nCursorId));
  } else {
    SetCursor(LoadCursor(nullptr, m_bResizeDrag ? IDC_SIZENWSE : IDC_ARROW));
  }
  // 15 is the length of kButtonPrompts; the test keeps -1, for no button, and larger kinds from
  // indexing outside it.
  if (m_nHoverButton >= 0 && m_nHoverButton < 15) {
    ShowCommandPrompt(kButtonPrompts[m_nHoverButton]);
  } else {
    SetStatusText(GetStatusText());
  }
  return TRUE;
}

// The painter's text comes first, then the hover texts, which need the pointer to be off the
// module buttons, and then a description of the selection. An empty selection gives an empty
// string, which SetStatusText turns into "Ready".
CString CSchematicWnd::GetStatusText() const {
  if (m_bSyncPainter) return kSyncPainterText;
  if (m_nHoverButton == -1) {
    if (m_bLinkHover) return kLinkHoverText;
    if (m_bLabelHover) return kLabelHoverText;
  }
  const std::vector<CInstHandle>& sel = m_modifier.m_selection;
  char text[160] = "";
  if (sel.size() == 1) {
    CInstCustom* m = sel.front().AsModule();
    if (m && m->FindFrontPanel()) {
      const float z = m_modifier.GetZoom();
      const float w = m->GetPanelWidth();
      const float h = m->GetPanelHeight();
      // Panel sizes are held in grid squares and the zoom is pixels per square: a width of 12.4 at
      // zoom 10 reads as 124 pixels and 12 grid squares.
      std::snprintf(text, sizeof text,
                    "1 Module Selected, front panel: %d x %d pixels (%d x %d grid squares)",
                    Round(w * z), Round(h * z), Round(w), Round(h));
    } else if (m) {
      std::snprintf(text, sizeof text, "1 Module Selected");
    } else {
      std::snprintf(text, sizeof text, "1 Component Selected");
    }
  } else if (sel.size() > 1) {
    std::snprintf(text, sizeof text, "%d Components Selected", static_cast<int>(sel.size()));
  }
  return text;
}

void CSchematicWnd::SetStatusText(const CString& text) {
  if (m_pStatusBar == nullptr) return;
  // While the painter is on, its text replaces whatever the caller passes, so hover texts cannot
  // hide the hint on how to leave it.
  CString shown = m_bSyncPainter ? CString(kSyncPainterText) : text;
  if (shown.IsEmpty()) shown = kReady;
  m_pStatusBar->SetPaneText(0, shown);
}

void CSchematicWnd::ShowCommandPrompt(UINT /*commandId*/) {
  // The prompts of the module-button commands are the editor's resources,
  // which this program does not hold: an empty prompt shows as "Ready".
  SetStatusText(CString());
}

void CSchematicWnd::ShowCpuLoad(float load) {
  if (m_pStatusBar == nullptr) return;
  char text[32] = "";
  // A negative load leaves the text empty and so blanks the pane; loads above 100 are shown as
  // 100.0%.
  if (load >= 0.0f) std::snprintf(text, sizeof text, "CPU = %.1f%%", load < 100.0f ? load : 100.0f);
  m_pStatusBar->SetPaneText(3, text);
}

void CSchematicWnd::ShowTip(const CString& text, const RectF& rect) {
  m_tipText = text;
  m_tipRect = rect;
  // The tip window is made on first use, here or in RelayToTip, whichever runs first.
  if (m_toolTip.m_hWnd == nullptr && m_hWnd != nullptr) m_toolTip.Create(this);
  // Hidden while text, rectangle and delays change, and made visible again only once all of them
  // are set.
  m_toolTip.SetVisible(false);
  m_toolTip.m_sText = text;
  m_toolTip.SplitLines();
  m_toolTip.m_rcTool = CRect(static_cast<int>(rect.X), static_cast<int>(rect.Y),
                             static_cast<int>(rect.GetRight()), static_cast<int>(rect.GetBottom()));
  m_toolTip.m_nInitialDelay = kTipDelayMs;
  m_toolTip.m_nAutoPop = kTipDisplayMs;
  m_toolTip.SetVisible(true);
}

// Forgets the stored text and rectangle as well, so no old tip is left on record. UpdateHoverHelp
// sets m_bToolTipShown again after it has called ShowTip.
void CSchematicWnd::HideTip() {
  m_bToolTipShown = false;
  m_tipText = CString();
  m_tipRect = RectF();
  m_toolTip.SetVisible(false);
}

void CSchematicWnd::RelayToTip(UINT message, WPARAM wParam, LPARAM lParam) {
  if (m_hWnd == nullptr) return;
  if (m_toolTip.m_hWnd == nullptr) m_toolTip.Create(this);
  MSG msg;
  msg.hwnd = m_hWnd;
  msg.message = message;
  msg.wParam = wParam;
  msg.lParam = lParam;
  m_toolTip.RelayEvent(&msg);
}

// Chooses the tip for the component under the pointer. While the modifier is locked or a module
// button is hovered, it returns at once and leaves the present tip as it is.
void CSchematicWnd::UpdateHoverHelp(int x, int y) {
  if (m_modifier.IsLocked() || m_nHoverButton != -1) return;
  // A selection drag counts only until the selection is lifted; the other gestures count for as
  // long as their flags are set.
  const bool gesture = (m_bSelectionDrag && !m_bSelectionLifted) || m_bResizeDrag || m_bLinkDrag ||
                       m_bRubberBand || m_bBendDrag || m_bPanelGesture || m_bPanelKeyMove ||
                       m_bPanelBand;
  if (m_bLinkHover || gesture) {
    m_bToolTipShown = false;
    // A frozen link keeps the tip its hover showed.
    if (!(m_bLinkHover && m_hoverLink.IsFrozen())) HideTip();
    return;
  }
  const CPoint sp = SchematicPixel(CPoint(x, y));
  const float z = m_modifier.GetZoom();
  CInstHandle hit;
  // A tip appears only where ClickBody declines the point. Where it accepts, HoverComponent passes
  // the pointer on to the component instead.
  if (m_modifier.HitTest(sp.x, sp.y, &hit) && !IsEditedPanelModule(hit) &&
      !hit.ClickBody(sp.x, sp.y, z)) {
    float ox, oy;
    m_modifier.GetViewOrigin(&ox, &oy);
    RectF r = hit.GetPixelRect(z);
    // Hit tests and component rectangles are in schematic pixels; the tip's rectangle is in client
    // pixels, so the view origin is taken off.
    r.Offset(-ox, -oy);
    // The properties button lies within the component's hit area, so it is tested before the
    // general help and gets a tip bound to its own rectangle.
    if (hit.HitTestPropertiesButton(static_cast<float>(sp.x), static_cast<float>(sp.y), z)) {
      const bool shown = hit.AsModule()->IsShowingPropertiesPanel();
      RectF button = hit.GetPropertiesButtonRect(z);
      button.Offset(-ox, -oy);
      ShowTip(shown ? kHidePropertiesTip : kShowPropertiesTip, button);
      SetStatusText(shown ? kHidePropertiesText : kShowPropertiesText);
    } else {
      ShowTip(hit.GetHoverHelp(), r);
    }
    m_bToolTipShown = true;
    return;
  }
  // Reached over empty space, over the module whose panel is being edited, and where the component
  // takes the pointer itself.
  HideTip();
}

// Brings the cursor up to date and tells the component under the pointer that the mouse is over
// it. A hovered module button or an active connector highlight comes first and suppresses both.
void CSchematicWnd::HoverComponent(UINT flags, int x, int y) {
  if (m_nHoverButton != -1 || m_connectorHighlight.IsActive()) return;
  UpdateCursor(flags, x, y);
  const CPoint sp = SchematicPixel(CPoint(x, y));
  const float zoom = m_modifier.GetZoom();
  CInstHandle hit;
  if (m_modifier.HitTest(sp.x, sp.y, &hit) && hit.ClickBody(sp.x, sp.y, zoom)) {
    // Inside the move's delivery, whose graphics it borrows.
    kn::schematic::DeliveryGraphics g(this);
    hit.SendMouseOver(sp.x, sp.y, zoom, g.get());
  }
}
