// Screens and monitors as the toolkit reports them, and the system metrics
// that derive from the primary screen.
#include <QGuiApplication>
#include <QScreen>

#include "platform/ui/ui_internal.h"

namespace kn {

std::vector<MonitorInfo> GetMonitors() {
  std::vector<MonitorInfo> out;
  QScreen* primary = QGuiApplication::primaryScreen();
  for (QScreen* screen : QGuiApplication::screens())
    out.push_back({ToCRect(screen->geometry()), ToCRect(screen->availableGeometry()), screen == primary});
  return out;
}

// A window that straddles two monitors belongs to the one under the centre of its rectangle. The
// primary screen answers for a null window, one without a widget, and one whose centre lies on no
// screen. With no screen at all the result is a default MonitorInfo.
MonitorInfo GetMonitorOf(const CWnd* wnd) {
  QScreen* screen = nullptr;
  if (wnd && wnd->GetQWidget()) {
    CRect r;
    wnd->GetWindowRect(&r);
    screen = QGuiApplication::screenAt(QPoint(r.CenterPoint().x, r.CenterPoint().y));
  }
  if (!screen) screen = QGuiApplication::primaryScreen();
  if (!screen) return {};
  return {ToCRect(screen->geometry()), ToCRect(screen->availableGeometry()),
          screen == QGuiApplication::primaryScreen()};
}

CRect GetDesktopRect() {
  QScreen* screen = QGuiApplication::primaryScreen();
  return screen ? ToCRect(screen->geometry()) : CRect();
}

}  // namespace kn

// Screen sizes are read from the toolkit on each call, while the frame, caption, menu and scroll
// bar sizes are fixed numbers. An index without a case answers 0.
int GetSystemMetrics(int index) {
  QScreen* screen = QGuiApplication::primaryScreen();
  QRect full = screen ? screen->geometry() : QRect();
  QRect work = screen ? screen->availableGeometry() : QRect();
  QRect virt = screen ? screen->virtualGeometry() : QRect();
  constexpr int kCaption = 22, kMenu = 20;
  switch (index) {
    case SM_CXSCREEN: return full.width();
    case SM_CYSCREEN: return full.height();
    case SM_CXVSCROLL:
    case SM_CYHSCROLL: return 17;
    case SM_CYCAPTION: return kCaption;
    case SM_CXBORDER:
    case SM_CYBORDER: return 1;
    case SM_CXDLGFRAME:
    case SM_CYDLGFRAME: return 3;
    case SM_CYMENU: return kMenu;
    case SM_CXFULLSCREEN: return work.width();
    // The height left under a caption: an available height of 1040 gives 1040 - 22 = 1018.
    case SM_CYFULLSCREEN: return work.height() - kCaption;
    case SM_CXMINIMIZED: return 160;
    case SM_CYMINIMIZED: return 28;
    // The origin can be negative, when a monitor stands left of or above the primary one.
    case SM_XVIRTUALSCREEN: return virt.x();
    case SM_YVIRTUALSCREEN: return virt.y();
    case SM_CXVIRTUALSCREEN: return virt.width();
    case SM_CYVIRTUALSCREEN: return virt.height();
    case SM_CMONITORS: return static_cast<int>(QGuiApplication::screens().size());
    default: return 0;
  }
}
