// kn::GuiArea: what the module side asks of a panel's GUI objects (the view
// components that draw on a front or properties panel): their area in the
// view that contains them. The front-panel classes implement it next to
// their component base; a wireless input reads it from the GUI objects its
// output reaches when the items of a properties panel are reordered.
#pragma once

#include "modules/panel_root.h"

namespace kn {

class GuiArea {
 public:
  virtual ~GuiArea() = default;
  // x, y, width and height in the containing view.
  virtual PanelRect GetArea() = 0;
};

}  // namespace kn
