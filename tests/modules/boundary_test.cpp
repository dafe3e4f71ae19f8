// Requests and events across module boundaries: the module's forwards, the
// module input and output components, their records and their deactivation.
#include <algorithm>
#include <functional>
#include <memory>
#include <string>

#include "core/conn_kinds.h"
#include "core/mouse_msg.h"
#include "core/statics.h"
#include "modules/module_io.h"
#include "tests/modules/module_fixture.h"

namespace {

// A component with one Float input and one Float output that answers
// requests with fixed values and records the events that reach it.
class Responder : public CInst {
 public:
  using CInst::CInst;
  static CInst* Create(CSynth* s, CInstCustom* p, CSymbol* sym, BYTE x, BYTE y) {
    return new Responder(s, p, sym, x, y);
  }
  float R2L_GetFloat(int, int) override { return 2.5f; }
  bool R2L_GetBoolean(int, int) override { return true; }
  int R2L_GetCodeSize(int, int, int) override { return 9; }
  void L2R_TriggerId(int id, int k) override { Record("trigger", id, k); }
  void L2R_MidiEvent(int id, MidiMessage* msg, int k) override {
    Record("midi", id, k);
    m_pMidi = msg;
  }
  void L2R_MouseEvent(int id, CMouseMsg* msg, int k) override {
    Record("mouse", id, k);
    m_pMouse = msg;
  }
  void L2R_Draw(int id, Gdiplus::Graphics*, float x, float, float zoom, int k, CInstReference*,
                const Gdiplus::RectF*) override {
    Record("draw", id, k);
    m_fDrawX = x;
    m_fDrawZoom = zoom;
  }
  int L2R_GetMouseCursor(int id, int k, float, float) override {
    Record("cursor", id, k);
    return 42;
  }
  bool L2R_MouseQuery(int, int id, float, float, int k) override {
    Record("query", id, k);
    return true;
  }
  void L2R_SetCurrentProg(int index, int k, bool) override { Record("prog", index, k); }
  void L2R_DataChange(int id, int k) override { Record("datachange", id, k); }
  void UnregisterFromSynth() override { ++m_nUnregistered; }
  void RegisterWithSynth() override { ++m_nRegistered; }
  void R2L_SetInOutType(int id, int kind, int) override {
    m_kinds += std::to_string(id) + "=" + std::to_string(kind) + " ";
  }
  void L2R_VoiceNewById(int id, int, int, int, int, CInst*, int, int k) override {
    Record("voicebyid", id, k);
  }

  void Record(const char* what, int id, int k) {
    m_events += std::string(what) + ":" + std::to_string(id) + "@" + std::to_string(k) + " ";
  }

  std::string m_events;
  std::string m_kinds;  // "id=kind " of each R2L_SetInOutType
  int m_nUnregistered = 0;
  int m_nRegistered = 0;
  MidiMessage* m_pMidi = nullptr;
  CMouseMsg* m_pMouse = nullptr;
  float m_fDrawX = 0.0f;
  float m_fDrawZoom = 0.0f;
};

}  // namespace

class Boundary : public ModuleFixture {
 protected:
  static constexpr short kResponder = 604;
  static constexpr short kFloatIn = 3, kFloatOut = 5, kGenericIn = 138, kGenericOut = 139;

  void SetUp() override {
    ModuleFixture::SetUp();
    kn::RegisterModuleClasses();
    for (const kn::ModuleIoType& t : kn::ModuleIoTypes()) {
      MakeSymbol(t.inputType, {}, {t.kind});
      MakeSymbol(t.outputType, {t.kind}, {});
    }
    MakeSymbol(kResponder, {kKindFloat}, {kKindFloat});
    RegisterClass(kResponder, &Responder::Create);
  }

  CInst* Make(CInstCustom* module, short type, int x, int y) {
    CInst* c = module->CreateInst(module->GetSynth(), module, type, x, y);
    if (c) module->m_pContents->AddChild(c);
    return c;
  }
  Responder* MakeResponder(CInstCustom* module, int x = 0, int y = 0) {
    return static_cast<Responder*>(Make(module, kResponder, x, y));
  }
  static CLink* Link(CInstCustom* module, CInst* from, CInst* to, int out = 0, int in = 0) {
    CLink* l = module->CreateLink(from, to, out, in);
    EXPECT_NE(l, nullptr);
    return l;
  }

  // source → M [ in → N [ in → out ] → out ] → sink, all in the root.
  struct Chain {
    Responder* source;
    Responder* sink;
    CInstCustom* outer;
    CInstCustom* inner;
  };
  Chain MakeChain(short inType, short outType) {
    Chain c{};
    c.source = MakeResponder(m_root.get(), 0, 0);
    c.outer = AddModule(m_root.get(), 10, 0, "M");
    c.sink = MakeResponder(m_root.get(), 30, 0);
    CInst* mIn = Make(c.outer, inType, 0, 0);
    c.inner = AddModule(c.outer, 10, 0, "N");
    CInst* mOut = Make(c.outer, outType, 20, 0);
    CInst* nIn = Make(c.inner, inType, 0, 0);
    CInst* nOut = Make(c.inner, outType, 20, 0);
    Link(c.inner, nIn, nOut);
    Link(c.outer, mIn, c.inner);
    Link(c.outer, c.inner, mOut);
    Link(m_root.get(), c.source, c.outer);
    Link(m_root.get(), c.outer, c.sink);
    return c;
  }
};

TEST_F(Boundary, FactoryGivesTheModuleAnOuterConnectorNotAChild) {
  auto* m = AddModule(m_root.get(), 0, 0, "M");
  std::unique_ptr<CInst> in(m->CreateInst(&m_synth, m, kFloatIn, 1, 1));
  ASSERT_NE(dynamic_cast<CInstAllIn*>(in.get()), nullptr);
  EXPECT_EQ(m->m_pContents->GetChildCount(), 0);
  ASSERT_EQ(m->GetInputCount(), 1);
  EXPECT_EQ(m->InputAt(0)->GetType(), kKindFloat);
  EXPECT_EQ(in->OutputAt(0)->GetType(), kKindFloat);
  EXPECT_EQ(static_cast<CInstAllIn*>(in.get())->m_inIndex, 0);
  EXPECT_EQ(m->m_inComps[0], in.get());
  m->m_inComps.clear();  // the component goes before the module here

  std::unique_ptr<CInst> out(m->CreateInst(&m_synth, m, 136, 1, 1));
  ASSERT_NE(dynamic_cast<CInstAllOut*>(out.get()), nullptr);
  EXPECT_EQ(m->OutputAt(0)->GetType(), kKindBus);
  m->m_outComps.clear();
}

TEST_F(Boundary, NamesAndBoundaryTests) {
  auto* m = AddModule(m_root.get(), 0, 0, "M");
  struct Case {
    short type;
    const char* name;
    bool generic;
  };
  for (const Case& c : {Case{3, "Float In", false}, Case{5, "Float Out", false},
                        Case{135, "", false}, Case{136, "", false},
                        Case{138, "Module Input", true}, Case{139, "Module Output", true},
                        Case{73, "MIDI In", false}, Case{123, "Pointer Out", false}}) {
    CInst* inst = Make(m, c.type, 0, 0);
    ASSERT_NE(inst, nullptr) << c.type;
    EXPECT_EQ(inst->GetName(), c.name) << c.type;
    EXPECT_EQ(inst->IsInBoundary(3) || inst->IsOutBoundary(3), c.generic) << c.type;
  }
  EXPECT_EQ(m->m_inComps.size() + m->m_outComps.size(), 8u);
}

// A value is asked from outside the outer module's output, through both
// modules, and out again to the source; triggers, MIDI, mouse messages and
// draw requests go the other way with their ids and arguments.
TEST_F(Boundary, TrafficCrossesIntoANestedModuleAndOutAgain) {
  for (auto [in, out] : {std::pair<short, short>{kFloatIn, kFloatOut}, {60, 61}, {138, 139}}) {
    SCOPED_TRACE(in);
    m_root = std::make_unique<CInstCustom>(&m_synth, nullptr, GetSymbolByType(1), 0, 0);
    Chain c = MakeChain(in, out);
    EXPECT_FLOAT_EQ(c.sink->InputAt(0)->R2L_GetFloat(11, 0), 2.5f);
    // The source's Float output converts its 2.5.
    EXPECT_EQ(c.sink->InputAt(0)->R2L_GetInt(12, 0), 2);

    c.source->OutputAt(0)->L2R_TriggerId(21, 0);
    alignas(8) unsigned char midiStorage[64] = {};
    auto* midi = reinterpret_cast<MidiMessage*>(midiStorage);
    c.source->OutputAt(0)->L2R_MidiEvent(22, midi, 0);
    CMouseMsg mouse;
    mouse.m_nKind = CMouseMsg::MouseOver;
    c.source->OutputAt(0)->L2R_MouseEvent(23, &mouse, 0);
    c.source->OutputAt(0)->L2R_Draw(24, nullptr, 1.5f, 2.0f, 3.0f, 0, nullptr, nullptr);
    EXPECT_EQ(c.sink->m_events, "trigger:21@0 midi:22@0 mouse:23@0 draw:24@0 ");
    EXPECT_EQ(c.sink->m_pMidi, midi);
    EXPECT_EQ(c.sink->m_pMouse, &mouse);
    EXPECT_FLOAT_EQ(c.sink->m_fDrawX, 1.5f);
    EXPECT_FLOAT_EQ(c.sink->m_fDrawZoom, 3.0f);

    // Stopping at the boundary: neither the code size nor a voice by id
    // reaches the far side.
    EXPECT_EQ(c.sink->InputAt(0)->R2L_GetCodeSize(31, 1, 0), 0);
    c.source->OutputAt(0)->L2R_VoiceNewById(32, 1, 60, 100, 0, nullptr, 0, 0);
    // L2R_DataChange ends at the first inner component.
    c.source->OutputAt(0)->L2R_DataChange(33, 0);
    EXPECT_EQ(c.sink->m_events, "trigger:21@0 midi:22@0 mouse:23@0 draw:24@0 ");
    EXPECT_EQ(c.source->m_events, "");
  }
}

// Each forward at an index with no inner component answers its default;
// routed to a responder inside, the index is read from its own argument
// position (the other arguments carry 3, which would miss the component).
TEST_F(Boundary, ForwardDefaultsAndIndexPositions) {
  auto* m = AddModule(m_root.get(), 0, 0, "M");
  CInst* in = Make(m, kFloatIn, 0, 0);
  CInst* out = Make(m, kFloatOut, 20, 0);
  Responder* r = MakeResponder(m, 10, 0);
  Link(m, in, r);
  Link(m, r, out);
  m->m_inComps.push_back(nullptr);  // index 1: an empty entry
  m->m_outComps.push_back(nullptr);

  struct Case {
    const char* op;
    std::function<bool(CInst*, int)> isDefault;  // answer at index k is the default
    std::function<bool(CInst*)> reachesAtZero;   // index 0, other args 3
  };
  const std::vector<Case> cases = {
      {"R2L_GetFloat", [](CInst* x, int k) { return x->R2L_GetFloat(3, k) == 0.0f; },
       [](CInst* x) { return x->R2L_GetFloat(3, 0) == 2.5f; }},
      {"R2L_GetInt", [](CInst* x, int k) { return x->R2L_GetInt(3, k) == 0; },
       [](CInst* x) { return x->R2L_GetInt(3, 0) == 2; }},  // the Float 2.5 converted
      {"R2L_GetBoolean", [](CInst* x, int k) { return !x->R2L_GetBoolean(3, k); },
       [](CInst* x) { return x->R2L_GetBoolean(3, 0); }},
      {"R2L_BusGetFloat", [](CInst* x, int k) { return x->R2L_BusGetFloat("b", 3, k) == 0.0f; },
       nullptr},
      {"R2L_BusGetOffset", [](CInst* x, int k) { return x->R2L_BusGetOffset("b", k) == 0; },
       nullptr},
      {"R2L_GetWndArea",
       [](CInst* x, int k) {
         float a = 0, b = 0, c = 0, d = 0;
         return !x->R2L_GetWndArea(3, &a, &b, &c, &d, k);
       },
       nullptr},
      {"R2L_GetVstCanDo", [](CInst* x, int k) { return !x->R2L_GetVstCanDo(3, "q", k); }, nullptr},
      {"R2L_GetArea", [](CInst* x, int k) { return x->R2L_GetArea(3, k) == nullptr; }, nullptr},
      {"R2L_GetInstCustom", [](CInst* x, int k) { return x->R2L_GetInstCustom(3, k) == nullptr; },
       nullptr},
      {"R2L_GetFloatArray", [](CInst* x, int k) { return x->R2L_GetFloatArray(3, k) == nullptr; },
       nullptr},
      {"L2R_GetMouseCursor",
       [](CInst* x, int k) { return x->L2R_GetMouseCursor(3, k, 3.0f, 3.0f) == -1; },
       [](CInst* x) { return x->L2R_GetMouseCursor(3, 0, 3.0f, 3.0f) == 42; }},
      {"L2R_MouseQuery", [](CInst* x, int k) { return !x->L2R_MouseQuery(3, 3, 3.0f, 3.0f, k); },
       [](CInst* x) { return x->L2R_MouseQuery(3, 3, 3.0f, 3.0f, 0); }},
      {"L2R_AmIRunning", [](CInst* x, int k) { return !x->L2R_AmIRunning(3, k); }, nullptr},
      {"L2R_GetRule", [](CInst* x, int k) { return x->L2R_GetRule(3, k) == nullptr; }, nullptr},
  };
  for (const Case& c : cases) {
    for (int k : {1, 2, 255, 0x10002}) EXPECT_TRUE(c.isDefault(m, k)) << c.op << " at " << k;
    if (c.reachesAtZero) {
      EXPECT_TRUE(c.reachesAtZero(m)) << c.op;
    }
  }

  // Events whose index is not the last argument.
  m->L2R_SetCurrentProg(3, 0, true);
  m->L2R_SetCurrentProg(3, 1, true);
  m->L2R_Draw(3, nullptr, 3.0f, 3.0f, 3.0f, 0, nullptr, nullptr);
  EXPECT_EQ(r->m_events, "cursor:3@0 query:3@0 prog:3@0 draw:3@0 ");

  // Requests that stop at the module answer the component default.
  EXPECT_EQ(m->R2L_GetCodeSize(3, 1, 0), 0);
  EXPECT_EQ(m->L2R_GetInOutType(3, 0), 0);
  EXPECT_EQ(m->R2L_GetCode(3, 0), nullptr);
  m->L2R_VoiceNewById(3, 1, 2, 3, 4, nullptr, 5, 0);
  EXPECT_EQ(r->m_events, "cursor:3@0 query:3@0 prog:3@0 draw:3@0 ");
}

TEST_F(Boundary, UnsetIndexIsReportedAndAnswersTheDefault) {
  auto* m = AddModule(m_root.get(), 0, 0, "M");
  auto* in = static_cast<CInstAllIn*>(Make(m, kFloatIn, 0, 0));
  auto* out = static_cast<CInstAllOut*>(Make(m, kFloatOut, 0, 0));
  in->m_inIndex = -1;
  out->m_outIndex = -1;
  kn::ClearMessageLog();
  EXPECT_EQ(in->R2L_GetFloat(1, 0), 0.0f);
  EXPECT_EQ(in->R2L_GetInt(2, 0), 0);  // reported once per component
  EXPECT_EQ(out->L2R_GetMouseCursor(3, 0, 0.0f, 0.0f), -1);
  EXPECT_FALSE(out->L2R_MouseQuery(0, 4, 0.0f, 0.0f, 0));
  const auto asked = m_boxes.Asked();
  ASSERT_EQ(asked.size(), 3u);
  EXPECT_EQ(asked[0].text, "CInstAllIn::R2L_GetFloat> m_inIndex==-1");
  EXPECT_EQ(asked[1].text, "CInstAllOut::L2R_GetMouseCursor> m_outIndex==-1");
  EXPECT_EQ(asked[2].text, "CInstAllOut::L2R_MouseQuery> m_outIndex==-1");
}

TEST_F(Boundary, RequestsFromInsideSumTheOuterLinks) {
  auto* m = AddModule(m_root.get(), 10, 0, "M");
  Make(m, kFloatIn, 0, 0);
  Make(m, kFloatIn, 0, 4);
  CInst* third = Make(m, kFloatIn, 0, 8);
  Responder* consumer = MakeResponder(m, 10, 8);
  Link(m, third, consumer);
  EXPECT_FLOAT_EQ(consumer->InputAt(0)->R2L_GetFloat(1, 0), 0.0f);  // no link outside
  Link(m_root.get(), MakeResponder(m_root.get()), m, 0, 2);
  Link(m_root.get(), MakeResponder(m_root.get()), m, 0, 2);
  EXPECT_FLOAT_EQ(consumer->InputAt(0)->R2L_GetFloat(2, 0), 5.0f);
}

TEST_F(Boundary, DeactivationKeepsTheOuterConnector) {
  auto* m = AddModule(m_root.get(), 10, 0, "M");
  Make(m, kFloatIn, 0, 0);
  auto* middle = static_cast<CInstAllIn*>(Make(m, kFloatIn, 0, 4));
  Make(m, kFloatIn, 0, 8);
  Responder* src = MakeResponder(m_root.get());
  Link(m_root.get(), src, m, 0, 1);
  CInstInput* connector = m->InputAt(1);
  ASSERT_EQ(connector->GetLinkCount(), 1);

  ASSERT_TRUE(m->m_pContents->RemoveChild(middle));
  EXPECT_EQ(m->GetInputCount(), 2);
  EXPECT_EQ(middle->m_pSavedInput, connector);
  EXPECT_EQ(src->OutputAt(0)->GetLinkCount(), 0);

  m->m_pContents->InsertChild(middle);
  ASSERT_EQ(m->GetInputCount(), 3);
  EXPECT_EQ(m->InputAt(1), connector);
  EXPECT_EQ(m->m_inComps[1], middle);
  EXPECT_EQ(middle->m_inIndex, 1);
  EXPECT_EQ(src->OutputAt(0)->GetLinkCount(), 1);
  EXPECT_EQ(connector->GetLinkCount(), 1);
}

// The generic components' records: the flags byte from version 6 (reduced to
// "fixed" before 60), the text from 11, kind 10 read as 23 before 88.
TEST_F(Boundary, GenericRecordsAcrossVersions) {
  auto* m = AddModule(m_root.get(), 0, 0, "M");
  auto* in = static_cast<CInstAllIn*>(Make(m, kGenericIn, 0, 0));
  auto* out = static_cast<CInstAllOut*>(Make(m, kGenericOut, 0, 0));
  auto load = [](CInst* inst, const Bytes& b, short version) {
    std::vector<BYTE> copy = b.data();
    CMemFile file(copy.data(), static_cast<UINT>(copy.size()));
    CArchive ar(&file, CArchive::load);
    inst->LoadData(ar, version);
    EXPECT_EQ(ar.GetRemaining(), 0u) << version;
  };
  struct Case {
    short version;
    Bytes inBytes;
    Bytes outBytes;
    int kind;
    BYTE flags;
  };
  const std::vector<Case> cases = {
      {5, Bytes().u8(2), Bytes().i32(2), kKindFloat, 0},
      {59, Bytes().u8(2).u8(6).str("t"), Bytes().i32(2).u8(6), kKindFloat, 1},
      {60, Bytes().u8(39).u8(3).str("t"), Bytes().i32(39).u8(3), kKindStream, 3},
      {87, Bytes().u8(10).u8(1).str("t"), Bytes().i32(10).u8(1), kKindFloatArray, 1},
      {88, Bytes().u8(10).u8(1).str("t"), Bytes().i32(10).u8(1), kKindGraph, 1},
  };
  for (const Case& c : cases) {
    load(in, c.inBytes, c.version);
    load(out, c.outBytes, c.version);
    EXPECT_EQ(in->OutputAt(0)->GetType(), c.kind) << c.version;
    EXPECT_EQ(out->InputAt(0)->GetType(), c.kind) << c.version;
    EXPECT_EQ(in->m_kindFlags, c.flags) << c.version;
    EXPECT_EQ(out->m_kindFlags, c.flags) << c.version;
  }
  EXPECT_EQ(in->m_sText, "t");

  // Written back as read; a typed component stores nothing.
  CMemFile file(64);
  CArchive ar(&file, CArchive::store);
  in->SaveData(ar);
  out->SaveData(ar);
  Make(m, kFloatIn, 0, 0)->SaveData(ar);
  ar.Close();
  const std::vector<BYTE> expected = Bytes().u8(10).u8(1).str("t").i32(10).u8(1).data();
  EXPECT_EQ(std::vector<BYTE>(file.Data(), file.Data() + file.GetLength()), expected);
}

// A settled stream kind travels up from a consumer inside two nested
// modules, through generic inputs fixed to Stream or StreamBoolean, to the
// producer outside, keeping its id; the boolean inputs turn Poly and Mono
// into their boolean forms.
TEST_F(Boundary, StreamKindsSettleAcrossTwoLevels) {
  struct Case {
    int fixed;
    int sent;
    int settled;
  };
  for (const Case& c : {Case{kKindStream, kKindPoly, kKindPoly}, Case{kKindStream, kKindMono, kKindMono},
                        Case{kKindStream, kKindMono4, kKindMono4},
                        Case{kKindStreamBoolean, kKindPoly, kKindPolyBoolean},
                        Case{kKindStreamBoolean, kKindMono, kKindMonoBoolean},
                        Case{kKindStreamBoolean, kKindMonoBoolean, kKindMonoBoolean},
                        Case{kKindStreamBoolean, kKindFloat, kKindStreamBoolean}}) {
    SCOPED_TRACE(c.fixed * 100 + c.sent);
    m_root = std::make_unique<CInstCustom>(&m_synth, nullptr, GetSymbolByType(1), 0, 0);
    Responder* producer = MakeResponder(m_root.get());
    auto* outer = AddModule(m_root.get(), 10, 0, "M");
    auto* mIn = static_cast<CInstAllIn*>(Make(outer, kGenericIn, 0, 0));
    auto* inner = AddModule(outer, 10, 0, "N");
    auto* nIn = static_cast<CInstAllIn*>(Make(inner, kGenericIn, 0, 0));
    Responder* consumer = MakeResponder(inner, 10, 0);
    mIn->SetOutType(0, c.fixed);
    nIn->SetOutType(0, c.fixed);
    Link(m_root.get(), producer, outer);
    Link(outer, mIn, inner);
    Link(inner, nIn, consumer);
    EXPECT_EQ(mIn->m_kindFlags, c.fixed == kKindStream ? 3 : 5);
    producer->m_kinds.clear();

    consumer->InputAt(0)->R2L_SetInOutType(900, c.sent, 0);
    for (CInst* x : {static_cast<CInst*>(nIn), static_cast<CInst*>(mIn)}) {
      EXPECT_EQ(x->OutputAt(0)->GetType(), c.settled);
      EXPECT_EQ(x->m_pParent->InputAt(0)->GetType(), c.settled);
    }
    EXPECT_EQ(producer->m_kinds, "900=" + std::to_string(c.settled) + " ");
  }
}

TEST_F(Boundary, StreamInputFallsBackWhenItsInnerLinkGoes) {
  Responder* producer = MakeResponder(m_root.get());
  auto* m = AddModule(m_root.get(), 10, 0, "M");
  auto* in = static_cast<CInstAllIn*>(Make(m, kGenericIn, 0, 0));
  Responder* consumer = MakeResponder(m, 10, 0);
  in->SetOutType(0, kKindStream);
  Link(m_root.get(), producer, m);
  CLink* inner = Link(m, in, consumer);
  consumer->InputAt(0)->R2L_SetInOutType(70, kKindMono, 0);
  EXPECT_EQ(m->InputAt(0)->GetType(), kKindMono);
  producer->m_kinds.clear();

  inner->Detach(true);
  EXPECT_EQ(in->OutputAt(0)->GetType(), kKindStream);
  EXPECT_EQ(m->InputAt(0)->GetType(), kKindStream);
  ASSERT_FALSE(producer->m_kinds.empty());
  EXPECT_EQ(producer->m_kinds.substr(producer->m_kinds.find('=')), "=39 ");
  delete inner;
}

TEST_F(Boundary, InputsThatDoNotCarryAStreamIgnoreSettledKinds) {
  auto* m = AddModule(m_root.get(), 10, 0, "M");
  auto* typed = static_cast<CInstAllIn*>(Make(m, kFloatIn, 0, 0));
  typed->R2L_SetInOutType(1, kKindMono, 0);
  EXPECT_EQ(typed->OutputAt(0)->GetType(), kKindFloat);
  EXPECT_EQ(m->InputAt(0)->GetType(), kKindFloat);
  EXPECT_TRUE(typed->IsOutTemplate(0));  // typed variants never fix their kind
  EXPECT_TRUE(m->IsInTemplate(0));
  EXPECT_FALSE(m->IsInTemplate(1));
}

// A fixed Mono input answers a resolve pass once per id by telling the
// outside its kind.
TEST_F(Boundary, FixedMonoInputAnswersEachResolvePassOnce) {
  Responder* producer = MakeResponder(m_root.get());
  auto* m = AddModule(m_root.get(), 10, 0, "M");
  auto* in = static_cast<CInstAllIn*>(Make(m, kGenericIn, 0, 0));
  in->SetOutType(0, kKindMono);
  EXPECT_TRUE(in->IsFixedPolyMono());
  Link(m_root.get(), producer, m);
  producer->m_kinds.clear();
  m->L2R_ResolveStreamType(7, 0);
  m->L2R_ResolveStreamType(7, 0);
  ASSERT_EQ(std::count(producer->m_kinds.begin(), producer->m_kinds.end(), '='), 1);
  EXPECT_NE(producer->m_kinds.find("=6 "), std::string::npos);
  EXPECT_NE(producer->m_kinds.substr(0, 2), "7=");  // a fresh id
}

// A generic input adopts the kind of what is linked outside, and falls back
// to Template when neither side is linked.
TEST_F(Boundary, GenericInputAdoptsTheOuterKind) {
  auto* m = AddModule(m_root.get(), 10, 0, "M");
  auto* in = static_cast<CInstAllIn*>(Make(m, kGenericIn, 0, 0));
  EXPECT_EQ(m->InputAt(0)->GetType(), kKindTemplate);
  CLink* outside = Link(m_root.get(), MakeResponder(m_root.get()), m);
  m->InputAt(0)->OnLinksChanged();  // as the editor does after linking
  EXPECT_EQ(m->InputAt(0)->GetType(), kKindFloat);
  EXPECT_EQ(in->OutputAt(0)->GetType(), kKindFloat);
  EXPECT_EQ(in->m_kindFlags, 0);
  outside->Detach(true);
  EXPECT_EQ(m->InputAt(0)->GetType(), kKindTemplate);
  EXPECT_EQ(in->OutputAt(0)->GetType(), kKindTemplate);
  delete outside;
}

// An adder type sets the inner component's kind and nothing else: the
// generic input is not fixed by it, so it still falls back to Template when
// its links go.
TEST_F(Boundary, AdderTypeLeavesAGenericInputGeneric) {
  auto* m = AddModule(m_root.get(), 10, 0, "M");
  auto* in = static_cast<CInstAllIn*>(Make(m, kGenericIn, 0, 0));
  CLink* outside = Link(m_root.get(), MakeResponder(m_root.get()), m);
  m->InputAt(0)->OnLinksChanged();
  m->L2R_SetAdderType(0, 0, kKindInt, 0);
  EXPECT_EQ(in->OutputAt(0)->GetType(), kKindInt);
  EXPECT_EQ(in->m_kindFlags, 0);
  EXPECT_EQ(m->InputAt(0)->GetType(), kKindFloat) << "the outer connector is not touched";
  outside->Detach(true);
  EXPECT_EQ(in->OutputAt(0)->GetType(), kKindTemplate);
  EXPECT_EQ(m->InputAt(0)->GetType(), kKindTemplate);
  delete outside;
}

TEST_F(Boundary, ClonesTakeTheirKindFromTheFlags) {
  auto* m = AddModule(m_root.get(), 10, 0, "M");
  auto* out = static_cast<CInstAllOut*>(Make(m, kGenericOut, 0, 0));
  out->CInst::SetInType(0, kKindFloat);
  out->m_kindFlags = kn::kKindFixed;
  CInst* fixed = out->Clone(m);
  ASSERT_NE(fixed, nullptr);
  EXPECT_EQ(fixed->InputAt(0)->GetType(), kKindFloat);
  // Not fixed: the clone is set to Template (and, unlinked, so is the
  // original when the module refreshes its kinds).
  out->m_kindFlags = 0;
  CInst* loose = out->Clone(m);
  ASSERT_NE(loose, nullptr);
  EXPECT_EQ(loose->InputAt(0)->GetType(), kKindTemplate);
  EXPECT_EQ(m->GetOutputCount(), 3);
}

// Deactivating a module passes the engine registration to every component
// inside it, at every depth, and to the components of its notify list that
// are no children (the automatic panels' parts), each once, in every build;
// activating it passes it back.
TEST_F(Boundary, DeactivationTellsEveryComponentInsideOnce) {
  for (bool exported : {false, true}) {
    auto* m = AddModule(m_root.get(), 10, 0, "M");
    Responder* child = MakeResponder(m);
    m->AddToNotifyList(child);
    Responder* deep = MakeResponder(AddModule(AddModule(m, 10, 0, "N"), 10, 0, "O"));
    auto* part = static_cast<Responder*>(m->CreateInst(m->GetSynth(), m, kResponder, 0, 0));
    std::unique_ptr<CInst> partOwner(part);  // the module's, not among its children
    m->AddToNotifyList(part);
    g_bExportedBuild = exported;
    m_root->m_pContents->RemoveChild(m);
    for (Responder* r : {child, deep, part}) {
      EXPECT_EQ(r->m_nUnregistered, 1);
      EXPECT_EQ(r->m_nRegistered, 0);
    }
    m_root->m_pContents->InsertChild(m);
    g_bExportedBuild = false;
    for (Responder* r : {child, deep, part}) {
      EXPECT_EQ(r->m_nUnregistered, 1);
      EXPECT_EQ(r->m_nRegistered, 1);
    }
    m->RemoveFromNotifyList(part);
  }
}

TEST_F(Boundary, ConnectorKindCategoryOfAModule) {
  auto* m = AddModule(m_root.get(), 10, 0, "M");
  Make(m, kFloatIn, 0, 0);
  Make(m, 92, 0, 0);  // Int Out
  EXPECT_TRUE(m->HasConnectorType(kKindFloat));
  EXPECT_TRUE(m->HasConnectorType(kKindInt));
  EXPECT_FALSE(m->HasConnectorType(kKindMono + 1));  // entries above 5 are one more
  EXPECT_FALSE(m->HasConnectorType(kKindString));
}

// A "Developer" component (type 405) among the children makes the module
// low-level, whatever its connectors say; one deeper inside does not.
TEST_F(Boundary, ADeveloperChildMakesTheModuleLowLevel) {
  MakeTestType(405, {}, {});
  auto* m = AddModule(m_root.get(), 10, 0, "M");
  Make(m, kFloatIn, 0, 0);
  EXPECT_TRUE(m->IsHighLevel());
  EXPECT_EQ(m->FindDeveloperComponent(), nullptr);

  auto* inner = AddModule(m, 5, 0, "inner");
  Make(inner, 405, 0, 0);
  EXPECT_TRUE(m->IsHighLevel());
  EXPECT_FALSE(inner->IsHighLevel());

  CInst* developer = Make(m, 405, 2, 2);
  EXPECT_EQ(m->FindDeveloperComponent(), developer);
  EXPECT_FALSE(m->IsHighLevel());
  m->m_pContents->RemoveChild(developer);
  delete developer;
  EXPECT_TRUE(m->IsHighLevel());
}
