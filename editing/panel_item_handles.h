// The layout editor's handles to what a front panel holds:
// CGuiObjectHandle, one view owner (a GUI object placed on the panel by its
// view area), and CWirelessItemHandle, one linked item group (a wireless
// input that brings a group of items onto the panel and the wireless output
// that serves it; the input's place in the output's list is the group's
// drawing order). Neither owns what it points to; both answer neutral values
// when empty.
//
// User-interface thread only.
#pragma once

#include "modules/panel_root.h"
#include "platform/cstring.h"
#include "platform/draw/gdiplus.h"

class CInst;
class CInstWirelessIn;
class CInstWirelessOut;

class CGuiObjectHandle {
 public:
  CGuiObjectHandle() = default;
  explicit CGuiObjectHandle(CInst* object) : m_pObject(object) {}
  friend bool operator==(const CGuiObjectHandle& a, const CGuiObjectHandle& b) {
    return a.m_pObject == b.m_pObject;
  }
  CInst* Inst() const { return m_pObject; }
  bool IsEmpty() const { return m_pObject == nullptr; }

  // The view area (grid units in the containing view); zero when empty.
  kn::PanelRect GetArea() const;
  // The area times the zoom.
  RectF GetPixelArea(float zoom) const;
  // Moves the area by (dx / zoom, dy / zoom) grid units.
  void OffsetBy(float dx, float dy, float zoom) const;
  // The view becomes (w / zoom, h / zoom) grid units when both are at
  // least 1; nothing otherwise.
  void ResizeTo(float w, float h, float zoom) const;
  // The layout editor's frame around the item: a rounded outline of its
  // pixel area, white and solid when selected (with a corner grip when it
  // is the only one, focused), dashed and faint otherwise.
  void DrawFrame(Graphics* g, float zoom, bool selected, bool focused) const;
  // The label of the view owner's parent component; empty when none.
  CString GetModuleName() const;

 private:
  CInst* m_pObject = nullptr;
};

class CWirelessItemHandle {
 public:
  CWirelessItemHandle() = default;
  CWirelessItemHandle(CInstWirelessIn* input, CInstWirelessOut* output)
      : m_pInput(input), m_pOutput(output) {}
  friend bool operator==(const CWirelessItemHandle& a, const CWirelessItemHandle& b) {
    return a.m_pInput == b.m_pInput && a.m_pOutput == b.m_pOutput;
  }
  bool IsEmpty() const { return m_pInput == nullptr || m_pOutput == nullptr; }
  CInstWirelessIn* Input() const { return m_pInput; }
  CInstWirelessOut* Output() const { return m_pOutput; }

  // The input's place in the output's list; 0xFFFF when a part is empty.
  WORD GetPosition() const;
  // The list's count minus 1 (-1 for an empty list); 0 when empty.
  int GetLastPosition() const;
  // CInstWirelessOut::MoveItem (ignored at the current place or out of
  // range); nothing when a part is empty.
  void MoveTo(WORD position) const;
  // The input is not the last (not the first) of the list.
  bool CanMoveLater() const;
  bool CanMoveEarlier() const;
  // The item is one of the GUI components the input reaches.
  bool Contains(CInst* item) const;
  // The union of the group's item areas times the zoom.
  RectF GetPixelBounds(float zoom) const;
  // One of the item areas times the zoom holds the panel pixel.
  bool HitTest(float x, float y, float zoom) const;
  bool HasSeveralAreas() const;
  // A dotted rounded rectangle around GetPixelBounds when the group has
  // several areas.
  void DrawFrame(Graphics* g, float zoom) const;

 private:
  CInstWirelessIn* m_pInput = nullptr;
  CInstWirelessOut* m_pOutput = nullptr;
};
