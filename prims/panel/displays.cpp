/*
 * Draws arrays of values on the component's own body. In the scope displays a trigger pulls the
 * array through input 0, scales it into m_values and asks for a repaint; painting then goes from
 * Draw to DrawAt, which lays down body, axes, grid, trace and connectors in that order. PlotRect
 * and HeightIn hold the geometry that the axes, grid lines and trace share, so they stay aligned.
 * The envelope display keeps its own copy of a graph and draws it over the standard body without
 * that geometry.
 */
#include "prims/panel/displays.h"

#include <algorithm>
#include <cmath>

#include "core/connectors.h"
#include "core/helpers.h"
#include "core/schematic_services.h"
#include "core/symbol.h"
#include "core/synth.h"
#include "prims/panel/graphs.h"
#include "prims/panel/round_rect.h"
#include "canvas/drawing_helpers.h"

namespace {

constexpr DWORD kBodyColour = 0xFF000000;
constexpr DWORD kAxisColour = 0x80808080;
constexpr DWORD kGridColour = 0x80808080;
constexpr DWORD kGridHighlight = 0x80FF8080;
constexpr DWORD kTraceColour = 0xDC6060FF;
constexpr DWORD kDotColour = 0xDCFFFF60;
constexpr DWORD kLabelColour = 0x80FFFFFF;
constexpr DWORD kEnvelopeColour = 0x80FFFF00;

// Truncation toward zero that saturates instead of overflowing, for pixel
// values made from stored sizes.
int TruncPixel(float v) {
  // The negated test also catches NaN, which becomes 0. Casting NaN or an out-of-range float to
  // int is undefined, hence the checks before the cast.
  if (!(v > -2.0e9f)) return v != v ? 0 : -2000000000;
  if (v > 2.0e9f) return 2000000000;
  return static_cast<int>(v);
}

}  // namespace

// --- Geometry ------------------------------------------------------------------

Gdiplus::RectF CInstDispBase::PlotRect(float x, float y, float z) const {
  // Leaves 5 grid units on the left, 4 on the right and 1 above and below, plus the margins. A 40
  // by 20 body at (0, 0) with zoom 8 and no margins gives X 40, Y 8, width 31 * 8 = 248 and height
  // 18 * 8 = 144.
  return Gdiplus::RectF(x + 5.0f * z, y + z + m_fTopMargin * z, (m_fWidth - 9.0f) * z,
                        (m_fHeight - 2.0f - m_fBottomMargin - m_fTopMargin) * z);
}

// Pixel y grows downwards, so larger values are subtracted. With plot.Y 8 and height 144, the
// value 0.5 lies at 8 + 72 - 36 = 44 when centred and at 8 + 144 - 72 = 80 otherwise. Values out
// of range are not clamped here.
float CInstDispBase::HeightIn(const Gdiplus::RectF& plot, float v) const {
  return m_bCentred ? plot.Y + plot.Height / 2.0f - plot.Height * v / 2.0f
                    : plot.Y + plot.Height - plot.Height * v;
}

void CInstDispBase::GetRect(int* x, int* y, int* w, int* h, float z) {
  // Without a symbol the four results are left untouched, so the caller must have initialised
  // them.
  if (m_pSymbol == nullptr) return;
  *x = TruncPixel((m_x + m_pSymbol->m_left) * z);
  *y = TruncPixel((m_y + m_pSymbol->m_top) * z);
  *w = TruncPixel(m_fWidth * z);
  *h = TruncPixel(m_fHeight * z);
}

void CInstDispBase::Resize(float w, float h) {
  m_fWidth = w;
  m_fHeight = h;
}

void CInstDispBase::SaveData(CArchive& ar) { ar << m_fWidth << m_fHeight; }

void CInstDispBase::LoadData(CArchive& ar, short) { ar >> m_fWidth >> m_fHeight; }

// --- Drawing -------------------------------------------------------------------

void CInstDispBase::Draw(Gdiplus::Graphics* g, float z, int, int) {
  DrawAt(g, m_x * z, m_y * z, z);
  const int width = m_pSymbol ? TruncPixel(m_pSymbol->m_width * z) : 0;
  DrawCompBody(g, kLabelColour, m_sLabel, m_x * z, (m_y - 1.5f) * z, 1.1f * z, width);
}

void CInstDispBase::DrawAt(Gdiplus::Graphics* g, float x, float y, float z) {
  // A zoom of 0 must stop here because the connectors below are placed at x / z and y / z.
  if (g == nullptr || z == 0.0f) return;
  kn::panel::FillRoundRectColour(g, &kBodyColour, x, y, (m_fWidth - 2.0f) * z, m_fHeight * z, z);
  const Gdiplus::RectF plot = PlotRect(x, y, z);
  {
    Gdiplus::Pen axis{Gdiplus::Color(kAxisColour), 1.0f};
    if (m_bCentred) {
      const float mid = plot.Y + plot.Height / 2.0f;
      g->DrawLine(&axis, plot.X, mid, plot.X + plot.Width, mid);
    }
    g->DrawLine(&axis, plot.X, plot.Y, plot.X, plot.Y + plot.Height);
    g->DrawLine(&axis, plot.X + plot.Width, plot.Y, plot.X + plot.Width, plot.Y + plot.Height);
  }
  DrawGrid(g, z);

  Gdiplus::Region saved;
  g->GetClip(&saved);
  // The clip is as wide as the plot but as high as the whole body, so a trace that exceeds the
  // value range may run into the margins above and below. Intersecting keeps the paint's own clip
  // in force, and the Replace below puts it back for the connectors.
  g->SetClip(Gdiplus::RectF(plot.X, y, plot.Width, m_fHeight * z), Gdiplus::CombineModeIntersect);
  DrawTrace(g, plot, z);
  g->SetClip(&saved, Gdiplus::CombineModeReplace);

  for (int i = 0; i < GetOutputCount(); ++i) OutputAt(i)->Draw(g, z, x / z, y / z);
  for (int i = 0; i < GetInputCount(); ++i) InputAt(i)->Draw(g, z, x / z, y / z);
}

namespace {

// Dots below this diameter in pixels are drawn as octagons.
constexpr float kSmallDot = 3.0f;

}  // namespace

void CInstDispBase::DrawTrace(Gdiplus::Graphics* g, const Gdiplus::RectF& plot, float z) {
  // m_nPoints and the size of m_values can differ, so the smaller one bounds the loop.
  const int n = std::min(m_nPoints, static_cast<int>(m_values.size()));
  if (n <= 0) return;
  // The segments go as one polyline and the dots as one path: a thousand
  // separate strokes and fills would cost several milliseconds a redraw.
  std::vector<Gdiplus::PointF> points(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    points[static_cast<size_t>(i)] =
        Gdiplus::PointF(plot.X + plot.Width * kn::panel::GraphFraction(i, n, m_bLogX), HeightIn(plot, m_values[i]));
  }
  // A line needs two points; a single value shows as a dot alone.
  if (n >= 2) {
    Gdiplus::Pen pen{Gdiplus::Color(kTraceColour), 0.1f * z};
    g->DrawLines(&pen, points.data(), n);
  }
  const float d = 0.16f * z;
  // Winding fill keeps overlapping dots solid, where the alternate mode would leave holes in the
  // overlaps.
  Gdiplus::GraphicsPath dots(Gdiplus::FillModeWinding);
  // The octagon is used below zoom 18.75. At zoom 8, d is 1.28 and r 0.64, and k = r * tan(22.5
  // degrees) = 0.27 is half a side of a regular octagon.
  if (d < kSmallDot) {
    // A dot of a pixel or two covers the same pixels as an octagon, which
    // needs no curves to be flattened.
    const float r = d / 2.0f, k = r * 0.41421356f;
    for (const Gdiplus::PointF& p : points) {
      const Gdiplus::PointF octagon[8] = {{p.X - k, p.Y - r}, {p.X + k, p.Y - r}, {p.X + r, p.Y - k},
                                          {p.X + r, p.Y + k}, {p.X + k, p.Y + r}, {p.X - k, p.Y + r},
                                          {p.X - r, p.Y + k}, {p.X - r, p.Y - k}};
      dots.AddPolygon(octagon, 8);
    }
  } else {
    for (const Gdiplus::PointF& p : points) dots.AddEllipse(p.X - d / 2.0f, p.Y - d / 2.0f, d, d);
  }
  Gdiplus::SolidBrush dot{Gdiplus::Color(kDotColour)};
  g->FillPath(&dot, &dots);
}

void CInstDispBase::DrawGrid(Gdiplus::Graphics*, float) {}

void CInstDispBase::DrawVerticalGridLine(Gdiplus::Graphics* g, float z, float f, const CString& label,
                                         bool highlight) {
  const Gdiplus::RectF plot = PlotRect(m_x * z, m_y * z, z);
  const float lx = plot.X + plot.Width * f;
  Gdiplus::Pen pen{Gdiplus::Color(highlight ? kGridHighlight : kGridColour), 1.0f};
  g->DrawLine(&pen, lx, plot.Y, lx, plot.Y + plot.Height);
  if (!label.IsEmpty()) kn::DrawValueLabel(g, label, lx, plot.Y + plot.Height, z, highlight);
}

void CInstDispBase::DrawHorizontalGridLine(Gdiplus::Graphics* g, float z, float f, const CString& label,
                                           bool highlight) {
  const float x = m_x * z;
  const Gdiplus::RectF plot = PlotRect(x, m_y * z, z);
  const float ly = plot.Y + plot.Height * f;
  Gdiplus::Pen pen{Gdiplus::Color(highlight ? kGridHighlight : kGridColour), 1.0f};
  // The line starts 3 grid units left of the plot, under the label, and ends at the plot's right
  // edge: 5 + (width - 9) = width - 4.
  g->DrawLine(&pen, x + 2.0f * z, ly, x + (m_fWidth - 4.0f) * z, ly);
  kn::DrawValueLabel(g, label, x + 3.0f * z, ly - z / 2.0f, z, highlight);
}

void CInstDispBase::RepaintIfShown() {
  if (CSynth* synth = GetSynth()) synth->RepaintIfShown(this);
}

// --- Wave Display (51) ---------------------------------------------------------

CInstDispWave::CInstDispWave(CSynth* synth, CInstContainer* parent, CSymbol* symbol, BYTE x, BYTE y)
    : CInstDispBase(synth, parent, symbol, x, y) {
  m_nPoints = 512;
  m_values.resize(512);
  for (int i = 0; i < 512; ++i) m_values[i] = std::sin(4.0f * 3.14159f * static_cast<float>(i) / 512.0f);
}

void CInstDispWave::L2R_TriggerId(int id, int) {
  CInstInput* in = InputAt(0);
  const kn::FloatVector* array = in ? in->R2L_GetFloatArray(id, 0) : nullptr;
  // With no array the previous trace and its scale stay on show.
  if (array == nullptr) return;
  m_values = *array;
  m_nPoints = static_cast<int>(m_values.size());
  float scale = 0.0f;
  CInstInput* max = InputAt(1);
  if (max != nullptr && max->GetLinkCount() > 0) {
    // A negative "Max" is raised to 0, which the test below treats as no scaling.
    scale = std::max(max->R2L_GetFloat(NewEventId(), 1), 0.0f);
  } else {
    // Taking the largest magnitude makes the peak reach 1 or -1: {0.5, -2} has scale 2 and becomes
    // {0.25, -1}. A NaN fails the comparison inside std::max and does not affect the scale.
    for (float v : m_values) scale = std::max(scale, std::fabs(v));
  }
  // A scale of 0 (only zeros, or "Max" at 0 or below) leaves the values as
  // they are rather than multiplying them by an infinite factor.
  if (scale > 0.0f) {
    const float factor = 1.0f / scale;
    for (float& v : m_values) v *= factor;
  }
  RepaintIfShown();
}

// --- Envelope (49) -------------------------------------------------------------

void CInstDispEnvelope::L2R_TriggerId(int id, int) {
  CInstInput* in = InputAt(0);
  const CFloatBuffer* graph = in ? in->R2L_GetGraph(id, 0) : nullptr;
  // A missing graph keeps the last curve, whereas a graph without data clears it.
  if (graph == nullptr) return;
  if (graph->data != nullptr && graph->count > 0) {
    m_values.assign(graph->data, graph->data + graph->count);
  } else {
    m_values.clear();
  }
}

void CInstDispEnvelope::Draw(Gdiplus::Graphics* g, float z, int offsetX, int offsetY) {
  CInst::Draw(g, z, offsetX, offsetY);
  const int q = static_cast<int>(m_values.size()) / 4;
  // With fewer than two points there is no line to draw; 7 values give q = 1 and stop here.
  if (g == nullptr || q <= 1) return;
  std::vector<Gdiplus::PointF> points(static_cast<std::size_t>(q));
  const float left = (m_x + 1.0f) * z, top = (m_y + 1.0f) * z;
  for (int i = 0; i < q; ++i) {
    // The curve spans 80 grid units, but i / q stays below 1: with q = 256 the last point is at
    // 79.69 units. A value of 1 lies at the top and 0 lies 3 units lower, and both coordinates are
    // cut to whole pixels.
    const float px = left + 80.0f * z * static_cast<float>(i) / static_cast<float>(q);
    const float py = top + 3.0f * z - 3.0f * z * m_values[i];
    points[i] = Gdiplus::PointF(static_cast<float>(TruncPixel(px)), static_cast<float>(TruncPixel(py)));
  }
  Gdiplus::Pen pen{Gdiplus::Color(kEnvelopeColour), 2.0f};
  g->DrawLines(&pen, points.data(), q);
}
