// CConnTypeChooser: the popup in which the user picks the kind of a boundary
// component's template connector: a grid of 30 cells, one per connector
// kind, each showing the kind's glyph. A click on a cell closes the popup
// and has the schematic window record the change (CommitConnectorType);
// Tab, Enter, Escape or a click outside close it without one. The popup is
// made on the heap by ShowConnTypeChooser and deletes itself when it closes.
//
// User-interface thread only.
#pragma once

#include <memory>
#include <vector>

#include "editing/inst_handle.h"
#include "platform/cstring.h"
#include "platform/draw/gdiplus.h"
#include "platform/ui/wnd.h"

class CSchematicWnd;

// One cell: the kind's name (as in the connector kind-name table), whether
// it is the selected one and its offsets in the popup (pixels).
struct ConnTypeItem {
  CString name;
  BYTE selected = 0;
  int x = 0;
  int y = 0;
};

class CConnTypeChooser : public CWnd {
 public:
  static constexpr ARGB kBackground = 0xFFCFCFCF;
  static constexpr ARGB kBorder = 0xFF575757;
  static constexpr ARGB kHover = 0xFF5087E1;
  static constexpr int kCellWidth = 21;
  static constexpr int kCellHeight = 20;

  // An empty target, connector 0, the cell backgrounds and the 30 cells.
  CConnTypeChooser();
  ~CConnTypeChooser() override;

  // The largest cell offsets plus 24 and 23: 66 by 218.
  CSize GetPopupSize() const;
  // Each cell is selected exactly when its name is the name.
  void SelectByName(const CString& name);
  // The cell's rectangle in the popup: (x + 1, y + 1) to (x + 22, y + 21),
  // right and bottom excluded.
  static CRect CellRect(const ConnTypeItem& item);
  // The first cell holding the point; -1 when none.
  int HitTestCell(CPoint point) const;
  // Draws one cell: its background and its glyph, grey and faint unless
  // it is the selected one.
  void DrawItem(Graphics* g, const ConnTypeItem& item);

  BOOL OnEraseBkgnd(CDC* dc) override;
  void OnPaint() override;
  void OnLButtonDown(UINT flags, CPoint point) override;
  void OnKeyDown(UINT key, UINT repeat, UINT flags) override;
  void OnMouseMove(UINT flags, CPoint point) override;

  CInstHandle m_target;
  int m_nConnector = 0;
  std::vector<ConnTypeItem> m_items;
  CSchematicWnd* m_pOwner = nullptr;
  CString m_sSelected;
  CRect m_rcHover;
  // The backgrounds of an unselected and of the selected cell; owned.
  std::unique_ptr<Bitmap> m_pBitmapNormal;
  std::unique_ptr<Bitmap> m_pBitmapSelected;

 private:
  void AddItem(const char* name);
  void AddGroupBreak();
  // Closes the popup: the window goes and the chooser deletes itself.
  void Close();
  int m_nNextX = 0;
  int m_nNextY = 0;
};

// Opens the chooser for connector k (inputs first) of the target with its
// top-left corner at the screen point, kept on the primary screen; null
// when the popup could not be made.
CConnTypeChooser* ShowConnTypeChooser(CSchematicWnd* window, int screenX, int screenY,
                                      CInstHandle target, int k);
