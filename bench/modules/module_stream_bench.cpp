// Saving and loading a module stream of 10,000 components and 20,000 links:
// 40 inner modules of 250 components and 500 links each. Rates are in
// components per second.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "core/conn_kinds.h"
#include "core/inst.h"
#include "core/symbol.h"
#include "core/synth.h"
#include "modules/inst_custom.h"
#include "platform/archive.h"
#include "platform/file.h"

namespace {

// Builds a two-level design in memory, stores it to a byte vector through an archive, or parses
// such bytes back into a fresh root, timing one direction per benchmark. Setup has to come before
// BuildDesign or a load, because it fills the global symbol table and registers the classes behind
// both type numbers. The load benchmark saves once before its loop and parses the same bytes on
// each pass.
constexpr short kBenchType = 640;
constexpr int kModules = 40;
constexpr int kPerModule = 250;
constexpr int kLinksPerModule = 500;
constexpr int kComponents = kModules * kPerModule;

// A component with a little data of its own, like most primitives.
class BenchInst : public CInst {
 public:
  using CInst::CInst;
  // Must write the same fields in the same order as LoadData reads them, here one float.
  void SaveData(CArchive& ar) override { ar << m_value; }
  void LoadData(CArchive& ar, short) override { ar >> m_value; }
  float m_value = 0.5f;
};

void Setup() {
  // Both benchmarks call Setup, and the library may run each function several times, so the flag
  // keeps the global symbols from being built twice.
  static bool done = false;
  if (done) return;
  done = true;
  // The factory creates only the types below the catalogue's type count.
  g_symbolTypeCount = kSymbolSlots;
  BuildConnectorSymbols();
  auto* module = new CSymbol(&g_catalogue);
  module->m_nType = 1;
  g_symbolsByType[1] = module;
  kn::RegisterComponentClass(1, [](CSynth* s, CInstCustom* p, CSymbol* sym, BYTE x, BYTE y) -> CInst* {
    return new CInstCustom(s, p, sym, x, y);
  });
  auto* plain = new CSymbol(&g_catalogue);
  plain->m_nType = kBenchType;
  plain->SetRect(-1, 0, 4, 4);
  plain->AddInput(kKindFloat, 0, 1, "in");
  plain->AddOutput(kKindFloat, 3, 1, "out");
  g_symbolsByType[kBenchType] = plain;
  kn::RegisterComponentClass(kBenchType, [](CSynth* s, CInstCustom* p, CSymbol* sym, BYTE x,
                                            BYTE y) -> CInst* { return new BenchInst(s, p, sym, x, y); });
}

std::unique_ptr<CInstCustom> BuildDesign(CSynth* synth) {
  auto root = std::make_unique<CInstCustom>(synth, nullptr, GetSymbolByType(1), 0, 0);
  for (int m = 0; m < kModules; ++m) {
    auto* module = static_cast<CInstCustom*>(root->CreateInst(synth, root.get(), 1, m % 200, 10));
    root->m_pContents->AddChild(module);
    std::vector<CInst*> children;
    for (int i = 0; i < kPerModule; ++i) {
      // Wraps at 200 so that x fits a BYTE: child 249 lands at x 49, y 1.
      CInst* c = module->CreateInst(synth, module, kBenchType, i % 200, i / 200);
      module->m_pContents->AddChild(c);
      children.push_back(c);
    }
    for (int l = 0; l < kLinksPerModule; ++l) {
      // Links neighbours in a chain; the modulus 249 keeps the target index at 249 or below. 500
      // links make two full passes plus two, so link 498 joins children 0 and 1 a third time.
      module->CreateLink(children[l % (kPerModule - 1)], children[l % (kPerModule - 1) + 1], 0, 0);
    }
  }
  return root;
}

std::vector<BYTE> Save(CInstCustom* root) {
  CMemFile file(1 << 20);
  CArchive ar(&file, CArchive::store);
  root->SaveBin(ar);
  // Closing flushes what the archive still buffers, so it must precede reading the file's data and
  // length.
  ar.Close();
  return std::vector<BYTE>(file.Data(), file.Data() + file.GetLength());
}

void BM_SaveModuleStream(benchmark::State& state) {
  Setup();
  CSynth synth;
  auto root = BuildDesign(&synth);
  for (auto _ : state) benchmark::DoNotOptimize(Save(root.get()));
  state.SetItemsProcessed(state.iterations() * kComponents);
}
BENCHMARK(BM_SaveModuleStream)->Unit(benchmark::kMillisecond);

void BM_LoadModuleStream(benchmark::State& state) {
  Setup();
  CSynth synth;
  // The design is a temporary that dies with this statement; only its bytes remain for the loop.
  std::vector<BYTE> bytes = Save(BuildDesign(&synth).get());
  for (auto _ : state) {
    CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
    CArchive ar(&file, CArchive::load);
    WORD type = 0;
    // Takes the leading type word off the stream before LoadBin; the value is not used, as the
    // root is built from type 1.
    ar >> type;
    auto root = std::make_unique<CInstCustom>(&synth, nullptr, GetSymbolByType(1), 0, 0);
    root->LoadBin(ar, CSynth::GetSchematicVersion());
    benchmark::DoNotOptimize(root.get());
    // Keeps the destruction of 10,000 components out of the measured time.
    state.PauseTiming();
    root.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kComponents);
}
BENCHMARK(BM_LoadModuleStream)->Unit(benchmark::kMillisecond);

}  // namespace
