// Graphs on a View: a float array as a line graph (Graph Lines, 163 and the
// curved, logged and filled 230) or as dots (Graph Dots, 618), a point
// array as a line or curve (Point Array Lines, 241), the smoothing switch
// (Smooth, 224), and Graph To Point Array (242), which pairs two float
// arrays into points.
//
// Values are placed in the area's pixel rectangle (px, py, pw, ph): centred,
// v goes to py + ph/2 - v*ph/2 (-1 to 1 span it); otherwise to py + ph - v*ph
// (0 to 1 from the bottom). Nothing is clipped to the rectangle. Every
// drawing primitive passes the draw request on down output 0 afterwards,
// also when it drew nothing.
//
// Fields: user-interface thread only (draws and value requests), except
// where a class says otherwise.
#pragma once

#include "prims/panel/draw_base.h"
#include "prims/panel/point_array.h"

namespace kn::panel {

// Where value i of n lies across a plot when the values span its width:
// i/(n - 1), and 0 for a single value (it sits at the left edge). With logX
// ten octaves below the last value span the width, 1 + log2(i/(n - 1))/10,
// and value 0 stays at the left edge.
float GraphFraction(int i, int n, bool logX);

}  // namespace kn::panel

// 163: inputs 1 "Graph" (FloatArray), 2 Area, 3 Pen. Point i of n at
// x = px + pw*i/n, always centred; a single value draws nothing.
class CInstDrawGraphLines final : public CInstDrawBase {
 public:
  using CInstDrawBase::CInstDrawBase;
  void DrawStep(int id, Gdiplus::Graphics* g, float x, float y, float zoom, int k,
                CInstReference* ref, const Gdiplus::RectF* clip) override;
  CString GetName() override { return "Graph Lines"; }
  CString GetHelpText() override { return "Draws a graph through a set of points using straight lines."; }
};

// 230: inputs 1 "Data", 2 "Area", 3 "Pen", 4 "Center", 5 "Log" (ten octaves
// across the width), 6 "Curve", 7 "Mode" (0 line, 1 solid fill, 2 gradient
// fill below the graph). Points span the full width (a single value sits
// at the left edge). Reading the values and drawing happen under the audio
// lock, which is released before the request goes on.
class CInstDrawGraphLinesCL final : public CInstDrawBase {
 public:
  using CInstDrawBase::CInstDrawBase;
  void DrawStep(int id, Gdiplus::Graphics* g, float x, float y, float zoom, int k,
                CInstReference* ref, const Gdiplus::RectF* clip) override;
  CString GetName() override { return "Graph Lines"; }
  CString GetHelpText() override { return "Draws a graph through a set of points using straight lines."; }

 private:
  void DrawGraph(int id, Gdiplus::Graphics* g, float x, float y, float zoom);
};

// 618: inputs 1 "Graph" (a float array, else the graph value), 2 Area,
// 3 Colour, 4 "Radius" (grid units), 5 "Center" (true when unlinked). At
// least two values are drawn; the request goes on with a null draw context.
class CInstDrawGraphDots final : public CInstDrawBase {
 public:
  using CInstDrawBase::CInstDrawBase;
  void DrawStep(int id, Gdiplus::Graphics* g, float x, float y, float zoom, int k,
                CInstReference* ref, const Gdiplus::RectF* clip) override;
  CString GetName() override { return "Graph Dots"; }
  CString GetHelpText() override {
    return "Draws a graph using a dot for each point. Dot size and colour can both be specified";
  }
};

// 241: inputs 1 "Area", 2 "Data" (PointArray), 3 "Pen", 4 "Center",
// 5 "Curve". x is mapped from the points' x range, counted from the first
// point's x; y values are used as they are. Nothing is drawn when the x
// range is not above 0.
class CInstDrawPALines final : public CInstDrawBase {
 public:
  using CInstDrawBase::CInstDrawBase;
  void DrawStep(int id, Gdiplus::Graphics* g, float x, float y, float zoom, int k,
                CInstReference* ref, const Gdiplus::RectF* clip) override;
  CString GetName() override { return "Point Array Lines"; }
  CString GetHelpText() override { return "Draws a line through an array of points"; }
};

// 224: input 1 "on": anti-aliased shapes and text for everything below
// (off when false or unlinked); the graphics' settings come back after.
class CInstSmooth final : public CInstDrawBase {
 public:
  using CInstDrawBase::CInstDrawBase;
  void DrawStep(int id, Gdiplus::Graphics* g, float x, float y, float zoom, int k,
                CInstReference* ref, const Gdiplus::RectF* clip) override;
  CString GetName() override { return "Smooth"; }
  CString GetHelpText() override { return "Switches graphics smoothing on or off"; }
};

// 242: inputs 0 "x" and 1 "y" (FloatArray), output 0 the points (x[i], y[i])
// of the shorter length; null when either array is missing. The record is
// reused while the count stays.
class CInstGraphToPA final : public CInst {
 public:
  using CInst::CInst;
  ~CInstGraphToPA() override;
  CFloatBuffer* R2L_GetPointArray(int id, int k) override;
  bool TriggerOnConnect(int) override { return false; }
  CString GetName() override { return "Graph To Point Array"; }
  CString GetHelpText() override { return "Combines two graphs into an array of points."; }

  // The points answered last; owned, null at first.
  CPointArray* m_pPointArray = nullptr;

 private:
  void FreePoints();
};
