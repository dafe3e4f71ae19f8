// Drawing of a link in the schematic: a line from the start output to the
// end input (a cardinal spline through the bend points), in the colour of
// the output's glyph, stopping short of both connector glyphs, with an
// arrow head before the end and marks of the link's place in each
// connector's link list.
#include <cmath>
#include <memory>

#include "platform/app_settings.h"
#include "core/connectors.h"
#include "core/link.h"
#include "core/synth.h"
#include "core/ui_services.h"
#include "core/inst_container.h"
#include "platform/draw/gdiplus.h"

namespace {

using PixelPoint = kn::LinkGeometry::Point;
using PixelSegment = kn::LinkGeometry::Segment;

PixelPoint Scaled(PixelPoint p, float s) { return {p.x * s, p.y * s}; }
PixelPoint Minus(PixelPoint a, PixelPoint b) { return {a.x - b.x, a.y - b.y}; }
PixelPoint Plus(PixelPoint a, PixelPoint b) { return {a.x + b.x, a.y + b.y}; }
bool Same(PixelPoint a, PixelPoint b) { return a.x == b.x && a.y == b.y; }
Gdiplus::PointF ToPointF(PixelPoint p) { return Gdiplus::PointF(p.x, p.y); }

// The marks of the link's place in a list: one short segment for each link
// before it, along the direction from `from` towards `towards`.
std::vector<PixelSegment> OrderMarks(PixelPoint from, PixelPoint towards, int count, float zoom, float first) {
  const double angle = std::atan2(towards.y - from.y, towards.x - from.x);
  const PixelPoint dir = {static_cast<float>(std::cos(angle)), static_cast<float>(std::sin(angle))};
  std::vector<PixelSegment> marks;
  for (int k = 0; k < count; ++k) {
    const float t = k * (zoom / 10 + zoom / 3) + 1 + first * zoom;
    marks.push_back({Plus(from, Scaled(dir, t)), Plus(from, Scaled(dir, t - 1 + zoom / 3))});
  }
  return marks;
}

// The position of the link in a list, or the list's length when absent.
int IndexIn(const CObArray& links, const CLink* link) {
  for (int i = 0; i < links.GetSize(); ++i) {
    if (links[i] == link) return i;
  }
  return links.GetSize();
}

bool LightBackground(CInstContainer* module) {
  CSynth* synth = module ? module->GetSynth() : nullptr;
  return synth && synth->m_pSchematicWnd && synth->m_pSchematicWnd->IsLightBackground();
}

float LinkCurvature() {
  const CAppSettings* settings = GetSettings();
  return settings ? settings->m_fLinkCurvature : 0.5f;
}

}  // namespace

kn::LinkGeometry CLink::ComputeGeometry(float zoom, bool dragging, float dragX, float dragY,
                                        float tension) const {
  kn::LinkGeometry geo;
  if (!m_pStart || !m_pEnd) return geo;
  const float z = zoom;
  geo.start = {z * m_pStart->GetX(), z * m_pStart->GetY()};
  geo.end = dragging && dragX > 0 && dragY > 0 ? PixelPoint{dragX, dragY}
                                               : PixelPoint{z * m_pEnd->GetX(), z * m_pEnd->GetY()};
  if (Same(geo.start, geo.end)) return geo;
  geo.visible = true;
  geo.afterStart = geo.end;
  geo.beforeEnd = geo.start;

  const int bendCount = m_pPoints ? m_pPoints->GetCount() : 0;
  if (bendCount > 0) {
    // The curve in grid units, flattened, gives the neighbours of both ends.
    std::vector<Gdiplus::PointF> grid;
    grid.push_back(ToPointF(Scaled(geo.start, 1 / z)));
    for (int i = 0; i < bendCount; ++i) {
      const PixelPoint p = {static_cast<float>(m_pPoints->GetX(i)),
                       static_cast<float>(m_pPoints->GetY(i))};
      grid.push_back(ToPointF(p));
      geo.bends.push_back(Scaled(p, z));
    }
    grid.push_back(ToPointF(Scaled(geo.end, 1 / z)));
    Gdiplus::GraphicsPath path;
    path.AddCurve(grid.data(), static_cast<int>(grid.size()), tension);
    path.Flatten(nullptr, 1.0f);
    const int n = path.GetPointCount();
    if (n >= 2) {
      std::vector<Gdiplus::PointF> flat(static_cast<size_t>(n));
      path.GetPathPoints(flat.data(), n);
      geo.afterStart = {z * flat[1].X, z * flat[1].Y};
      geo.beforeEnd = {z * flat[n - 2].X, z * flat[n - 2].Y};
    }
  }

  // The arrow points into E along the line's last stretch; when the last bend
  // point lies on E that stretch has no direction, and the direction from S
  // to E is taken instead.
  PixelPoint d = Minus(geo.end, geo.beforeEnd);
  float length = std::hypot(d.x, d.y);
  if (length == 0) {
    d = Minus(geo.end, geo.start);
    length = std::hypot(d.x, d.y);
  }
  if (length > 0) {
    const PixelPoint u = Scaled(d, z / 2 / length * 1.7f);
    geo.hasArrow = true;
    geo.arrow = {Minus(geo.end, Scaled(u, 2.4f)), Minus(geo.end, Scaled(u, 1.4f))};
  }

  geo.startMarks = OrderMarks(geo.start, geo.afterStart, IndexIn(m_pStart->m_links, this), z, 1.2f);
  geo.endMarks = OrderMarks(geo.end, geo.beforeEnd, IndexIn(m_pEnd->m_links, this), z, 2.2f);
  return geo;
}

void CLink::Draw(Gdiplus::Graphics* g, float zoom, bool dragging, float dragX, float dragY) {
  if (!g) return;
  const float tension = LinkCurvature();
  const kn::LinkGeometry geo = ComputeGeometry(zoom, dragging, dragX, dragY, tension);
  if (!geo.visible) return;
  const float z = zoom;

  int a = 128, r = 0, gr = 0, b = 0;
  m_pStart->GetColour(&a, &r, &gr, &b);
  bool white = false;
  bool yellow = false;
  if (LightBackground(m_pParent)) {
    white = r == 255 && gr == 255 && b == 255;
    yellow = r == 255 && gr == 255 && b == 128;
    a = 255;
  }
  const Gdiplus::Color grey(128, 192, 192, 192);
  const Gdiplus::Color darkYellow(128, 230, 230, 90);
  const Gdiplus::Color dragColour(100, 0, 0, 0);
  const Gdiplus::Color loopColour(96, 255, 64, 64);
  Gdiplus::Color colour(static_cast<BYTE>(a), static_cast<BYTE>(r), static_cast<BYTE>(gr),
                        static_cast<BYTE>(b));
  Gdiplus::Color arrowColour = colour;

  Gdiplus::Pen line(white ? grey : yellow ? darkYellow : colour, 0.3f * z);
  if (dragging) {
    line.SetDashStyle(Gdiplus::DashStyleDash);
    line.SetColor(dragColour);
    line.SetWidth(z / 4);
  } else if (IsLoop()) {
    line.SetDashStyle(Gdiplus::DashStyleDash);
    line.SetColor(loopColour);
    arrowColour = loopColour;
  }

  // The line stops short of both glyphs.
  Gdiplus::Region saved;
  g->GetClip(&saved);
  // One exclusion per circle: as two figures of one path, the part where
  // the circles of a short link overlap would count as outside both.
  const float startD = 2.4f * z;
  const float endD = 2.4f * z + 1.7f * z;
  const auto excludeCircle = [g](PixelPoint centre, float diameter) {
    Gdiplus::GraphicsPath circle;
    circle.AddEllipse(centre.x - diameter / 2, centre.y - diameter / 2, diameter, diameter);
    const Gdiplus::Region region(&circle);
    g->ExcludeClip(&region);
  };
  excludeCircle(geo.start, startD);
  excludeCircle(geo.end, endD);
  if (geo.bends.empty()) {
    g->DrawLine(&line, ToPointF(geo.start), ToPointF(geo.end));
  } else {
    std::vector<Gdiplus::PointF> pts;
    pts.push_back(ToPointF(geo.start));
    for (const PixelPoint& p : geo.bends) pts.push_back(ToPointF(p));
    pts.push_back(ToPointF(geo.end));
    g->DrawCurve(&line, pts.data(), static_cast<int>(pts.size()), tension);
  }
  g->SetClip(&saved);

  if (geo.hasArrow) {
    if (white) arrowColour = grey;
    if (yellow) arrowColour = darkYellow;
    if (dragging) arrowColour = dragColour;
    Gdiplus::Pen arrow(arrowColour, z / 2);
    arrow.SetEndCap(Gdiplus::LineCapArrowAnchor);
    g->DrawLine(&arrow, ToPointF(geo.arrow.from), ToPointF(geo.arrow.to));
  }

  Gdiplus::Pen marks(Gdiplus::Color(128, 0, 0, 0), z / 2);
  for (const auto* list : {&geo.startMarks, &geo.endMarks}) {
    for (const PixelSegment& s : *list) g->DrawLine(&marks, ToPointF(s.from), ToPointF(s.to));
  }
}
