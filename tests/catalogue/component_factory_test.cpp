// The component factory: refused type numbers, the 444-as-137 rule, the
// single-instance types, the list of creatable types, and the instance-only
// retyping of the double-stream connectors.
#include <gtest/gtest.h>

#include <iostream>
#include <set>
#include <utility>
#include <vector>

#include "built_catalogue.h"
#include "catalogue/component_factory.h"
#include "components/component_classes.h"
#include "core/connectors.h"
#include "core/synth.h"
#include "modules/inst_custom.h"
#include "modules/module_io.h"

namespace kn::test {
namespace {

// A component class that stands in for a type's class in the factory's own
// tests; it is registered only for the duration of a test.
class ProbeInst : public CInst {
 public:
  ProbeInst(CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x, BYTE y)
      : CInst(synth, parent, symbol, x, y) {
    ++s_alive;
  }
  ~ProbeInst() override { --s_alive; }

  static CInst* Create(CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x, BYTE y) {
    return new ProbeInst(synth, parent, symbol, x, y);
  }
  // Stands in for the engine's registration of the role.
  static bool Held(CSynth*) { return s_alive > 0; }

  static int s_alive;
};
int ProbeInst::s_alive = 0;

class Factory : public BuiltCatalogue {
 protected:
  static void SetUpTestSuite() {
    BuiltCatalogue::SetUpTestSuite();
    RegisterComponentClasses();
  }
  // The probe's registrations are undone and the program's classes
  // registered again (with their single-instance rules), so that later
  // tests of the binary see every class.
  void TearDown() override {
    if (registered_.empty()) return;
    for (short t : registered_) UnregisterComponentClass(t);
    RegisterComponentClasses();
  }
  void Register(short type) {
    RegisterComponentClass(type, &ProbeInst::Create);
    registered_.push_back(type);
  }

  std::unique_ptr<CInst> Create(short type, CSynth* synth = nullptr) {
    return std::unique_ptr<CInst>(module_.CreateInst(synth, &module_, type, 3, 4));
  }

  CInstCustom module_{nullptr, nullptr, GetSymbolByType(1), 0, 0};
  std::vector<short> registered_;
};

TEST_F(Factory, RefusesNumbersOutsideTheCatalogueAndTypesWithoutAClass) {
  // Even a registered class does not make these numbers creatable.
  for (short type : {0, -1, 645, 1000, 381, 999}) {
    Register(type);
    EXPECT_EQ(Create(type), nullptr) << type;
  }
  for (short type : {14, 39, 429, 430, 462, 463}) {
    EXPECT_NE(GetSymbolByType(type), nullptr);
    EXPECT_EQ(Create(type), nullptr) << type;
  }
}

TEST_F(Factory, NothingIsCreatableBeforeTheCatalogueIsComplete) {
  const int count = g_symbolTypeCount;
  g_symbolTypeCount = 0;
  EXPECT_EQ(Create(1), nullptr);
  g_symbolTypeCount = count;
  EXPECT_NE(Create(1), nullptr);
}

TEST_F(Factory, CreatesAModuleForTypeOne) {
  std::unique_ptr<CInst> inst = Create(1);
  ASSERT_NE(dynamic_cast<CInstCustom*>(inst.get()), nullptr);
  EXPECT_EQ(inst->m_pSymbol, GetSymbolByType(1));
  EXPECT_EQ(inst->m_x, 3);
  EXPECT_EQ(inst->m_y, 4);
}

TEST_F(Factory, Type444IsCreatedAsType137) {
  Register(137);
  std::unique_ptr<CInst> inst = Create(444);
  ASSERT_NE(inst, nullptr);
  EXPECT_EQ(inst->m_pSymbol, GetSymbolByType(137));
  EXPECT_EQ(inst->m_pSymbol->m_nType, 137);
}

TEST_F(Factory, SingleInstanceTypesAreRefusedWhileTheEngineHoldsOne) {
  RegisterSingleInstanceClass(9, &ProbeInst::Create, &ProbeInst::Held);
  registered_.push_back(9);
  CSynth synth;
  std::unique_ptr<CInst> first = Create(9, &synth);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(Create(9, &synth), nullptr);
  std::unique_ptr<CInst> withoutEngine = Create(9);
  EXPECT_NE(withoutEngine, nullptr);
  withoutEngine.reset();
  first.reset();
  EXPECT_NE(Create(9, &synth), nullptr);
}

// The module element types carry the kind of their single connector, and
// their entries are built as module elements of that kind.
TEST_F(Factory, ModuleElementTypesAndTheirKinds) {
  int found = 0;
  for (int type = 1; type < g_symbolTypeCount; ++type) {
    const auto element = ModuleElementOfType(static_cast<short>(type));
    const EntryRow* row = FindCatalogueRow(type);
    const bool isElementRow =
        row && (row->form == BodyForm::ModuleInput || row->form == BodyForm::ModuleOutput);
    if (!element) {
      // 419 is drawn as a module output element but is a wireless output.
      EXPECT_TRUE(!isElementRow || type == 419) << type;
      continue;
    }
    ++found;
    ASSERT_TRUE(isElementRow) << type;
    EXPECT_EQ(element->input, row->form == BodyForm::ModuleInput) << type;
    const ConnectorRow& c = element->input ? row->outputs[0] : row->inputs[0];
    EXPECT_EQ(element->kind, c.kind) << type;
  }
  EXPECT_EQ(found, 28);
  EXPECT_EQ(ModuleElementOfType(3)->kind, kKindFloat);
  EXPECT_TRUE(ModuleElementOfType(3)->input);
  EXPECT_FALSE(ModuleElementOfType(24)->input);
  EXPECT_FALSE(ModuleElementOfType(1).has_value());
}

// One class serving several types (410 to 418) gets each type's own
// descriptor.
TEST_F(Factory, OneClassServesSeveralTypesWithTheirOwnDescriptors) {
  std::set<const CSymbol*> descriptors;
  for (short type = 410; type <= 418; ++type) {
    Register(type);
    std::unique_ptr<CInst> inst = Create(type);
    ASSERT_NE(inst, nullptr);
    EXPECT_EQ(inst->m_pSymbol, GetSymbolByType(type));
    EXPECT_EQ(inst->m_pSymbol->m_nType, type);
    descriptors.insert(inst->m_pSymbol);
  }
  EXPECT_EQ(descriptors.size(), 9u);
}

// The creatable types: exactly these, so that a registration dropped (or
// one added without its entry here) shows. Every one has an entry and a
// class in the class table; the entries without a class never become
// creatable.
TEST_F(Factory, ListsTheCreatableTypes) {
  const std::vector<int> types = CreatableTypes();
  int entries = 0;
  for (int t = 1; t < g_symbolTypeCount; ++t) entries += GetSymbolByType(static_cast<short>(t)) != nullptr;
  std::cout << "[ creatable ] " << types.size() << " of " << entries << " types:";
  for (int t : types) std::cout << ' ' << t;
  std::cout << '\n';
  RecordProperty("creatable", static_cast<int>(types.size()));

  std::vector<int> expected;
  const std::pair<int, int> ranges[] = {{1, 13},    {15, 38},   {40, 380},  {400, 428},
                                        {431, 443}, {445, 461}, {467, 525}};
  for (auto [first, last] : ranges) {
    for (int t = first; t <= last; ++t) expected.push_back(t);
  }
  for (int t : {608, 613, 618, 621, 640, 644}) expected.push_back(t);
  EXPECT_EQ(types, expected);
  EXPECT_EQ(types.size(), 502u);

  const std::set<int> neverCreatable = {14, 39, 429, 430, 462, 463, 444};
  for (int t : neverCreatable) EXPECT_NE(GetSymbolByType(static_cast<short>(t)), nullptr) << t;
  EXPECT_EQ(entries, static_cast<int>(expected.size() + neverCreatable.size()));
  for (int t : types) {
    EXPECT_NE(GetSymbolByType(static_cast<short>(t)), nullptr) << t;
    EXPECT_EQ(neverCreatable.count(t), 0u) << t;
    EXPECT_NE(Create(static_cast<short>(t)), nullptr) << t;
  }
}

// Types 520 to 525 carry StreamDouble connectors in their descriptors; a
// component turns its own connectors into Stream ones and leaves the shared
// descriptor, and every other component of the type, untouched.
TEST_F(Factory, DoubleStreamRetypingChangesOnlyTheInstance) {
  for (short type = 520; type <= 525; ++type) {
    SCOPED_TRACE(type);
    Register(type);
    CSymbol* symbol = GetSymbolByType(type);
    std::unique_ptr<CInst> first = Create(type);
    std::unique_ptr<CInst> second = Create(type);
    ASSERT_TRUE(first && second);
    TurnStreamDoubleIntoStream(first.get());

    int doubles = 0;
    for (int k = 0; k < symbol->InputCount(); ++k) {
      const int kind = symbol->GetInput(k)->m_nKind;
      doubles += kind == kKindStreamDouble;
      EXPECT_EQ(first->InputAt(k)->GetType(), kind == kKindStreamDouble ? kKindStream : kind);
      EXPECT_EQ(second->InputAt(k)->GetType(), kind);
    }
    for (int k = 0; k < symbol->OutputCount(); ++k) {
      const int kind = symbol->GetOutput(k)->m_nKind;
      doubles += kind == kKindStreamDouble;
      EXPECT_EQ(first->OutputAt(k)->GetType(), kind == kKindStreamDouble ? kKindStream : kind);
      EXPECT_EQ(second->OutputAt(k)->GetType(), kind);
    }
    EXPECT_GT(doubles, 0);
  }
}

}  // namespace
}  // namespace kn::test
