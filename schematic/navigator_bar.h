// CNavigatorBar: the editor's strip that shows the path of modules from the
// top of the design down to the shown module, one cell per module, and
// CZoomSlider: the editor's zoom control on a logarithmic scale. Both attach
// themselves to a CSchematicModifier, which keeps a pointer to each and
// tells them when the path, the view or the zoom changes. The runtime
// creates neither.
//
// User-interface thread only.
#pragma once

#include <memory>
#include <vector>

#include "platform/draw/gdiplus.h"
#include "platform/ui/wnd.h"

class CInstCustom;
class CSchematicModifier;

class CNavigatorBar : public CWnd {
 public:
  CNavigatorBar() = default;
  ~CNavigatorBar() override;

  // The cell size and the number of visible cells for a client of the size.
  void Layout(int width, int height);
  // Detaches from the previous modifier and attaches to the new one; null
  // empties the path. Repaints.
  void Attach(CSchematicModifier* modifier);
  // A copy of the list; the current cell is index, the first visible one
  // keeps it in view.
  void SetPath(const std::vector<CInstCustom*>& path, int index);
  // The module becomes the entry after the current one (a different module
  // there cuts the path after the current entry first) and the current one.
  void Push(CInstCustom* module, bool animate);
  // The current entry steps back (not below 0).
  void Back(bool animate);
  // Steps to the next entry and has the modifier show it; false when there
  // is none.
  bool Forward();
  // Valid for 0 <= index < path length; true when the index changed.
  bool SetCurrent(int index, bool animate);
  // For 0 < n < path length, drops the entries from n on.
  void Truncate(int n);
  // A repaint of the whole bar, or with onlyWhenVisible of the current cell
  // only while it is visible.
  void Update(bool onlyWhenVisible);
  // Paints into the picture and copies it to the window.
  void Repaint(bool currentOnly);

  const std::vector<CInstCustom*>& GetPath() const { return m_path; }
  int GetCurrent() const { return m_nCurrent; }
  int GetFirst() const { return m_nFirst; }
  int GetVisibleCells() const { return m_nVisibleCells; }
  int GetCellWidth() const { return m_nCellWidth; }
  // The picture of the last paint (null before the first).
  Bitmap* GetPicture() const { return m_pPicture.get(); }
  // How many times the bar has painted (whole or current cell).
  int GetPaintCount() const { return m_nPaints; }

  void OnSize(UINT type, int cx, int cy) override;
  void OnPaint() override;

  // Fields, in this order.
  std::unique_ptr<Bitmap> m_pPicture;
  int m_nCellWidth = 0;
  int m_nCellHeight = 0;
  int m_nVisibleCells = 0;
  int m_nCurrent = 0;
  int m_nFirst = 0;
  std::vector<CInstCustom*> m_path;
  CSchematicModifier* m_pModifier = nullptr;

 private:
  void PaintCell(Graphics* g, int k, float x, bool current);
  void PaintViewRect(Graphics* g);
  float CellScale(const CInstCustom* module) const;
  int m_nPaints = 0;
};

class CZoomSlider : public CWnd {
 public:
  CZoomSlider() = default;
  ~CZoomSlider() override;

  // Detaches from the previous modifier and attaches to the new one; the
  // slider is enabled exactly while attached.
  void Attach(CSchematicModifier* modifier);
  // The range (bounds swapped when given the wrong way round), the scale
  // value (logarithmic when above 0) and the zoom shown.
  void SetRange(float zoom, float lo, float hi, float scale);
  // The position for the zoom: log(1 + 99 (z - lo) / (hi - lo)) / log(100),
  // limited to 0 to 1; 0 for an empty range or a linear scale.
  void SetZoom(float zoom);

  float GetPosition() const { return m_fPosition; }
  bool IsEnabled() const { return m_bEnabled; }

  CSchematicModifier* m_pModifier = nullptr;
  float m_fLo = 0.0f;
  float m_fHi = 0.0f;
  float m_fScale = 0.0f;
  float m_fPosition = 0.0f;
  bool m_bEnabled = false;
};
