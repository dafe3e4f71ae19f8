// The shape primitives of the view road: Line (62), Rectangle (219), Filled
// Rectangle (218), Ellipse (221), Filled Ellipse (220), Round Rectangle
// (98), Filled Round Rectangle (53) and Arc (109). Each draws one shape
// when a draw request passes, then passes the request on through its View
// output, so primitives linked below draw on top. Input 1 is the Area (grid
// units; the pixel rectangle is (ax·z − x, ay·z − y, aw·z, ah·z), negative
// sizes kept), input 2 the Pen or, for the filled ones, the Colour. A
// missing area, pen or colour skips the drawing only. Nothing is stored;
// everything runs on the user-interface thread during a paint.
#pragma once

#include "platform/draw/gdiplus.h"
#include "prims/panel/draw_base.h"

namespace kn::panel {

// The pixel rectangle of an area for a draw request.
Gdiplus::RectF PixelRect(const CArea* area, float x, float y, float zoom);

}  // namespace kn::panel

// The common step: area and pen or colour asked with the request's id, the
// shape drawn, the request passed on.
class CInstDrawShapeBase : public CInstDrawBase {
 public:
  using CInstDrawBase::CInstDrawBase;
  void DrawStep(int id, Gdiplus::Graphics* g, float x, float y, float zoom, int k,
                CInstReference* ref, const Gdiplus::RectF* clip) override;

 protected:
  // Whether input 2 gives a pen (else a colour).
  virtual bool UsesPen() const { return true; }
  // Draws with the pen or the brush (exactly one is given).
  virtual void DrawShape(int id, Gdiplus::Graphics* g, const Gdiplus::RectF& r, float zoom,
                         Gdiplus::Pen* pen, Gdiplus::Brush* brush) = 0;
  // Input 3's float when it has a link, else 1: the corner size in grid
  // units of the rounded rectangles.
  float CornerSize(int id);
};

class CInstDrawLine final : public CInstDrawShapeBase {
 public:
  using CInstDrawShapeBase::CInstDrawShapeBase;
  CString GetName() override { return "Line"; }
  CString GetHelpText() override;

 protected:
  void DrawShape(int id, Gdiplus::Graphics* g, const Gdiplus::RectF& r, float zoom,
                 Gdiplus::Pen* pen, Gdiplus::Brush* brush) override;
};

class CInstDrawRect final : public CInstDrawShapeBase {
 public:
  using CInstDrawShapeBase::CInstDrawShapeBase;
  CString GetName() override { return "Rectangle"; }
  CString GetHelpText() override { return "Draws a rectangle"; }

 protected:
  void DrawShape(int id, Gdiplus::Graphics* g, const Gdiplus::RectF& r, float zoom,
                 Gdiplus::Pen* pen, Gdiplus::Brush* brush) override;
};

class CInstDrawFRect final : public CInstDrawShapeBase {
 public:
  using CInstDrawShapeBase::CInstDrawShapeBase;
  CString GetName() override { return "Filled Rectangle"; }
  CString GetHelpText() override { return "Draws a filled rectangle"; }

 protected:
  bool UsesPen() const override { return false; }
  void DrawShape(int id, Gdiplus::Graphics* g, const Gdiplus::RectF& r, float zoom,
                 Gdiplus::Pen* pen, Gdiplus::Brush* brush) override;
};

class CInstDrawEllipse final : public CInstDrawShapeBase {
 public:
  using CInstDrawShapeBase::CInstDrawShapeBase;
  CString GetName() override { return "Ellipse"; }
  CString GetHelpText() override { return "Draws an ellipse"; }

 protected:
  void DrawShape(int id, Gdiplus::Graphics* g, const Gdiplus::RectF& r, float zoom,
                 Gdiplus::Pen* pen, Gdiplus::Brush* brush) override;
};

class CInstDrawFEllipse final : public CInstDrawShapeBase {
 public:
  using CInstDrawShapeBase::CInstDrawShapeBase;
  CString GetName() override { return "Filled Ellipse"; }
  CString GetHelpText() override { return "Draws a filled ellipse"; }

 protected:
  bool UsesPen() const override { return false; }
  void DrawShape(int id, Gdiplus::Graphics* g, const Gdiplus::RectF& r, float zoom,
                 Gdiplus::Pen* pen, Gdiplus::Brush* brush) override;
};

// Input 3 "Corner": each corner arc lies in a square of Corner·z pixels.
class CInstDrawRRect final : public CInstDrawShapeBase {
 public:
  using CInstDrawShapeBase::CInstDrawShapeBase;
  CString GetName() override { return "Round Rectangle"; }
  CString GetHelpText() override { return "Draws a rectangle with round edges"; }

 protected:
  void DrawShape(int id, Gdiplus::Graphics* g, const Gdiplus::RectF& r, float zoom,
                 Gdiplus::Pen* pen, Gdiplus::Brush* brush) override;
};

class CInstDrawFRRect final : public CInstDrawShapeBase {
 public:
  using CInstDrawShapeBase::CInstDrawShapeBase;
  CString GetName() override { return "Filled Round Rectangle"; }
  CString GetHelpText() override { return "Draws a filled rectangle with round edges"; }

 protected:
  bool UsesPen() const override { return false; }
  void DrawShape(int id, Gdiplus::Graphics* g, const Gdiplus::RectF& r, float zoom,
                 Gdiplus::Pen* pen, Gdiplus::Brush* brush) override;
};

// Inputs 3 "StartA" and 4 "SweepA" in degrees, clockwise from the x axis;
// the pen and both angles are asked with new event ids.
class CInstDrawArc final : public CInstDrawBase {
 public:
  using CInstDrawBase::CInstDrawBase;
  void DrawStep(int id, Gdiplus::Graphics* g, float x, float y, float zoom, int k,
                CInstReference* ref, const Gdiplus::RectF* clip) override;
  CString GetName() override { return "Arc"; }
  CString GetHelpText() override { return "Draws an arc onto a View"; }
};
