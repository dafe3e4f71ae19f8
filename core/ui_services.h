// What the engine asks of the user-interface layer: running work on the
// user-interface thread, and the windows that repaint requests reach.
#pragma once

#include <functional>

#include "platform/cstring.h"
#include "platform/geometry.h"
#include "platform/types.h"

class CInst;

namespace kn {

using UiTask = std::function<void()>;
// Queues a task for the user-interface thread's loop; callable from any
// thread. Installed by the window layer.
using UiPoster = std::function<void(UiTask)>;
// Answers the poster installed before, so that a scope can put it back.
UiPoster SetUiPoster(UiPoster poster);

// Whether the calling thread may touch the windows: the user-interface
// thread, or any thread while no user-interface thread is known.
bool OnUiThreadOrNone();

// Runs the task now when OnUiThreadOrNone, else queues it through the
// poster. Answers false when it could do neither (no poster installed).
bool RunOnUiThread(UiTask task);

// Queues the task through the poster, also when called on the
// user-interface thread, so that it runs after the caller has returned.
// Answers false, running nothing, when no poster is installed.
bool PostToUiThread(UiTask task);

// The window that shows the panel, as repaint requests reach it.
class SchematicView {
 public:
  virtual ~SchematicView() = default;
  virtual bool IsVisible() = 0;
  // Repaints the component's area.
  virtual void RedrawComponent(CInst* inst) = 0;
  // Repaints a rectangle in window pixels.
  virtual void RedrawComponentRect(CInst* inst, const CRect& rect) = 0;
  // Repaints the whole window.
  virtual void Refresh() = 0;
  // The settings' navigator mode and the navigator bar's refresh.
  virtual int NavigatorMode() = 0;
  virtual void UpdateNavigator(bool full) = 0;
  // True while the window draws on a light background (links change their
  // white and yellow colours then).
  virtual bool IsLightBackground() { return false; }
  // Records a colour chosen in a component's colour dialog as an undoable
  // edit; colours are COLORREFs (0x00BBGGRR). A window without an undo
  // history ignores it.
  virtual void RecordColourChange(CInst* /*inst*/, COLORREF /*before*/,
                                  COLORREF /*after*/) {}
  // Records a file chosen in a component's file dialog as an undoable edit:
  // the component's path goes from before to after. A window without an
  // undo history ignores it.
  virtual void RecordFileChoice(CInst* /*inst*/, const CString& /*before*/,
                                const CString& /*after*/, int /*flags*/) {}
  // Takes the platform mouse capture for the window, so that moves and the
  // button release outside it still arrive; the taker gives it back with
  // the platform's release call.
  virtual void CaptureMouse() {}
  // True while the window, or a window inside it, has the keyboard focus.
  virtual bool HasKeyboardFocus() { return false; }
  // Makes the window the active window and gives it the keyboard focus.
  virtual void TakeFocus() {}
  // The size of the window's client area in pixels; false while the window
  // has none.
  virtual bool GetClientSize(int* width, int* height) {
    (void)width;
    (void)height;
    return false;
  }
};

// The open window of a Custom Dialog component.
class CustomDialogView {
 public:
  virtual ~CustomDialogView() = default;
  virtual void InvalidateAll() = 0;
};

}  // namespace kn
