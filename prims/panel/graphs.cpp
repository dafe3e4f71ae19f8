/*
 * Draws arrays of values as lines, curves, filled shapes or dots inside an area, and prepares
 * drawing settings and point data. A draw step pulls its inputs, maps values to pixels through
 * Plot, paints, and then calls DrawBelow even if it had nothing to paint. A null array, area, pen
 * or colour drops only that component's own drawing. CInstSmooth brackets DrawBelow with changed
 * graphics settings, while CInstGraphToPA draws nothing and owns the point array it hands out.
 */
#include "prims/panel/graphs.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/audio_lock.h"
#include "core/connectors.h"
#include "prims/panel/shapes.h"

namespace {

using Gdiplus::PointF;

// The area's pixel rectangle and the two ways of placing a value in it.
struct Plot {
  Gdiplus::RectF r;
  // With Y = 20 and Height = 100, 1 lies at 20, 0 at 70 and -1 at 120. Nothing is clamped, so
  // larger values land outside the rectangle.
  float Centred(float v) const { return r.Y + r.Height / 2.0f - v * r.Height / 2.0f; }
  float FromBottom(float v) const { return r.Y + r.Height - v * r.Height; }
  float Place(float v, bool centred) const { return centred ? Centred(v) : FromBottom(v); }
};

bool ReadBool(CInst* c, int id, int k) {
  CInstInput* in = c->InputAt(k);
  return in != nullptr && in->R2L_GetBoolean(id, k);
}

Gdiplus::Pen* ReadPen(CInst* c, int id, float zoom, int k) {
  CInstInput* in = c->InputAt(k);
  return in ? in->R2L_GetPen(id, zoom, k) : nullptr;
}

kn::FloatVector* ReadFloatArray(CInst* c, int id, int k) {
  CInstInput* in = c->InputAt(k);
  return in ? in->R2L_GetFloatArray(id, k) : nullptr;
}

// Straight segments or one cardinal spline through the points.
void AddGraph(Gdiplus::GraphicsPath* path, const std::vector<PointF>& points, bool curve) {
  const int n = static_cast<int>(points.size());
  if (curve) {
    path->AddCurve(points.data(), n);
  } else {
    path->AddLines(points.data(), n);
  }
}

}  // namespace

float kn::panel::GraphFraction(int i, int n, bool logX) {
  // Keeps n - 1 from being 0 and log2 from seeing 0.
  if (n < 2 || i <= 0) return 0.0f;
  const float f = static_cast<float>(i) / static_cast<float>(n - 1);
  // Ten octaves fill the width: for n = 1025, i = 512 gives 0.5, or 0.9 on the logarithmic axis,
  // and i = 1 gives 0 there.
  return logX ? 1.0f + std::log2(f) / 10.0f : f;
}

// --- Graph Lines (163) ---------------------------------------------------------

void CInstDrawGraphLines::DrawStep(int id, Gdiplus::Graphics* g, float x, float y, float zoom,
                                   int, CInstReference* ref, const Gdiplus::RectF* clip) {
  const kn::FloatVector* values = ReadFloatArray(this, id, 1);
  if (g != nullptr && values != nullptr && !values->empty()) {
    CArea* area = ReadArea(id, 2);
    Gdiplus::Pen* pen = ReadPen(this, id, zoom, 3);
    if (area != nullptr && pen != nullptr) {
      pen->SetLineJoin(Gdiplus::LineJoinRound);
      const Plot plot{kn::panel::PixelRect(area, x, y, zoom)};
      const int n = static_cast<int>(values->size());
      std::vector<PointF> points(values->size());
      for (int i = 0; i < n; ++i) {
        // Divides by n, not n - 1: four values on a width of 100 lie at 0, 25, 50 and 75, so the
        // last stops one step short of the right edge.
        points[i] = PointF(plot.r.X + plot.r.Width * static_cast<float>(i) / static_cast<float>(n),
                           plot.Centred((*values)[i]));
      }
      if (n > 1) {
        Gdiplus::GraphicsPath path;
        path.AddLines(points.data(), n);
        g->DrawPath(pen, &path);
      }
    }
  }
  DrawBelow(id, g, x, y, zoom, ref, clip);
}

// --- Graph Lines (230) ---------------------------------------------------------

void CInstDrawGraphLinesCL::DrawStep(int id, Gdiplus::Graphics* g, float x, float y, float zoom,
                                     int, CInstReference* ref, const Gdiplus::RectF* clip) {
  {
    // The inner block ends the lock before DrawBelow, so the components below are not drawn under
    // it; DrawGraph's input reads and painting are.
    kn::AudioLock lock;
    DrawGraph(id, g, x, y, zoom);
  }
  DrawBelow(id, g, x, y, zoom, ref, clip);
}

void CInstDrawGraphLinesCL::DrawGraph(int id, Gdiplus::Graphics* g, float x, float y, float zoom) {
  const kn::FloatVector* values = ReadFloatArray(this, id, 1);
  if (g == nullptr || values == nullptr || values->empty()) return;
  CArea* area = ReadArea(id, 2);
  Gdiplus::Pen* pen = ReadPen(this, id, zoom, 3);
  if (area == nullptr || pen == nullptr) return;
  pen->SetLineJoin(Gdiplus::LineJoinRound);
  const bool centred = ReadBool(this, id, 4);
  const bool logX = ReadBool(this, id, 5);
  const bool curve = ReadBool(this, id, 6);
  const int mode = ReadInt(id, 7);

  const Plot plot{kn::panel::PixelRect(area, x, y, zoom)};
  const int n = static_cast<int>(values->size());
  std::vector<PointF> points(values->size());
  for (int i = 0; i < n; ++i) {
    points[i] = PointF(plot.r.X + plot.r.Width * kn::panel::GraphFraction(i, n, logX), plot.Place((*values)[i], centred));
  }

  if (mode == 1 || mode == 2) {
    // The height that value 0 maps to in the chosen placement, so the fill lies between the graph
    // and zero.
    const float base = centred ? plot.r.Y + plot.r.Height / 2.0f : plot.r.Y + plot.r.Height;
    Gdiplus::GraphicsPath fill;
    // The outline runs from the base to the first point, follows the graph, goes to the base at
    // the last point's X and closes along it. The first point has X = plot.r.X, so the left side
    // is vertical.
    fill.AddLine(PointF(plot.r.X, base), points.front());
    AddGraph(&fill, points, curve);
    fill.AddLine(points.back(), PointF(points.back().X, base));
    fill.CloseFigure();
    Gdiplus::Color colour(0xFF000000);
    if (pen->GetBrush() == nullptr) pen->GetColor(&colour);  // a solid-colour pen
    if (mode == 1) {
      Gdiplus::SolidBrush brush(colour);
      g->FillPath(&brush, &fill);
    } else {
      Gdiplus::PathGradientBrush brush(&fill);
      INT count = 1;
      brush.SetSurroundColors(&colour, &count);
      // Keeps the red, green and blue bytes and replaces alpha: 0xFF3366CC becomes 0x1E3366CC, so
      // the fill thins from the pen's colour at the outline to a faint tint of it.
      brush.SetCenterColor(Gdiplus::Color((colour.GetValue() & 0x00FFFFFFu) | 0x1E000000u));
      brush.SetFocusScales(1.0f, 0.2f);
      brush.SetCenterPoint(PointF(plot.r.X, base));
      g->FillPath(&brush, &fill);
    }
  }
  Gdiplus::GraphicsPath line;
  AddGraph(&line, points, curve);
  g->DrawPath(pen, &line);
}

// --- Graph Dots (618) ----------------------------------------------------------

void CInstDrawGraphDots::DrawStep(int id, Gdiplus::Graphics* g, float x, float y, float zoom,
                                  int, CInstReference*, const Gdiplus::RectF* clip) {
  // A copy lets both kinds of source share the loop below; the graph buffer is asked only when no
  // float array comes.
  std::vector<float> values;
  if (const kn::FloatVector* array = ReadFloatArray(this, id, 1)) {
    values = *array;
  } else if (CInstInput* in = InputAt(1)) {
    if (const CFloatBuffer* graph = in->R2L_GetGraph(id, 1); graph && graph->data && graph->count > 0) {
      values.assign(graph->data, graph->data + graph->count);
    }
  }
  const int n = static_cast<int>(values.size());
  if (g != nullptr && n >= 2) {
    CArea* area = ReadArea(id, 2);
    CInstInput* colourIn = InputAt(3);
    const DWORD* colour = colourIn ? colourIn->R2L_GetColor(id, 3) : nullptr;
    if (area != nullptr && colour != nullptr) {
      const float r = ReadFloat(id, 4) * zoom;
      CInstInput* centreIn = InputAt(5);
      // An absent or unlinked input means centred, where ReadBool would give false for an absent
      // one.
      const bool centred = centreIn == nullptr || centreIn->GetLinkCount() == 0 || centreIn->R2L_GetBoolean(id, 5);
      const Plot plot{kn::panel::PixelRect(area, x, y, zoom)};
      Gdiplus::SolidBrush brush{Gdiplus::Color(*colour)};
      for (int i = 0; i < n; ++i) {
        const float px = plot.r.X + plot.r.Width * kn::panel::GraphFraction(i, n, false);
        const float py = plot.Place(values[i], centred);
        g->FillEllipse(&brush, px - r, py - r, 2.0f * r, 2.0f * r);
      }
    }
  }
  DrawBelow(id, g, x, y, zoom, nullptr, clip);
}

// --- Point Array Lines (241) ---------------------------------------------------

void CInstDrawPALines::DrawStep(int id, Gdiplus::Graphics* g, float x, float y, float zoom, int,
                                CInstReference* ref, const Gdiplus::RectF* clip) {
  CArea* area = g ? ReadArea(id, 1) : nullptr;
  // Each read depends on the one before, so the single test of array further down also covers g,
  // area and pen.
  Gdiplus::Pen* pen = area ? ReadPen(this, id, zoom, 3) : nullptr;
  CInstInput* in = InputAt(2);
  const CPointArray* array = pen && in ? in->R2L_GetPointArray(id, 2) : nullptr;
  if (array != nullptr && array->data != nullptr && array->count > 0) {
    const bool centred = ReadBool(this, id, 4);
    const bool curve = ReadBool(this, id, 5);
    const PointF* source = kn::PointsOf(*array);
    const int n = array->count;
    float lo = source[0].X, hi = source[0].X;
    for (int i = 1; i < n; ++i) {
      lo = std::min(lo, source[i].X);
      hi = std::max(hi, source[i].X);
    }
    const float range = hi - lo;
    // Guards the division: a single point, or points that share one X, have no range and draw
    // nothing.
    if (range > 0.0f) {
      const Plot plot{kn::panel::PixelRect(area, x, y, zoom)};
      std::vector<PointF> points(static_cast<std::size_t>(n));
      for (int i = 0; i < n; ++i) {
        // X is measured from the first point: values 2, 3 and 6 lie at 0, 0.25 and 1 of the width.
        points[i] = PointF(plot.r.X + plot.r.Width * (source[i].X - source[0].X) / range,
                           plot.Place(source[i].Y, centred));
      }
      Gdiplus::GraphicsPath path;
      AddGraph(&path, points, curve);
      g->DrawPath(pen, &path);
    }
  }
  DrawBelow(id, g, x, y, zoom, ref, clip);
}

// --- Smooth (224) --------------------------------------------------------------

void CInstSmooth::DrawStep(int id, Gdiplus::Graphics* g, float x, float y, float zoom, int,
                           CInstReference* ref, const Gdiplus::RectF* clip) {
  if (g == nullptr) {
    DrawBelow(id, g, x, y, zoom, ref, clip);
    return;
  }
  // Read before the change and put back after DrawBelow, so the settings reach the components
  // below but not what is drawn later on the same graphics object.
  const Gdiplus::SmoothingMode smoothing = g->GetSmoothingMode();
  const Gdiplus::TextRenderingHint hint = g->GetTextRenderingHint();
  if (ReadBool(this, id, 1)) {
    g->SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
    g->SetTextRenderingHint(Gdiplus::TextRenderingHintAntiAlias);
  } else {
    g->SetSmoothingMode(Gdiplus::SmoothingModeNone);
    g->SetTextRenderingHint(Gdiplus::TextRenderingHintSystemDefault);
  }
  DrawBelow(id, g, x, y, zoom, ref, clip);
  g->SetSmoothingMode(smoothing);
  g->SetTextRenderingHint(hint);
}

// --- Graph To Point Array (242) ------------------------------------------------

CInstGraphToPA::~CInstGraphToPA() { FreePoints(); }

void CInstGraphToPA::FreePoints() {
  if (m_pPointArray == nullptr) return;
  m_pPointArray->Free();
  delete m_pPointArray;
  m_pPointArray = nullptr;
}

// The component keeps ownership: callers must not free the result, and the pointer goes stale when
// the length changes, an input array goes missing or the component is destroyed. At an unchanged
// length the points are overwritten in place.
CFloatBuffer* CInstGraphToPA::R2L_GetPointArray(int id, int) {
  const kn::FloatVector* xs = ReadFloatArray(this, id, 0);
  const kn::FloatVector* ys = ReadFloatArray(this, id, 1);
  if (xs == nullptr || ys == nullptr) {
    FreePoints();
    return nullptr;
  }
  // The longer array is cut: 5 X values and 3 Y values give 3 points.
  const int n = static_cast<int>(std::min(xs->size(), ys->size()));
  if (m_pPointArray == nullptr || m_pPointArray->count != n) {
    FreePoints();
    m_pPointArray = new CPointArray;
    m_pPointArray->AllocPoints(n);
  }
  PointF* points = kn::PointsOf(*m_pPointArray);
  for (int i = 0; i < n; ++i) points[i] = PointF((*xs)[i], (*ys)[i]);
  return m_pPointArray;
}
