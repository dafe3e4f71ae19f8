// One draw of front-panel primitives through the view road onto a 256 x 256
// back buffer at zoom 8: a knob face (sunburst ellipse, outline, pointer
// line, label text with Font and StringFormat components), the plain shapes
// alone, and the two gradients alone over 200 x 200 pixels. Pens, fonts and
// formats are built anew at every draw, as in a paint. Bitmaps: a 256 x 256
// ARGB image drawn scaled to 512 x 512 onto a 512 x 512 back buffer, and a
// filmstrip knob showing the next of its 64 frames at every draw.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>

#include <memory>

#include "bench/common/spread.h"
#include "catalogue/catalogue_build.h"
#include "core/conn_kinds.h"
#include "core/connectors.h"
#include "core/link.h"
#include "core/symbol.h"
#include "core/synth.h"
#include "modules/inst_custom.h"
#include "platform/draw/gdiplus.h"
#include "prims/panel/area_value.h"
#include "prims/panel/colour_values.h"
#include "prims/panel/panel_classes.h"

namespace {

constexpr short kSourceType = 799;

// Answers an area on output 0, a text on output 1, a float on output 2 and
// a bitmap on output 3.
class Source : public CInst {
 public:
  using CInst::CInst;
  CArea* R2L_GetArea(int, int) override { return &m_area; }
  Gdiplus::Bitmap* R2L_GetBitmap(int, int) override { return m_bitmap.get(); }
  CString R2L_GetString(int, int, CInstReference*) override { return m_text; }
  float R2L_GetFloat(int, int) override { return m_float; }
  bool TriggerOnConnect(int) override { return false; }
  CAreaValue m_area;
  CString m_text;
  float m_float = 0.0f;
  std::unique_ptr<Gdiplus::Bitmap> m_bitmap;
};

class Panel {
 public:
  explicit Panel(int side = 256) : m_image(side, side, QImage::Format_ARGB32_Premultiplied) {
    BuildCatalogue();
    kn::RegisterPanelClasses();
    if (g_symbolsByType[kSourceType] == nullptr) {
      auto* s = new CSymbol(&g_catalogue);
      s->m_nType = kSourceType;
      s->SetRect(-1, 0, 4, 4);
      s->AddOutput(kKindArea, 3.0f, 1.0f, "area");
      s->AddOutput(kKindString, 3.0f, 2.0f, "text");
      s->AddOutput(kKindFloat, 3.0f, 3.0f, "float");
      s->AddOutput(kKindBitmap, 3.0f, 4.0f, "bitmap");
      g_symbolsByType[kSourceType] = s;
    }
    m_root = std::make_unique<CInstCustom>(&m_synth, nullptr, nullptr, 0, 0);
  }
  CInst* Add(short type) {
    CInst* c = m_root->CreateInst(&m_synth, m_root.get(), type, 0, 0);
    m_root->m_pContents->AddChild(c);
    return c;
  }
  Source* AddSource(CAreaValue area, const char* text = "") {
    auto* s = new Source(&m_synth, m_root.get(), g_symbolsByType[kSourceType], 0, 0);
    m_root->m_pContents->AddChild(s);
    s->m_area = area;
    s->m_text = text;
    return s;
  }
  void Link(CInst* from, int out, CInst* to, int in) {
    CLink* link = m_root->CreateLink(from, to, out, in);
    link->m_pStart->OnLinksChanged();
    link->m_pEnd->OnLinksChanged();
  }
  CInstColour* Colour(DWORD argb) {
    auto* c = static_cast<CInstColour*>(Add(403));
    c->m_nColour = argb;
    return c;
  }
  CInst* Pen(DWORD argb, float thickness) {
    CInst* pen = Add(214);
    Link(Colour(argb), 0, pen, 0);
    Source* width = AddSource(CAreaValue());
    width->m_float = thickness;
    Link(width, 2, pen, 1);
    return pen;
  }
  // Each primitive's View output feeds the next one's View input.
  void Chain(std::initializer_list<CInst*> list) {
    CInst* prev = nullptr;
    for (CInst* c : list) {
      if (prev) Link(prev, 0, c, 0);
      prev = c;
    }
    m_first = *list.begin();
  }
  void DrawOnce() {
    m_image.fill(0xFFFFFFFF);
    Gdiplus::Graphics g(&m_image);
    g.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
    m_first->L2R_Draw(m_synth.m_nNextId.fetch_add(1), &g, 0.0f, 0.0f, 8.0f, 0, nullptr, nullptr);
  }

  CSynth m_synth;
  std::unique_ptr<CInstCustom> m_root;
  QImage m_image;
  CInst* m_first = nullptr;
};

// Shape with area on input 1 and a pen or colour on input 2.
CInst* Shape(Panel& p, short type, CAreaValue area, CInst* value) {
  CInst* c = p.Add(type);
  p.Link(p.AddSource(area), 0, c, 1);
  p.Link(value, 0, c, 2);
  return c;
}

void BM_KnobFace(benchmark::State& state) {
  Panel p;
  CInst* sun = p.Add(447);
  p.Link(p.AddSource(CAreaValue(4, 4, 24, 24)), 0, sun, 1);
  p.Link(p.Colour(0xFFE0E0F0), 0, sun, 3);
  p.Link(p.Colour(0xFF303040), 0, sun, 4);
  CInst* ring = Shape(p, 221, CAreaValue(4, 4, 24, 24), p.Pen(0xFF000000, 0.2f));
  CInst* pointer = Shape(p, 62, CAreaValue(16, 16, 8, -8), p.Pen(0xFFFF4000, 0.4f));
  CInst* label = p.Add(96);
  p.Link(p.AddSource(CAreaValue(0, 28, 32, 3), "Cutoff"), 0, label, 1);
  p.Link(p.Colour(0xFF000000), 0, label, 2);
  p.Link(p.AddSource(CAreaValue(), "Cutoff"), 1, label, 3);
  CInst* font = p.Add(215);
  p.Link(p.AddSource(CAreaValue(), "Tahoma"), 1, font, 0);
  p.Link(font, 0, label, 4);
  CInst* format = p.Add(216);
  p.Link(p.AddSource(CAreaValue(), "center"), 1, format, 1);
  p.Link(format, 0, label, 5);
  p.Chain({sun, ring, pointer, label});
  for (auto _ : state) p.DrawOnce();
}
BENCHMARK(BM_KnobFace)->Unit(benchmark::kMicrosecond);

void BM_PlainShapes(benchmark::State& state) {
  Panel p;
  CInst* a = Shape(p, 218, CAreaValue(1, 1, 30, 30), p.Colour(0xFF808080));
  CInst* b = Shape(p, 220, CAreaValue(2, 2, 28, 28), p.Colour(0xFF4060A0));
  CInst* c = Shape(p, 53, CAreaValue(6, 6, 20, 20), p.Colour(0xFFA06040));
  CInst* d = Shape(p, 98, CAreaValue(6, 6, 20, 20), p.Pen(0xFF000000, 0.2f));
  CInst* e = Shape(p, 62, CAreaValue(1, 1, 30, 30), p.Pen(0xFF000000, 0.2f));
  p.Chain({a, b, c, d, e});
  for (auto _ : state) p.DrawOnce();
}
BENCHMARK(BM_PlainShapes)->Unit(benchmark::kMicrosecond);

void BM_Gradient(benchmark::State& state) {
  Panel p;
  CInst* grad = p.Add(static_cast<short>(state.range(0)));
  p.Link(p.AddSource(CAreaValue(3, 3, 25, 25)), 0, grad, 1);  // 200 x 200 pixels
  p.Link(p.Colour(0xFFFF0000), 0, grad, 3);
  p.Link(p.Colour(0xFF0000FF), 0, grad, 4);
  p.Chain({grad});
  for (auto _ : state) p.DrawOnce();
  state.counters["pixels/s"] =
      benchmark::Counter(200.0 * 200.0 * static_cast<double>(state.iterations()),
                         benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Gradient)->Arg(446)->Arg(447)->Unit(benchmark::kMicrosecond);

// A w x h straight ARGB image with a colour ramp and varying alpha.
std::unique_ptr<Gdiplus::Bitmap> RampImage(int w, int h) {
  auto image = std::make_unique<Gdiplus::Bitmap>(w, h, Gdiplus::PixelFormat32bppARGB);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      image->SetPixel(x, y, Gdiplus::Color(static_cast<BYTE>(128 + (x + y) % 128), static_cast<BYTE>(x),
                                           static_cast<BYTE>(y), static_cast<BYTE>(x ^ y)));
    }
  }
  return image;
}

void BM_BitmapDrawScaled(benchmark::State& state) {
  Panel p(512);
  CInst* draw = p.Add(106);
  p.Link(p.AddSource(CAreaValue(0, 0, 64, 64)), 0, draw, 1);  // 512 x 512 pixels at zoom 8
  Source* bitmap = p.AddSource(CAreaValue());
  bitmap->m_bitmap = RampImage(256, 256);
  p.Link(bitmap, 3, draw, 2);
  p.Chain({draw});
  for (auto _ : state) p.DrawOnce();
}
BENCHMARK(BM_BitmapDrawScaled)->Unit(benchmark::kMicrosecond);

void BM_FilmstripFrame(benchmark::State& state) {
  constexpr int kFrames = 64;
  constexpr int kSide = 64;
  Panel p;
  CInst* knob = p.Add(172);
  Source* strip = p.AddSource(CAreaValue());
  strip->m_bitmap = RampImage(kSide, kSide * kFrames);
  p.Link(strip, 3, knob, 1);
  Source* frame = p.AddSource(CAreaValue(0, 0, kSide, kSide));
  p.Link(frame, 0, knob, 2);
  p.Link(p.AddSource(CAreaValue(4, 4, 8, 8)), 0, knob, 3);  // 64 x 64 pixels at zoom 8
  p.Chain({knob});
  int n = 0;
  for (auto _ : state) {
    frame->m_area.y = static_cast<float>(kSide * (n++ % kFrames));
    p.DrawOnce();
  }
}
BENCHMARK(BM_FilmstripFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  static int qtArgc = 1;
  static char name[] = "bench_panel";
  static char* qtArgv[] = {name, nullptr};
  QGuiApplication app(qtArgc, qtArgv);
  kn::bench::Initialize(&argc, argv);
  kn::bench::RunSpecified();
  benchmark::Shutdown();
  return 0;
}
