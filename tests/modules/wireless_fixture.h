// Fixture of the wireless tests: the wireless types and a few small
// components that feed, answer and listen to wireless ends.
#pragma once

#include <atomic>
#include <vector>

#include "core/conn_kinds.h"
#include "core/midi_message.h"
#include "core/mouse_msg.h"
#include "modules/wireless_in.h"
#include "modules/wireless_out.h"
#include "tests/modules/module_fixture.h"

namespace wireless_test {

// Answers value requests from its fields on its one Float output.
class SourceInst : public CInst {
 public:
  using CInst::CInst;
  float R2L_GetFloat(int, int) override { return m_fValue; }
  CString R2L_GetString(int, int, CInstReference*) override { return m_sValue; }
  bool R2L_GetBoolean(int, int) override { return m_bValue; }
  // The address of the field itself is answered, which lets a test tell an array passed straight
  // through from a combined one.
  kn::FloatVector* R2L_GetFloatArray(int, int) override { return &m_array; }
  float m_fValue = 0.0f;
  CString m_sValue;
  bool m_bValue = false;
  kn::FloatVector m_array;
};

// Records the events that reach its one input.
class SinkInst : public CInst {
 public:
  using CInst::CInst;
  void L2R_TriggerId(int, int) override { m_log->push_back(m_nTag); }
  void L2R_MouseEvent(int, CMouseMsg*, int) override { m_log->push_back(m_nTag); }
  // The tag is logged before the answer is given, so the log also shows where a query stopped.
  bool L2R_MouseQuery(int, int, float, float, int) override {
    m_log->push_back(m_nTag);
    return m_bQueryAnswer;
  }
  void L2R_MidiEvent(int, MidiMessage*, int) override { ++m_nMidi; }
  // Set by Listen; a sink made any other way has no log and cannot take trigger or mouse events.
  std::vector<int>* m_log = nullptr;
  int m_nTag = 0;
  bool m_bQueryAnswer = false;
  // Atomic because MIDI events may arrive on a second thread; for the same reason they are counted
  // here and not pushed into the shared log.
  std::atomic<int> m_nMidi{0};
};

}  // namespace wireless_test

using wireless_test::SinkInst;
using wireless_test::SourceInst;

class WirelessTest : public ModuleFixture {
 protected:
  static constexpr short kSink = 612;
  // Adding the kind gives sources of different output kinds type numbers of their own, for example
  // kSourceBase + kKindFloat for a Float source.
  static constexpr short kSourceBase = 620;  // plus the kind of its output

  void SetUp() override {
    ModuleFixture::SetUp();
    MakeSymbol(CInstWirelessOut::kType, {kKindTemplate}, {});
    MakeSymbol(CInstWirelessOut::kModuleTransmitterType, {kKindTemplate}, {});
    MakeSymbol(CInstWirelessIn::kType, {}, {kKindTemplate});
    kn::RegisterWirelessClasses();
    MakeSymbol(kSink, {kKindFloat}, {});
    RegisterClass(kSink, [](CSynth* s, CInstCustom* p, CSymbol* sym, BYTE x, BYTE y) -> CInst* {
      return new SinkInst(s, p, sym, x, y);
    });
  }

  // The label is set after the component has joined its module, and Out and In set the kind later
  // still. Tests that look at matches therefore relink first.
  CInst* Make(CInstCustom* module, short type, const char* label = "") {
    CInst* inst = module->CreateInst(&m_synth, module, type, 0, 0);
    module->m_pContents->AddChild(inst);
    inst->m_sLabel = label;
    return inst;
  }
  CInstWirelessOut* Out(CInstCustom* m, const char* label, int kind = kKindFloat,
                        short type = CInstWirelessOut::kType) {
    auto* out = static_cast<CInstWirelessOut*>(Make(m, type, label));
    out->SetInType(0, kind);
    return out;
  }
  CInstWirelessIn* In(CInstCustom* m, const char* label, int kind = kKindFloat) {
    auto* in = static_cast<CInstWirelessIn*>(Make(m, CInstWirelessIn::kType, label));
    in->SetOutType(0, kind);
    return in;
  }
  // The sink goes into the input's own module, where CreateLink can join the two. Its tag is what
  // it writes into the log.
  SinkInst* Listen(CInstWirelessIn* in, int tag) {
    auto* sink = static_cast<SinkInst*>(Make(kn::AsModule(in->m_pParent), kSink));
    kn::AsModule(in->m_pParent)->CreateLink(in, sink, 0, 0);
    sink->m_log = &m_log;
    sink->m_nTag = tag;
    return sink;
  }
  // Both helpers return a vector by value, so a test may unlink an end taken from it without
  // changing the vector it is reading.
  static std::vector<CInstWirelessOut*> OutsOf(CInstWirelessIn* in) { return in->MatchedOutputs(); }
  static std::vector<CInstWirelessIn*> InsOf(CInstWirelessOut* out) { return out->MatchedInputs(); }

  // One log for all sinks of a test, so that the order of events across different sinks can be
  // compared.
  std::vector<int> m_log;
};

using Ins = std::vector<CInstWirelessIn*>;
using Outs = std::vector<CInstWirelessOut*>;
