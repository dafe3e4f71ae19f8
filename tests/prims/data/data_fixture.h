// Fixture of the data-flow tests: the built catalogue with the data-flow
// classes, a module with an engine, and a probe component that answers set
// values on its output, counts the requests that reach it and records the
// triggers it receives.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "catalogue/catalogue_build.h"
#include "catalogue/component_factory.h"
#include "core/conn_kinds.h"
#include "core/connectors.h"
#include "core/helpers.h"
#include "core/inst.h"
#include "core/link.h"
#include "core/symbol.h"
#include "core/synth.h"
#include "modules/inst_custom.h"
#include "modules/module_io.h"
#include "prims/data/data_classes.h"
#include "tests/support/creatable_types.h"
#include "tests/support/module_round_trip.h"
#include "tests/support/stored_data.h"

namespace kn::test {

class Probe : public CInst {
 public:
  using CInst::CInst;

  static CInst* Create(CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x, BYTE y) {
    return new Probe(synth, parent, symbol, x, y);
  }

  float R2L_GetFloat(int, int) override { ++m_nAsked; return m_float; }
  int R2L_GetInt(int, int) override { ++m_nAsked; return m_int; }
  bool R2L_GetBoolean(int, int) override { ++m_nAsked; return m_bool; }
  CString R2L_GetString(int, int, CInstReference*) override { ++m_nAsked; return m_string; }
  CFloatBuffer* R2L_GetGraph(int, int) override { ++m_nAsked; return m_pGraph; }
  kn::FloatVector* R2L_GetFloatArray(int, int) override { ++m_nAsked; return m_pFloats; }
  CCode* R2L_GetCode(int, int) override { ++m_nAsked; return m_pCode; }
  void L2R_TriggerId(int id, int) override { m_triggers.push_back(id); }
  bool TriggerOnConnect(int) override { return false; }

  // Sends a trigger with the id out of the output.
  void Fire(int id) { OutputAt(0)->L2R_TriggerId(id, 0); }

  float m_float = 0.0f;
  int m_int = 0;
  bool m_bool = false;
  CString m_string;
  CFloatBuffer* m_pGraph = nullptr;
  kn::FloatVector* m_pFloats = nullptr;
  CCode* m_pCode = nullptr;

  int m_nAsked = 0;
  std::vector<int> m_triggers;
};

class DataFlowTest : public ::testing::Test {
 protected:
  static constexpr short kProbeType = 700;

  static void SetUpTestSuite() {
    BuildCatalogue();
    RegisterDataFlowClasses();
    if (g_symbolsByType[kProbeType] == nullptr) {
      auto* s = new CSymbol(&g_catalogue);
      s->m_nType = kProbeType;
      s->SetRect(-1, 0, 4, 4);
      s->AddInput(kKindFloat, 0.0f, 1.0f, "in");
      s->AddOutput(kKindFloat, 3.0f, 1.0f, "out");
      g_symbolsByType[kProbeType] = s;
      RegisterComponentClass(kProbeType, &Probe::Create);
    }
  }

  // The probe type lies above the catalogue's own numbers.
  DataFlowTest() : m_savedTypeCount(g_symbolTypeCount) { g_symbolTypeCount = kSymbolSlots; }
  ~DataFlowTest() override { g_symbolTypeCount = m_savedTypeCount; }

  void SetUp() override { m_root = std::make_unique<CInstCustom>(&m_synth, nullptr, nullptr, 0, 0); }
  void TearDown() override { m_root.reset(); }

  // A component of the type, a child of the root module.
  template <typename T = CInst>
  T* Make(short type) {
    CInst* inst = m_root->CreateInst(&m_synth, m_root.get(), type, 0, 0);
    EXPECT_NE(inst, nullptr) << type;
    if (inst) m_root->m_pContents->AddChild(inst);
    return static_cast<T*>(inst);
  }
  // A probe of a class derived from Probe, on the probe type.
  template <typename T>
  T* MakeProbe() {
    auto* p = new T(&m_synth, m_root.get(), g_symbolsByType[kProbeType], 0, 0);
    m_root->m_pContents->AddChild(p);
    return p;
  }
  // A probe whose output has the kind.
  Probe* Source(int kind = kKindFloat) {
    Probe* p = Make<Probe>(kProbeType);
    p->OutputAt(0)->SetType(kind);
    return p;
  }
  // A probe whose input has the kind, to receive triggers or ask values.
  Probe* Sink(int kind = kKindFloat) {
    Probe* p = Make<Probe>(kProbeType);
    p->InputAt(0)->SetType(kind);
    return p;
  }
  // Links as the editor does: both ends are told of the new link.
  CLink* Link(CInst* from, int out, CInst* to, int in) {
    CLink* link = m_root->CreateLink(from, to, out, in);
    if (link) {
      link->m_pStart->OnLinksChanged();
      link->m_pEnd->OnLinksChanged();
    }
    return link;
  }
  // Removes the link as the editor does, telling both ends.
  static void Unlink(CLink* link) {
    link->Detach(true);
    delete link;
  }
  // A source of the kind answering v, linked into input `in`.
  template <typename T>
  Probe* Into(CInst* to, int in, int kind, T Probe::*field, T v) {
    Probe* p = Source(kind);
    p->*field = v;
    Link(p, 0, to, in);
    return p;
  }
  Probe* FloatInto(CInst* to, int in, float v) { return Into(to, in, kKindFloat, &Probe::m_float, v); }
  Probe* IntInto(CInst* to, int in, int v) { return Into(to, in, kKindInt, &Probe::m_int, v); }
  Probe* BoolInto(CInst* to, int in, bool v) { return Into(to, in, kKindBoolean, &Probe::m_bool, v); }
  Probe* StringInto(CInst* to, int in, const char* v) {
    return Into(to, in, kKindString, &Probe::m_string, CString(v));
  }
  // A probe receiving the triggers of output `out`.
  Probe* Listen(CInst* from, int out = 0) {
    Probe* p = Sink(kKindTrigger);
    Link(from, out, p, 0);
    return p;
  }

  // The component's stored data, as bytes, and loading it back.
  static std::vector<BYTE> Saved(CInst* c) { return SavedData(c); }
  static void Load(CInst* c, std::vector<BYTE> bytes, short version) {
    LoadSavedData(c, std::move(bytes), version);
  }

  // Each type is creatable through the factory, with the connectors of its
  // catalogue symbol and a display name.
  void ExpectCreatable(std::span<const short> types) {
    const std::vector<int> creatable = CreatableTypes();
    for (short type : types) ExpectMadeLikeItsEntry(type, Make(type), creatable);
  }


  // The display name and help text of a component of each type.
  struct TypeTexts {
    short type;
    const char* name;
    const char* help;
  };
  void ExpectTexts(std::initializer_list<TypeTexts> cases) {
    for (const TypeTexts& c : cases) {
      CInst* inst = Make(c.type);
      EXPECT_EQ(inst->GetName(), c.name) << c.type;
      EXPECT_EQ(inst->GetHelpText(), c.help) << c.type;
    }
  }

  // A module of the root, and a component of the type in it.
  CInstCustom* MakeModule() {
    RegisterModuleClasses();
    return Make<CInstCustom>(1);
  }
  CInst* AddTo(CInstCustom* module, short type) {
    CInst* inst = module->CreateInst(&m_synth, module, type, 0, 0);
    module->m_pContents->AddChild(inst);
    return inst;
  }
  // The module saved to the module stream and loaded back as a new module
  // of the root, initialised after loading; the bytes written go to
  // `written`.
  CInstCustom* SaveAndLoad(CInstCustom* module, std::vector<BYTE>* written = nullptr) {
    return SaveAndLoadModule(&m_synth, m_root.get(), module, written);
  }

  int NewId() { return m_synth.m_nNextId.fetch_add(1); }
  // Values asked through output `out`, converted by its kind.
  float AskFloat(CInst* c, int out = 0) { return c->OutputAt(out)->R2L_GetFloat(NewId(), 0); }
  int AskInt(CInst* c, int out = 0) { return c->OutputAt(out)->R2L_GetInt(NewId(), 0); }
  bool AskBool(CInst* c, int out = 0) { return c->OutputAt(out)->R2L_GetBoolean(NewId(), 0); }
  CString AskString(CInst* c, int out = 0) {
    return c->OutputAt(out)->R2L_GetString(NewId(), 0, nullptr);
  }
  // A trigger into input k of the component.
  void Trigger(CInst* c, int k, int id = -100) {
    c->L2R_TriggerId(id == -100 ? NewId() : id, k);
  }

  CSynth m_synth;
  std::unique_ptr<CInstCustom> m_root;
  int m_savedTypeCount;
};

// Floats equal bit for bit in meaning: NaN equals NaN, and the signs of
// zeros and infinities count.
inline ::testing::AssertionResult SameFloat(float expected, float actual) {
  if (std::isnan(expected) && std::isnan(actual)) return ::testing::AssertionSuccess();
  if (expected == actual && std::signbit(expected) == std::signbit(actual)) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << "expected " << expected << ", got " << actual;
}

// The same, within a few units of the last place for finite values.
inline ::testing::AssertionResult NearFloat(float expected, float actual) {
  if (std::isfinite(expected) && std::isfinite(actual) &&
      std::fabs(expected - actual) <= 4e-7f * std::fmax(1.0f, std::fabs(expected))) {
    return ::testing::AssertionSuccess();
  }
  return SameFloat(expected, actual);
}

}  // namespace kn::test
