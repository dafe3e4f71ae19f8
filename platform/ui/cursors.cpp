// Cursors of the window layer: the shapes and the program's cursor resources
// as Qt cursors, the current cursor and the show counter.
#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>

#include <map>
#include <memory>
#include <utility>

#include "platform/ui/ui_internal.h"
#include "platform/ui/wnd.h"

// An HCURSOR points at one of these; CursorState owns them and hands out bare pointers.
struct KnCursor {
  QCursor cursor;
};

namespace {

// Thread rule: the user-interface thread only; no guard.
struct CursorState {
  HCURSOR cursor = nullptr;
  int showCount = 0;
  // Each entry sits behind a unique_ptr and a map moves no nodes, so a handle keeps its address
  // while other ids are added. Registering an id again replaces its entry and ends the handles
  // given out for it.
  std::map<UINT, std::unique_ptr<KnCursor>> cursors;
};

CursorState& Cursors() {
  static auto* state = new CursorState;  // lives to the end of the process
  return *state;
}

Qt::CursorShape ShapeOf(UINT id) {
  switch (id) {
    case IDC_IBEAM: return Qt::IBeamCursor;
    case IDC_WAIT: return Qt::WaitCursor;
    case IDC_CROSS: return Qt::CrossCursor;
    case IDC_UPARROW: return Qt::UpArrowCursor;
    case IDC_SIZENWSE: return Qt::SizeFDiagCursor;
    case IDC_SIZENESW: return Qt::SizeBDiagCursor;
    case IDC_SIZEWE: return Qt::SizeHorCursor;
    case IDC_SIZENS: return Qt::SizeVerCursor;
    case IDC_SIZEALL: return Qt::SizeAllCursor;
    case IDC_NO: return Qt::ForbiddenCursor;
    case IDC_HAND: return Qt::PointingHandCursor;
    default: return Qt::ArrowCursor;
  }
}

}  // namespace

namespace kn {

void RegisterCursorResource(UINT id, const QImage& image, CPoint hotSpot) {
  Cursors().cursors[id] = std::make_unique<KnCursor>(
      KnCursor{QCursor(QPixmap::fromImage(image), hotSpot.x, hotSpot.y)});
}

}  // namespace kn

HCURSOR LoadCursor(void* /*instance*/, UINT id) {
  CursorState& s = Cursors();
  auto it = s.cursors.find(id);
  if (it != s.cursors.end()) return it->second.get();
  // Registered resources were looked up first, so a program can replace a standard shape. An
  // unregistered id outside this range gives null; one inside it that ShapeOf has no case for
  // becomes the arrow.
  if (id < IDC_ARROW || id > IDC_HAND) return nullptr;
  auto& slot = s.cursors[id];
  slot = std::make_unique<KnCursor>(KnCursor{QCursor(ShapeOf(id))});
  return slot.get();
}

HCURSOR SetCursor(HCURSOR cursor) {
  HCURSOR old = std::exchange(Cursors().cursor, cursor);
  // A window holding the capture gets the shape even when the pointer is over another one. With no
  // target the cursor is still recorded, so GetCursor answers it.
  CWnd* target = kn::ui::CaptureWindow();
  if (!target) target = kn::ui::WindowOf(QApplication::widgetAt(QCursor::pos()));
  if (target && target->GetQWidget()) {
    if (cursor) target->GetQWidget()->setCursor(cursor->cursor);
    else target->GetQWidget()->setCursor(Qt::BlankCursor);
  }
  return old;
}

HCURSOR GetCursor() { return Cursors().cursor; }

int ShowCursor(BOOL show) {
  CursorState& s = Cursors();
  int before = s.showCount;
  s.showCount += show ? 1 : -1;
  // Only crossing zero touches Qt's stack of override cursors: 0 to -1 pushes the blank one, -1 to
  // -2 pushes nothing, and -1 to 0 pops it, so pushes and pops stay paired.
  if (before >= 0 && s.showCount < 0) QGuiApplication::setOverrideCursor(Qt::BlankCursor);
  if (before < 0 && s.showCount >= 0) QGuiApplication::restoreOverrideCursor();
  return s.showCount;
}

BOOL SetCursorPos(int x, int y) {
  QCursor::setPos(x, y);
  return TRUE;
}

BOOL GetCursorPos(CPoint* point) {
  QPoint p = QCursor::pos();
  *point = CPoint(p.x(), p.y());
  return TRUE;
}
