// CImageList: a list of pictures of one size, each with the transparency of
// its mask colour, and the one drag image of the process that a list shows
// over a window while something is dragged (BeginDrag, DragEnter, DragMove,
// DragLeave, EndDrag).
//
// The drag image is a child widget laid over the locked window, on top of
// its children, that lets the mouse through; it shows the image with its
// hotspot at the point given. Points are relative to the top-left corner of
// the locked window's rectangle (not of its client area).
//
// User-interface thread only, like every window.
#pragma once

#include <QImage>
#include <vector>

#include "platform/geometry.h"
#include "platform/types.h"

class CWnd;

// Creation flags of an image list.
constexpr UINT ILC_MASK = 0x0001;
constexpr UINT ILC_COLOR = 0x0000;
constexpr UINT ILC_COLORDDB = 0x00FE;
constexpr UINT ILC_COLOR32 = 0x0020;

class CImageList {
 public:
  CImageList() = default;
  virtual ~CImageList();
  CImageList(const CImageList&) = delete;
  CImageList& operator=(const CImageList&) = delete;

  // An empty list of pictures of cx by cy pixels; ILC_MASK makes the mask
  // colour of each added picture transparent. False for a size below 1.
  BOOL Create(int cx, int cy, UINT flags, int initial, int grow);
  // Appends the picture (its top-left cx by cy pixels; the rest stays
  // transparent); with a mask, its pixels of the colour mask are
  // transparent. The new index, or -1 without a list.
  int Add(const QImage& picture, COLORREF mask);
  int GetImageCount() const { return static_cast<int>(m_images.size()); }
  // The picture at the index with its transparency, null outside the list.
  const QImage* GetImage(int index) const;
  BOOL DeleteImageList();

  // Makes picture image the drag image with its hotspot; it shows once a
  // window is entered. Ends a drag in progress first. False for a bad index.
  BOOL BeginDrag(int image, CPoint hotspot);
  // Shows the drag image over the window with the hotspot at the point.
  static BOOL DragEnter(CWnd* lock, CPoint point);
  // Moves the drag image; the point is relative to the locked window.
  static BOOL DragMove(CPoint point);
  // Hides the drag image; the drag goes on.
  static BOOL DragLeave(CWnd* lock);
  // Hides the drag image and forgets it.
  static void EndDrag();
  // Whether a drag is in progress and whether its image shows (tests and
  // the window's own checks).
  static bool IsDragging();
  static bool IsDragImageVisible();

 private:
  int m_cx = 0;
  int m_cy = 0;
  UINT m_flags = 0;
  bool m_created = false;
  std::vector<QImage> m_images;  // ARGB32 premultiplied, cx by cy
};
