// CInstHandle: a non-owning handle to a component with a flag byte (the
// selection's blink mark). Every operation answers a neutral value (false,
// 0, an empty rectangle or string) for an empty handle.
//
// The send operations carry one mouse action to the component: each builds a
// CMouseMsg on its stack from a schematic pixel position and the zoom, calls
// the component's OnBodyMouse with it and answers the handled byte.
#pragma once

#include "core/mouse_msg.h"
#include "platform/cstring.h"
#include "platform/draw/gdiplus.h"
#include "platform/types.h"

class CInst;
class CInstCustom;
class CWnd;

class CInstHandle {
 public:
  CInstHandle() = default;
  explicit CInstHandle(CInst* inst, BYTE flag = 0) : m_pInst(inst), m_flag(flag) {}

  CInst* Inst() const { return m_pInst; }
  bool IsEmpty() const { return m_pInst == nullptr; }
  // Handles are equal when they hold the same component.
  friend bool operator==(const CInstHandle& a, const CInstHandle& b) {
    return a.m_pInst == b.m_pInst;
  }

  bool IsModule() const;
  // The module, or null when the handle holds none.
  CInstCustom* AsModule() const;
  CInstHandle GetParent() const;
  bool IsResizable() const;

  // The grid rectangle (zoom 1) and that rectangle times the zoom.
  void GetRect(int* x, int* y, int* w, int* h) const;
  RectF GetPixelRect(float zoom) const;

  // A module's zoom and view origin (schematic pixels); 0 for other handles.
  float GetZoom() const;
  void SetZoom(float zoom) const;
  void GetViewOrigin(float* x, float* y) const;
  void SetViewOrigin(float x, float y) const;

  CString GetLabel() const;
  // The box of the label tag drawn over the component at the zoom, in
  // schematic pixels; empty for an empty handle.
  RectF GetLabelRect(float zoom) const;
  // The schematic pixel lies on the label tag (edges included).
  bool HitTestLabel(CWnd* wnd, int x, int y, float zoom) const;

  // A module's properties button (schematic pixels): the 2 x zoom square
  // 3 x zoom from the right and 2 x zoom from the bottom of the pixel
  // rectangle.
  RectF GetPropertiesButtonRect(float zoom) const;
  // The point (schematic pixels) lies on the properties button of a module
  // that has a properties panel.
  bool HitTestPropertiesButton(float x, float y, float zoom) const;

  // Whether the body reacts to the mouse at a schematic pixel: the
  // component's HitTestBody at body-relative grid units.
  bool ClickBody(int x, int y, float zoom) const;
  // The component's cursor wish at a schematic pixel (0 for the arrow).
  int GetBodyCursor(int x, int y) const;

  // The component edits a text in place on the schematic (the data edit
  // boxes); BeginInPlaceEdit opens that edit over it.
  bool CanEditInPlace() const;
  void BeginInPlaceEdit() const;

  // Name and help of the component, shown as hover help.
  CString GetHoverHelp() const;

  // Connectors, numbered inputs first, then outputs.
  int GetInputCount() const;
  int GetOutputCount() const;
  int GetConnectorCount() const { return GetInputCount() + GetOutputCount(); }
  bool IsInputIndex(int i) const { return i >= 0 && i < GetInputCount(); }
  bool IsOutputIndex(int i) const { return i >= GetInputCount() && i < GetConnectorCount(); }
  // The connector's position (grid units) times the zoom; (0, 0) for a bad
  // number.
  PointF GetConnectorCentre(int i, float zoom) const;
  // The connector's name; for a module, the label of its module input or
  // output component. Empty for a bad number.
  CString GetConnectorName(int i) const;

  BYTE SendLButtonDown(int x, int y, float zoom, Graphics* g) const;
  BYTE SendLButtonUp(int x, int y, float zoom, Graphics* g) const;
  BYTE SendCaptureEnd(int x, int y, float zoom, Graphics* g) const;
  BYTE SendMouseOver(int x, int y, float zoom, Graphics* g) const;
  BYTE SendMouseDrag(int x, int y, float zoom, Graphics* g) const;
  BYTE SendRButtonDown(int x, int y, float zoom, Graphics* g) const;
  BYTE SendRButtonUp(int x, int y, float zoom, Graphics* g) const;
  BYTE SendLButtonDblClk(int x, int y, float zoom, Graphics* g) const;
  BYTE SendRButtonDblClk(int x, int y, float zoom, Graphics* g) const;

  CInst* m_pInst = nullptr;
  BYTE m_flag = 0;

 private:
  BYTE Send(int kind, int x, int y, float zoom, Graphics* g) const;
};
