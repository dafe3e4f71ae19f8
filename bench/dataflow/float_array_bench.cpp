// Float-array maths on 65,536 elements: Float Array Add, Multiply Float
// Array, Max Float Array and Sort Float Array, each triggered so that it
// reads its inputs and rebuilds its result, in alternation with the plain
// standard-library loop that computes the same (std::transform,
// std::max_element, a copy and std::sort) on the same inputs; `ratio` is the
// component's time over the loop's.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <random>
#include <vector>

#include "bench/common/alternation.h"
#include "catalogue/catalogue_build.h"
#include "core/connectors.h"
#include "core/inst.h"
#include "core/symbol.h"
#include "core/synth.h"
#include "modules/inst_custom.h"
#include "prims/data/data_classes.h"

namespace {

constexpr int kElements = 65536;

// Answers a float array held by the benchmark, or a float.
class ArraySource : public CInst {
 public:
  using CInst::CInst;
  kn::FloatVector* R2L_GetFloatArray(int, int) override { return m_pValues; }
  float R2L_GetFloat(int, int) override { return m_fValue; }
  kn::FloatVector* m_pValues = nullptr;
  float m_fValue = 0.0f;
};

std::vector<float> RandomFloats(unsigned seed) {
  std::mt19937 gen(seed);
  std::uniform_real_distribution<float> dist(-1000.0f, 1000.0f);
  std::vector<float> v(kElements);
  for (float& x : v) x = dist(gen);
  return v;
}

// One component of the type with sources on its inputs.
class Bench {
 public:
  explicit Bench(short type) : m_a(RandomFloats(1)), m_b(RandomFloats(2)) {
    BuildCatalogue();
    kn::RegisterDataFlowClasses();
    m_root = std::make_unique<CInstCustom>(&m_synth, nullptr, nullptr, 0, 0);
    m_component = m_root->CreateInst(&m_synth, m_root.get(), type, 0, 0);
    m_root->m_pContents->AddChild(m_component);
    for (int k = 0; k < m_component->GetInputCount() && k < 2; ++k) {
      auto* source = new ArraySource(&m_synth, m_root.get(), GetSymbolByType(type), 0, 0);
      m_root->m_pContents->AddChild(source);
      source->m_pValues = k == 0 ? &m_a : &m_b;
      source->m_fValue = 1.5f;
      source->OutputAt(0)->SetType(m_component->InputAt(k)->GetType());
      m_root->CreateLink(source, m_component, 0, k);
    }
  }

  // Triggers the component, which reads its inputs and rebuilds its result.
  void Run() { m_component->L2R_TriggerId(m_synth.m_nNextId.fetch_add(1), 0); }
  const kn::FloatVector* Result() { return m_component->OutputAt(0)->R2L_GetFloatArray(m_synth.m_nNextId++, 0); }
  float Number(int out) { return m_component->OutputAt(out)->R2L_GetFloat(m_synth.m_nNextId++, 0); }

  std::vector<float> m_a, m_b;

 private:
  CSynth m_synth;
  std::unique_ptr<CInstCustom> m_root;
  CInst* m_component = nullptr;
};

// The component's trigger and the plain loop in alternation, one each in
// turn: `ratio` is the component's time over the loop's, both under one
// load. `check` runs last and answers an error, or null.
template <typename Plain, typename Check>
void Paired(benchmark::State& state, Bench& b, Plain plain, Check check) {
  kn::bench::Alternation turns;
  for (auto _ : state) turns.Turn([&] { b.Run(); }, plain);
  if (const char* error = check()) state.SkipWithError(error);
  state.SetItemsProcessed(state.iterations() * kElements);
  const double runs = static_cast<double>(state.iterations());
  state.counters["component_us"] = turns.Seconds(0) * 1e6 / runs;
  state.counters["plain_us"] = turns.Seconds(1) * 1e6 / runs;
  state.counters["ratio"] = turns.Ratio(0, 1);
}

void FloatArrayAdd(benchmark::State& state) {
  Bench b(360);
  std::vector<float> out(kElements);
  Paired(
      state, b,
      [&] {
        std::transform(b.m_a.begin(), b.m_a.end(), b.m_b.begin(), out.begin(), std::plus<float>());
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
      },
      [&] { return b.Result()->at(7) != b.m_a[7] + b.m_b[7] ? "wrong sum" : nullptr; });
}
BENCHMARK(FloatArrayAdd);

void MultiplyFloatArray(benchmark::State& state) {
  Bench b(358);
  std::vector<float> out(kElements);
  float x = 1.5f;
  Paired(
      state, b,
      [&] {
        benchmark::DoNotOptimize(x);
        std::transform(b.m_a.begin(), b.m_a.end(), out.begin(), [x](float v) { return v * x; });
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
      },
      [&] { return b.Result()->at(7) != b.m_a[7] * 1.5f ? "wrong product" : nullptr; });
}
BENCHMARK(MultiplyFloatArray);

void MaxFloatArray(benchmark::State& state) {
  Bench b(232);
  Paired(
      state, b,
      [&] {
        benchmark::DoNotOptimize(b.m_a.data());
        const auto top = std::max_element(b.m_a.begin(), b.m_a.end());
        benchmark::DoNotOptimize(top);
      },
      [&] { return b.Number(1) != *std::max_element(b.m_a.begin(), b.m_a.end()) ? "wrong maximum" : nullptr; });
}
BENCHMARK(MaxFloatArray);

void SortFloatArray(benchmark::State& state) {
  Bench b(147);
  std::vector<float> out;
  Paired(
      state, b,
      [&] {
        out.assign(b.m_a.begin(), b.m_a.end());
        std::sort(out.begin(), out.end());
        benchmark::DoNotOptimize(out.data());
      },
      [&] { return std::is_sorted(b.Result()->begin(), b.Result()->end()) ? nullptr : "not sorted"; });
}
BENCHMARK(SortFloatArray);

}  // namespace
