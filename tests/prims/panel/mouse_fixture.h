// Fixture of the mouse and key primitive tests: the panel fixture with a
// recording pointer in place of the window layer's, a stand-in panel window
// that counts capture requests and says whether it has the keyboard focus,
// and a trigger probe that logs every trigger reaching its inputs (with
// what the sender's output answered then) and answers a text.
#pragma once

#include <string>
#include <vector>

#include "core/ui_services.h"
#include "prims/panel/pointer.h"
#include "tests/prims/panel/panel_fixture.h"

namespace kn::test {

class RecordingPointer final : public kn::panel::Pointer {
 public:
  void Show(bool show) override {
    counter += show ? 1 : -1;
    ++showCalls;
  }
  CPoint Position() override { return pos; }
  void MoveTo(CPoint screen) override {
    pos = screen;
    moves.push_back(screen);
  }
  CSize ScreenSize() override { return screen; }
  void ReleaseCapture() override { ++releases; }

  bool Visible() const { return counter >= 0; }

  int counter = 0;  // the window system's show counter
  int showCalls = 0;
  CPoint pos{400, 300};
  CSize screen{800, 600};
  std::vector<CPoint> moves;
  int releases = 0;
};

class StandInPanelWindow final : public kn::SchematicView {
 public:
  bool IsVisible() override { return false; }
  void RedrawComponent(CInst*) override {}
  void RedrawComponentRect(CInst*, const CRect&) override {}
  void Refresh() override {}
  int NavigatorMode() override { return 0; }
  void UpdateNavigator(bool) override {}
  void CaptureMouse() override { ++captures; }
  bool HasKeyboardFocus() override { return focus; }

  int captures = 0;
  bool focus = true;
};

struct TriggerCall {
  int input;
  int id;
  float value;  // the float the sender's output answered at the trigger
};

class TriggerProbe : public CInst {
 public:
  using CInst::CInst;
  static CInst* Create(CSynth* s, CInstCustom* p, CSymbol* sym, BYTE x, BYTE y) {
    return new TriggerProbe(s, p, sym, x, y);
  }
  void L2R_TriggerId(int id, int k) override {
    const int index = kn::ConnIndex(k);
    CInstInput* in = InputAt(index);
    const float v = in ? in->R2L_GetFloat(NewEventId(), index) : 0.0f;
    m_calls.push_back({index, id, v});
  }
  CString R2L_GetString(int, int, CInstReference*) override { return m_text; }
  bool TriggerOnConnect(int) override { return false; }

  // The inputs in the order their triggers arrived.
  std::vector<int> Order() const {
    std::vector<int> order;
    for (const TriggerCall& c : m_calls) order.push_back(c.input);
    return order;
  }

  CString m_text;
  std::vector<TriggerCall> m_calls;
};

class MouseTest : public PanelTest {
 protected:
  static constexpr short kTriggerProbeType = 711;
  static constexpr int kProbeInputs = 10;

  static void SetUpTestSuite() {
    PanelTest::SetUpTestSuite();
    if (g_symbolsByType[kTriggerProbeType] == nullptr) {
      auto* s = new CSymbol(&g_catalogue);
      s->m_nType = kTriggerProbeType;
      s->SetRect(-1, 0, 4, 12);
      for (int i = 0; i < kProbeInputs; ++i) s->AddInput(kKindTrigger, 0.0f, 1.0f + i, "in");
      s->AddOutput(kKindString, 3.0f, 1.0f, "text");
      g_symbolsByType[kTriggerProbeType] = s;
      RegisterComponentClass(kTriggerProbeType, &TriggerProbe::Create);
    }
  }

  void SetUp() override {
    PanelTest::SetUp();
    m_savedPointer = kn::panel::SetPointer(&m_pointer);
    m_synth.m_pSchematicWnd = &m_window;
  }
  void TearDown() override {
    PanelTest::TearDown();
    m_synth.m_pSchematicWnd = nullptr;
    kn::panel::SetPointer(m_savedPointer);
  }

  // A trigger probe whose inputs 0.. take the component's outputs 0..
  // (count of them).
  TriggerProbe* Watch(CInst* c, int count) {
    auto* p = Make<TriggerProbe>(kTriggerProbeType);
    for (int i = 0; i < count; ++i) Link(c, i, p, i);
    return p;
  }
  // A probe answering the text on the component's input k.
  TriggerProbe* TextInto(CInst* c, int k, const char* text) {
    auto* p = Make<TriggerProbe>(kTriggerProbeType);
    p->m_text = text;
    Link(p, 0, c, k);
    return p;
  }
  // A message of the kind with a panel position too.
  CMouseMsg Send(ViewProbe* root, int kind, float x, float y) {
    CMouseMsg msg;
    msg.m_nKind = kind;
    msg.m_fX = x;
    msg.m_fY = y;
    msg.m_fPanelX = x + 100.0f;
    msg.m_fPanelY = y + 200.0f;
    root->OutputAt(0)->L2R_MouseEvent(NewId(), &msg, 0);
    return msg;
  }

  RecordingPointer m_pointer;
  StandInPanelWindow m_window;
  kn::panel::Pointer* m_savedPointer = nullptr;
};

}  // namespace kn::test
