/*
 * Keeps equal-sized pictures with the mask colour already cut out and carries one of them across
 * windows during a drag. Add bakes the transparency in, so BeginDrag can copy a finished picture
 * into the shared DragState. DragEnter then lays a child widget over the window, DragMove
 * repositions it, DragLeave deletes the widget but keeps the image for the next DragEnter, and
 * EndDrag drops both.
 */
#include "platform/ui/image_list.h"

#include <algorithm>

#include <QPainter>
#include <QPointer>
#include <QWidget>

#include "platform/ui/wnd.h"

namespace {

// The child widget that shows the drag image over its parent.
class DragOverlay : public QWidget {
 public:
  DragOverlay(QWidget* parent, const QImage& image) : QWidget(parent), m_image(image) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setAttribute(Qt::WA_TranslucentBackground);
    setFocusPolicy(Qt::NoFocus);
    resize(image.size());
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.drawImage(0, 0, m_image);
  }

 private:
  QImage m_image;
};

// The process's one drag; user-interface thread only.
struct DragState {
  bool active = false;
  QImage image;
  QPoint hotspot;
  // Both are QPointers because destroying the locked window also deletes the overlay, its child;
  // they then read null instead of dangling.
  QPointer<QWidget> lock;
  QPointer<DragOverlay> overlay;
  QPoint point;  // relative to the locked window's rectangle
};

DragState& Drag() {
  static DragState state;
  return state;
}

// From the locked window's rectangle to its widget's coordinates.
QPoint WindowToWidget(QWidget* widget, QPoint point) {
  // A top-level widget's coordinates start inside its frame. With a frame 8 wide at the left and
  // 30 high at the top, (50, 60) becomes (42, 30); a child widget's point passes through
  // unchanged.
  if (widget->isWindow()) return point - (widget->geometry().topLeft() - widget->frameGeometry().topLeft());
  return point;
}

void PlaceOverlay() {
  DragState& d = Drag();
  if (!d.overlay || !d.lock) return;
  d.overlay->move(WindowToWidget(d.lock, d.point) - d.hotspot);
  d.overlay->raise();
}

void HideOverlay() {
  DragState& d = Drag();
  if (d.overlay) delete d.overlay.data();
  d.overlay = nullptr;
  d.lock = nullptr;
}

}  // namespace

CImageList::~CImageList() { DeleteImageList(); }

BOOL CImageList::Create(int cx, int cy, UINT flags, int /*initial*/, int /*grow*/) {
  DeleteImageList();
  if (cx < 1 || cy < 1) return FALSE;
  m_cx = cx;
  m_cy = cy;
  m_flags = flags;
  m_created = true;
  return TRUE;
}

int CImageList::Add(const QImage& picture, COLORREF mask) {
  if (!m_created) return -1;
  QImage image(m_cx, m_cy, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  const QImage source = picture.convertToFormat(QImage::Format_ARGB32);
  // qRgb sets alpha to 0xFF, matching the alpha forced on the pixels below; the mask RGB(255, 0,
  // 0) becomes 0xFFFF0000.
  const QRgb maskRgb = qRgb(GetRValue(mask), GetGValue(mask), GetBValue(mask));
  const int w = std::min(m_cx, source.width());
  const int h = std::min(m_cy, source.height());
  for (int y = 0; y < h; ++y) {
    const QRgb* in = reinterpret_cast<const QRgb*>(source.constScanLine(y));
    QRgb* out = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < w; ++x) {
      const QRgb c = in[x] | 0xFF000000u;  // a device picture is opaque
      out[x] = ((m_flags & ILC_MASK) && c == maskRgb) ? 0u : c;
    }
  }
  m_images.push_back(std::move(image));
  return static_cast<int>(m_images.size()) - 1;
}

// The pointer goes into the vector, so a later Add or DeleteImageList can invalidate it.
const QImage* CImageList::GetImage(int index) const {
  if (index < 0 || index >= GetImageCount()) return nullptr;
  return &m_images[static_cast<size_t>(index)];
}

BOOL CImageList::DeleteImageList() {
  const BOOL had = m_created ? TRUE : FALSE;
  m_images.clear();
  m_created = false;
  m_cx = m_cy = 0;
  return had;
}

BOOL CImageList::BeginDrag(int image, CPoint hotspot) {
  // Looked up before EndDrag, so a bad index leaves a running drag untouched.
  const QImage* picture = GetImage(image);
  if (picture == nullptr) return FALSE;
  EndDrag();
  DragState& d = Drag();
  d.active = true;
  d.image = *picture;
  d.hotspot = QPoint(hotspot.x, hotspot.y);
  return TRUE;
}

BOOL CImageList::DragEnter(CWnd* lock, CPoint point) {
  DragState& d = Drag();
  QWidget* widget = lock ? lock->GetQWidget() : nullptr;
  if (!d.active || widget == nullptr) return FALSE;
  // Must come before the lock is set, since HideOverlay clears it.
  HideOverlay();
  d.lock = widget;
  d.point = QPoint(point.x, point.y);
  d.overlay = new DragOverlay(widget, d.image);
  PlaceOverlay();
  d.overlay->show();
  return TRUE;
}

BOOL CImageList::DragMove(CPoint point) {
  DragState& d = Drag();
  if (!d.active) return FALSE;
  d.point = QPoint(point.x, point.y);
  // Between DragLeave and DragEnter there is no overlay, so this moves nothing, yet the call still
  // succeeds.
  PlaceOverlay();
  return TRUE;
}

BOOL CImageList::DragLeave(CWnd* /*lock*/) {
  if (!Drag().active) return FALSE;
  HideOverlay();
  return TRUE;
}

void CImageList::EndDrag() {
  HideOverlay();
  DragState& d = Drag();
  d.active = false;
  d.image = QImage();
}

bool CImageList::IsDragging() { return Drag().active; }

bool CImageList::IsDragImageVisible() { return Drag().overlay && Drag().overlay->isVisible(); }
