// Fixture of the link and connector tests: a module with an engine and a
// probe component that answers fixed values and records what reaches it.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/mouse_msg.h"
#include "tests/core/core_fixture.h"

// Stands in for a real component, so a test can fix what its outputs answer, drive its connectors
// and then read what arrived from the counters and the log. The fixture holds an engine and a root
// module, and hands out probes that live in that module. Kinds has to run before Add, because Add
// creates by a type number that must already be registered, and Link then joins two probes by
// connector index. The two echo switches send a call back into the probe's own connectors, which
// turns a link from a probe to itself into a real loop.
class Probe : public CInst {
 public:
  using CInst::CInst;

  static CInst* Create(CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x, BYTE y) {
    return new Probe(synth, parent, symbol, x, y);
  }

  // Values answered on every output.
  float R2L_GetFloat(int, int) override { ++m_nAsked; return m_float; }
  // The answer of an echoing probe tells the depth of the cycle: each level adds one to what the
  // level below returned, so 1102 nested calls ending in a link that answers 0 give 1102.
  int R2L_GetInt(int id, int) override {
    ++m_nAsked;
    // A request cycle: ask the own input again with the same id.
    if (m_bEchoRequests && GetInputCount() > 0) return InputAt(0)->R2L_GetInt(id, 0) + 1;
    return m_int;
  }
  bool R2L_GetBoolean(int, int) override { ++m_nAsked; return m_bool; }
  CString R2L_GetString(int, int, CInstReference*) override { ++m_nAsked; return m_string; }
  kn::FloatVector* R2L_GetFloatArray(int, int) override { return m_pFloats; }
  kn::IntVector* R2L_GetIntArray(int, int) override { return m_pInts; }
  kn::StringVector* R2L_GetStringArray(int, int) override { return m_pStrings; }
  CFloatBuffer* R2L_GetGraph(int, int) override { return m_pGraph; }
  CArea* R2L_GetArea(int, int) override { return m_pArea; }
  int R2L_GetOffset(int) override { return m_nOffset; }
  // Takes the running offset as its own and moves it on by 16, so whoever is asked next gets the
  // place behind it: an incoming 0 leaves m_nOffset at 0 and passes on 16.
  void R2L_AllocateOffsets(int, int* offset, int) override {
    m_nOffset = *offset;
    *offset += 16;
  }
  void R2L_Compile(int, CCode*, int stage, CString*, int*, int) override {
    m_log.push_back("compile " + std::to_string(stage));
  }
  float R2L_BusGetFloat(CString, int, int) override { return m_float; }
  int R2L_BusGetInt(CString, int, int) override { return m_int; }
  void R2L_BusGetNames(int, CStringArray* names, int) override {
    for (const CString& n : m_busNames) names->Add(n);
  }
  // Only the bus named "x" has an offset, so a mix-up of bus names shows as 0.
  int R2L_BusGetOffset(CString bus, int) override { return bus == "x" ? m_nOffset : 0; }
  void R2L_BusCompile(CString, int, CCode*, int stage, CString*, int*, int) override {
    m_log.push_back("bus compile " + std::to_string(stage));
  }
  void R2L_InitSound(int id, CPolySection*, int) override {
    m_log.push_back("init sound " + std::to_string(id));
  }
  void R2L_InitData(int id, CSoundProcess*, int voice, int) override {
    m_log.push_back("init data " + std::to_string(id) + " " + std::to_string(voice));
  }
  void L2R_RelinkInLinksChanged(int, int) override { m_log.push_back("relink"); }
  void R2L_BusInitSound(CString, int, CPolySection*, int) override { m_log.push_back("bus init"); }
  // Adds itself without looking for duplicates, here and in the three methods below, so the list's
  // size counts how often probes were asked.
  void R2L_GetCompileInsts(int, CObArray* list, int) override { list->Add(this); }
  void L2R_GetCompileInsts(int, CObArray* list, int) override { list->Add(this); }
  void R2L_BusGetCompileInsts(CString, int, CObArray* list, int) override { list->Add(this); }
  void L2R_BusGetCompileInsts(CString, int, CObArray* list, int) override { list->Add(this); }

  // Everything is recorded before the echo, because the echo can re-enter this method through a
  // loop. After such a loop m_nLastK and m_nLogSizeAtTrigger hold the values of the innermost
  // call.
  void L2R_TriggerId(int id, int k) override {
    ++m_nTriggers;
    m_nLastK = k;
    // Fixes the order between the trigger and the logged events: entries below this index came
    // before it.
    m_nLogSizeAtTrigger = static_cast<int>(m_log.size());
    if (CSynth* s = GetSynth()) m_fanOutSeen.push_back(s->m_nFanOutCount.load());
    if (m_bEchoTriggers && GetOutputCount() > 0) OutputAt(0)->L2R_TriggerId(id, 0);
  }
  // The stop mark is set on the caller's own message, so the sender sees it after the call.
  void L2R_MouseEvent(int, CMouseMsg* msg, int) override {
    m_log.push_back("mouse " + std::to_string(msg->m_nKind));
    if (m_bStopMouse) msg->m_bStop = 1;
  }
  bool L2R_AmIRunning(int, int) override { ++m_nAsked; return m_bool; }
  void* L2R_GetRule(int, int) override { ++m_nAsked; return this; }
  int L2R_GetInOutType(int, int) override { ++m_nAsked; return m_nKindAnswer; }
  void InLinksChanged(int k) override { m_log.push_back("in links " + std::to_string(k)); }
  bool TriggerOnConnect(int) override { return m_bTriggerOnConnect; }

  float m_float = 0.0f;
  int m_int = 0;
  bool m_bool = false;
  CString m_string;
  kn::FloatVector* m_pFloats = nullptr;
  kn::IntVector* m_pInts = nullptr;
  kn::StringVector* m_pStrings = nullptr;
  CFloatBuffer* m_pGraph = nullptr;
  CArea* m_pArea = nullptr;
  int m_nOffset = 0;
  std::vector<CString> m_busNames;
  int m_nKindAnswer = 0;
  bool m_bEchoTriggers = false;
  bool m_bEchoRequests = false;
  bool m_bStopMouse = false;
  bool m_bTriggerOnConnect = false;

  int m_nAsked = 0;
  int m_nTriggers = 0;
  // Starts at -1, as does m_nLogSizeAtTrigger, so that "no trigger yet" differs from a real 0.
  int m_nLastK = -1;
  int m_nLogSizeAtTrigger = -1;
  std::vector<int> m_fanOutSeen;
  std::vector<std::string> m_log;
};

class LinksFixture : public CoreFixture {
 protected:
  static constexpr short kType = 601;

  void SetUp() override {
    m_root = std::make_unique<CInstCustom>(&m_synth, nullptr, nullptr, 0, 0);
    m_root->m_sLabel = "Root";
  }
  void TearDown() override {
    // The module goes before the base cleans up, and while m_synth, which its components point to,
    // still exists.
    m_root.reset();
    CoreFixture::TearDown();
  }

  // Declares the probe type with the given connector kinds; call once.
  void Kinds(std::initializer_list<int> inputs, std::initializer_list<int> outputs,
             short type = kType) {
    MakeSymbol(type, inputs, outputs);
    // Ties the type number to Probe::Create. The cast in Add relies on this.
    RegisterClass(type, &Probe::Create);
  }

  // Creating the component does not put it into the module; AddChild does. The order of the Add
  // calls gives the child positions, 0 for the first, which link records use to name their ends.
  // The cast is unchecked, so the type must be one declared through Kinds.
  Probe* Add(short type = kType, int x = 0, int y = 0) {
    CInst* inst = m_root->CreateInst(&m_synth, m_root.get(), type, x, y);
    m_root->m_pContents->AddChild(inst);
    return static_cast<Probe*>(inst);
  }

  CLink* Link(Probe* from, Probe* to, int out = 0, int in = 0) {
    return m_root->CreateLink(from, to, out, in);
  }

  // Declared ahead of m_root, so it is destroyed after it.
  CSynth m_synth;
  std::unique_ptr<CInstCustom> m_root;
};
