// CGuiEditor: the front-panel layout editor of one module. It keeps the
// panel's items (the view owners its front panel reaches, back first), the
// linked item groups (the wireless inputs its panel's wireless output
// serves), the selection and the snap origin, and answers the hit tests,
// snapping, grips, readout and drawing that the schematic window's layout
// gestures use. Completed changes become actions (ActOffsetGuiSelection,
// ActResizeGuiObject, ActResizeGuiClientArea, ActReorderGuiItem) recorded
// by the window; during a drag the editor changes the items directly.
//
// Coordinates: "window pixels" are the schematic pixels of the window (grid
// units times the zoom, before the view's scrolling); "panel pixels" have
// their origin at the top-left corner of the panel's client area. The zoom
// is pixels per grid square, the snapping step.
//
// User-interface thread only. The editor owns nothing it points to; its
// lists are collected anew at every press (CollectItems).
#pragma once

#include <vector>

#include "editing/inst_handle.h"
#include "editing/panel_item_handles.h"
#include "platform/cstring.h"
#include "platform/draw/gdiplus.h"
#include "platform/geometry.h"

class CGuiEditor {
 public:
  CGuiEditor() = default;
  explicit CGuiEditor(const CInstHandle& module) { CollectItems(module); }

  // Nothing for a handle that holds no module. Else the items and groups
  // are collected anew; the selection keeps, in its order, the items still
  // there when module is the module already edited, and is emptied
  // otherwise.
  void CollectItems(const CInstHandle& module);
  CInstHandle GetModule() const { return m_module; }

  // --- Coordinates ----------------------------------------------------------------
  // x - round(bodyX) - 2 zoom (modules only) - clientX, truncated; y alike.
  CPoint PixelToPanel(int x, int y, float zoom) const;
  CPoint PanelToPixel(int x, int y, float zoom) const;
  PointF PixelToPanelF(float x, float y, float zoom) const;
  // The panel's client rectangle in panel pixels: (0, 0, width, height).
  RectF GetClientRect(float zoom) const;

  // --- Hit tests (window pixels) -----------------------------------------------------
  // In the client area widened by 3 pixels on every side.
  bool HitTestPanelArea(int x, int y, float zoom) const;
  // The client area's edge under the pointer: 0 left, 1 top, 2 right,
  // 3 bottom, -1 none; a point near two edges takes the nearer, and a tie
  // between a side and the top or bottom goes to the top or bottom.
  int GetPanelEdgeAt(int x, int y, float zoom) const;
  // The front-most item under the point; with after, the search starts
  // just behind after and then wraps to the front. Empty when none.
  CGuiObjectHandle HitTestItem(int x, int y, float zoom,
                               const CGuiObjectHandle& after = CGuiObjectHandle()) const;
  bool HitTestAnyItem(int x, int y, float zoom) const;
  // The last group one of whose item areas holds the point; empty when none.
  CWirelessItemHandle HitTestGroup(int x, int y, float zoom) const;

  // --- Selection ----------------------------------------------------------------------
  bool IsSelected(const CGuiObjectHandle& item) const;
  int GetSelectionCount() const { return static_cast<int>(m_selection.size()); }
  void ClearSelection() { m_selection.clear(); }
  void SetSelection(const std::vector<CGuiObjectHandle>& list) { m_selection = list; }
  const std::vector<CGuiObjectHandle>& GetSelection() const { return m_selection; }
  // Removes a selected item, appends another.
  void ToggleSelected(const CGuiObjectHandle& item);
  // Empties the selection unless keep, then toggles every listed item.
  void SelectItems(const std::vector<CGuiObjectHandle>& list, bool keep);
  // The press of the left button (keys: the MK_ flags; Alt is read from
  // the keyboard): Shift toggles the item under the point; a selected item
  // keeps the selection (Alt: the item behind it alone); another item
  // becomes the selection. False when no item is under the point.
  bool ClickSelect(UINT keys, int x, int y, float zoom);
  // The item under the point alone unless it is selected; none: the
  // selection is emptied and the answer is false.
  bool ClickSelectSingle(int x, int y, float zoom);
  // The group under the point becomes the active group and its items the
  // selection; false (no active group) when there is none.
  bool RightClickGroup(int x, int y, float zoom);
  // The band from the panel point of (x1, y1), (x2 - x1) wide and (y2 - y1)
  // high: the items inside it (enclosed) or touching it.
  void BandSelectEnclosed(int x1, int y1, int x2, int y2, float zoom, bool keep);
  void BandSelectTouching(int x1, int y1, int x2, int y2, float zoom, bool keep);
  // Items whose pixel rectangles lie inside rect (panel pixels) or overlap
  // it; none for a band not wider and higher than 1.1920929e-7.
  std::vector<CGuiObjectHandle> GetItemsInRect(const RectF& rect, float zoom, bool enclose) const;

  // --- Moving and resizing ---------------------------------------------------------
  // The union of the selected items' pixel rectangles; zero when none.
  RectF GetSelectionBounds(float zoom) const;
  // The snap origin becomes the top-left corner of the selection's bounds.
  void UpdateOrigin(float zoom);
  PointF GetOrigin() const { return PointF(m_fOriginX, m_fOriginY); }
  // With snap, each offset is rounded to whole steps (halves away from
  // zero) and corrected so that the origin lands on the grid.
  PointF SnapPoint(float dx, float dy, float zoom, bool snap) const;
  void OffsetItems(const std::vector<CGuiObjectHandle>& list, float dx, float dy, float zoom) const;
  void OffsetSelection(float dx, float dy, float zoom) const { OffsetItems(m_selection, dx, dy, zoom); }
  // ResizeTo on the one selected item.
  void ResizeSingleSelection(float w, float h, float zoom) const;
  // The zoom / 2 square centred on the bounds' bottom-right corner (panel
  // pixels); zero when nothing is selected.
  RectF GetResizeGripRect(float zoom) const;
  bool HitTestResizeGrip(int x, int y, float zoom) const;

  // --- Readout ------------------------------------------------------------------------
  // At the bounds' left edge, 20 zoom wide and 1.4 zoom high, above the
  // bounds when there is room, else below (panel pixels).
  RectF GetReadoutRect(float zoom) const;
  // The parents' labels of the selected items and the selection's position
  // in pixels at the default zoom ("pxl") or in grid squares ("sqr").
  CString GetReadoutText(float zoom) const;
  bool HitTestReadout(int x, int y, float zoom, Graphics* g) const;

  // --- Repaint areas ------------------------------------------------------------------
  // The bounds as an integer rectangle of the window's client (rounded half
  // up, moved by PanelToPixel and by the negative of the scroll).
  CRect GetSelectionPixelRect(float zoom, PointF scroll) const;
  // What a drag repaints around the selection, in window pixels.
  RectF GetDragRect(float zoom) const;
  // The one selected item when its parents reach the engine's top module.
  CGuiObjectHandle GetSingleSelectedItem() const;

  // --- Linked item groups ---------------------------------------------------------------
  CWirelessItemHandle GetActiveGroup() const { return m_activeGroup; }
  bool CanMoveGroupLater() const { return m_activeGroup.CanMoveLater(); }
  bool CanMoveGroupEarlier() const { return m_activeGroup.CanMoveEarlier(); }

  // --- Drawing ---------------------------------------------------------------------------
  // The frames of the items and groups, the selection's bounds and readout,
  // the client area's frame with its anchors, the marks of items outside
  // it and the edge grips; scroll is the view's scroll position.
  void DrawOverlay(Graphics* g, PointF scroll, float zoom) const;

  float m_fOriginX = 0.0f;
  float m_fOriginY = 0.0f;
  CInstHandle m_module;
  std::vector<CGuiObjectHandle> m_items;
  std::vector<CGuiObjectHandle> m_selection;
  std::vector<CWirelessItemHandle> m_groups;
  CWirelessItemHandle m_activeGroup;

 private:
  // The top-left corner of the client area in window pixels (floats; the
  // body's corner rounded half up).
  PointF ClientOrigin(float zoom) const;
  void DrawOutsideMarks(Graphics* g, const RectF& client, float zoom) const;
};
