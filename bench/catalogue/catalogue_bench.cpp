// Start-up cost of the catalogue: the glyphs, the connector templates and
// the 509 entries, built from scratch each iteration.
#include <benchmark/benchmark.h>

#include "catalogue/catalogue_build.h"
#include "core/symbol.h"

namespace {

void ResetCatalogue() {
  DeleteCatalogue();
  g_symbolTypeCount = 0;
}

void BM_BuildCatalogue(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    ResetCatalogue();
    state.ResumeTiming();
    BuildCatalogue();
    benchmark::DoNotOptimize(g_symbolsByType[644]);
  }
}
BENCHMARK(BM_BuildCatalogue)->Unit(benchmark::kMicrosecond);

void BM_DeleteCatalogue(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    BuildCatalogue();
    state.ResumeTiming();
    ResetCatalogue();
  }
}
BENCHMARK(BM_DeleteCatalogue)->Unit(benchmark::kMicrosecond);

}  // namespace
