// Float-array maths on 65,536 elements: Float Array Add, Multiply Float
// Array, Max Float Array and Sort Float Array, each triggered so that it
// reads its inputs and rebuilds its result, beside the plain standard-library
// loop that computes the same (std::transform, std::max_element, a copy and
// std::sort) in the same binary.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <random>
#include <vector>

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

void Report(benchmark::State& state) {
  state.SetItemsProcessed(state.iterations() * kElements);
}

void FloatArrayAdd(benchmark::State& state) {
  Bench b(360);
  for (auto _ : state) b.Run();
  if (b.Result()->at(7) != b.m_a[7] + b.m_b[7]) state.SkipWithError("wrong sum");
  Report(state);
}
BENCHMARK(FloatArrayAdd);

void PlainAdd(benchmark::State& state) {
  const std::vector<float> a = RandomFloats(1), b = RandomFloats(2);
  std::vector<float> out(kElements);
  for (auto _ : state) {
    std::transform(a.begin(), a.end(), b.begin(), out.begin(), std::plus<float>());
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  Report(state);
}
BENCHMARK(PlainAdd);

void MultiplyFloatArray(benchmark::State& state) {
  Bench b(358);
  for (auto _ : state) b.Run();
  if (b.Result()->at(7) != b.m_a[7] * 1.5f) state.SkipWithError("wrong product");
  Report(state);
}
BENCHMARK(MultiplyFloatArray);

void PlainMultiply(benchmark::State& state) {
  const std::vector<float> a = RandomFloats(1);
  std::vector<float> out(kElements);
  float x = 1.5f;
  for (auto _ : state) {
    benchmark::DoNotOptimize(x);
    std::transform(a.begin(), a.end(), out.begin(), [x](float v) { return v * x; });
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  Report(state);
}
BENCHMARK(PlainMultiply);

void MaxFloatArray(benchmark::State& state) {
  Bench b(232);
  for (auto _ : state) b.Run();
  if (b.Number(1) != *std::max_element(b.m_a.begin(), b.m_a.end())) state.SkipWithError("wrong maximum");
  Report(state);
}
BENCHMARK(MaxFloatArray);

void PlainMax(benchmark::State& state) {
  const std::vector<float> a = RandomFloats(1);
  for (auto _ : state) {
    benchmark::DoNotOptimize(a.data());
    const auto top = std::max_element(a.begin(), a.end());
    benchmark::DoNotOptimize(top);
  }
  Report(state);
}
BENCHMARK(PlainMax);

void SortFloatArray(benchmark::State& state) {
  Bench b(147);
  for (auto _ : state) b.Run();
  if (!std::is_sorted(b.Result()->begin(), b.Result()->end())) state.SkipWithError("not sorted");
  Report(state);
}
BENCHMARK(SortFloatArray);

void PlainSort(benchmark::State& state) {
  const std::vector<float> a = RandomFloats(1);
  std::vector<float> out;
  for (auto _ : state) {
    out.assign(a.begin(), a.end());
    std::sort(out.begin(), out.end());
    benchmark::DoNotOptimize(out.data());
  }
  Report(state);
}
BENCHMARK(PlainSort);

}  // namespace
