// A value source for the drawing-value tests: output 0 answers a colour (or
// none), output 1 a text, output 2 a float, output 3 an int; it counts the
// triggers that reach its input 0 by the input index order they arrive in.
#pragma once

#include <utility>
#include <vector>

#include "modules/wireless_out.h"
#include "prims/panel/mod_start.h"
#include "tests/prims/panel/panel_fixture.h"

namespace kn::test {

class ValueSource : public CInst {
 public:
  using CInst::CInst;
  static CInst* Create(CSynth* s, CInstCustom* p, CSymbol* sym, BYTE x, BYTE y) {
    return new ValueSource(s, p, sym, x, y);
  }
  DWORD* R2L_GetColor(int, int) override { return m_bHasColour ? &m_colour : nullptr; }
  CString R2L_GetString(int, int, CInstReference*) override { return m_text; }
  float R2L_GetFloat(int, int) override { return m_float; }
  int R2L_GetInt(int, int) override { return m_int; }
  void L2R_TriggerId(int id, int k) override { m_triggers.push_back({id, k}); }
  bool TriggerOnConnect(int) override { return false; }

  bool m_bHasColour = true;
  DWORD m_colour = 0xFF000000;
  CString m_text;
  float m_float = 0.0f;
  int m_int = 0;
  struct Trigger {
    int id, k;
  };
  std::vector<Trigger> m_triggers;
};

class ValueTest : public PanelTest {
 protected:
  static constexpr short kSourceType = 712;

  static void SetUpTestSuite() {
    PanelTest::SetUpTestSuite();
    if (g_symbolsByType[kSourceType] == nullptr) {
      auto* s = new CSymbol(&g_catalogue);
      s->m_nType = kSourceType;
      s->SetRect(-1, 0, 4, 6);
      s->AddOutput(kKindColour, 3.0f, 1.0f, "colour");
      s->AddOutput(kKindString, 3.0f, 2.0f, "text");
      s->AddOutput(kKindFloat, 3.0f, 3.0f, "float");
      s->AddOutput(kKindInt, 3.0f, 4.0f, "int");
      s->AddInput(kKindTrigger, 0.0f, 1.0f, "trigger");
      g_symbolsByType[kSourceType] = s;
      RegisterComponentClass(kSourceType, &ValueSource::Create);
    }
  }

  ValueSource* Source() { return Make<ValueSource>(kSourceType); }
  ValueSource* ColourInto(CInst* c, int k, DWORD argb) {
    ValueSource* s = Source();
    s->m_colour = argb;
    Link(s, 0, c, k);
    return s;
  }
  ValueSource* TextInto(CInst* c, int k, const CString& text) {
    ValueSource* s = Source();
    s->m_text = text;
    Link(s, 1, c, k);
    return s;
  }
  ValueSource* NumberInto(CInst* c, int k, float v) {
    ValueSource* s = Source();
    s->m_float = v;
    Link(s, 2, c, k);
    return s;
  }
  // A sink on output 0 of c (made in the module, the root by default), its
  // triggers emptied.
  ValueSource* SinkOf(CInst* c, CInstCustom* module = nullptr) {
    if (module == nullptr) module = m_root.get();
    ValueSource* sink = MakeIn<ValueSource>(module, kSourceType);
    LinkIn(module, c, 0, sink, 0);
    sink->m_triggers.clear();
    return sink;
  }
  // A module in the root with a properties panel of 30 x 4 grid units whose
  // view goes out wirelessly: while the root is the engine's current module,
  // the panel items of the components made in it reach the window.
  CInstCustom* PropertiesModule() {
    auto* module = new CInstCustom(&m_synth, m_root.get(), GetSymbolByType(1), 10, 4);
    m_root->m_pContents->AddChild(module);
    auto* panel = static_cast<CInstModStartProps*>(MakeIn(module, 400));
    panel->m_viewRect = CAreaValue(0.0f, 0.0f, 30.0f, 4.0f);
    LinkIn(module, panel, 0, MakeIn(module, CInstWirelessOut::kType), 0);
    return module;
  }
  // Sinks on outputs 0 and 1 of c, their triggers emptied.
  std::pair<ValueSource*, ValueSource*> Sinks(CInst* c) {
    ValueSource* first = Source();
    ValueSource* second = Source();
    Link(c, 0, first, 0);
    Link(c, 1, second, 0);
    first->m_triggers.clear();
    second->m_triggers.clear();
    return {first, second};
  }
};

}  // namespace kn::test
