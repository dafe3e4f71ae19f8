// CToolboxItemWnd: the base of the windows that show the items of the
// editor's component toolbox. The schematic window recognises a drop
// target by it: a selection dragged out of the window over such a window
// is offered to the toolbox (CSchematicWnd::IsOverToolbox).
#pragma once

#include "platform/ui/wnd.h"

class CToolboxItemWnd : public CWnd {
 public:
  CToolboxItemWnd() = default;
  ~CToolboxItemWnd() override = default;
};
