// kn::PanelRoot: what a module asks of the roots of its panels, the "Module
// GUI" (front panel) and the "Module Properties GUI" (properties panel).
//
// A panel root is a component inside the module whose view output carries
// the panel's view tree. The front-panel classes implement this interface
// next to their component base; the module keeps only pointers to it and
// never owns a root (the module's contents do). Everything that is an
// ordinary component operation (CreateWnd, OnBodyMouse, its inputs) is
// reached through Inst() rather than repeated here.
//
// Units are grid units. The client rectangle is the part of the module body
// in which the panel's view is shown, relative to the body's grid position;
// the area is the size of the whole body while this panel is shown in it.
#pragma once

#include "platform/collections.h"
#include "platform/types.h"

class CInst;
class CLink;
class CInstReference;
class CInstWirelessOut;

namespace Gdiplus {
class Graphics;
struct RectF;
}  // namespace Gdiplus

namespace kn {

struct PanelRect {
  float x = 0.0f;
  float y = 0.0f;
  float width = 0.0f;
  float height = 0.0f;
};

class PanelRoot {
 public:
  // Bits of Flags(): one per edge of the client rectangle that is anchored
  // to the body frame (left, top, right, bottom), and the hidden border.
  static constexpr BYTE kAnchorLeft = 1;
  static constexpr BYTE kAnchorTop = 2;
  static constexpr BYTE kAnchorRight = 4;
  static constexpr BYTE kAnchorBottom = 8;
  static constexpr BYTE kAnchorAll = 15;
  static constexpr BYTE kBorderHidden = 16;

  // A root registers with its module (AddFrontPanel) only once it is fully
  // built, so that IsPropertiesPanel already gives its final answer, and it
  // unregisters (RemoveFrontPanel) before it stops being one.
  virtual ~PanelRoot() = default;

  // The component that is this root.
  virtual CInst* Inst() = 0;
  // True for a properties panel, false for a front panel.
  virtual bool IsPropertiesPanel() = 0;

  // The body size while this panel is shown.
  virtual int GetAreaWidth() = 0;
  virtual int GetAreaHeight() = 0;
  virtual void SetAreaWidth(int width) = 0;
  virtual void SetAreaHeight(int height) = 0;

  // The client rectangle.
  virtual PanelRect GetViewRect() = 0;
  // Stores the client rectangle, keeps it inside the area and, when asked,
  // recomputes the anchored edges from the edges that touch the body frame.
  virtual void SetArea(float x, float y, float width, float height, bool recomputeAnchors) = 0;
  // Re-fits the client rectangle to the area along its anchored edges; the
  // module calls it whenever it changes the area.
  virtual void ApplyEdgeAnchors() = 0;
  virtual BYTE GetFlags() = 0;
  // The module's border test: true when the root has fewer than four
  // inputs or the boolean on its input 3 reads false (unlinked: false).
  // Input 3 is a front panel's "Hide border"; a properties panel, whose
  // input 3 is its "mouse" input, is asked the same way.
  virtual bool HasNoBitmapInput() = 0;

  // While false the panel ignores the passes that arrive from a containing
  // view.
  virtual bool IsInParent() = 0;
  virtual void SetInParent(bool inParent) = 0;

  // The link below the panel that lies on the mouse-capture path, or null.
  virtual CLink* GetCaptureLink() = 0;

  // The cursor that the panel's components want at a point of the client
  // rectangle's frame; -1 when none answers.
  virtual int GetMouseCursorAt(float x, float y) = 0;

  // Collects the components of the panel; true when the collector is not
  // empty afterwards.
  virtual bool CollectGuiInsts(CObArray& collector) = 0;
  // Collects the components reached through the one wireless output linked
  // below the panel (the output goes to *output, null when there is not
  // exactly one); true when the collector is not empty afterwards.
  virtual bool CollectGuiInstsViaWireless(CObArray& collector, CInstWirelessOut** output) = 0;

  // The value of the "mouse" input while it has no link: whether mouse
  // moves reach the panel's components. The automatic panels set it.
  virtual void SetMouseMovesDefault(bool on) = 0;

  // Draws the panel with the client rectangle's top-left at grid (x, y) of
  // the containing schematic: straight down the view road with the client
  // rectangle as clip, or, with useCache, through the panel's cached image.
  // ref is the "Ref" component through which the module is drawn, or null;
  // clip is in the panel's own pixels.
  virtual void DrawPanel(float x, float y, Gdiplus::Graphics* g, float zoom, CInstReference* ref,
                         const Gdiplus::RectF* clip, bool useCache) = 0;
};

}  // namespace kn
