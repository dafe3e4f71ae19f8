/*
 * Finds the window under a screen point by climbing from the toolkit's innermost widget until one
 * belongs to a CWnd.
 */
#include "platform/ui/window_at.h"

#include <QApplication>
#include <QWidget>

#include "platform/ui/ui_internal.h"

namespace kn {

CWnd* WindowFromPoint(CPoint screenPoint) {
  for (QWidget* w = QApplication::widgetAt(QPoint(screenPoint.x, screenPoint.y)); w != nullptr;
       w = w->parentWidget()) {
    if (CWnd* wnd = ui::WindowOf(w)) return wnd;
  }
  return nullptr;
}

}  // namespace kn
