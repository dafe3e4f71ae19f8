/*
 * Checks how connector kinds spread through linked components, how links leave and rejoin a module
 * along with the components they join, and how string splitting and two small helper types behave.
 * The graph tests share one engine and one container: types are registered under a number,
 * components are added and linked, then an event goes into one of them and the kinds, counts or
 * flags around it are read. Events carry an id and a component ignores the id it handled last, so
 * a change that must take effect needs a new one.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/helpers.h"
#include "tests/core/core_fixture.h"

class StreamKindsTest : public CoreFixture {
 protected:
  void SetUp() override {
    m_root = std::make_unique<CInstCustom>(&m_synth, nullptr, nullptr, 10, 10);
  }
  // The container goes first, while whatever the base fixture tears down is still there.
  void TearDown() override {
    m_root.reset();
    CoreFixture::TearDown();
  }
  // The cast is unchecked, so the type must already be registered with a class derived from
  // TestInst. The component is also put in the container's child list, where its index is the
  // order of the Add calls.
  TestInst* Add(short type) {
    CInst* inst = m_root->CreateInst(&m_synth, m_root.get(), type, 0, 0);
    m_root->m_pContents->AddChild(inst);
    return static_cast<TestInst*>(inst);
  }

  // Declared before m_root and so destroyed after it: the container is built with this engine's
  // address.
  CSynth m_synth;
  std::unique_ptr<CInstCustom> m_root;
};

TEST_F(StreamKindsTest, SetInOutTypeMakesPolymorphicConnectorsConcrete) {
  MakeTestType(70, {kKindStream, kKindStreamBoolean, kKindFloat}, {kKindStream, kKindStreamBoolean});
  TestInst* inst = Add(70);
  inst->R2L_SetInOutType(5, kKindPoly, 0);
  EXPECT_EQ(inst->InputAt(0)->GetType(), kKindPoly);
  EXPECT_EQ(inst->InputAt(1)->GetType(), kKindPolyBoolean);
  EXPECT_EQ(inst->InputAt(2)->GetType(), kKindFloat);
  EXPECT_EQ(inst->OutputAt(0)->GetType(), kKindPoly);
  EXPECT_EQ(inst->OutputAt(1)->GetType(), kKindPolyBoolean);

  inst->R2L_SetInOutType(5, kKindMono, 0);  // same id: nothing
  EXPECT_EQ(inst->InputAt(0)->GetType(), kKindPoly);

  // Inputs and outputs differ here: the boolean input takes kKindStream as it was passed, while
  // the boolean output goes back to its boolean form.
  inst->R2L_SetInOutType(6, kKindStream, 0);
  EXPECT_EQ(inst->InputAt(1)->GetType(), kKindStream);
  EXPECT_EQ(inst->OutputAt(1)->GetType(), kKindStreamBoolean);

  // The same difference the other way round: the plain output turns kKindMonoBoolean into
  // kKindMono, the plain input takes it unchanged.
  inst->R2L_SetInOutType(7, kKindMonoBoolean, 0);
  EXPECT_EQ(inst->OutputAt(0)->GetType(), kKindMono);
  EXPECT_EQ(inst->InputAt(0)->GetType(), kKindMonoBoolean);
}

TEST_F(StreamKindsTest, SetInOutTypeTravelsUpstreamOverLinks) {
  MakeTestType(71, {kKindStream}, {kKindStream});
  TestInst* source = Add(71);
  TestInst* sink = Add(71);
  ASSERT_NE(m_root->CreateLink(source, sink, 0, 0), nullptr);
  // The event enters at the sink, crosses the link against the signal's direction to the source's
  // output, and sets the source's input as well.
  sink->R2L_SetInOutType(sink->NewEventId(), kKindMono, 0);
  EXPECT_EQ(sink->InputAt(0)->GetType(), kKindMono);
  EXPECT_EQ(source->OutputAt(0)->GetType(), kKindMono);
  EXPECT_EQ(source->InputAt(0)->GetType(), kKindMono);
}

TEST_F(StreamKindsTest, OutLinksChangedResetsWhenTheLastLinkGoes) {
  MakeTestType(72, {kKindStream, kKindStreamBoolean}, {kKindStream, kKindFloat});
  TestInst* inst = Add(72);
  inst->R2L_SetInOutType(inst->NewEventId(), kKindPoly, 0);
  ASSERT_EQ(inst->OutputAt(0)->GetType(), kKindPoly);

  inst->OutLinksChanged(1);  // a Float descriptor: nothing
  EXPECT_EQ(inst->OutputAt(0)->GetType(), kKindPoly);

  // A reset takes one new event id from the engine's counter, so the counter shows whether a reset
  // took place.
  const int before = m_synth.m_nNextId.load();
  inst->OutLinksChanged(0);
  EXPECT_EQ(m_synth.m_nNextId.load(), before + 1);
  EXPECT_EQ(inst->OutputAt(0)->GetType(), kKindStream);
  EXPECT_EQ(inst->InputAt(0)->GetType(), kKindStream);
  // The reset restores the declared kind, so a boolean input is boolean again and not plain
  // kKindStream.
  EXPECT_EQ(inst->InputAt(1)->GetType(), kKindStreamBoolean);

  inst->OutLinksChanged(0);  // already polymorphic: no new id
  EXPECT_EQ(m_synth.m_nNextId.load(), before + 1);
}

TEST_F(StreamKindsTest, OutLinksChangedKeepsAnOutputThatStillHasLinks) {
  MakeTestType(73, {kKindStream}, {kKindStream});
  TestInst* a = Add(73);
  TestInst* b = Add(73);
  m_root->CreateLink(a, b, 0, 0);
  a->R2L_SetInOutType(a->NewEventId(), kKindMono, 0);
  a->OutLinksChanged(0);
  EXPECT_EQ(a->OutputAt(0)->GetType(), kKindMono);
  // The type has one output, index 0, so neither -1 nor 1 names one; both calls must leave the
  // kinds alone.
  a->OutLinksChanged(-1);
  a->OutLinksChanged(1);
  EXPECT_EQ(a->OutputAt(0)->GetType(), kKindMono);
}

// Counts the resolve events that reach it.
class ResolveCounter : public TestInst {
 public:
  using TestInst::TestInst;
  // Counts before calling the base method, so an arrival whose id is then dropped as a repeat is
  // counted too.
  void L2R_ResolveStreamType(int id, int k) override {
    ++m_nResolves;
    TestInst::L2R_ResolveStreamType(id, k);
  }
  static CInst* Create(CSynth* s, CInstCustom* p, CSymbol* sym, BYTE x, BYTE y) {
    return new ResolveCounter(s, p, sym, x, y);
  }
  int m_nResolves = 0;
};

TEST_F(StreamKindsTest, ResolveCrossesEachComponentOncePerId) {
  // a -> b over two links (into both of b's inputs), b -> c.
  MakeSymbol(74, {kKindStream, kKindStream}, {kKindStream});
  // Makes Add build ResolveCounter objects for this type, which the casts below depend on.
  RegisterClass(74, &ResolveCounter::Create);
  auto* a = static_cast<ResolveCounter*>(Add(74));
  auto* b = static_cast<ResolveCounter*>(Add(74));
  auto* c = static_cast<ResolveCounter*>(Add(74));
  m_root->CreateLink(a, b, 0, 0);
  m_root->CreateLink(a, b, 0, 1);
  m_root->CreateLink(b, c, 0, 0);
  a->L2R_ResolveStreamType(900, 0);
  EXPECT_EQ(b->m_nResolves, 2);  // reached twice, passed on once
  EXPECT_EQ(c->m_nResolves, 1);
  EXPECT_EQ(b->m_pLastEventId, 900);
  a->L2R_ResolveStreamType(900, 0);
  EXPECT_EQ(c->m_nResolves, 1);
}

TEST_F(StreamKindsTest, DeactivateTakesLinksOutAndActivatePutsThemBack) {
  MakeTestType(75, {kKindFloat}, {kKindFloat});
  TestInst* a = Add(75);
  TestInst* b = Add(75);
  CLink* link = m_root->CreateLink(a, b, 0, 0);
  ASSERT_EQ(m_root->m_pContents->GetLinkCount(), 1);
  b->Deactivate();
  EXPECT_EQ(a->OutputAt(0)->GetLinkCount(), 0);
  // The deactivated component keeps its own end of the link; the other component's end and the
  // module's list lose it. The flag records that, so Activate can put the same link object back.
  EXPECT_EQ(b->InputAt(0)->GetLinkCount(), 1);
  EXPECT_EQ(m_root->m_pContents->GetLinkCount(), 0);
  EXPECT_EQ(link->m_flags & CLink::kDetachedFromStart, CLink::kDetachedFromStart);
  b->Activate();
  EXPECT_EQ(a->OutputAt(0)->GetLink(0), link);
  EXPECT_EQ(m_root->m_pContents->GetLinkCount(), 1);
  EXPECT_EQ(link->m_flags, 0);
}

TEST_F(StreamKindsTest, DeletingAComponentRemovesItsLinksFromTheModule) {
  MakeTestType(76, {kKindFloat}, {kKindFloat});
  TestInst* a = Add(76);
  TestInst* b = Add(76);
  m_root->CreateLink(a, b, 0, 0);
  m_root->CreateLink(b, a, 0, 0);
  ASSERT_EQ(m_root->m_pContents->GetLinkCount(), 2);
  // b was added second, so it is child 1. It leaves the list before the delete, or the container
  // would keep a dangling pointer.
  m_root->m_pContents->m_children.RemoveAt(1);
  delete b;
  EXPECT_EQ(m_root->m_pContents->GetLinkCount(), 0);
  EXPECT_EQ(a->OutputAt(0)->GetLinkCount(), 0);
  EXPECT_EQ(a->InputAt(0)->GetLinkCount(), 0);
}

TEST(SplitStringList, Cases) {
  struct Case {
    const char* text;
    const char* separator;
    std::vector<const char*> parts;
  };
  // Blanks are dropped at the start of each part but at the end of the last one only: " a , b "
  // gives "a " and "b". A line break ends a part as the separator does, and one right after a
  // separator is absorbed with it: "x,\r\ny" gives two parts, "a,\r\n\r\nb" three with an empty
  // one between.
  const Case cases[] = {
      {"a,b\r\nc", ",", {"a", "b", "c"}},
      {"x,\r\ny", ",", {"x", "y"}},
      {"a,,b", ",", {"a", "", "b"}},
      {"", ",", {}},
      {"a,", ",", {"a"}},
      {"   ", ",", {""}},
      {" a , b ", ",", {"a ", "b"}},
      {"a;b", ";", {"a", "b"}},
      {"a,b", "", {"a,b"}},
      {"a,\r\n\r\nb", ",", {"a", "", "b"}},
      {"a\r\n", ",", {"a"}},
      {"\r\n", ",", {""}},
      {"\t a\t,\tb \t", ",", {"a\t", "b"}},
      {"<region>  lokey=1   hikey=2 ", " ", {"<region>", "lokey=1", "hikey=2"}},
      {"a\t\tb\t", "\t", {"a", "b"}},
      {"a, b,c", ", ", {"a", "b,c"}},  // a longer separator is found whole, passed by one character
  };
  for (const Case& c : cases) {
    CStringArray out;
    // Shows that the parts are appended to what the array holds, hence the + 1 in the size and the
    // index below.
    out.Add("kept");
    SplitStringList(c.text, &out, c.separator);
    ASSERT_EQ(out.GetSize(), static_cast<int>(c.parts.size()) + 1) << c.text;
    for (size_t i = 0; i < c.parts.size(); ++i) {
      EXPECT_EQ(out[static_cast<int>(i) + 1], c.parts[i]) << c.text;
    }
  }
}

// A line of 100,000 tokens (an sfz line of that many opcodes) splits whole.
TEST(SplitStringList, LongLines) {
  std::string line;
  // Each third token is followed by three spaces, and such a run must not yield empty parts. The
  // last token, 99999, is one of them, so the text also ends in a run.
  for (int i = 0; i < 100000; ++i) line += "t" + std::to_string(i) + (i % 3 == 0 ? "   " : " ");
  CStringArray out;
  SplitStringList(CString(line), &out, " ");
  ASSERT_EQ(out.GetSize(), 100000);
  EXPECT_EQ(out[0], "t0");
  EXPECT_EQ(out[54321], "t54321");
  EXPECT_EQ(out[99999], "t99999");
}

TEST(SmallHelpers, FloatBufferAndRefVars) {
  CFloatBuffer buffer;
  // A size of zero still gives one zeroed element, so data[0] can be read.
  buffer.Alloc(0);
  EXPECT_EQ(buffer.count, 1);
  EXPECT_EQ(buffer.data[0], 0.0f);
  buffer.Free();
  // Two floats are held for each point while count stays in points: 3 points make 6 floats, the
  // last at index 5.
  buffer.AllocPoints(3);
  EXPECT_EQ(buffer.count, 3);
  EXPECT_EQ(buffer.data[5], 0.0f);
  buffer.Free();

  CRefVarBase base;
  // The base class ignores the value and answers with a fixed text; the derived one must answer
  // through a base pointer as well.
  base.SetString("x");
  EXPECT_EQ(base.GetString(), "String");
  CRefVarString s("v");
  CRefVarBase* p = &s;
  EXPECT_EQ(p->GetString(), "v");
  p->SetString("w");
  EXPECT_EQ(p->GetString(), "w");
}
