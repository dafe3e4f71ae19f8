// Fixture of the graph and display tests: a data source whose outputs
// answer a float array (0 and 1), a graph value (2) and a point array (3),
// and that records the triggers reaching its input 0; pens made by the Pen
// component; renders of a root's view road, and of a component alone, on a
// white surface of any size.
#pragma once

#include <QImage>

#include <memory>
#include <vector>

#include "core/helpers.h"
#include "prims/panel/colour_values.h"
#include "prims/panel/point_array.h"
#include "tests/prims/panel/value_source.h"

namespace kn::test {

// The component drawn at its grid position on a white surface.
inline QImage DrawnAlone(CInst* c, float zoom, int w, int h) {
  QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::white);
  {
    Gdiplus::Graphics g(&image);
    c->Draw(&g, zoom, 0, 0);
  }
  return image;
}

class DataSource : public CInst {
 public:
  using CInst::CInst;
  static CInst* Create(CSynth* s, CInstCustom* p, CSymbol* sym, BYTE x, BYTE y) {
    return new DataSource(s, p, sym, x, y);
  }
  ~DataSource() override { m_points.Free(); }

  kn::FloatVector* R2L_GetFloatArray(int, int k) override {
    ++m_nAsked;
    if (k == 1) return m_bHasSecond ? &m_second : nullptr;
    return m_bHasArray ? &m_array : nullptr;
  }
  CFloatBuffer* R2L_GetGraph(int, int) override { return m_bHasGraph ? &m_graph : nullptr; }
  CFloatBuffer* R2L_GetPointArray(int, int) override { return m_bHasPoints ? &m_points : nullptr; }
  void L2R_TriggerId(int id, int k) override { m_triggers.push_back({id, k}); }
  bool TriggerOnConnect(int) override { return false; }

  void SetGraph(std::vector<float> values) {
    m_graphValues = std::move(values);
    m_graph.data = m_graphValues.data();
    m_graph.count = static_cast<int>(m_graphValues.size());
    m_bHasGraph = true;
  }
  void SetPoints(const std::vector<Gdiplus::PointF>& points) {
    m_points.Free();
    m_points.AllocPoints(static_cast<int>(points.size()));
    std::copy(points.begin(), points.end(), kn::PointsOf(m_points));
    m_bHasPoints = true;
  }

  bool m_bHasArray = true;
  kn::FloatVector m_array;
  bool m_bHasSecond = true;
  kn::FloatVector m_second;
  bool m_bHasGraph = false;
  std::vector<float> m_graphValues;
  CFloatBuffer m_graph;
  bool m_bHasPoints = false;
  CPointArray m_points;
  int m_nAsked = 0;
  struct Trigger {
    int id, k;
  };
  std::vector<Trigger> m_triggers;
};

class GraphTest : public ValueTest {
 protected:
  static constexpr short kDataType = 720;
  static constexpr short kPenType = 214;

  static void SetUpTestSuite() {
    ValueTest::SetUpTestSuite();
    if (g_symbolsByType[kDataType] == nullptr) {
      auto* s = new CSymbol(&g_catalogue);
      s->m_nType = kDataType;
      s->SetRect(-1, 0, 4, 6);
      s->AddOutput(kKindFloatArray, 3.0f, 1.0f, "array");
      s->AddOutput(kKindFloatArray, 3.0f, 2.0f, "second");
      s->AddOutput(kKindGraph, 3.0f, 3.0f, "graph");
      s->AddOutput(kKindPointArray, 3.0f, 4.0f, "points");
      s->AddInput(kKindTrigger, 0.0f, 1.0f, "trigger");
      g_symbolsByType[kDataType] = s;
      RegisterComponentClass(kDataType, &DataSource::Create);
    }
  }

  DataSource* Data() { return Make<DataSource>(kDataType); }
  DataSource* ArrayInto(CInst* c, int k, std::vector<float> values) {
    DataSource* d = Data();
    d->m_array = std::move(values);
    Link(d, 0, c, k);
    return d;
  }
  DataSource* GraphInto(CInst* c, int k, std::vector<float> values) {
    DataSource* d = Data();
    d->m_bHasArray = false;
    d->SetGraph(std::move(values));
    Link(d, 2, c, k);
    return d;
  }
  DataSource* PointsInto(CInst* c, int k, const std::vector<Gdiplus::PointF>& points) {
    DataSource* d = Data();
    d->SetPoints(points);
    Link(d, 3, c, k);
    return d;
  }
  // A Pen component of the colour and thickness (grid units) on input k.
  CInstPen* PenInto(CInst* c, int k, DWORD colour, float thickness) {
    auto* pen = Make<CInstPen>(kPenType);
    ColourInto(pen, 0, colour);
    NumberInto(pen, 1, thickness);
    Link(pen, 0, c, k);
    return pen;
  }
  // The view road from root drawn on a white surface of w x h pixels.
  QImage Render(ViewProbe* root, float zoom, int w = 100, int h = 100) {
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    {
      Gdiplus::Graphics g(&image);
      Draw(root, &g, zoom, nullptr);
    }
    return image;
  }
};

inline bool IsWhite(const QImage& image, int x, int y) { return image.pixel(x, y) == 0xFFFFFFFFu; }

}  // namespace kn::test
