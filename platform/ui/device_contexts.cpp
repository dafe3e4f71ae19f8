// Device contexts and fonts of the window layer: the back buffer a window
// hands to the drawing layer.
#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <memory>

#include "platform/ui/ui_internal.h"
#include "platform/ui/wnd.h"

using kn::ui::ToQt;

CFont::CFont() = default;
CFont::~CFont() = default;

BOOL CFont::CreateFont(int height, int /*width*/, int /*escapement*/, int /*orientation*/, int weight,
                       BYTE italic, BYTE underline, BYTE strikeOut, BYTE /*charSet*/, BYTE /*outPrecision*/,
                       BYTE /*clipPrecision*/, BYTE /*quality*/, BYTE /*pitchAndFamily*/, LPCTSTR faceName) {
  auto font = std::make_unique<QFont>(ToQt(faceName));
  // A weight of 0 or less means "no preference" and becomes 400; others are held to 1..1000, the
  // range QFont accepts.
  font->setWeight(static_cast<QFont::Weight>(weight <= 0 ? 400 : std::clamp(weight, 1, 1000)));
  font->setItalic(italic != 0);
  font->setUnderline(underline != 0);
  font->setStrikeOut(strikeOut != 0);
  // A negative height is the em size itself, so -16 gives 16 pixels; 0 leaves Qt's default size.
  if (height < 0) {
    font->setPixelSize(-height);
  } else if (height > 0) {
    // A cell height: scale the em so that ascent + descent fill it.
    font->setPixelSize(height);
    QFontMetrics metrics(*font);
    // For example, height 20 with metrics of 25 gives 20 * 20 / 25 = 16 pixels. The lower bound of
    // 1 keeps the size valid for Qt.
    if (metrics.height() > 0) font->setPixelSize(std::max(1, height * height / metrics.height()));
  }
  m_font = std::move(font);
  return TRUE;
}

BOOL CFont::CreatePointFont(int pointSize10, LPCTSTR faceName) {
  auto font = std::make_unique<QFont>(ToQt(faceName));
  // The size comes in tenths of a point: 95 is 9.5 points.
  font->setPointSizeF(pointSize10 / 10.0);
  m_font = std::move(font);
  return TRUE;
}

BOOL CFont::DeleteObject() {
  m_font.reset();
  return TRUE;
}

void CDC::FillSolidRect(const CRect& rect, COLORREF colour) {
  if (!m_surface || m_surface->isNull()) return;
  QPainter painter(m_surface);
  // Source mode replaces the pixels, alpha included, instead of blending over what is there.
  painter.setCompositionMode(QPainter::CompositionMode_Source);
  painter.fillRect(kn::ToQRect(rect), kn::ToQColor(colour));
}

// During a paint the rectangle is the part being painted; outside one it is the whole client area.
CPaintDC::CPaintDC(CWnd* wnd) : CDC(wnd->GetSurface()) {
  if (wnd->m_inPaint) {
    m_ps.rcPaint = wnd->m_paintRect;
  } else {
    wnd->GetClientRect(&m_ps.rcPaint);
  }
}

CClientDC::CClientDC(CWnd* wnd) : CDC(wnd->GetSurface()), m_wnd(wnd) {}

CClientDC::~CClientDC() {
  // Drawing went into the window's surface, so a repaint is scheduled to show it. The widget may
  // have gone while the context lived, but the CWnd object must outlive it.
  if (m_wnd->m_widget) m_wnd->ClientWidget()->update();
}
