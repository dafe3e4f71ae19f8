// Components for the MIDI tests: a source whose outputs answer set values
// and send what the test asks, and a sink that records what reaches its
// inputs (messages with their bytes, triggers, ids and the thread). Both
// stand in catalogue slots that have no entry, for the life of the fixture.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "tests/support/time_limits.h"
#include "catalogue/catalogue_build.h"
#include "components/component_classes.h"
#include "core/conn_kinds.h"
#include "core/connectors.h"
#include "core/link.h"
#include "core/midi_message.h"
#include "core/symbol.h"
#include "core/synth.h"
#include "modules/inst_custom.h"

namespace kn::test {

struct Msg {
  int status = 0;
  int channel = 0;
  int data1 = 0;
  int data2 = 0;
  int tag = -1;
  std::vector<BYTE> sysEx;
  friend bool operator==(const Msg&, const Msg&) = default;
};

inline std::ostream& operator<<(std::ostream& os, const Msg& m) {
  os << "{" << m.status << "," << m.channel << "," << m.data1 << "," << m.data2 << " tag " << m.tag;
  for (BYTE b : m.sysEx) os << " " << int(b);
  return os << "}";
}

struct Arrival {
  int input;
  int id;
  bool trigger;
  Msg msg;
  std::thread::id thread;
};

// Outputs: 0 MIDI, 1 to 4 Int, 5 String.
class SourceProbe : public CInst {
 public:
  using CInst::CInst;
  int R2L_GetInt(int, int k) override {
    k = ConnIndex(k);
    return k >= 1 && k <= 4 ? m_ints[k] : 0;
  }
  CString R2L_GetString(int, int, CInstReference*) override { return m_string; }
  int m_ints[5] = {};
  CString m_string;
};

// Inputs 0 to 5 of any kind; records every message and trigger.
class SinkProbe : public CInst {
 public:
  using CInst::CInst;
  void L2R_MidiEvent(int id, MidiMessage* m, int k) override {
    Msg msg{m->status, m->channel, m->data1, m->data2, m->tag, {}};
    if (m->sysExData) msg.sysEx.assign(m->sysExData, m->sysExData + m->sysExLength);
    std::lock_guard lock(m_mutex);
    m_arrivals.push_back({ConnIndex(k), id, false, msg, std::this_thread::get_id()});
  }
  void L2R_TriggerId(int id, int k) override {
    std::lock_guard lock(m_mutex);
    m_arrivals.push_back({ConnIndex(k), id, true, {}, std::this_thread::get_id()});
  }
  std::vector<Arrival> Arrivals() {
    std::lock_guard lock(m_mutex);
    return m_arrivals;
  }
  std::vector<Msg> Messages(int input) {
    std::vector<Msg> out;
    for (const Arrival& a : Arrivals()) {
      if (!a.trigger && a.input == input) out.push_back(a.msg);
    }
    return out;
  }
  int Triggers(int input) {
    int n = 0;
    for (const Arrival& a : Arrivals()) n += a.trigger && a.input == input;
    return n;
  }
  void Clear() {
    std::lock_guard lock(m_mutex);
    m_arrivals.clear();
  }

 private:
  std::mutex m_mutex;
  std::vector<Arrival> m_arrivals;
};

// An engine with a root module, the built catalogue with every class, and
// the two probes.
class MidiDesignFixture : public ::testing::Test {
 protected:
  static constexpr short kSource = 381;
  static constexpr short kSink = 382;

  static void SetUpTestSuite() {
    BuildCatalogue();
    RegisterComponentClasses();
  }

  void SetUp() override {
    auto* source = new CSymbol(&g_catalogue);
    source->m_nType = kSource;
    source->SetRect(-1, 0, 4, 14);
    source->AddOutput(kKindMidi, 3, 1, "midi");
    for (int i = 1; i <= 4; ++i) source->AddOutput(kKindInt, 3, 2.0f * i + 1, "int");
    source->AddOutput(kKindString, 3, 11, "text");
    auto* sink = new CSymbol(&g_catalogue);
    sink->m_nType = kSink;
    sink->SetRect(-1, 0, 4, 14);
    for (int i = 0; i < 6; ++i) sink->AddInput(kKindMidi, 0, 2.0f * i + 1, "in");
    g_symbolsByType[kSource] = source;
    g_symbolsByType[kSink] = sink;
    RegisterComponentClass(kSource, [](CSynth* s, CInstCustom* p, CSymbol* y, BYTE a, BYTE b) -> CInst* {
      return new SourceProbe(s, p, y, a, b);
    });
    RegisterComponentClass(kSink, [](CSynth* s, CInstCustom* p, CSymbol* y, BYTE a, BYTE b) -> CInst* {
      return new SinkProbe(s, p, y, a, b);
    });
    m_synth = std::make_unique<CSynth>();
    m_root = std::make_unique<CInstCustom>(m_synth.get(), nullptr, GetSymbolByType(1), 0, 0);
    m_source = static_cast<SourceProbe*>(Add(kSource));
    m_sink = static_cast<SinkProbe*>(Add(kSink));
  }

  void TearDown() override {
    m_root.reset();
    m_synth.reset();
    for (short t : {kSource, kSink}) {
      UnregisterComponentClass(t);
      delete g_symbolsByType[t];
      g_symbolsByType[t] = nullptr;
    }
  }

  CInst* Add(short type) {
    CInst* inst = m_root->CreateInst(m_synth.get(), m_root.get(), type, 10, 10);
    if (inst != nullptr) m_root->m_pContents->AddChild(inst);
    return inst;
  }

  // Links every output of the component to the sink's input of that index.
  void LinkToSink(CInst* inst) {
    for (int k = 0; k < inst->GetOutputCount(); ++k) ASSERT_NE(m_root->CreateLink(inst, m_sink, k, k), nullptr);
  }

  // Links the source's Int output n (1 to 4) to an input and gives it a value.
  void FeedInt(CInst* inst, int input, int n, int value) {
    m_source->m_ints[n] = value;
    ASSERT_NE(m_root->CreateLink(m_source, inst, n, input), nullptr);
  }

  // Takes a component out of the design and destroys it.
  void Remove(CInst* inst) {
    ASSERT_TRUE(m_root->m_pContents->RemoveChild(inst));
    delete inst;
  }

  // Waits (five seconds on an idle machine, stretched with the load) until
  // the sink has seen at least n arrivals.
  bool WaitForArrivals(size_t n) {
    return WaitScaled([&] { return m_sink->Arrivals().size() >= n; }, std::chrono::seconds(5),
                      std::chrono::milliseconds(5));
  }

  // Takes a link out of the design, telling both ends.
  static void Unlink(CLink* link) {
    link->Detach(true);
    delete link;
  }

  static MidiMessage Make(const Msg& m) {
    return MidiMessage(static_cast<std::int16_t>(m.status), static_cast<std::int16_t>(m.channel),
                       static_cast<std::int16_t>(m.data1), static_cast<std::int16_t>(m.data2),
                       m.sysEx.empty() ? nullptr : m.sysEx.data(), static_cast<std::int32_t>(m.sysEx.size()),
                       static_cast<std::int16_t>(m.tag));
  }

  // Delivers a message at input k of a component.
  void Deliver(CInst* inst, const Msg& m, int k = 0) {
    MidiMessage message = Make(m);
    inst->L2R_MidiEvent(inst->NewEventId(), &message, k);
  }

  std::unique_ptr<CSynth> m_synth;
  std::unique_ptr<CInstCustom> m_root;
  SourceProbe* m_source = nullptr;
  SinkProbe* m_sink = nullptr;
};

}  // namespace kn::test
