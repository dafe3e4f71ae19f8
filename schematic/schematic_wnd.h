// The schematic library (schematic/): the schematic window in edit and panel
// mode, its model, link geometry, module drawing and the painting of the
// schematic and the selection. It may include the libraries below it in the
// layer order. Threads: the user-interface thread only (see below).
//
// CSchematicWnd: the child window of the document view that shows one module
// of the loaded design (the engine's current module) with its components,
// links and front panels, and takes mouse and keyboard input for the
// components. The view switches it to panel mode (m_bEditable false), where
// only the components' own mouse handling is active; the schematic is locked
// in an exported build, so hit tests find modules only.
//
// Coordinates: client pixels are window client coordinates; schematic
// pixels are client pixels plus the shown module's scroll origin; grid
// units are schematic pixels divided by the zoom.
//
// Everything here runs on the user-interface thread. Repaint requests of
// components raised on other threads reach RedrawInst / RedrawInstRect
// through the engine's marshalling (CSynth::InvalidateInst).
#pragma once

#include <memory>
#include <vector>

#include "core/ui_services.h"
#include "editing/gui_editor.h"
#include "editing/component_actions.h"
#include "editing/inst_handle.h"
#include "editing/link_handle.h"
#include "editing/undo_stack.h"
#include "platform/cstring.h"
#include "platform/draw/gdiplus.h"
#include "platform/ui/in_place_edit.h"
#include "platform/ui/wnd.h"
#include "canvas/back_buffer.h"
#include "schematic/highlight_box.h"
#include "schematic/lifted_selection.h"
#include "schematic/schematic_modifier.h"
#include "schematic/tooltip_ctrl.h"

class CDragImage;
class CToolboxItemWnd;
class ModifierAction;
struct EditChangeNotify;
namespace kn {
struct ToolboxItem;
}

namespace kn {
// The owner frame's status bar as the window writes to it: pane 0 takes the
// status texts, pane 3 the CPU load.
class SchematicStatusBar {
 public:
  virtual ~SchematicStatusBar() = default;
  virtual void SetPaneText(int pane, const CString& text) = 0;
};
}  // namespace kn

class CSchematicWnd : public CWnd, public kn::SchematicView, public CLabelEditSite {
 public:
  using MenuCallback = void (*)(void* context, int item);

  // Notification values of WM_NOTIFY with wParam 1 to the owner.
  static constexpr int kNotifyBeforeChange = 0;
  static constexpr int kNotifyAfterChange = 1;
  static constexpr int kNotifyFocusLost = 3;
  static constexpr WPARAM kHostButtonNotify = 100100;
  // WM_NOTIFY id with which an editor asks for a repaint of everything.
  static constexpr WPARAM kRepaintAllNotify = 999;
  static constexpr UINT_PTR kCpuTimer = 5;
  static constexpr UINT kCpuTimerMs = 100;
  // How long the pointer rests before a tip shows, and how long it stays.
  static constexpr int kTipDelayMs = 1000;
  static constexpr int kTipDisplayMs = 60000;
  static constexpr int kMenuCommandBase = 64000;
  // The editor's context menus (editor_menus.cpp): submenu 0 empty space,
  // 1 one component, 2 one module, 3 several components, 4 a link, 5 the
  // front-panel layout editor. Their own commands: a module button by its
  // code (kCmdModuleButton + code), up to the parent module, default zoom.
  static constexpr UINT kEditorMenu = 172;
  static constexpr UINT kCmdModuleButton = 32900;
  static constexpr UINT kCmdParentModule = 32920;
  static constexpr UINT kCmdDefaultZoom = 32921;
  // Cursor resources of the program: over a component body (and a front
  // panel), and the text cursor over an edit body.
  static constexpr UINT kCursorBody = 104;
  static constexpr UINT kCursorText = 169;

  CSchematicWnd();
  ~CSchematicWnd() override;

  // --- Paint path -----------------------------------------------------------------
  // Draws the whole picture into g (client pixels); clip limits the copy of
  // the cached background during a gesture.
  void PaintToBuffer(Graphics* g, const CRect* clip);
  void RedrawRect(const CRect& rect);
  void RedrawAll();
  void Refresh() override;
  // The component's area (or a rectangle of it) drawn straight to the screen
  // through a temporary picture; 0 without drawing during gestures.
  int RedrawInst(CInstHandle inst);
  int RedrawInstRect(CInstHandle inst, const CRect& rect);
  bool IsIdle() const;
  void OpenChildWindows();
  void SetMenuCallback(MenuCallback callback, void* context);
  // The selection's drawing area (what its overlay may paint) in client
  // pixels, each edge rounded; empty without a selection.
  CRect GetSelectionRect() const;
  // Repaints the selection's area on the screen now (RedrawRect).
  void RedrawSelection();
  // After a zoom change from a to b: the origin moves so that the selection
  // (or, without one, the point under the client centre) is centred; an
  // axis on which the whole module fits in the client starts at 0.
  void ZoomAboutCentre(float a, float b);
  void BeginHandPan(bool capture);
  void EndHandPan();

  // --- Commit path ---------------------------------------------------------------
  // Records the action (owned from now on; null accepted): repeated on the
  // synchronised copies, pushed on the undo stack, the document marked, the
  // engine updated, the owner notified before and after.
  void CommitAction(ModifierAction* action);
  // Commits a colour chosen in the component's colour dialog (COLORREFs),
  // then repaints and refreshes the navigator.
  void CommitColourDialog(CInstHandle inst, COLORREF before, COLORREF after);
  // Commits a file chosen in the component's file dialog (its path before
  // and after), then repaints and refreshes the navigator.
  void CommitFileDialog(CInstHandle inst, const CString& before, const CString& after, int flags);
  // Commits the change of a connector's kind (connector numbered inputs
  // first) chosen in the connector-type chooser.
  void CommitConnectorType(CInstHandle inst, int connector, int kind);
  void NotifyOwnerChanging();
  void NotifyHostButton();
  void EndSyncPainter();

  // --- Navigation (the editor's; m_bEditable) ------------------------------------
  // Enters the one selected module; true when it was shown.
  bool EnterSelectedModule();
  // With exactly one module selected, EnterSelectedModule; otherwise the
  // navigator steps forward along its path.
  bool EnterOrForward();
  // Shows the parent module with its own zoom and origin, the module left
  // selected; false while the top container is shown.
  bool GoToParentModule();
  // The editor's navigation keys: F1 to F24 (with Shift: remember the
  // shown module), PageUp and PageDown. True when the key was one of them.
  bool RunNavigationKey(UINT key);
  void RedrawToolboxWnd();
  // The toolbox attaches itself (null detaches it), so that each knows the
  // other (CToolboxItemWnd::Attach).
  void SetToolboxWnd(CToolboxItemWnd* toolbox) { m_pToolboxWnd = toolbox; }

  // --- Module buttons, module commands and editor keys ---------------------------
  // (module_commands.cpp, editor_keys.cpp; the editor's, m_bEditable)
  // The hover over the module-button strip: highlight, tooltip, previews.
  void ModuleButtonHover(UINT flags, int x, int y);
  // The strip position of the module button under the client point; -1
  // when none (and always in a locked schematic).
  int ModuleButtonAt(CPoint client) const;
  // Runs the module button at position index of the strip; true when the
  // design or the view changed.
  bool OnModuleButton(int index);
  void ToggleEditPanelsOfSelection();
  void ToggleShowInParentOfSelection();
  void ToggleFrontPanelOfSelection();
  void ExportSelectedStandalone();
  // The submenu tracked at the client point with the right button: of the
  // editor's menu (kEditorMenu, built by BuildEditorMenu) or of a menu
  // resource. The window's own commands come back to it, other choices go
  // to the parent frame.
  void ShowPopupMenu(UINT menuId, int submenu, int x, int y);
  // A component of the type below the single selected component or at the
  // pointer; false when the type may not be added or the PC keyboard is on.
  bool InsertComponentByKey(short type);
  // The editor's key table; true when the key was one of its keys.
  bool RunEditorKey(UINT key);
  // The front-panel ordering commands 32880 to 32883 on the layout editor's
  // current item; false for other ids.
  bool RunPanelOrderCommand(UINT id);
  // Deletes the selection as one undo step.
  void DeleteSelection();
  // An arrow key moves the selected components one grid unit.
  void MoveSelectionByKey(UINT key);
  // Code 101: a code editor closed (see OnDataEditEnd).
  void OnCodeEditEnd(const EditChangeNotify& record);

  // --- Cursor, status and hover --------------------------------------------------
  HCURSOR UpdateCursor(UINT flags, int x, int y);
  void SetStatusText(const CString& text);
  void ShowCommandPrompt(UINT commandId);
  void ShowCpuLoad(float load);
  void UpdateHoverHelp(int x, int y);
  void HoverComponent(UINT flags, int x, int y);
  // The window under the client point is a toolbox item window and the
  // point lies in its window rectangle.
  bool IsOverToolbox(CPoint client) const;
  // The tooltip: its text over a rectangle in client pixels.
  void ShowTip(const CString& text, const RectF& rect);
  void HideTip();
  // A mouse message of this window passed on to the tooltip.
  void RelayToTip(UINT message, WPARAM wParam, LPARAM lParam);
  // The text shown by the status bar for the current state.
  CString GetStatusText() const;

  // --- Editor gestures (m_bEditable; none runs in panel mode) -------------------
  // The mouse of the editor (editor_mouse.cpp): each answers true when it
  // took the message, so that the panel-mode handling does not run.
  bool EditorLButtonDown(UINT flags, CPoint point);
  bool EditorMouseMove(UINT flags, CPoint point);
  bool EditorLButtonUp(UINT flags, CPoint point);
  bool EditorLButtonDblClk(UINT flags, CPoint point);
  BOOL EditorMouseWheel(UINT flags, short delta, CPoint point);
  void EditorMButtonDown();
  // The hover steps of a move that no gesture took.
  void EditorHover(UINT flags, CPoint point);
  // Ends a running gesture whose mouse was lost (focus or capture): a
  // selection drag keeps the place of its last move as one undo step.
  void EndGestureOnLoss();
  // The cursor over a schematic pixel when no gesture decides it, and the
  // cursor over the hovered link (editor_cursor.cpp).
  UINT CursorAt(int sx, int sy) const;
  UINT LinkCursor(int sx, int sy) const;
  // Selection gestures (selection_gestures.cpp).
  CRect GetSelectionRect(bool withLinks) const;
  void BeginRubberBand();
  void UpdateRubberBand(int px, int py, int x, int y, UINT flags);
  void EndRubberBand(UINT flags);
  void UpdateConnectorHighlight(UINT flags, int x, int y);
  bool IsEditedPanelModule(CInstHandle inst) const;
  void BeginSelectionDrag(CPoint pt);
  void MoveSelectionDrag(CPoint pt);
  // The end of a selection drag: the selection, which the moves left at
  // applied, goes as one ActOffsetSelected from the press to wanted; true
  // when it moved.
  bool FinishSelectionDrag(CPoint applied, CPoint wanted);
  void SnapToGrid(CPoint* p) const;
  bool ClampDragPoint(CPoint* p) const;
  void LiftSelection(CPoint pt);
  void ClientToMainWindow(CPoint* p) const;
  void EndSelectionDrag();
  // Link hover, bend points and link commands (link_gestures.cpp).
  void UpdateLinkHover(int x, int y);
  CLinkHandle HitTestLink(int x, int y) const;
  void RedrawHoverLink();
  void DrawLinkHover(Graphics* g);
  void BeginBendDrag(CPoint pt);
  void MoveBendPoint(int x, int y);
  void EndBendDrag();
  void DeleteHoveredLink();
  // Commands 32843 to 32846 of the link menu; false for another id.
  bool RunLinkCommand(UINT id);
  void DrawAutoLinkHints(Graphics* g);
  void RedrawAutoLinkHints();
  void EraseAutoLinkHints();
  void ClearAutoLinkHints();
  // New links and link ends dragged from connectors.
  void BeginLinkDrag(CPoint point, CInstHandle hit, int connector);
  void UpdateLinkDrag(CPoint point);
  void EndLinkDrag();
  void DrawDraggedLink(Graphics* g);
  // Label hover and in-place renaming (label_editing.cpp).
  void UpdateLabelHover(UINT flags, int x, int y);
  void RedrawLabel();
  void DrawLabelFrame(Graphics* g, bool filled);
  void BeginLabelEdit();
  void RenameSelected();
  void EditNextLabel();
  void EditPreviousLabel();
  void OnLabelEditEnd(const CString& text, bool byTab, bool byClickOutside) override;
  // The editor's right press and context menus (editor_menus.cpp). First,
  // before a body takes the press: the connector-type chooser on a
  // boundary component's connector, the layout editor's menu on an edited
  // panel; then, when no body took it: the selection and its menu, or on
  // empty space the link menu, the parent module or the empty-space menu.
  // Each answers true when it took the press.
  bool EditorRightPressFirst(UINT flags, CPoint point, CInstHandle hit);
  bool EditorRightPress(UINT flags, CPoint point, CInstHandle hit, bool onBody);
  // A right double click no body took: up to the parent module; with
  // Shift, Ctrl and Alt held the white background switches.
  void EditorRButtonDblClk(UINT flags);
  // The layout editor's group under the point becomes its selection and
  // its drawing-order menu opens; false when no group is hit.
  bool PanelContextMenu(CInstHandle module, UINT flags, int x, int y);
  // Submenu of the editor's menu, its entries enabled for the state now
  // (point: where it opens, client pixels); false for an unknown submenu.
  bool BuildEditorMenu(int submenu, CPoint point, CMenu* menu);
  static bool IsEditorMenuCommand(UINT id);
  // The module-button, parent-module and default-zoom commands; false for
  // another id.
  bool RunEditorMenuCommand(UINT id);
  // Front-panel layout gestures (panel_layout_gestures.cpp).
  void PanelMouseDown(CInstHandle module, UINT flags, int x, int y);
  void PanelMouseMove(UINT flags, int x, int y);
  void PanelMouseUp(int x, int y);
  void PanelArrowKey(UINT vk);
  // A double click on an item of the edited panel shows the module that
  // holds the item's owner, with the owner's module selected.
  void PanelDoubleClick(CInstHandle module, UINT flags, int x, int y);
  void ResetLayoutEditor();

  // --- Automatic links (auto_links.cpp; the editor's) ----------------------------
  // Ids of the editor timers of the automatic-link sequence: the wait
  // before the hints flash, each flash, and the making of the links.
  static constexpr UINT_PTR kHintDelayTimer = 1;
  static constexpr UINT_PTR kHintFlashTimer = 2;
  static constexpr UINT_PTR kHintLinkTimer = 3;
  // The links the dragged component could make with its neighbours become
  // the hints; with "Auto Complete" the wait before they complete starts.
  void UpdateAutoLinkHints();
  // Timers 1 to 3; false for another id. They run only while the window
  // has the focus.
  bool OnAutoLinkTimer(UINT_PTR id);
  // Every hint becomes pending and the pending links are made now.
  void CompleteAutoLinks();
  // One link per pending record, joined into one undo step; queued while
  // m_bQueueActions is set (a drag runs), else committed.
  void MakePendingLinks();
  // "Link Selected": the hints become pending and flash before they are
  // made.
  void LinkSelected();
  // The queued links are undone and committed again through the undo
  // stack, after the step that ends the drag.
  void ReplayQueuedActions();
  // The focus went: the timers stop, the flashing ends, nothing pending
  // is made.
  void StopAutoLinking();

  // --- The toolbox (toolbox_drop.cpp; the editor's) --------------------------------
  // The dragged selection over the toolbox at the client point: the drag
  // image follows the pointer; elsewhere it is hidden.
  void ShowDragImage(CPoint client);
  void HideDragImage();
  // The toolbox item window under the client point (not this window), or
  // null.
  CToolboxItemWnd* ToolboxAt(CPoint client) const;
  // The selected modules handed to the toolbox window as in a drop ("Add to
  // Toolbox"); false without a toolbox window.
  bool AddSelectionToToolbox();
  // What a toolbox item makes, dropped at the client point of the shown
  // module: one ActDropItems, the new component selected. Empty when
  // nothing was made.
  CInstHandle DropToolboxItem(const kn::ToolboxItem& item, CPoint client);

  // --- kn::SchematicView -----------------------------------------------------------
  bool IsVisible() override;
  void RedrawComponent(CInst* inst) override { RedrawInst(CInstHandle(inst)); }
  void RedrawComponentRect(CInst* inst, const CRect& rect) override {
    RedrawInstRect(CInstHandle(inst), rect);
  }
  int NavigatorMode() override;
  bool GetClientSize(int* width, int* height) override;
  void UpdateNavigator(bool full) override { m_modifier.UpdateNavigator(full); }
  bool IsLightBackground() override { return m_bWhiteBackground; }
  void RecordColourChange(CInst* inst, COLORREF before, COLORREF after) override {
    CommitColourDialog(CInstHandle(inst), before, after);
  }
  void RecordFileChoice(CInst* inst, const CString& before, const CString& after,
                        int flags) override {
    CommitFileDialog(CInstHandle(inst), before, after, flags);
  }
  void CaptureMouse() override;
  bool HasKeyboardFocus() override;
  void TakeFocus() override;

  // --- Messages -------------------------------------------------------------------
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  int OnCreate(LPCREATESTRUCT cs) override;
  void OnDestroy() override;
  void OnPaint() override;
  BOOL OnEraseBkgnd(CDC* dc) override;
  void OnSize(UINT type, int cx, int cy) override;
  void OnSetFocus(CWnd* oldWnd) override;
  void OnKillFocus(CWnd* newWnd) override;
  BOOL OnSetCursor(CWnd* wnd, UINT hitTest, UINT message) override;
  void OnLButtonDown(UINT flags, CPoint point) override;
  void OnLButtonUp(UINT flags, CPoint point) override;
  void OnLButtonDblClk(UINT flags, CPoint point) override;
  void OnRButtonDown(UINT flags, CPoint point) override;
  void OnRButtonUp(UINT flags, CPoint point) override;
  void OnRButtonDblClk(UINT flags, CPoint point) override;
  void OnMButtonDown(UINT flags, CPoint point) override;
  void OnMouseMove(UINT flags, CPoint point) override;
  BOOL OnMouseWheel(UINT flags, short delta, CPoint point) override;
  void OnKeyDown(UINT key, UINT repeat, UINT flags) override;
  void OnKeyUp(UINT key, UINT repeat, UINT flags) override;
  void OnTimer(UINT_PTR id) override;
  // Another window took the mouse: a running editor gesture ends.
  void OnCaptureChanged(CWnd* newCapture) override;
  // Id 100: a data edit box's in-place edit ended (OnDataEditEnd); other
  // notifications take the window's default handling.
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
  // A changed text becomes an ActChangeEdit; after Tab the edit moves to
  // the next box (the previous one with Shift), after a click outside the
  // click is handled as a press at the cursor.
  void OnDataEditEnd(const EditChangeNotify& record);

  // The process-wide active schematic window (the one that had the focus
  // last); user-interface thread only.
  static CSchematicWnd* GetActiveWindow();

  // --- State (see the window's description) -------------------------------------
  // All fields belong to the user-interface thread.
  CWnd* m_pFocusWnd = nullptr;
  MenuCallback m_pfnMenuCallback = nullptr;
  void* m_pMenuContext = nullptr;
  // Front-panel layout gestures (the layout editor); none starts in panel mode.
  bool m_bPanelGesture = false, m_bPanelBand = false, m_bPanelKeyMove = false;
  bool m_bPanelMoveFresh = true, m_bPanelMove = false, m_bPanelResize = false;
  bool m_bPanelItemResize = false;
  int m_nPanelEdge = 0;
  CSchematicModifier m_modifier;
  UndoStack m_undoStack;
  // The front-panel layout editor of the module whose panel is edited.
  CGuiEditor m_guiEditor;
  CPoint m_ptPress, m_ptLast, m_ptPrev;
  bool m_bLButtonDown = false, m_bRubberBand = false, m_bLinkDrag = false;
  bool m_bSelectionDrag = false, m_bPressed = false;
  CInstHandle m_pressed;
  bool m_bHover = false;
  CInstHandle m_hover;
  std::vector<CInstHandle> m_bandBase;
  CRect m_rcBand;
  CPoint m_ptLinkStart;
  CHighlightBox m_connectorHighlight;
  CHighlightBox m_targetHighlight;
  RectF m_rcButtonStrip;
  int m_nHoverButton = -1;
  std::unique_ptr<Bitmap> m_pPanSnapshot;
  CBackBuffer m_frontBuffer;
  CBackBuffer m_backgroundBuffer;
  // The selection overlay of a selection drag, drawn once and copied.
  CLiftedSelection m_liftedSelection;
  std::vector<CInstHandle> m_dragged;
  bool m_bSnapToGrid = true, m_bSelectionLifted = false;
  bool m_bResizeDrag = false;
  bool m_bPanSnapshot = false, m_bHandPan = false;
  PointF m_panOrigin;
  UINT m_nCursorId = 0;
  bool m_bLinkHover = false, m_bBendDrag = false, m_bLinkTargetOk = false;
  bool m_bLabelHover = false;
  CInstHandle m_labelTarget;
  // Editor gesture state (user-interface thread).
  CPoint m_liftDelta;
  CPoint m_dragOffset;
  CInstHandle m_linkSource;
  bool m_bLinkValid = false;
  GridRect m_rcResizeStart;
  CLinkHandle m_hoverLink;
  int m_nBendPoint = -1;
  std::vector<PointF> m_savedPoints;
  // The automatic-link hints drawn on the schematic (the Link Selected
  // proposals while the pointer is over that button) and the candidates.
  std::vector<CLinkEnds> m_autoLinkHints, m_linkCandidates;
  UINT_PTR m_nHintTimer = 0;
  int m_nHintBlink = 0;
  CLabelEdit m_labelEdit;
  CPoint m_ptItemGrab;
  RectF m_rcPanelStart, m_rcItemStart;
  std::vector<CGuiObjectHandle> m_panelBandBase;
  bool m_bToolTipShown = false;
  CKNToolTipCtrl m_toolTip;
  CString m_tipText;
  RectF m_tipRect;
  CToolboxItemWnd* m_pToolboxWnd = nullptr;
  kn::SchematicStatusBar* m_pStatusBar = nullptr;
  bool m_bWhiteBackground = false, m_bEditable = true, m_bNoDirectRedraw = false;
  bool m_bForcePaint = false, m_bPopupMenuOpen = false, m_bSyncPainter = false;
  CInstHandle m_syncPainterModule;
  UINT_PTR m_nTimerId = 0;
  bool m_bSkipNextLButtonDown = false;
  bool m_bButtonDblClk = false, m_bButtonPressed = false, m_bRepaintOnLinkHover = false;
  // Automatic links made during a drag (done already), committed again
  // when it ends; while m_bQueueActions is false links are committed at
  // once.
  std::vector<std::unique_ptr<ModifierAction>> m_queuedActions;
  bool m_bQueueActions = true;
  // The picture of the dragged modules while the pointer is over the
  // toolbox; kept hidden while it is elsewhere.
  std::unique_ptr<CDragImage> m_pDragImageList;

 private:
  void Notify(WPARAM code, int value);
  bool AnyGestureSuppressesPaint() const;
  bool InBackgroundGesture() const;
  CPoint SchematicPixel(CPoint client) const;
  void PaintDirect(const CRect& r, CInstHandle inst);
  // A double click on the body under the point: the press, then the
  // double click (left or right); false when no body took it.
  bool DeliverDoubleClick(CPoint point, bool left);
  CInstHandle FindSyncSource(ModifierAction* action) const;
};
