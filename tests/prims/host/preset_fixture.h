// An engine with a root module and the built catalogue with every class,
// for the preset, host-information, settings and file components; value
// sources that feed one input each, and a sink that records the triggers
// and preset events that reach its inputs.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <utility>
#include <variant>
#include <vector>

#include "catalogue/catalogue_build.h"
#include "components/component_classes.h"
#include "core/conn_kinds.h"
#include "core/connectors.h"
#include "core/link.h"
#include "core/symbol.h"
#include "core/synth.h"
#include "modules/inst_custom.h"

namespace kn::test {

// One output of any value kind, answering the value it holds.
class ValueSource : public CInst {
 public:
  using Value = std::variant<float, int, bool, CString, FloatVector>;
  // The value is copied in place: GCC 12 misreads the move of a variant
  // with a vector alternative as a read of uninitialised memory.
  ValueSource(CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x, BYTE y, const Value& value)
      : CInst(synth, parent, symbol, x, y), m_value(value) {}

  float R2L_GetFloat(int, int) override { return std::get<float>(m_value); }
  int R2L_GetInt(int, int) override { return std::get<int>(m_value); }
  bool R2L_GetBoolean(int, int) override { return std::get<bool>(m_value); }
  CString R2L_GetString(int, int, CInstReference*) override { return std::get<CString>(m_value); }
  FloatVector* R2L_GetFloatArray(int, int) override { return &std::get<FloatVector>(m_value); }

  // A new value, announced downstream with a new event id.
  void Send(Value value) {
    m_value = std::move(value);
    Announce();
  }
  void Announce() { OutputAt(0)->L2R_TriggerId(NewEventId(), 0); }

  Value m_value;
};

// Inputs of any kind; records what reaches them.
class EventSink : public CInst {
 public:
  using CInst::CInst;
  struct Event {
    int input;
    int id;
  };
  void L2R_TriggerId(int id, int k) override {
    m_triggers.push_back({ConnIndex(k), id});
    if (m_onTrigger) m_onTrigger(ConnIndex(k));
  }
  void L2R_SetNProgs(int count, int) override { m_counts.push_back(count); }
  void L2R_SetCurrentProg(int index, int, bool force) override { m_programs.push_back({index, force}); }
  void L2R_SaveCurrentProg(int) override { ++m_saves; }
  void L2R_SetLock(int lock, int) override { m_locks.push_back(lock); }

  int Triggers(int input) const {
    int n = 0;
    for (const Event& e : m_triggers) n += e.input == input;
    return n;
  }
  std::vector<int> Order() const {
    std::vector<int> inputs;
    for (const Event& e : m_triggers) inputs.push_back(e.input);
    return inputs;
  }
  void Clear() {
    m_triggers.clear();
    m_counts.clear();
    m_programs.clear();
    m_locks.clear();
    m_saves = 0;
  }

  std::vector<Event> m_triggers;
  std::vector<int> m_counts;
  std::vector<std::pair<int, bool>> m_programs;
  std::vector<int> m_locks;
  int m_saves = 0;
  std::function<void(int)> m_onTrigger;
};

class PresetDesign : public ::testing::Test {
 protected:
  static constexpr int kSinkInputs = 16;

  static void SetUpTestSuite() {
    BuildCatalogue();
    RegisterComponentClasses();
  }

  void SetUp() override {
    m_synth = std::make_unique<CSynth>();
    m_root = std::make_unique<CInstCustom>(m_synth.get(), nullptr, GetSymbolByType(1), 0, 0);
    m_sinkSymbol = std::make_unique<CSymbol>();
    m_sinkSymbol->SetRect(-1, 0, 4, 2.0f * kSinkInputs + 2);
    for (int i = 0; i < kSinkInputs; ++i) m_sinkSymbol->AddInput(kKindTemplate, 0, 2.0f * i + 1, "in");
    m_sink = new EventSink(m_synth.get(), m_root.get(), m_sinkSymbol.get(), 0, 0);
    m_root->m_pContents->AddChild(m_sink);
  }

  void TearDown() override {
    m_root.reset();
    m_synth.reset();
  }

  // A component of the type, made by the factory as a child of `module`
  // (the root by default).
  template <class T = CInst>
  T* Add(short type, CInstCustom* module = nullptr) {
    module = module ? module : m_root.get();
    CInst* inst = module->CreateInst(m_synth.get(), module, type, 10, 10);
    if (inst != nullptr) module->m_pContents->AddChild(inst);
    return dynamic_cast<T*>(inst);
  }

  // A source of the value's kind linked to input k of the component.
  ValueSource* Feed(CInst* inst, int k, const ValueSource::Value& value, CInstCustom* module = nullptr) {
    static constexpr int kKinds[] = {kKindFloat, kKindInt, kKindBoolean, kKindString, kKindFloatArray};
    module = module ? module : m_root.get();
    auto symbol = std::make_unique<CSymbol>();
    symbol->SetRect(-1, 0, 4, 4);
    symbol->AddOutput(kKinds[value.index()], 3, 1, "out");
    auto* source = new ValueSource(m_synth.get(), module, symbol.get(), 0, 0, value);
    m_sourceSymbols.push_back(std::move(symbol));
    module->m_pContents->AddChild(source);
    EXPECT_NE(module->CreateLink(source, inst, 0, k), nullptr);
    return source;
  }

  // As Feed, then the value is announced: a trigger reaches input k.
  ValueSource* Give(CInst* inst, int k, const ValueSource::Value& value, CInstCustom* module = nullptr) {
    ValueSource* source = Feed(inst, k, value, module);
    source->Announce();
    return source;
  }

  // A link made as the schematic makes one: both ends are told, the input
  // first.
  CLink* Connect(CInst* from, int output, CInst* to, int input, CInstCustom* module = nullptr) {
    module = module ? module : m_root.get();
    CLink* link = module->CreateLink(from, to, output, input);
    if (link != nullptr) {
      link->m_pEnd->OnLinksChanged();
      link->m_pStart->OnLinksChanged();
    }
    return link;
  }

  // Links output k of the component to input `input` of the sink.
  void Watch(CInst* inst, int k, int input) { ASSERT_NE(m_root->CreateLink(inst, m_sink, k, input), nullptr); }
  // Every output k to sink input k.
  void WatchAll(CInst* inst) {
    for (int k = 0; k < inst->GetOutputCount(); ++k) Watch(inst, k, k);
  }

  std::unique_ptr<CSynth> m_synth;
  std::unique_ptr<CInstCustom> m_root;
  std::unique_ptr<CSymbol> m_sinkSymbol;
  std::vector<std::unique_ptr<CSymbol>> m_sourceSymbols;
  EventSink* m_sink = nullptr;
};

}  // namespace kn::test
