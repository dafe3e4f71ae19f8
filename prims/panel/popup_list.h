// CInstGuiPopupList, "Popup List Control": shows the selected item of a
// comma-separated list in an area of a front panel; a left press there
// opens the list in its own window (CKNGuiPopupList), placed so that the
// selected row lies over the control. The user drags through it and
// releases on an item; the window scrolls while the pointer is held above
// or below it. Every close triggers "Selected String" and "Selected Index".
//
// Fields of both classes: user-interface thread only (triggers, loading,
// mouse, the list window and its timer).
#pragma once

#include <vector>

#include "platform/collections.h"
#include "platform/cstring.h"
#include "platform/ui/wnd.h"
#include "prims/panel/draw_base.h"

class CInstGuiPopupList;

// The list window: an owner-drawn top-level popup that holds the mouse
// capture while it is open and closes at the next left button release.
class CKNGuiPopupList : public CWnd {
 public:
  static constexpr UINT_PTR kScrollTimer = 1;
  static constexpr UINT kScrollMs = 100;
  // The frame: the system's dark 3-D shadow grey.
  static constexpr COLORREF kFrameColour = RGB(105, 105, 105);

  explicit CKNGuiPopupList(CInstGuiPopupList* owner) : m_pOwner(owner) {}
  // Closes an open window without telling the owner.
  ~CKNGuiPopupList() override;

  void SetItems(const CStringArray& items);
  // Highlights the first item equal to the text and scrolls it to the
  // middle; -1 when there is none.
  void SelectString(const CString& text);
  // Opens over rect (client pixels of parent) with the item font of the
  // face and style (1 bold, 2 italic); false when no window could be made.
  BOOL Open(CWnd* parent, CRect rect, const CString& face, int style);
  CString GetSelectedText() const;
  // Closes the window and tells the owner.
  void Close();
  // The first visible row kept inside [0, item count - rows].
  void ClampTop();

  void OnPaint() override;
  BOOL OnEraseBkgnd(CDC* dc) override;
  void OnMouseMove(UINT flags, CPoint point) override;
  void OnLButtonUp(UINT flags, CPoint point) override;
  void OnTimer(UINT_PTR id) override;
  // The pointer at a screen point: highlight, or the scroll step outside.
  void TrackPointer(CPoint screen);
  // One tick of the scroll timer.
  void ScrollStep();

  CInstGuiPopupList* m_pOwner;
  std::vector<CString> m_items;
  int m_nItemHeight = 0;
  int m_nMaxRows = 8;
  int m_nRows = 8;
  int m_nTop = 0;
  int m_nSel = -1;
  bool m_bNotifyOwner = true;
  int m_nScrollStep = 0;
  CFont m_font;
  COLORREF m_crBack = RGB(255, 255, 255);
  COLORREF m_crSelBack = RGB(50, 105, 195);
  COLORREF m_crText = RGB(0, 0, 0);
  COLORREF m_crSelText = RGB(255, 255, 255);
  bool m_bInside = false;

 private:
  int ItemCount() const { return static_cast<int>(m_items.size()); }
};

class CInstGuiPopupList final : public CInstDrawBase {
 public:
  CInstGuiPopupList(CSynth* synth, CInstContainer* parent, CSymbol* symbol, BYTE x, BYTE y)
      : CInstDrawBase(synth, parent, symbol, x, y), m_list(this) {}
  ~CInstGuiPopupList() override;

  void InitAfterLoad() override { L2R_TriggerId(1, 5); }
  void L2R_TriggerId(int id, int k) override;
  CString R2L_GetString(int id, int k, CInstReference* ref) override;
  int R2L_GetInt(int id, int k) override;
  void MouseEventStep(int id, CMouseMsg* msg, int k) override;
  bool MouseQueryStep(int query, int id, float x, float y, int k) override;
  void DrawStep(int id, Gdiplus::Graphics* g, float x, float y, float zoom, int k,
                CInstReference* ref, const Gdiplus::RectF* clip) override;
  void CopyEditState(const CInst* other) override;
  void LoadData(CArchive& ar, short version) override;
  void SaveData(CArchive& ar) override;
  CString GetName() override { return "Popup List Control"; }
  CString GetHelpText() override {
    return "Allows you to put a popup list control on the front panel of a module";
  }

  // Reads the items from "List"; a selection no longer among them becomes
  // the first item.
  void ReadList();
  // Opens the list window over the area.
  void OpenList();
  // The window closed: its highlighted item becomes the selection.
  void OnListClosed();
  // True when (x, y) lies in the area, edges included.
  bool HitArea(float x, float y);

  CKNGuiPopupList m_list;
  CString m_sSelected;
  CStringArray m_items;
};
