// CDragImage: the picture that follows the pointer while selected modules are
// dragged over the toolbox. One image in an image list of the bitmap's size,
// made from the bitmap laid on black; black is the mask colour, so what the
// bitmap leaves empty stays transparent.
//
// Points are relative to the owner window's rectangle (the window converts
// its client points into them). User-interface thread only.
#pragma once

#include "platform/draw/gdiplus.h"
#include "platform/geometry.h"
#include "platform/ui/image_list.h"

class CWnd;

class CDragImage : public CImageList {
 public:
  explicit CDragImage(const Bitmap& bitmap);
  // Ends the drag; the list goes with the base.
  ~CDragImage() override;

  // Starts dragging image 0 with the hotspot and shows it over the owner at
  // the point.
  void BeginDrag(CWnd* owner, CPoint hotspot, CPoint point);
  // Moves the image to the point while an owner is set.
  void DragMove(CPoint point);
  // Hides the image over the owner; the drag goes on.
  void Hide();
  // Shows it again over the owner at the point.
  void Show(CPoint point);
  // Hides the image over the owner and ends the drag.
  void EndDrag();
  bool IsActive() const { return m_bActive; }

 private:
  CWnd* m_pOwner = nullptr;
  CPoint m_hotspot;
  bool m_bActive = false;
  bool m_bShown = false;
};
