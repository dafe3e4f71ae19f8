// Walks through a module that is linked back to itself, by a link or through
// a wireless pair: type resolution, offsets, compile stages, initialisation
// and the component lists end, and the module keeps its links; a panel,
// voice or preset walk ended there is said once.
#include <string>

#include "core/conn_kinds.h"
#include "core/link_guard.h"
#include "core/synth.h"
#include "modules/module_io.h"
#include "modules/wireless_in.h"
#include "modules/wireless_out.h"
#include "platform/msgbox.h"
#include "tests/modules/module_fixture.h"

namespace {

class ModuleLoops : public ModuleFixture {
 protected:
  static constexpr short kGenericIn = CInstAllIn::kGenericType;
  static constexpr short kGenericOut = CInstAllOut::kGenericType;

  void SetUp() override {
    ModuleFixture::SetUp();
    kn::RegisterModuleClasses();
    for (const kn::ModuleIoType& t : kn::ModuleIoTypes()) {
      MakeSymbol(t.inputType, {}, {t.kind});
      MakeSymbol(t.outputType, {t.kind}, {});
    }
    MakeSymbol(CInstWirelessOut::kType, {kKindTemplate}, {});
    MakeSymbol(CInstWirelessOut::kModuleTransmitterType, {kKindTemplate}, {});
    MakeSymbol(CInstWirelessIn::kType, {}, {kKindTemplate});
  }

  CInst* Make(CInstCustom* module, short type, const char* label = "") {
    CInst* c = module->CreateInst(module->GetSynth(), module, type, 0, 0);
    if (c) {
      module->m_pContents->AddChild(c);
      c->m_sLabel = label;
    }
    return c;
  }

  // A module whose input component (inType) feeds its output component
  // (outType) inside; a generic pair is given the kind first.
  CInstCustom* Passthrough(short inType, short outType, int kind) {
    CInstCustom* m = AddModule(m_root.get(), 10, 0, "M");
    CInst* in = Make(m, inType);
    CInst* out = Make(m, outType);
    if (inType == kGenericIn) {
      in->SetOutType(0, kind);
      out->SetInType(0, kind);
    }
    m->CreateLink(in, out, 0, 0);
    return m;
  }

  struct WirelessLoop {
    CInstCustom* module;
    CInstWirelessOut* out;
    CInstWirelessIn* in;
  };
  // A fresh root holding a pass-through module of the kind whose output
  // feeds a wireless output beside it, whose input of the same label inside
  // the module feeds the module's output again.
  WirelessLoop LoopThroughWireless(int kind) {
    m_root = std::make_unique<CInstCustom>(&m_synth, nullptr, GetSymbolByType(1), 0, 0);
    CInstCustom* m = Passthrough(kGenericIn, kGenericOut, kind);
    auto* wOut = static_cast<CInstWirelessOut*>(Make(m_root.get(), CInstWirelessOut::kType, "x"));
    auto* wIn = static_cast<CInstWirelessIn*>(Make(m, CInstWirelessIn::kType, "x"));
    wOut->SetInType(0, kind);
    wIn->SetOutType(0, kind);
    EXPECT_NE(m_root->CreateLink(m, wOut, 0, 0), nullptr);
    EXPECT_NE(m->CreateLink(wIn, m->m_outComps[0], 0, 0), nullptr);
    return {m, wOut, wIn};
  }

  // Every walk of the stream passes, relinks, kinds and component lists,
  // started at the module's output, and the panel and preset collections;
  // each has to come back.
  void WalkEverything(CInstCustom* m) {
    WalkStreamPasses(m);
    CObArray list;
    m->L2R_GetGuiInsts(m->NewEventId(), &list, 0);
    m->L2R_GetPresetInsts(&list, 0);
    m->L2R_GetWirelessOuts(m->NewEventId(), &list, 0);
  }
  void WalkStreamPasses(CInstCustom* m) {
    const int id = m->NewEventId();
    int offset = 4176;
    m->R2L_AllocateOffsets(id, &offset, 0);
    m->R2L_BusAllocateOffsets("b", id, &offset, 0);
    m->R2L_GetOffset(0);
    m->R2L_BusGetOffset("b", 0);
    CString buffer;
    int position = 0;
    for (int stage = 0; stage < 4; ++stage) {
      m->R2L_Compile(id, nullptr, stage, &buffer, &position, 0);
      m->R2L_BusCompile("b", id, nullptr, stage, &buffer, &position, 0);
    }
    m->R2L_InitSound(id, nullptr, 0);
    m->R2L_BusInitSound("b", id, nullptr, 0);
    m->R2L_InitData(id, nullptr, 0, 0);
    m->R2L_BusInitData("b", id, nullptr, 0, 0);
    CObArray list;
    m->R2L_GetCompileInsts(m->NewEventId(), &list, 0);  // an id of its own: links pass each id once
    m->L2R_GetCompileInsts(id, &list, 0);
    m->L2R_BusGetCompileInsts("b", id, &list, 0);
    m->L2R_ReLink(id, 0);
    m->L2R_OffsetChange(id, 0);
    m->L2R_BusReLink("b", id, 0);
    m->L2R_BusOffsetChange(id, "b", 0);
    m->L2R_RelinkInLinksChanged(id, 0);
    m->L2R_ResolveStreamType(id, 0);
    m->R2L_SetInOutType(id, kKindMono, 0);
    m->R2L_BusSetInOutType("b", id, kKindMono, 0);
    m->ReInit();
  }
};

}  // namespace

// Every connector kind of the typed pairs, and the generic pair fixed to
// each stream kind: the module's output linked straight back to its input.
TEST_F(ModuleLoops, ModuleLinkedToItselfEndsEveryWalk) {
  struct Case {
    short in, out;
    int kind;
  };
  std::vector<Case> cases;
  for (const kn::ModuleIoType& t : kn::ModuleIoTypes()) {
    if (t.inputType != kGenericIn) cases.push_back({t.inputType, t.outputType, t.kind});
  }
  for (int kind : {kKindTemplate, kKindStream, kKindStreamBoolean, kKindMono, kKindPoly,
                   kKindMono4, kKindFloat, kKindInt, kKindString, kKindTrigger}) {
    cases.push_back({kGenericIn, kGenericOut, kind});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.in) + " kind " + std::to_string(c.kind));
    m_root = std::make_unique<CInstCustom>(&m_synth, nullptr, GetSymbolByType(1), 0, 0);
    CInstCustom* m = Passthrough(c.in, c.out, c.kind);
    CLink* back = m->m_pParent == m_root.get() ? m_root->CreateLink(m, m, 0, 0) : nullptr;
    ASSERT_NE(back, nullptr);
    WalkEverything(m);
    EXPECT_EQ(m->R2L_GetOffset(0), 0);  // no primitive feeds the loop: the zero cell
    EXPECT_EQ(m->OutputAt(0)->GetLinkCount(), 1);
    back->Detach(true);
    delete back;
  }
}

// The same loop closed through a wireless output and input of one label
// (and by a link as well).
TEST_F(ModuleLoops, ModuleLoopedThroughAWirelessPairEndsEveryWalk) {
  for (int kind : {kKindFloat, kKindInt, kKindString, kKindTrigger, kKindBus, kKindMono,
                   kKindPoly, kKindStream}) {
    SCOPED_TRACE(kind);
    auto [m, wOut, wIn] = LoopThroughWireless(kind);
    ASSERT_NE(m_root->CreateLink(m, m, 0, 0), nullptr);
    wOut->Relink();
    EXPECT_EQ(wOut->MatchedInputs().size(), 1u);
    m_root->RelinkAllWireless();
    WalkEverything(m);
    wOut->L2R_ResolveStreamType(m->NewEventId(), 0);
    wOut->InitAfterLoad();
    wIn->ReInit();
    wOut->ReInit();
  }
}

// A float request looped through a wireless pair is a loop of the requests'
// own column, like any float request loop: the wireless input hands it on
// unmarked, the connector entered again past the bound is cut, the request
// answers, and the design says so once, naming the loop.
TEST_F(ModuleLoops, FloatRequestLoopedThroughAWirelessPairIsCutOnceWithTheMessage) {
  kn::ScriptedMessageBoxes boxes;
  auto [m, wOut, wIn] = LoopThroughWireless(kKindFloat);
  m_root->RelinkAllWireless();
  ASSERT_EQ(wOut->MatchedInputs().size(), 1u);

  for (int round = 0; round < 2; ++round) {
    EXPECT_EQ(m->R2L_GetFloat(m->NewEventId(), 0), 0.0f);
    EXPECT_FALSE(kn::LinkEventOpen());
  }
  ASSERT_EQ(boxes.Asked().size(), 1u);  // once per design
  EXPECT_NE(boxes.Asked()[0].text.Find("a loop"), -1) << boxes.Asked()[0].text.GetString();
}

// A walk of the panel, voice or preset columns that comes back to a module
// linked to itself is said once for the design, naming the module, as a
// component fed by itself says it; the stream passes, relinks
// and kinds end there without a word.
TEST_F(ModuleLoops, AModuleLinkedToItselfSaysTheWalksThatComponentsSay) {
  kn::ScriptedMessageBoxes boxes;
  m_root = std::make_unique<CInstCustom>(&m_synth, nullptr, GetSymbolByType(1), 0, 0);
  CInstCustom* stream = Passthrough(kGenericIn, kGenericOut, kKindMono);
  ASSERT_NE(m_root->CreateLink(stream, stream, 0, 0), nullptr);
  WalkStreamPasses(stream);
  EXPECT_TRUE(boxes.Asked().empty()) << boxes.Asked()[0].text.GetString();

  CInstCustom* view = Passthrough(kGenericIn, kGenericOut, kKindView);
  ASSERT_NE(m_root->CreateLink(view, view, 0, 0), nullptr);
  view->L2R_Draw(view->NewEventId(), nullptr, 0.0f, 0.0f, 1.0f, 0, nullptr, nullptr);
  view->L2R_VoiceNew(view->NewEventId(), 1, 60, 100, 0, nullptr, 0);
  ASSERT_EQ(boxes.Asked().size(), 1u);  // once for the design
  EXPECT_STREQ(boxes.Asked()[0].text.GetString(),
               "A draw came back to \"M\" (Module), number 2 in module \"top\" through a loop of links and was "
               "ended there; the design keeps running.");
}
