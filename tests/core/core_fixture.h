// Shared fixture of the component model tests: connector templates, type
// descriptors placed in the catalogue table for one test, and a small
// component class registered with the factory.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

#include "core/connectors.h"
#include "core/inst.h"
#include "core/link.h"
#include "core/symbol.h"
#include "core/synth.h"
#include "modules/inst_custom.h"
#include "platform/afx.h"
#include "tests/support/test_classes.h"

// A component with one int of class data, counting the calls tests look at.
class TestInst : public CInst {
 public:
  using CInst::CInst;

  void SaveData(CArchive& ar) override { ar << static_cast<LONG>(m_nValue); }
  void LoadData(CArchive& ar, short version) override {
    LONG v = 0;
    ar >> v;
    m_nValue = v;
    m_nLoadedVersion = version;
  }
  void SetPos(int x, int y, float zoom) override {
    ++m_nSetPosCalls;
    CInst::SetPos(x, y, zoom);
  }
  void InitAfterLoad() override {
    ++m_nInits;
    if (CSynth* s = GetSynth()) m_nBusyDuringInit = s->m_nBusy;
  }

  static CInst* Create(CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x, BYTE y) {
    return new TestInst(synth, parent, symbol, x, y);
  }

  int m_nValue = 0;
  short m_nLoadedVersion = 0;
  int m_nSetPosCalls = 0;
  int m_nInits = 0;
  int m_nBusyDuringInit = -1;
};

class CoreFixture : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (g_inputTemplates[1] == nullptr) BuildConnectorSymbols();
  }

  // The factory creates only below the catalogue's type count, which the
  // catalogue sets last; the fixtures' own types stand in for a built one.
  CoreFixture() : m_savedTypeCount(g_symbolTypeCount) {
    g_symbolTypeCount = kSymbolSlots;
    m_classes.RegisterModuleClass();
  }

  // Registers the class of the type until the test ends.
  void RegisterClass(short type, kn::ComponentCreator creator) { m_classes.Register(type, creator); }
  ~CoreFixture() override { g_symbolTypeCount = m_savedTypeCount; }

  void TearDown() override {
    for (short t : m_types) {
      delete g_symbolsByType[t];
      g_symbolsByType[t] = nullptr;
      // A class registered for the type other than through RegisterClass
      // goes too.
      kn::UnregisterComponentClass(t);
    }
  }

  // A descriptor of the type with body (-1, 0, 4, 4): inputs at (0, 2i + 1),
  // outputs at (3, 2i + 1). Owned by the catalogue table until TearDown.
  CSymbol* MakeSymbol(short type, std::initializer_list<int> inputs,
                      std::initializer_list<int> outputs) {
    auto* s = new CSymbol(&g_catalogue);
    s->m_nType = type;
    s->SetRect(-1, 0, 4, 4);
    int i = 0;
    for (int kind : inputs) s->AddInput(kind, 0.0f, 2.0f * i++ + 1.0f, "in");
    i = 0;
    for (int kind : outputs) s->AddOutput(kind, 3.0f, 2.0f * i++ + 1.0f, "out");
    delete g_symbolsByType[type];
    g_symbolsByType[type] = s;
    m_types.push_back(type);
    return s;
  }

  // The same, with TestInst registered as the type's class.
  CSymbol* MakeTestType(short type, std::initializer_list<int> inputs,
                        std::initializer_list<int> outputs) {
    CSymbol* s = MakeSymbol(type, inputs, outputs);
    RegisterClass(type, &TestInst::Create);
    return s;
  }

  // The fixture's component classes; first, so that they outlive everything
  // the test made. The module class is among them, so that every engine of
  // a fixture has its top container.
  kn::test::TestClasses m_classes;
  std::vector<short> m_types;
  int m_savedTypeCount;
};
