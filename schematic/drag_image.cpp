/*
 * Builds a one-image masked list and tracks its drag with two flags: active from BeginDrag to
 * EndDrag, and shown while the image is over the owner. Hide and Show change only the second.
 */
#include "schematic/drag_image.h"

#include "platform/draw/gdi.h"

CDragImage::CDragImage(const Bitmap& bitmap) {
  const int w = static_cast<int>(bitmap.GetWidth());
  const int h = static_cast<int>(bitmap.GetHeight());
  if (Create(w, h, ILC_COLORDDB | ILC_MASK, 1, 1)) {
    // The bitmap is laid on the same black that serves as the mask.
    Add(kn::gdi::ToDeviceBitmap(bitmap, 0xFF000000), RGB(0, 0, 0));
  }
}

CDragImage::~CDragImage() { EndDrag(); }

void CDragImage::BeginDrag(CWnd* owner, CPoint hotspot, CPoint point) {
  // After a failure the drag stays inactive, so the other calls do nothing.
  if (!CImageList::BeginDrag(0, hotspot)) return;
  CImageList::DragEnter(owner, point);
  m_pOwner = owner;
  m_hotspot = hotspot;
  m_bActive = true;
  m_bShown = true;
}

void CDragImage::DragMove(CPoint point) {
  if (m_pOwner) CImageList::DragMove(point);
}

void CDragImage::Hide() {
  if (!m_bActive || !m_bShown) return;
  CImageList::DragLeave(m_pOwner);
  m_bShown = false;
}

void CDragImage::Show(CPoint point) {
  if (!m_bActive || m_bShown) return;
  m_bShown = CImageList::DragEnter(m_pOwner, point) != FALSE;
}

void CDragImage::EndDrag() {
  // Makes a second call harmless, such as the destructor's after an explicit end.
  if (!m_bActive) return;
  CImageList::DragLeave(m_pOwner);
  CImageList::EndDrag();
  m_pOwner = nullptr;
  m_bActive = false;
  m_bShown = false;
}
