// Deleting, restoring and duplicating a selection of 1,000 components with
// 2,000 links in a design of 10,000 components. A module holds at most 255
// components (its record counts them in a byte), so the selection is 125
// modules of 8 components each (a Float input pin, six subtractions and a
// Float output pin, with 12 links inside), linked to one another and to
// components outside the selection by 500 further links, in a module that
// the editor shows. The rest of the design is 36 modules of 250
// subtractions beside it.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "catalogue/catalogue_build.h"
#include "core/inst.h"
#include "core/synth.h"
#include "editing/component_actions.h"
#include "editing/selection_links.h"
#include "modules/inst_custom.h"
#include "modules/module_io.h"
#include "prims/data/data_classes.h"
#include "schematic/schematic_modifier.h"

namespace {

constexpr short kModule = 1;
constexpr short kFloatIn = 3;
constexpr short kFloatOut = 5;
constexpr short kFloatSub = 63;
constexpr int kCells = 125;
constexpr int kSubsPerCell = 6;
constexpr int kFillModules = 36;
constexpr int kFillPerModule = 250;

void Setup() {
  static bool done = false;
  if (done) return;
  done = true;
  BuildCatalogue();
  kn::RegisterModuleClasses();
  kn::RegisterDataFlowClasses();
}

CInst* Make(CInstCustom* module, short type, int x, int y) {
  CInst* inst = module->CreateInst(module->GetSynth(), module, type, x, y);
  module->m_pContents->AddChild(inst);
  return inst;
}

void Link(CInst* from, CInst* to, int in) {
  CInstHandle(from).CreateLink(from->GetInputCount(), CInstHandle(to), in, true, -1, -1);
}

// The design, the shown module and the selection in it.
struct Design {
  explicit Design(CSynth* synth) {
    CInstCustom* top = kn::AsModule(synth->m_pRootModule);
    for (int m = 0; m < kFillModules; ++m) {
      auto* fill = static_cast<CInstCustom*>(Make(top, kModule, m % 200, 20));
      for (int i = 0; i < kFillPerModule; ++i) Make(fill, kFloatSub, i % 200, i / 200);
    }
    shown = static_cast<CInstCustom*>(Make(top, kModule, 2, 2));
    CInst* source = Make(shown, kFloatSub, 1, 1);
    CInst* sink = Make(shown, kFloatSub, 250, 1);
    std::vector<CInst*> cells;
    for (int c = 0; c < kCells; ++c) {
      auto* cell = static_cast<CInstCustom*>(Make(shown, kModule, 10 + (c % 20) * 10, 5 + (c / 20) * 30));
      CInst* in = Make(cell, kFloatIn, 1, 2);
      std::vector<CInst*> subs;
      for (int i = 0; i < kSubsPerCell; ++i) subs.push_back(Make(cell, kFloatSub, 10 + 8 * i, 2));
      CInst* out = Make(cell, kFloatOut, 70, 2);
      Link(in, subs[0], 0);
      Link(in, subs[0], 1);
      for (int i = 0; i + 1 < kSubsPerCell; ++i) Link(subs[i], subs[i + 1], 0);
      for (int i = 0; i + 2 < kSubsPerCell; ++i) Link(subs[i], subs[i + 2], 1);
      Link(subs.back(), out, 0);
      cell->ArrangeConnectors();
      cells.push_back(cell);
      selection.emplace_back(cell);
    }
    for (int c = 0; c < kCells; ++c) {
      Link(source, cells[c], 0);
      Link(cells[c], sink, c % 2);
      if (c > 0) Link(cells[c - 1], cells[c], 0);
      if (c > 1) Link(cells[c - 2], cells[c], 0);
    }
    synth->m_pCurrentModule = shown;
  }
  CInstCustom* shown = nullptr;
  std::vector<CInstHandle> selection;
};

struct Bench {
  // First: the classes the engine's top container and the design need.
  struct Classes {
    Classes() { Setup(); }
  } classes;
  Bench() : design(&synth) {
    modifier.SetSynth(&synth);
    modifier.SetSelection(design.selection);
  }
  ~Bench() {
    synth.m_pCurrentModule = nullptr;
    modifier.SetSynth(nullptr);
  }
  CSynth synth;
  Design design;
  CSchematicModifier modifier{nullptr};
};

void BM_DeleteSelection(benchmark::State& state) {
  Bench b;
  for (auto _ : state) {
    b.modifier.SetSelection(b.design.selection);
    ActDeleteSelected action(&b.modifier);
    action.Do();
    state.PauseTiming();
    action.Undo();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_DeleteSelection)->Unit(benchmark::kMillisecond);

void BM_UndoDelete(benchmark::State& state) {
  Bench b;
  for (auto _ : state) {
    state.PauseTiming();
    b.modifier.SetSelection(b.design.selection);
    ActDeleteSelected action(&b.modifier);
    action.Do();
    state.ResumeTiming();
    action.Undo();
  }
}
BENCHMARK(BM_UndoDelete)->Unit(benchmark::kMillisecond);

// The selection copied with the links between its components into the
// module it lies in.
void BM_DuplicateSelection(benchmark::State& state) {
  Bench b;
  for (auto _ : state) {
    const std::vector<CInstHandle> copies = kn::CloneComponentsInto(b.design.selection,
                                                                    CInstHandle(b.design.shown));
    state.PauseTiming();
    for (const CInstHandle& copy : copies) {
      copy.RemoveFromParent();
      copy.DeleteComponent();
    }
    state.ResumeTiming();
  }
}
BENCHMARK(BM_DuplicateSelection)->Unit(benchmark::kMillisecond);

}  // namespace
