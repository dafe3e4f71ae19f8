// A "Ref" component at a module's boundary: the item base that a draw
// raises inside a module, and the strings that module input components read
// on a reference's behalf. Also the module input and output components'
// kept connectors and the host's load notice.
#include <string>
#include <vector>

#include "core/conn_kinds.h"
#include "core/inst_reference.h"
#include "modules/module_io.h"
#include "platform/draw/gdiplus.h"
#include "tests/modules/module_fixture.h"

namespace {

// Records the draws that reach it: the reference's item base at that moment
// and the arguments it was given.
class DrawRecorder : public CInst {
 public:
  using CInst::CInst;
  static CInst* Create(CSynth* s, CInstCustom* p, CSymbol* sym, BYTE x, BYTE y) {
    return new DrawRecorder(s, p, sym, x, y);
  }
  void L2R_Draw(int id, Gdiplus::Graphics*, float, float, float, int, CInstReference* ref,
                const Gdiplus::RectF* clip) override {
    m_nDraws++;
    m_nLastId = id;
    m_pRef = ref;
    m_pClip = clip;
    m_nItemBaseSeen = ref ? ref->m_nItemBase : kNoReference;
  }

  static constexpr int kNoReference = -1000;
  int m_nDraws = 0;
  int m_nLastId = -1;
  CInstReference* m_pRef = nullptr;
  const Gdiplus::RectF* m_pClip = nullptr;
  int m_nItemBaseSeen = kNoReference;
};

// A String output answering a fixed text; remembers the reference it was
// asked on behalf of.
class TextSource : public CInst {
 public:
  using CInst::CInst;
  static CInst* Create(CSynth* s, CInstCustom* p, CSymbol* sym, BYTE x, BYTE y) {
    return new TextSource(s, p, sym, x, y);
  }
  CString R2L_GetString(int, int, CInstReference* ref) override {
    ++m_nAsked;
    m_pRefSeen = ref;
    return m_sText;
  }
  CString m_sText;
  int m_nAsked = 0;
  CInstReference* m_pRefSeen = nullptr;
};

}  // namespace

class Reference : public ModuleFixture {
 protected:
  static constexpr short kStringIn = 2, kFloatIn = 3, kFloatOut = 5, kViewIn = 60;
  static constexpr short kRecorder = 611, kTextSource = 612, kRef = 613;

  void SetUp() override {
    ModuleFixture::SetUp();
    kn::RegisterModuleClasses();
    for (const kn::ModuleIoType& t : kn::ModuleIoTypes()) {
      MakeSymbol(t.inputType, {}, {t.kind});
      MakeSymbol(t.outputType, {t.kind}, {});
    }
    MakeSymbol(kRecorder, {kKindView, kKindString}, {});
    RegisterClass(kRecorder, &DrawRecorder::Create);
    MakeSymbol(kTextSource, {}, {kKindString});
    RegisterClass(kTextSource, &TextSource::Create);
    // A reference mirroring a module with two inputs: the module pointer,
    // then one input per module input.
    MakeSymbol(kRef, {kKindPointer, kKindString, kKindString}, {});
    RegisterClass(kRef, [](CSynth* s, CInstCustom* p, CSymbol* sym, BYTE x,
                                        BYTE y) -> CInst* { return new CInstReference(s, p, sym, x, y); });
  }

  CInst* Make(CInstCustom* module, short type, int x, int y) {
    CInst* c = module->CreateInst(module->GetSynth(), module, type, x, y);
    if (c) module->m_pContents->AddChild(c);
    return c;
  }
  static void Link(CInstCustom* module, CInst* from, CInst* to, int out = 0, int in = 0) {
    ASSERT_NE(module->CreateLink(from, to, out, in), nullptr);
  }
  TextSource* MakeText(CInstCustom* module, const char* text) {
    auto* t = static_cast<TextSource*>(Make(module, kTextSource, 0, 0));
    t->m_sText = text;
    return t;
  }
  CInstReference* MakeRef(CInstCustom* shows) {
    auto* r = static_cast<CInstReference*>(Make(m_root.get(), kRef, 40, 0));
    r->m_pModule = shows;
    return r;
  }
  // A module "M" in the root with a Float module input and output: a text
  // source outside feeds the input, the output feeds input 1 of a recorder.
  struct WiredModule {
    CInstCustom* m;
    CInst* in;
    CInst* out;
    TextSource* before;
    DrawRecorder* after;
  };
  WiredModule MakeWiredModule() {
    WiredModule w{AddModule(m_root.get(), 10, 0, "M"), nullptr, nullptr, nullptr, nullptr};
    w.in = Make(w.m, kFloatIn, 0, 0);
    w.out = Make(w.m, kFloatOut, 20, 0);
    w.before = MakeText(m_root.get(), "");
    w.after = static_cast<DrawRecorder*>(Make(m_root.get(), kRecorder, 30, 0));
    Link(m_root.get(), w.before, w.m, 0, 0);
    Link(m_root.get(), w.m, w.after, 0, 1);
    return w;
  }
};

// ---------------------------------------------------------------------------
// L2R_Draw: the item base inside a module

TEST_F(Reference, DrawRaisesTheItemBaseByTheEditBaseWhileInside) {
  auto* m = AddModule(m_root.get(), 10, 0, "M");
  CInst* view = Make(m, kViewIn, 0, 0);
  auto* drawn = static_cast<DrawRecorder*>(Make(m, kRecorder, 10, 0));
  Link(m, view, drawn);
  m->SetEditMode(5);
  CInstReference* ref = MakeRef(m);
  ref->m_nItemBase = 3;
  const Gdiplus::RectF clip(1, 2, 30, 40);

  m->L2R_Draw(7, nullptr, 0.0f, 0.0f, 8.0f, 0, ref, &clip);
  ASSERT_EQ(drawn->m_nDraws, 1);
  EXPECT_EQ(drawn->m_nItemBaseSeen, 8);
  EXPECT_EQ(drawn->m_pRef, ref);
  EXPECT_EQ(drawn->m_pClip, &clip);
  EXPECT_EQ(ref->m_nItemBase, 3);

  // Without a reference nothing is adjusted and null travels on.
  m->L2R_Draw(8, nullptr, 0.0f, 0.0f, 8.0f, 0, nullptr, nullptr);
  ASSERT_EQ(drawn->m_nDraws, 2);
  EXPECT_EQ(drawn->m_pRef, nullptr);
  EXPECT_EQ(drawn->m_nItemBaseSeen, DrawRecorder::kNoReference);
  EXPECT_EQ(ref->m_nItemBase, 3);

  // A draw at an input with no inner component reaches nothing and leaves
  // the base as it was.
  m->L2R_Draw(9, nullptr, 0.0f, 0.0f, 8.0f, 1, ref, nullptr);
  EXPECT_EQ(drawn->m_nDraws, 2);
  EXPECT_EQ(ref->m_nItemBase, 3);
}

TEST_F(Reference, NestedModulesAddTheirEditBases) {
  auto* outer = AddModule(m_root.get(), 10, 0, "M");
  CInst* outerView = Make(outer, kViewIn, 0, 0);
  auto* inner = AddModule(outer, 10, 0, "N");
  CInst* innerView = Make(inner, kViewIn, 0, 0);
  Link(outer, outerView, inner);
  auto* drawn = static_cast<DrawRecorder*>(Make(inner, kRecorder, 10, 0));
  Link(inner, innerView, drawn);
  outer->SetEditMode(5);
  inner->SetEditMode(2);
  CInstReference* ref = MakeRef(outer);
  ref->m_nItemBase = 3;

  outer->L2R_Draw(4, nullptr, 0.0f, 0.0f, 8.0f, 0, ref, nullptr);
  ASSERT_EQ(drawn->m_nDraws, 1);
  EXPECT_EQ(drawn->m_nLastId, 4);
  EXPECT_EQ(drawn->m_nItemBaseSeen, 10);
  EXPECT_EQ(ref->m_nItemBase, 3);
}

// ---------------------------------------------------------------------------
// R2L_GetString at a module input component

TEST_F(Reference, StringOnBehalfOfAReference) {
  auto* m = AddModule(m_root.get(), 10, 0, "M");
  Make(m, kStringIn, 0, 0);
  auto* second = static_cast<CInstAllIn*>(Make(m, kStringIn, 0, 4));
  ASSERT_EQ(second->m_inIndex, 1);
  TextSource* outside = MakeText(m_root.get(), "outer");
  Link(m_root.get(), outside, m, 0, 1);

  CInstReference* showsM = MakeRef(m);
  TextSource* mirrored = MakeText(m_root.get(), "mirror");
  Link(m_root.get(), mirrored, showsM, 0, 2);  // input m_inIndex + 1
  auto* other = AddModule(m_root.get(), 20, 0, "Other");
  CInstReference* showsOther = MakeRef(other);

  struct Case {
    const char* what;
    CInstReference* ref;
    const char* expected;
    TextSource* asked;
    CInstReference* passedOn;
  };
  const Case cases[] = {
      {"no reference", nullptr, "outer", outside, nullptr},
      {"reference showing the module", showsM, "mirror", mirrored, nullptr},
      {"reference showing another module", showsOther, "outer", outside, showsOther},
  };
  for (const Case& c : cases) {
    c.asked->m_pRefSeen = showsM;  // overwritten by the request
    const int before = c.asked->m_nAsked;
    EXPECT_EQ(second->R2L_GetString(1, 0, c.ref), c.expected) << c.what;
    EXPECT_EQ(c.asked->m_nAsked, before + 1) << c.what;
    EXPECT_EQ(c.asked->m_pRefSeen, c.passedOn) << c.what;
  }

  // A reference without the mirroring input answers the empty string.
  auto* first = static_cast<CInstAllIn*>(m->m_inComps[0]);
  first->m_inIndex = 4;
  EXPECT_EQ(first->R2L_GetString(2, 0, showsM), "");
  EXPECT_TRUE(m_boxes.Asked().empty());
}

TEST_F(Reference, StringAtAnUnsetIndexIsReportedEvenWithAReference) {
  auto* m = AddModule(m_root.get(), 10, 0, "M");
  auto* in = static_cast<CInstAllIn*>(Make(m, kStringIn, 0, 0));
  CInstReference* ref = MakeRef(m);
  // Input 0 of the reference carries the module pointer, never a string.
  TextSource* pointerSide = MakeText(m_root.get(), "pointer");
  Link(m_root.get(), pointerSide, ref, 0, 0);
  in->m_inIndex = -1;

  EXPECT_EQ(in->R2L_GetString(1, 0, ref), "");
  EXPECT_EQ(pointerSide->m_nAsked, 0);
  const auto asked = m_boxes.Asked();
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].text, "CInstAllIn::R2L_GetString> m_inIndex==-1");
}

// ---------------------------------------------------------------------------
// The module input and output components themselves

TEST_F(Reference, ModuleInputsAndOutputsAreNotPropertyPins) {
  auto* m = AddModule(m_root.get(), 10, 0, "M");
  auto* in = dynamic_cast<CInstAllIn*>(Make(m, kFloatIn, 0, 0));
  auto* out = dynamic_cast<CInstAllOut*>(Make(m, kFloatOut, 20, 0));
  ASSERT_NE(in, nullptr);
  ASSERT_NE(out, nullptr);
  EXPECT_FALSE(in->IsProp());
  EXPECT_FALSE(out->IsProp());
}

// A component removed from its module (deactivated) and then destroyed takes
// the module connector it kept, and that connector's detached links, along
// (the leak check at the end of the run finds them otherwise).
TEST_F(Reference, DestroyedWhileDeactivatedFreesTheKeptConnector) {
  auto [m, in, out, before, after] = MakeWiredModule();
  const int rootLinks = m_root->m_pContents->GetLinkCount();

  ASSERT_TRUE(m->m_pContents->RemoveChild(in));
  ASSERT_TRUE(m->m_pContents->RemoveChild(out));
  EXPECT_NE(static_cast<CInstAllIn*>(in)->m_pSavedInput, nullptr);
  EXPECT_NE(static_cast<CInstAllOut*>(out)->m_pSavedOutput, nullptr);
  EXPECT_EQ(m_root->m_pContents->GetLinkCount(), rootLinks - 2);
  delete in;
  delete out;

  EXPECT_EQ(m->GetInputCount(), 0);
  EXPECT_EQ(m->GetOutputCount(), 0);
  EXPECT_EQ(before->OutputAt(0)->GetLinkCount(), 0);
  EXPECT_EQ(after->InputAt(1)->GetLinkCount(), 0);
  EXPECT_EQ(m_root->m_pContents->GetLinkCount(), rootLinks - 2);
}

// ---------------------------------------------------------------------------
// The host's notice of every module loaded

namespace {

struct HostCall {
  void* context;
  int code;
  int value;
};
std::vector<HostCall> g_hostCalls;

void RecordHostCall(void* context, int code, int value) {
  g_hostCalls.push_back({context, code, value});
}

}  // namespace

TEST_F(Reference, LoadingAModuleTellsTheHost) {
  auto* m = AddModule(m_root.get(), 10, 0, "M");
  AddModule(m, 0, 0, "Inner");
  const std::vector<BYTE> bytes = Save(m);
  int context = 0;

  struct Case {
    const char* what;
    WORD hostMode;
    CSynth::HostCallback callback;
    void* context;
    size_t calls;  // one per module read: M and the module inside it
  };
  const Case cases[] = {
      {"standalone", 0, &RecordHostCall, &context, 0},
      {"host without a callback", 1, nullptr, &context, 0},
      {"host without a context", 1, &RecordHostCall, nullptr, 0},
      {"host with both", 1, &RecordHostCall, &context, 2},
  };
  for (const Case& c : cases) {
    g_hostCalls.clear();
    g_nHostMode = c.hostMode;
    m_synth.m_pfnHostCallback2 = c.callback;
    m_synth.m_pHostContext2 = c.context;
    Load(bytes, CSynth::GetSchematicVersion(), false);
    ASSERT_EQ(g_hostCalls.size(), c.calls) << c.what;
    for (const HostCall& call : g_hostCalls) {
      EXPECT_EQ(call.context, &context) << c.what;
      EXPECT_EQ(call.code, 10) << c.what;
      EXPECT_EQ(call.value, 0) << c.what;
    }
  }
  m_synth.m_pfnHostCallback2 = nullptr;
  m_synth.m_pHostContext2 = nullptr;
}

// The kept connector and its detached links belong to the component alone:
// destroyed after the module whose connector it is (the links' own module,
// the one around it, still standing), it takes them along and leaves
// nothing behind in that outer module.
TEST_F(Reference, KeptConnectorOutlivesItsModule) {
  auto [m, in, out, before, after] = MakeWiredModule();
  ASSERT_TRUE(m->m_pContents->RemoveChild(in));
  ASSERT_TRUE(m->m_pContents->RemoveChild(out));

  ASSERT_TRUE(m_root->m_pContents->RemoveChild(m));
  delete m;
  delete in;
  delete out;
  EXPECT_EQ(before->OutputAt(0)->GetLinkCount(), 0);
  EXPECT_EQ(after->InputAt(1)->GetLinkCount(), 0);
  EXPECT_EQ(m_root->m_pContents->GetLinkCount(), 0);
}

// Put back into its module, the component no longer holds the connector:
// the module deletes it, once, with its other connectors.
TEST_F(Reference, ReactivatedComponentLeavesTheConnectorToTheModule) {
  auto* m = AddModule(m_root.get(), 10, 0, "M");
  CInst* in = Make(m, kFloatIn, 0, 0);
  CInst* out = Make(m, kFloatOut, 20, 0);
  TextSource* before = MakeText(m_root.get(), "");
  Link(m_root.get(), before, m, 0, 0);
  ASSERT_TRUE(m->m_pContents->RemoveChild(in));
  ASSERT_TRUE(m->m_pContents->RemoveChild(out));
  m->m_pContents->InsertChild(in);
  m->m_pContents->InsertChild(out);

  EXPECT_EQ(static_cast<CInstAllIn*>(in)->m_pSavedInput, nullptr);
  EXPECT_EQ(static_cast<CInstAllOut*>(out)->m_pSavedOutput, nullptr);
  ASSERT_EQ(m->GetInputCount(), 1);
  ASSERT_EQ(m->GetOutputCount(), 1);
  EXPECT_EQ(before->OutputAt(0)->GetLinkCount(), 1);
  m_root.reset();  // the module deletes both components and its connectors
}

// Every hop of a draw and of a string request keeps the reference (and the
// clip) as it came: outside link, module input, link inside, module output
// component, module output, outside link.
TEST_F(Reference, ReferenceAndClipTravelThroughAModule) {
  static constexpr short kViewOut = 61, kStringOut = 4;
  auto* m = AddModule(m_root.get(), 10, 0, "M");
  CInst* viewIn = Make(m, kViewIn, 0, 0);
  CInst* viewOut = Make(m, kViewOut, 20, 0);
  Link(m, viewIn, viewOut);
  CInst* stringIn = Make(m, kStringIn, 0, 4);
  CInst* stringOut = Make(m, kStringOut, 20, 4);
  Link(m, stringIn, stringOut);
  m->SetEditMode(2);

  auto* viewSource = static_cast<TextSource*>(Make(m_root.get(), kTextSource, 0, 0));
  TextSource* text = MakeText(m_root.get(), "text");
  auto* sink = static_cast<DrawRecorder*>(Make(m_root.get(), kRecorder, 30, 0));
  Link(m_root.get(), viewSource, m, 0, 0);
  Link(m_root.get(), text, m, 0, 1);
  Link(m_root.get(), m, sink, 0, 0);
  Link(m_root.get(), m, sink, 1, 1);
  auto* other = AddModule(m_root.get(), 20, 0, "Other");
  CInstReference* ref = MakeRef(other);
  ref->m_nItemBase = 1;
  const Gdiplus::RectF clip(0, 0, 5, 5);

  viewSource->OutputAt(0)->L2R_Draw(12, nullptr, 0.0f, 0.0f, 8.0f, 0, ref, &clip);
  ASSERT_EQ(sink->m_nDraws, 1);
  EXPECT_EQ(sink->m_nLastId, 12);
  EXPECT_EQ(sink->m_pRef, ref);
  EXPECT_EQ(sink->m_pClip, &clip);
  EXPECT_EQ(sink->m_nItemBaseSeen, 3);  // still inside M's forwarding
  EXPECT_EQ(ref->m_nItemBase, 1);

  EXPECT_EQ(sink->InputAt(1)->R2L_GetString(13, 0, ref), "text");
  EXPECT_EQ(text->m_pRefSeen, ref);
}
