// One redraw of a schematic display, 400 x 200 pixels (the standard 40 x 20
// grid units at zoom 10): the FFT Display with 512 bins and the Wave Display
// with 1,000 points. The values are set as a trigger leaves them; only the
// drawing is measured. A panel of ten displays at 60 Hz leaves each about
// 1.6 ms.
#include <benchmark/benchmark.h>

#include <QImage>

#include <cmath>
#include <memory>

#include "catalogue/catalogue_build.h"
#include "core/synth.h"
#include "modules/inst_custom.h"
#include "platform/draw/gdiplus.h"
#include "prims/panel/displays.h"
#include "prims/panel/graph_display_classes.h"

namespace {

void RedrawDisplay(benchmark::State& state, short type, int points, bool spectrum) {
  BuildCatalogue();
  kn::RegisterGraphDisplayClasses();
  CSynth synth;
  auto root = std::make_unique<CInstCustom>(&synth, nullptr, nullptr, 0, 0);
  auto* display = static_cast<CInstDispBase*>(root->CreateInst(&synth, root.get(), type, 0, 0));
  root->m_pContents->AddChild(display);
  // A spectrum's levels lie between 0 and 1; a wave swings around 0.
  display->m_values.assign(static_cast<size_t>(points) * (spectrum ? 2 : 1), 0.0f);
  for (int i = 0; i < points; ++i) {
    const float phase = 2.0f * 3.14159265f * 7.0f * static_cast<float>(i) / static_cast<float>(points);
    display->m_values[static_cast<size_t>(i)] =
        spectrum ? 1.0f / (1.0f + std::abs(static_cast<float>(i - 40)) * 0.1f) : std::sin(phase);
  }
  display->m_nPoints = points;
  QImage image(400, 200, QImage::Format_ARGB32_Premultiplied);
  for (auto _ : state) {
    image.fill(0xFFFFFFFF);
    Gdiplus::Graphics g(&image);
    display->Draw(&g, 10.0f, 0, 0);
    benchmark::DoNotOptimize(image.constBits());
  }
}

void BM_FftDisplayRedraw512(benchmark::State& state) { RedrawDisplay(state, 26, 512, true); }
BENCHMARK(BM_FftDisplayRedraw512)->Unit(benchmark::kMicrosecond);

void BM_WaveDisplayRedraw1000(benchmark::State& state) { RedrawDisplay(state, 51, 1000, false); }
BENCHMARK(BM_WaveDisplayRedraw1000)->Unit(benchmark::kMicrosecond);

}  // namespace
