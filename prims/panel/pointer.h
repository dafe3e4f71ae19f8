// The mouse pointer as the panel's mouse primitives use it: showing and
// hiding it, reading and moving its screen position, the screen size and
// the release of the mouse capture. The window layer does the work; tests
// put a recording stand-in in its place.
//
// Everything here is called on the user-interface thread only.
#pragma once

#include "platform/geometry.h"

namespace kn::panel {

class Pointer {
 public:
  virtual ~Pointer() = default;
  // One step of the window system's show counter: the pointer is visible
  // while the counter is 0 or more.
  virtual void Show(bool show) = 0;
  virtual CPoint Position() = 0;
  // Moves (warps) the pointer to a screen position.
  virtual void MoveTo(CPoint screen) = 0;
  // Width and height of the primary screen in pixels.
  virtual CSize ScreenSize() = 0;
  // Gives back the mouse capture, whichever window holds it.
  virtual void ReleaseCapture() = 0;
};

// The pointer in use: the window layer's unless a stand-in is installed.
Pointer& GetPointer();
// Installs a stand-in (null puts the window layer's back); answers the
// one installed before.
Pointer* SetPointer(Pointer* pointer);

}  // namespace kn::panel
