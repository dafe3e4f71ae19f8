// CSchematicModifier: the model side of the schematic window. It knows the
// shown module (the engine's current module), converts between grid units,
// schematic pixels (grid units times the shown module's zoom) and window
// pixels (schematic pixels minus the module's scroll origin), keeps the
// navigation path and the selection, answers hit tests and paints the
// background, the contents and the selection overlay.
//
// User-interface thread only. Every operation that needs the engine does
// nothing (or answers false, 0 or an empty value) without one.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "editing/inst_handle.h"
#include "editing/modifier_services.h"
#include "platform/collections.h"
#include "platform/cstring.h"
#include "platform/draw/gdiplus.h"
#include "platform/geometry.h"

class CInst;
class CInstCustom;
class CLink;
class CWnd;
class CSynth;
class CSchematicWnd;
class ModifierAction;
class CNavigatorBar;
class CZoomSlider;
struct CLinkEnds;
namespace kn {
struct ToolboxItem;
}

class CSchematicModifier : public kn::ModifierServices {
 public:
  explicit CSchematicModifier(CSchematicWnd* wnd) : m_pWnd(wnd) {}
  // Detaches the navigator and the zoom slider.
  ~CSchematicModifier() override;
  CSchematicModifier(const CSchematicModifier&) = delete;
  CSchematicModifier& operator=(const CSchematicModifier&) = delete;

  // --- Engine and shown module ------------------------------------------------
  void SetSynth(CSynth* synth);
  CSynth* GetSynth() const override { return m_pSynth; }
  CInstHandle GetCurrentModule() const override;
  CInstCustom* GetCurrentModulePtr() const;
  float GetZoom() const override;
  void SetZoom(float zoom);
  void GetViewOrigin(float* x, float* y) const;
  void SetViewOrigin(float x, float y);
  float GetAreaExtent() const { return 255.0f * GetZoom(); }

  // --- Coordinates ---------------------------------------------------------------
  PointF ScreenToSchematic(int x, int y) const;
  PointF OffsetByOrigin(float x, float y) const;
  PointF SchematicToScreen(float x, float y) const;
  RectF SchematicToScreenRect(float x, float y, float w, float h) const;
  RectF ScreenToSchematicRect(int left, int top, int right, int bottom) const;
  // The visible part of the module in grid units; zero without a window.
  RectF GetVisibleGridRect() const;
  // The origin moves by (dx, dy) and never goes below 0.
  void ScrollBy(float dx, float dy);
  void ResetZoom();
  // z is raised to 1.0 and stored. When the "Default Zoom" setting is not
  // above the old zoom the window moves its origin for the new zoom
  // (CSchematicWnd::ZoomAboutCentre), otherwise it only refreshes.
  // updateControl: the zoom slider shows the new zoom (when one is attached).
  void ChangeZoom(float zoom, bool updateControl);
  void SetZoomAndOrigin(float x, float y, float zoom);
  // The engine opens or moves the in-schematic windows of the shown
  // module's children for the window at the zoom and the rounded origin.
  void PlaceChildWindows(CWnd* window);

  // --- Navigation path ----------------------------------------------------------
  // The modules from the root-most to the shown one.
  void RebuildPath();
  const std::vector<CInstCustom*>& GetPath() const { return m_path; }

  // --- Going into and out of modules ------------------------------------------
  // Each shows the module through the engine (CSynth::ShowModule) with the
  // shown module's zoom and its origin rounded to whole pixels, and empties
  // the selection; the path follows the shown module.
  // Shows the module (nothing for a non-module or the shown one) and
  // refreshes the window.
  void EnterModule(CInstHandle handle);
  // A module is shown, a reference component shows the module it refers to;
  // false for anything else.
  bool EnterSelected(CInstHandle handle);
  // Shows the parent of the shown module and selects the module that was
  // left; false while the top container is shown.
  bool GoToParent();

  // --- Bookmarks (keys F1 to F24, 112 to 135) -----------------------------------
  // The module of the key is shown; when it is shown already, the module
  // shown before the last jump. Nothing for a key without a bookmark.
  void GoToBookmark(int key);
  void SetBookmark(int key, CInstHandle module);
  void StoreBookmark(int key) { SetBookmark(key, GetCurrentModule()); }
  // key - 111 of the first key that holds the component; 0 when none or for
  // a module without children.
  int GetBookmarkNumber(CInstHandle handle) const;
  // Drops every bookmark of the module or of a module inside it.
  void DropBookmarksOf(CInstHandle module);

  // --- Selection -----------------------------------------------------------------
  bool HasSelection() const { return !m_selection.empty(); }
  bool IsSelected(CInstHandle handle) const;
  void SetSelected(CInstHandle handle, bool on);
  void ToggleSelected(CInstHandle handle);
  void SelectList(const std::vector<CInstHandle>& list, bool add);
  bool SelectAt(int x, int y, bool toggle);
  // The children whose pixel rectangle lies inside rect (enclose; edges
  // included) or overlaps it (strictly).
  std::vector<CInstHandle> FindComponentsInRect(const RectF& rect, bool enclose) const;
  void SelectEnclosed(int left, int top, int right, int bottom, bool add);
  void SelectTouching(int left, int top, int right, int bottom, bool add);
  // Empties the selection. With autoClose and the "Auto close properties"
  // setting on, every selected module that shows its properties panel and
  // is not pinned open (properties-state bit 0) switches back to its front
  // panel first; the overlay is drawn plain meanwhile.
  void ClearSelection(bool autoClose);
  // Tab and Shift+Tab of an in-place edit: the next (previous) child of the
  // shown module in reading order that edits in place, after (before) the
  // given one, wrapping round, is selected and opens its edit. Without a
  // component the first selected one that edits in place is taken. EditNext
  // opens nothing when the search comes back to the given component.
  void EditNext(CInstHandle component);
  void EditPrevious(CInstHandle component);
  std::vector<CInstHandle> GetSelection() const override { return m_selection; }
  void SetSelection(const std::vector<CInstHandle>& list);
  // Appends the selected components in selection order.
  void CopySelectionToArray(CPtrArray* array) const;
  // The next (previous) child of the shown module in reading order after
  // (before) the component, wrapping round; empty when that is the
  // component itself or there is none.
  CInstHandle GetNextComponent(CInstHandle component) const;
  CInstHandle GetPrevComponent(CInstHandle component) const;
  bool AnySelectedIsModule() const;
  bool AllSelectedAreModules() const;
  // A selected module has a front panel of its own ("Module GUI").
  bool AnySelectedHasModuleGui() const;
  // A selected module's front panel takes part in its parent's panel.
  bool AnySelectedShownInParent() const;
  // Exactly one component is selected and it is a module that shows its
  // properties panel.
  bool IsSinglePropertiesModule() const;
  // Every selected module with a properties panel switches between it and
  // its front panel.
  void TogglePropertiesPanels();
  // Pins the properties panel of every selected module that has one open
  // (properties-state bit 0), or unpins it.
  void SetPropertiesOpen(bool open);

  // --- Hit tests and rectangles -----------------------------------------------------
  // The component under a schematic pixel: the selection first, then the
  // shown module's children, each from the last to the first. A locked
  // schematic finds modules only by their body; a label is hit when it is
  // not empty or Ctrl is down. The out handle is kept when nothing is hit.
  bool HitTest(int x, int y, CInstHandle* out) const;
  // The union of the components' pixel rectangles (with their labels, with
  // the links between them); the zero rectangle for an empty list.
  RectF GetComponentsRect(const std::vector<CInstHandle>& list, bool withLinks,
                          bool withLabels) const;
  RectF GetSelectionRect(bool withLinks) const {
    return GetComponentsRect(m_selection, withLinks, false);
  }
  // Every link on an input or output of a listed component, each once, in
  // the order found (components in list order, inputs before outputs).
  std::vector<CLink*> LinksOf(const std::vector<CInstHandle>& list) const;
  std::vector<CLink*> GetSelectionLinks() const { return LinksOf(m_selection); }
  // Every link of the shown module in link order.
  std::vector<CLink*> GetModuleLinks() const;
  // The area the selection overlay may paint (schematic pixels).
  RectF GetSelectionDrawRect(bool withLinks) const;

  // --- Engine pass-through --------------------------------------------------------
  void SetModifiedFlag(int modified);
  void ForwardKeyDown(UINT key, UINT repeat, UINT flags);
  void ForwardKeyUp(UINT key, UINT repeat, UINT flags);
  // The engine's PC-keyboard switch.
  bool IsPcKeyboardOn() const;
  void TogglePcKeyboard();
  // Every component in the engine's capture list gets R2L_ReleaseCapture
  // through its input 0; then the engine forgets its capture owner.
  void ReleaseAllCaptures();
  // The child that owns the window control id gets OnChangeEdit; a message
  // tells of an id that no child owns.
  void OnChangeEdit(int id);
  // No editing: an exported build, or the engine's locked flag.
  bool IsLocked() const;
  // The navigator bar repaints: always, or only while its current cell is
  // visible. Nothing without a navigator.
  void UpdateNavigator(bool always);
  void RedrawViewsExcept(const void* view) override;
  // Blinks the selection once: the first selected element is drawn in the
  // blink colours on the screen for 150 ms (m_sleep), then the window
  // refreshes. Nothing without a window or with an empty selection.
  void FlashSelection();
  static constexpr unsigned kFlashMs = 150;

  // --- Component edits (component_edits.cpp, make_module.cpp) ---------------------
  // Each performs its change at once; recording it for undo is the caller's.
  // Moves the components by (dx, dy) pixels at the shown module's zoom, each
  // truncated toward zero to whole grid units, with the bend points of the
  // links between them; the first one's module then orders its connectors.
  void MoveComponents(std::vector<CInstHandle> list, float dx, float dy) override;
  // The same move given in whole grid units.
  void MoveComponentsByUnits(std::vector<CInstHandle> list, int dx, int dy) override;
  // Takes the components out of their modules in list order (each keeps
  // its parent and the index it had when it left; its module rearranges its
  // connectors and refits its size), forgets the bookmarks of removed
  // modules, then clears the selection. Nothing is destroyed.
  void DeleteComponents(std::vector<CInstHandle> list) override;
  // Puts components that DeleteComponents took out back, last first, with
  // the engine's busy counter raised and the audio lock held; the module's
  // child order is then as before the delete.
  void RestoreComponents(std::vector<CInstHandle> list) override;
  // A new module (type 1) in the first component's module, centred on the
  // components, holding copies of them and of the links between them; each
  // link across the list's border gets a module input ("In", type 138) or
  // output ("Out", 139) pin of its own, stacked in columns left and right
  // of the group, and is made again from outside through the module. The
  // listed components stay. Empty for an empty list or when no module was
  // made.
  CInstHandle MakeModule(std::vector<CInstHandle> list) override;

  // --- Synchronised copies --------------------------------------------------------
  // For every other module under the engine's top container whose sync id
  // equals the source's, depth first (children in order, not entering the
  // source), the action's copy for that module with its joined flag set.
  std::vector<ModifierAction*> CollectSyncedCopies(ModifierAction* action, CInstHandle source);

  // --- Drawing (window pixels) ----------------------------------------------------
  // Background, module area with grid and border, then the contents.
  void DrawSchematic(Graphics* g, const RectF& rect, bool plain);
  void DrawGrid(Graphics* g, float x, float y, float w, float h, float originX, float originY);
  // The whole module at origin (0, 0), for the hand-pan snapshot.
  void DrawModuleImage(Graphics* g, bool includeSelected);
  void DrawComponentsHighlighted(Graphics* g, const std::vector<CInstHandle>& list);
  // The module area under rect, then the component, then the overlay.
  void RedrawComponentArea(Graphics* g, const RectF& rect, CInstHandle component);
  // The selection drawn again over the contents, with its marks. Without
  // touchingLinks the links touching the selection are left out (a drag
  // draws them apart, DrawSelectionLinks, under a picture of the rest).
  void DrawSelectionOverlay(Graphics* g, const RectF& rect, bool frames, bool modulesApart,
                            bool labelTabs, bool touchingLinks = true);
  // The links touching a selected component, as the overlay draws them.
  void DrawSelectionLinks(Graphics* g);
  // The connector label tabs of the single selected component: a tab for
  // each named connector, round at its far end, with the name in it.
  void DrawConnectorLabels(Graphics* g);
  // The tab of connector i (inputs first) in schematic pixels.
  RectF GetConnectorLabelRect(CInstHandle component, int i) const;
  // The union of the tabs of all inputs (outputs); zero when there is none.
  RectF GetInputLabelsRect(CInstHandle component) const;
  RectF GetOutputLabelsRect(CInstHandle component) const;
  // The sync count and module statistics over a selected component's
  // rectangle (window pixels); nothing when neither applies.
  void DrawSelectionTexts(Graphics* g, CInstHandle component, const RectF& r);
  // The module-button bar hanging from the rectangle's bottom with the
  // icons of the button codes (0 Delete ... 15 Front Panel Mode).
  void DrawModuleButtonBar(Graphics* g, float x, float y, float w, float h,
                           const std::vector<int>& codes);
  // The front-panel layout editors' readouts over the selection: with all,
  // a passing one for each selected module whose edit panel is on, then the
  // window's own layout editor when its module is selected and edited.
  void DrawLayoutReadouts(Graphics* g, bool all);
  // One button icon in the square (x, y, w, h).
  void DrawModuleButtonIcon(Graphics* g, int code, float x, float y, float w, float h,
                            const Pen* pen);

  // --- Navigator and zoom slider (modifier_navigator.cpp) ------------------------
  // Each attaches itself (null detaches); the navigator takes the path.
  void SetNavigator(CNavigatorBar* navigator);
  void SetZoomControl(CZoomSlider* slider);
  // Shows the module at path position i, selecting the one after it;
  // returns 0 without navigator or path, the path length for i past it.
  int GoToPathEntry(int i);
  // The number keys: level n (limited to the last) of the path.
  void GoToPathLevel(int n);
  // The navigator steps to its next entry; false without one.
  bool GoForward();

  // --- Module buttons and toggles over the selection (module_buttons.cpp) ---------
  // The button codes for the selection (0 "Delete" ... 15 "Front Panel Mode").
  std::vector<int> GetModuleButtons() const;
  // The code at position i; -1 outside the list.
  int GetModuleButton(int i) const;
  static CString GetModuleButtonText(int code);
  // Button i below the selection rectangle (schematic pixels).
  RectF GetModuleButtonRect(int i) const;
  // The bar behind the buttons, hanging at (x, y).
  RectF GetButtonBarRect(int x, int y) const;
  // The button position under the schematic pixel; -1 when none.
  int HitTestModuleButton(int x, int y) const;
  bool AnySelectedHasChildGuis() const;
  // A selected module with a front panel whose edit panel is off.
  bool AnySelectedEditPanelOff() const;
  // When any edit panel is off all become on, else all off.
  void ToggleEditPanels();
  // When any panel shows in its parent the shown ones hide, else all show.
  void ToggleShowInParents();
  // The one selected module exported as a plug-in.
  void ExportSelectedVst();

  // --- Component creation and edits (component_creation.cpp) ----------------------
  void MoveSelection(float dx, float dy, bool notifyNavigator);
  // Unlinked copies of the selected components, moved by (dx, dy) pixels,
  // become the selection.
  void DuplicateSelection(int dx, int dy);
  // The first listed component grows by (dw, dh) pixels.
  void ResizeComponents(std::vector<CInstHandle> list, float dw, float dh);
  void ResizeSelection(float dw, float dh) { ResizeComponents(m_selection, dw, dh); }
  // A component of the type at the grid position nearest to the pixel
  // position in the module; empty when the factory made none.
  CInstHandle CreateComponent(CInstHandle module, int x, int y, short type);
  // What the toolbox item makes in the module at the pixel position: a copy
  // of its stored component (kn::CloneAt), else a component of its type at
  // the nearest grid position; empty when nothing was made.
  CInstHandle CreateFromToolboxItem(CInstHandle module, int x, int y, const kn::ToolboxItem& item);
  // -1: no limit, 1: allowed, 0: not allowed in the shown module.
  int GetAddTypeRule(short type) const;
  bool CanAddType(short type) const;

  // --- Link rules and automatic linking (link_rules.cpp) --------------------------
  // May a link run from connector sourceIndex (inputs first) of the source
  // to input targetIndex of the target?
  bool CanConnect(CInstHandle source, int sourceIndex, CInstHandle target, int targetIndex) const;
  // The connector under the first schematic pixel to the one under the
  // second.
  bool CanLinkAt(int x1, int y1, int x2, int y2, bool allowDuplicate) const;
  std::vector<CLinkEnds> FindAutoLinksLeft(CInstHandle component) const;
  std::vector<CLinkEnds> FindAutoLinksBelow(CInstHandle component) const;
  // The left proposals of every listed component, then their below ones.
  std::vector<CLinkEnds> AutoLinks(const std::vector<CInstHandle>& list) const;
  // "Link Selected": each component to the nearest column on its right.
  std::vector<CLinkEnds> LinkSelectedProposals() const;

  // Fields; see the window's model description.
  CSchematicWnd* m_pWnd;
  // The editor's navigator bar and zoom slider; nothing in the runtime
  // attaches them, and every notification of them is skipped while null.
  CNavigatorBar* m_pNavigator = nullptr;
  CZoomSlider* m_pZoomCtrl = nullptr;
  std::vector<CInstCustom*> m_path;
  std::vector<CInstHandle> m_selection;
  CSynth* m_pSynth = nullptr;
  BYTE m_bPlainOverlay = 0;
  // How FlashSelection waits (milliseconds); the system's Sleep unless a
  // caller replaces it. User-interface thread only.
  std::function<void(unsigned)> m_sleep;
  std::map<int, CInstHandle> m_bookmarks;
  CInstHandle m_previousModule;

 private:
  // The backdrop (background, module area, grid, border) of the last
  // paint, kept while nothing it shows changes: the window size, zoom,
  // origin and the build and background switches (its key).
  struct BackdropKey {
    int x = 0, y = 0, width = 0, height = 0;
    float zoom = 0, originX = 0, originY = 0;
    bool white = false, standalone = false, exported = false;
    bool operator==(const BackdropKey&) const = default;
  };
  std::unique_ptr<CachedBitmap> m_pBackdrop;
  BackdropKey m_backdropKey;
  void DrawBackdrop(Graphics* g, const RectF& rect);
  bool WhiteBackground() const;
  void FillModuleArea(Graphics* g, const RectF& windowRect);
  // The border around the module area, shifted by the origin.
  void DrawBorder(Graphics* g, float ox, float oy);
  // The contents; with leaveOutSelection the selected components (and, with
  // linkFilter, the links touching them) are left to the overlay.
  void DrawContentsApartFromSelection(Graphics* g, float ox, float oy, bool leaveOutSelection,
                                      bool linkFilter);
  std::vector<CInst*> SelectionInsts() const;
  // The end of EditNext and EditPrevious: selects the candidate alone
  // unless it is selected already, repaints when no component was given,
  // and opens its in-place edit; nothing for an empty candidate.
  void OpenEditOn(CInstHandle candidate, bool repaint);
  // The engine shows the module (or the reference's module) with the
  // current zoom and rounded origin; the path is rebuilt.
  void ShowThroughEngine(CInstCustom* module, CInst* reference);
  // The navigator's side of showing a module (modifier_navigator.cpp): an
  // entered module becomes its current entry (the path is rebuilt when it
  // is not on it); a module entered from the selection is pushed.
  void FollowEnteredModule(CInstCustom* module);
  void PushEnteredModule();
  // The zoom slider shows the zoom and the navigator repaints.
  void NotifyZoomChanged();
  // With a navigator, the path and the navigator lose the module's position
  // and those after it (not the first).
  void DropModuleFromPath(CInstHandle module);
  void DrawOneSelected(Graphics* g, CInstHandle h, bool single, bool frames, bool squareCorner);
};
