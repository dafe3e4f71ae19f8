// kn::GuiArea: what the module side and the layout editor ask of a panel's
// GUI objects (the view components that draw on a front or properties
// panel): their area in the view that contains them, a move of it and a
// new view size. The front-panel classes implement it next to their
// component base; a wireless input reads it from the GUI objects its output
// reaches when the items of a properties panel are reordered.
#pragma once

#include "modules/panel_root.h"

namespace kn {

class GuiArea {
 public:
  virtual ~GuiArea() = default;
  // x, y, width and height in the containing view, grid units.
  virtual PanelRect GetPanelArea() = 0;
  // Moves the area by (dx, dy) grid units.
  virtual void OffsetBy(float dx, float dy) = 0;
  // A new width and height of the view, grid units.
  virtual void SetViewSize(float width, float height) = 0;
};

}  // namespace kn
