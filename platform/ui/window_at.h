// Which window lies under a point of the screen.
#pragma once

#include "platform/ui/wnd.h"

namespace kn {

// The innermost visible window whose area holds the screen point, or null
// when the point lies over no window of this program. Parts of a window
// that are not windows themselves (a control's inner widgets) answer their
// window. User-interface thread only.
CWnd* WindowFromPoint(CPoint screenPoint);

}  // namespace kn
