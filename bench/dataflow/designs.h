// The designs the data-flow benchmarks build: components of the catalogue
// or of the benchmarks' own classes in a top module, linked, and the chain
// of 1,000 link hops that is the yardstick of the data-flow figures.
#pragma once

#include <memory>
#include <type_traits>
#include <vector>

#include "catalogue/catalogue_build.h"
#include "core/connectors.h"
#include "core/inst.h"
#include "core/link.h"
#include "core/symbol.h"
#include "core/synth.h"
#include "modules/inst_custom.h"
#include "prims/data/data_classes.h"
#include "prims/data/float_maths.h"

namespace kn::bench::dataflow {

inline constexpr short kFloatAdd = 59;
// The links of a chain.
inline constexpr int kLinks = 1000;

// Passes every trigger on, as a bare link would, with nothing else.
class BareRelay : public CInst {
 public:
  using CInst::CInst;
  void L2R_TriggerId(int id, int) override {
    m_nLastTriggerId = id;
    OutputAt(0)->L2R_TriggerId(id, 0);
  }
  int m_nLastTriggerId = -1;
};

// A top module of its own engine. The benchmark's thread only.
class Design {
 public:
  Design() {
    BuildCatalogue();
    kn::RegisterDataFlowClasses();
    m_root = std::make_unique<CInstCustom>(&m_synth, nullptr, nullptr, 0, 0);
  }

  // A component of a catalogue type.
  CInst* Add(short type) {
    CInst* inst = m_root->CreateInst(&m_synth, m_root.get(), type, 0, 0);
    m_root->m_pContents->AddChild(inst);
    return inst;
  }
  // A component of class T built on the Float Add descriptor (one Float
  // input, one Float output); Float Add itself comes from the catalogue.
  template <typename T>
  T* Add() {
    if constexpr (std::is_same_v<T, kn::data::CInstFloatAdd>) {
      return static_cast<T*>(Add(kFloatAdd));
    } else {
      auto* inst = new T(&m_synth, m_root.get(), GetSymbolByType(kFloatAdd), 0, 0);
      m_root->m_pContents->AddChild(inst);
      return inst;
    }
  }
  // Only the link is made, as a design file's links are.
  void Connect(CInst* from, int out, CInst* to, int in) { m_root->CreateLink(from, to, out, in); }
  // As the editor links: both ends are told.
  void Link(CInst* from, int out, CInst* to, int in) {
    CLink* link = m_root->CreateLink(from, to, out, in);
    link->m_pStart->OnLinksChanged();
    link->m_pEnd->OnLinksChanged();
  }
  // kLinks + 1 components, each connected to input 0 of the next.
  template <typename T>
  std::vector<T*> Chain() {
    std::vector<T*> chain;
    for (int i = 0; i <= kLinks; ++i) chain.push_back(Add<T>());
    for (int i = 0; i < kLinks; ++i) Connect(chain[i], 0, chain[i + 1], 0);
    return chain;
  }
  int NewId() { return m_synth.m_nNextId.fetch_add(1); }

 private:
  CSynth m_synth;
  std::unique_ptr<CInstCustom> m_root;
};

}  // namespace kn::bench::dataflow
