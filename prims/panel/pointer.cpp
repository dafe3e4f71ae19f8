#include "prims/panel/pointer.h"

#include "platform/ui/wnd.h"
#include "platform/ui/wintypes.h"

namespace kn::panel {
namespace {

class WindowLayerPointer final : public Pointer {
 public:
  void Show(bool show) override { ::ShowCursor(show ? TRUE : FALSE); }
  CPoint Position() override {
    CPoint p;
    ::GetCursorPos(&p);
    return p;
  }
  void MoveTo(CPoint screen) override { ::SetCursorPos(screen.x, screen.y); }
  CSize ScreenSize() override { return CSize(::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN)); }
  void ReleaseCapture() override { ::ReleaseCapture(); }
};

WindowLayerPointer g_windowLayerPointer;
// The installed stand-in; user-interface thread only.
Pointer* g_pointer = nullptr;

}  // namespace

Pointer& GetPointer() { return g_pointer ? *g_pointer : g_windowLayerPointer; }

// Neither pointer is deleted here; the caller keeps ownership and can pass the answer back to
// restore the earlier state.
Pointer* SetPointer(Pointer* pointer) {
  Pointer* old = g_pointer;
  g_pointer = pointer;
  return old;
}

}  // namespace kn::panel
