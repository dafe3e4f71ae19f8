// Wireless links: stream typing of both ends, the symbol, the panel items
// behind an input and the relinks around module transmitters.
#include <memory>

#include "modules/gui_area.h"
#include "modules/module_io.h"
#include "platform/draw/gdiplus.h"
#include "tests/modules/wireless_fixture.h"

namespace {

// Feeds a wireless output and records the kinds passed back to it.
class KindSourceInst : public CInst {
 public:
  using CInst::CInst;
  void R2L_SetInOutType(int, int kind, int) override { m_kinds.push_back(kind); }
  std::vector<int> m_kinds;
};

// Takes what a wireless input sends: answers a stream-type resolution with
// its own poly or mono kind (none when m_nAnswer is 0), and counts them.
class KindSinkInst : public CInst {
 public:
  using CInst::CInst;
  void L2R_ResolveStreamType(int id, int) override {
    ++m_nResolutions;
    if (m_nAnswer != 0) InputAt(0)->R2L_SetInOutType(id, m_nAnswer, 0);
  }
  void L2R_GetGuiInsts(int, CObArray* list, int) override { list->Add(this); }
  int m_nAnswer = 0;
  int m_nResolutions = 0;
};

// A GUI object with an area of its own.
class AreaInst : public CInst, public kn::GuiArea {
 public:
  using CInst::CInst;
  void L2R_GetGuiInsts(int, CObArray* list, int) override { list->Add(this); }
  kn::PanelRect GetPanelArea() override { return m_area; }
  void OffsetBy(float, float) override {}
  void SetViewSize(float, float) override {}
  kn::PanelRect m_area;
};

}  // namespace

class WirelessTypingTest : public WirelessTest {
 protected:
  static constexpr short kKindSource = 630;  // output kind Template
  static constexpr short kKindSink = 631;    // input kind Poly

  void SetUp() override {
    WirelessTest::SetUp();
    MakeSymbol(kKindSource, {}, {kKindTemplate});
    RegisterClass(kKindSource, [](CSynth* s, CInstCustom* p, CSymbol* sym, BYTE x, BYTE y) -> CInst* {
      return new KindSourceInst(s, p, sym, x, y);
    });
    MakeSymbol(kKindSink, {kKindPoly}, {});
    RegisterClass(kKindSink, [](CSynth* s, CInstCustom* p, CSymbol* sym, BYTE x, BYTE y) -> CInst* {
      return new KindSinkInst(s, p, sym, x, y);
    });
    m_a = AddModule(m_root.get(), 0, 0, "A");
    m_b = AddModule(m_a, 0, 0, "B");
  }

  // A source linked to the output's input.
  KindSourceInst* Feed(CInstWirelessOut* out) {
    auto* src = static_cast<KindSourceInst*>(Make(kn::AsModule(out->m_pParent), kKindSource));
    kn::AsModule(out->m_pParent)->CreateLink(src, out, 0, 0);
    return src;
  }
  // A sink on the input's output that answers resolutions with the kind.
  KindSinkInst* Drain(CInstWirelessIn* in, int answer) {
    auto* sink = static_cast<KindSinkInst*>(Make(kn::AsModule(in->m_pParent), kKindSink));
    kn::AsModule(in->m_pParent)->CreateLink(in, sink, 0, 0);
    sink->m_nAnswer = answer;
    return sink;
  }
  // An output in A fed by a source, and an input in B, linked, both of the
  // kind; the input's output feeds a sink answering with the answer.
  struct Chain {
    CInstWirelessOut* out;
    CInstWirelessIn* in;
    KindSourceInst* source;
    KindSinkInst* sink;
  };
  Chain MakeChain(int kind, int answer) {
    Chain c{Out(m_a, "s", kind), In(m_b, "s", kind), nullptr, nullptr};
    c.source = Feed(c.out);
    c.out->Relink();
    EXPECT_EQ(OutsOf(c.in), (Outs{c.out}));
    c.sink = Drain(c.in, answer);
    return c;
  }

  CInstCustom* m_a = nullptr;
  CInstCustom* m_b = nullptr;
};

TEST_F(WirelessTypingTest, OutputImposesAConcreteStreamKindUpstream) {
  struct Case {
    int kind;
    std::vector<int> passed;
    BYTE flags;
  };
  for (const Case& c : {Case{kKindPoly, {kKindPoly}, 1}, Case{kKindMono4, {kKindMono4}, 1},
                        Case{kKindMonoBoolean, {kKindMonoBoolean}, 1}, Case{kKindFloat, {}, 1},
                        Case{kKindStream, {}, 3}, Case{kKindStreamBoolean, {}, 5},
                        Case{kKindTemplate, {}, 0}}) {
    CInstWirelessOut* out = Out(m_a, "o", kKindTemplate);
    KindSourceInst* src = Feed(out);
    out->SetInType(0, c.kind);
    EXPECT_EQ(out->InKind(), c.kind);
    EXPECT_EQ(out->m_nTypeFlags, c.flags) << c.kind;
    EXPECT_EQ(src->m_kinds, c.passed) << c.kind;
  }
}

TEST_F(WirelessTypingTest, StreamPredicatesFollowTheFlagsAndTheKind) {
  struct Case {
    BYTE flags;
    int kind;
    bool stream;
    bool streamBool;
  };
  const Case cases[] = {
      {0, kKindPoly, true, false},          {1, kKindPoly, false, false},
      {3, kKindMono, true, false},          {0, kKindMonoBoolean, false, true},
      {5, kKindMonoBoolean, false, true},   {1, kKindMonoBoolean, false, false},
      {0, kKindStream, true, false},        {1, kKindStreamBoolean, false, true},  // the kind itself
      {0, kKindFloat, false, false},
  };
  CInstWirelessOut* out = Out(m_a, "o", kKindTemplate);
  CInstWirelessIn* in = In(m_b, "i", kKindTemplate);
  for (const Case& c : cases) {
    out->InputAt(0)->SetType(c.kind);
    out->m_nTypeFlags = c.flags;
    in->OutputAt(0)->SetType(c.kind);
    in->m_nTypeFlags = c.flags;
    EXPECT_EQ(out->IsInStream(0), c.stream) << int(c.flags) << "/" << c.kind;
    EXPECT_EQ(out->IsInStreamBool(0), c.streamBool) << int(c.flags) << "/" << c.kind;
    EXPECT_EQ(in->IsOutStream(0), c.stream) << int(c.flags) << "/" << c.kind;
    EXPECT_EQ(in->IsOutStreamBool(0), c.streamBool) << int(c.flags) << "/" << c.kind;
  }
}

// A Stream pair resolves to what the input feeds, and both ends and the
// source upstream learn it.
TEST_F(WirelessTypingTest, StreamInputResolvesAndTellsItsOutputs) {
  Chain c = MakeChain(kKindStream, kKindMono);
  c.in->SetOutType(0, kKindStream);
  EXPECT_EQ(c.in->OutKind(), kKindMono);
  EXPECT_EQ(c.in->m_nTypeFlags, 3);
  EXPECT_TRUE(c.in->IsOutStream(0)) << "still a generic stream end";
  EXPECT_EQ(c.out->InKind(), kKindMono);
  EXPECT_EQ(c.source->m_kinds, (std::vector<int>{kKindMono}));

  // Nothing downstream decides: the input stays Stream and passes Stream up.
  Chain open = MakeChain(kKindStream, 0);
  open.in->SetOutType(0, kKindStream);
  EXPECT_EQ(open.in->OutKind(), kKindStream);
  EXPECT_EQ(open.source->m_kinds, (std::vector<int>{kKindStream}));
}

// StreamBoolean is resolved after the kind is set, as Stream is and as the
// module input does: resolving first and then setting 44 would overwrite the
// answer and leave a fed input generic until its links change.
TEST_F(WirelessTypingTest, StreamBooleanInputKeepsTheResolvedKind) {
  Chain c = MakeChain(kKindStreamBoolean, kKindMono);
  c.in->SetOutType(0, kKindStreamBoolean);
  EXPECT_EQ(c.in->OutKind(), kKindMonoBoolean) << "the answer is not overwritten by the set";
  EXPECT_EQ(c.in->m_nTypeFlags, 5);
  EXPECT_EQ(c.out->InKind(), kKindMonoBoolean);
  EXPECT_EQ(c.source->m_kinds, (std::vector<int>{kKindMonoBoolean}));
}

TEST_F(WirelessTypingTest, InputTypeSettings) {
  // Untyped: the kind that the links lead to.
  CInstWirelessIn* led = In(m_b, "t", kKindTemplate);
  Drain(led, 0);
  led->SetOutType(0, kKindTemplate);
  EXPECT_EQ(led->OutKind(), kKindPoly);
  EXPECT_EQ(led->m_nTypeFlags, 0);
  EXPECT_TRUE(led->IsOutTemplate(0));
  CInstWirelessIn* unlinked = In(m_b, "t", kKindFloat);
  unlinked->SetOutType(0, kKindTemplate);
  EXPECT_EQ(unlinked->OutKind(), kKindTemplate);

  // A fed concrete stream end asks upstream for any chosen kind, poly or
  // mono or not, and keeps its own until an answer comes back.
  Chain poly = MakeChain(kKindPoly, 0);
  for (int kind : {kKindMono, kKindFloat}) {
    poly.source->m_kinds.clear();
    poly.in->SetOutType(0, kind);
    EXPECT_EQ(poly.source->m_kinds, (std::vector<int>{kind}));
    EXPECT_EQ(poly.in->OutKind(), kKindPoly) << kind;
    EXPECT_EQ(poly.in->m_nTypeFlags, 1) << kind;
  }
  // An unfed concrete stream end takes the kind itself.
  CInstWirelessIn* lone = In(m_b, "l", kKindPoly);
  lone->SetOutType(0, kKindMono);
  EXPECT_EQ(lone->OutKind(), kKindMono);
}

TEST_F(WirelessTypingTest, NewLinksResolveAStreamInputAgain) {
  Chain c = MakeChain(kKindStream, kKindPoly);
  c.in->OutLinksChanged(0);
  EXPECT_EQ(c.in->OutKind(), kKindPoly);
  EXPECT_EQ(c.out->InKind(), kKindPoly);
  EXPECT_EQ(c.sink->m_nResolutions, 2) << "once as it was, once from Stream";
  EXPECT_FALSE(c.source->m_kinds.empty());
  EXPECT_EQ(c.source->m_kinds.back(), kKindPoly);

  // A typed concrete end is left alone.
  Chain fixed = MakeChain(kKindMono, kKindPoly);
  fixed.in->OutLinksChanged(0);
  EXPECT_EQ(fixed.in->OutKind(), kKindMono);
  EXPECT_EQ(fixed.sink->m_nResolutions, 0);
}

// ---------------------------------------------------------------------------
// Symbol

namespace {

constexpr float kZoom = 20.0f;

DWORD PixelAt(const Gdiplus::Bitmap& bitmap, float x, float y) {
  Gdiplus::Color c;
  bitmap.GetPixel(static_cast<int>(x), static_cast<int>(y), &c);
  return c.GetValue();
}

// Draws the component as the schematic does at its grid position, or with
// the plain symbol only.
template <typename Draw>
std::unique_ptr<Gdiplus::Bitmap> Render(Draw draw) {
  auto bitmap = std::make_unique<Gdiplus::Bitmap>(220, 120);
  Gdiplus::Graphics g(bitmap.get());
  draw(g);
  return bitmap;
}

}  // namespace

// The dot of the waves sits 5.725 grid units right of an output's corner
// and 1.275 right of an input's, both one unit down; the waves face
// outwards, so the mirrored place shows only the plain symbol.
TEST_F(WirelessTypingTest, SymbolWavesShowWhetherTheEndIsLinked) {
  CInstWirelessOut* out = Out(m_a, "w");
  CInstWirelessIn* in = In(m_b, "w");
  CInstWirelessIn* alone = In(m_b, "nothing");
  out->m_x = 1, out->m_y = 1;
  in->m_x = 1, in->m_y = 1;
  alone->m_x = 1, alone->m_y = 1;
  out->Relink();
  const float y = kZoom * 2;  // one unit below the corner at grid y 1
  const float outDot = kZoom * (1 + 5.725f), inDot = kZoom * (1 + 1.275f);
  auto drawn = [](CInst* c) { return Render([c](Gdiplus::Graphics& g) { c->Draw(&g, kZoom, 0, 0); }); };
  auto plain = [](CInst* c) { return Render([c](Gdiplus::Graphics& g) { c->CInst::Draw(&g, kZoom, 0, 0); }); };

  auto outImage = drawn(out);
  EXPECT_EQ(PixelAt(*outImage, outDot, y), kn::kWirelessLinkedArgb);
  EXPECT_EQ(PixelAt(*outImage, kZoom * (1 + 6.5f) - 1, y), kn::kWirelessLinkedArgb) << "outer wave";
  EXPECT_EQ(PixelAt(*outImage, inDot, y), PixelAt(*plain(out), inDot, y));

  auto inImage = drawn(in);
  EXPECT_EQ(PixelAt(*inImage, inDot, y), kn::kWirelessLinkedArgb);
  EXPECT_EQ(PixelAt(*inImage, kZoom * (1 + 0.5f), y), kn::kWirelessLinkedArgb) << "outer wave";
  EXPECT_EQ(PixelAt(*inImage, outDot, y), PixelAt(*plain(in), outDot, y));
  EXPECT_EQ(PixelAt(*drawn(alone), inDot, y), kn::kWirelessUnlinkedArgb);

  out->UnlinkAll();
  EXPECT_EQ(PixelAt(*drawn(out), outDot, y), kn::kWirelessUnlinkedArgb);

  // At a pixel position and a scale of its own.
  auto at = Render([in](Gdiplus::Graphics& g) { in->DrawAt(&g, 30.0f, 50.0f, 10.0f); });
  EXPECT_EQ(PixelAt(*at, 30.0f + 12.75f, 50.0f + 10.0f), kn::kWirelessUnlinkedArgb);
}

// ---------------------------------------------------------------------------
// Panel items and relinks

TEST_F(WirelessTypingTest, HasLinkedItemAsksWhatTheOutputReaches) {
  CInstWirelessIn* in = In(m_b, "v", kKindTemplate);
  KindSinkInst* item = Drain(in, 0);
  auto* other = static_cast<KindSinkInst*>(Make(m_b, kKindSink));
  EXPECT_TRUE(in->HasLinkedItem(item));
  EXPECT_FALSE(in->HasLinkedItem(other));
  EXPECT_FALSE(in->HasLinkedItem(nullptr));
}

TEST_F(WirelessTypingTest, LinkedItemAreasAndTheirBounds) {
  constexpr short kArea = 632;
  MakeSymbol(kArea, {kKindView}, {});
  kn::RegisterComponentClass(kArea, [](CSynth* s, CInstCustom* p, CSymbol* sym, BYTE x, BYTE y) -> CInst* {
    return new AreaInst(s, p, sym, x, y);
  });
  CInstWirelessIn* in = In(m_b, "v", kKindView);
  EXPECT_EQ(in->GetLinkedItemsBounds().width, 0.0f);
  std::vector<kn::PanelRect> areas;
  in->GetLinkedItemAreas(areas);
  EXPECT_TRUE(areas.empty());

  const kn::PanelRect rects[] = {{10, 20, 30, 5}, {-4, 22, 6, 40}};
  for (const kn::PanelRect& r : rects) {
    auto* item = static_cast<AreaInst*>(Make(m_b, kArea));
    item->m_area = r;
    m_b->CreateLink(in, item, 0, 0);
  }
  Drain(in, 0);  // reached, but without an area
  areas.push_back({1, 1, 1, 1});  // appended to, not replaced
  in->GetLinkedItemAreas(areas);
  ASSERT_EQ(areas.size(), 3u);
  EXPECT_EQ(areas[0].x, 1.0f);
  EXPECT_EQ(areas[1].width + areas[2].width, 36.0f);  // both items, in link order
  const kn::PanelRect b = in->GetLinkedItemsBounds();
  EXPECT_EQ(b.x, -4.0f);
  EXPECT_EQ(b.y, 20.0f);
  EXPECT_EQ(b.width, 44.0f);   // to 40
  EXPECT_EQ(b.height, 42.0f);  // to 62
}

// Dropping a module that holds a "Module Wireless Output" into M: the outer
// output of the same name stops reaching M's other child modules, which the
// transmitter now serves, and reaches the inputs inside the new module.
TEST_F(WirelessTypingTest, DroppedTransmitterModuleTakesOverItsSiblings) {
  CInstCustom* r = m_a;
  CInstCustom* m = m_b;
  CInstCustom* sibling = AddModule(m, 0, 0, "O");
  CInstWirelessOut* outer = Out(r, "x");
  CInstWirelessIn* inSibling = In(sibling, "x");
  m_synth.RelinkWireless();
  ASSERT_EQ(OutsOf(inSibling), (Outs{outer}));

  CInstCustom* t = AddModule(m, 0, 0, "T");
  CInstWirelessOut* transmitter = Out(t, "x", kKindFloat, CInstWirelessOut::kModuleTransmitterType);
  CInstWirelessIn* inT = In(t, "x");
  m->RelinkWirelessOf(t, -1, CString());
  EXPECT_EQ(OutsOf(inSibling), (Outs{transmitter}));
  EXPECT_EQ(OutsOf(inT), (Outs{outer}));

  // The same as a relink of the whole design gives.
  m_synth.RelinkWireless();
  EXPECT_EQ(OutsOf(inSibling), (Outs{transmitter}));
  EXPECT_EQ(OutsOf(inT), (Outs{outer}));
}

TEST_F(WirelessTypingTest, PanelSwitchRelinksOnlyThePropertiesOutputs) {
  CInstWirelessOut* props = Out(m_a, kn::kPropertiesLabel, kKindView);
  CInstWirelessOut* other = Out(m_a, "view", kKindView);
  CInstWirelessIn* item = In(m_b, kn::kPropertiesLabel, kKindView);
  CInstWirelessIn* otherItem = In(m_b, "view", kKindView);
  m_a->RelinkPropertiesOutputs();
  EXPECT_EQ(InsOf(props), (Ins{item}));
  EXPECT_TRUE(InsOf(other).empty());
  EXPECT_TRUE(OutsOf(otherItem).empty());
}

// An input that feeds, through its module's output, the output it is matched
// to closes a loop; a kind passed back around it is taken once per pass.
TEST_F(WirelessTypingTest, KindPassedAroundAWirelessLoopStopsAfterOneRound) {
  kn::RegisterModuleClasses();
  for (const kn::ModuleIoType& t : kn::ModuleIoTypes()) {
    MakeSymbol(t.inputType, {}, {t.kind});
    MakeSymbol(t.outputType, {t.kind}, {});
  }
  CInstWirelessOut* out = Out(m_a, "loop", kKindStream);
  CInstWirelessIn* in = In(m_b, "loop", kKindStream);
  CInst* moduleOut = Make(m_b, 139);
  ASSERT_NE(m_b->CreateLink(in, moduleOut, 0, 0), nullptr);
  ASSERT_NE(m_a->CreateLink(m_b, out, 0, 0), nullptr);
  out->Relink();
  ASSERT_EQ(OutsOf(in), (Outs{out}));

  in->R2L_SetInOutType(in->NewEventId(), kKindMono, 0);
  EXPECT_EQ(in->OutKind(), kKindMono);
  EXPECT_EQ(out->InKind(), kKindMono);
}
