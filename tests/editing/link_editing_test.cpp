// Link editing through the handles: creating at positions, refusing links
// across modules, moving, reordering, detaching and restoring, bend points,
// the stream-link tests and the retriggering of wireless ends.
#include <functional>
#include <vector>

#include "modules/wireless_in.h"
#include "modules/wireless_out.h"
#include "tests/editing/editing_fixture.h"

namespace kn::test {
namespace {

class LinkEditingTest : public EditingFixture {
 public:
  void SetUp() override {
    EditingFixture::SetUp();
    a = CInstHandle(Make(m_design, Types::kFloatSub, 2, 2, "a"));
    b = CInstHandle(Make(m_design, Types::kFloatSub, 12, 2, "b"));
    c = CInstHandle(Make(m_design, Types::kFloatSub, 22, 2, "c"));
  }
  std::vector<CLink*> InputLinks(const CInstHandle& h, int i) {
    std::vector<CLink*> out;
    for (CObject* o : h.Inst()->InputAt(i)->m_links) out.push_back(static_cast<CLink*>(o));
    return out;
  }
  CInstHandle a, b, c;
};

TEST_F(LinkEditingTest, CreateRefusesWhatIsNoOutputToAnInput) {
  EXPECT_EQ(a.CreateLink(0, b, 0, true, -1, -1), nullptr) << "connector 0 is an input";
  EXPECT_EQ(a.CreateLink(2, b, 2, true, -1, -1), nullptr) << "b has two inputs";
  EXPECT_EQ(a.CreateLink(2, CInstHandle(), 0, true, -1, -1), nullptr);
  EXPECT_EQ(m_design->m_pContents->GetLinkCount(), 0);
  // Links belong to one module: ends in different modules are refused.
  CInstCustom* other = MakeModule(m_design, 40, 40, "other");
  const CInstHandle inside(Make(other, Types::kFloatSub, 2, 2));
  EXPECT_EQ(a.CreateLink(2, inside, 0, true, -1, -1), nullptr);
  EXPECT_EQ(m_design->m_pContents->GetLinkCount(), 0);
  EXPECT_EQ(other->m_pContents->GetLinkCount(), 0);
}

TEST_F(LinkEditingTest, CreateAtPositionsSortsTheLists) {
  CLink* first = a.CreateLink(2, b, 0, true, -1, -1);
  first->m_nOutPos = 1;
  CLink* front = a.CreateLink(2, c, 0, true, 0, -1);
  ASSERT_NE(front, nullptr);
  EXPECT_EQ(a.Inst()->OutputAt(0)->GetLink(0), front) << "position 0 comes first after the sort";
  CLink* back = a.CreateLink(2, c, 1, true, -1, -1);
  EXPECT_EQ(a.Inst()->OutputAt(0)->GetLink(2), back) << "-1 appends";
  EXPECT_EQ(m_design->m_pContents->GetLink(2), back);
}

TEST_F(LinkEditingTest, MoveLastInputLink) {
  CLink* l = a.CreateLink(2, b, 0, true, -1, -1);
  EXPECT_FALSE(b.MoveLastInputLink(0, b, 0)) << "the same input";
  EXPECT_FALSE(c.MoveLastInputLink(0, b, 1)) << "an input without links";
  EXPECT_TRUE(b.MoveLastInputLink(0, c, 1));
  EXPECT_EQ(InputLinks(c, 1), std::vector<CLink*>{l});
  EXPECT_TRUE(InputLinks(b, 0).empty());
  EXPECT_EQ(m_design->m_pContents->GetLink(0), l) << "the link keeps its place in the module";
  CInstCustom* other = MakeModule(m_design, 40, 40, "other");
  const CInstHandle inside(Make(other, Types::kFloatSub, 2, 2));
  EXPECT_FALSE(c.MoveLastInputLink(1, inside, 0)) << "into another module";
  EXPECT_EQ(InputLinks(c, 1), std::vector<CLink*>{l});
}

TEST_F(LinkEditingTest, MoveInputLinkRenumbers) {
  const CInstHandle d(Make(m_design, Types::kFloatSub, 2, 10));
  CLink* la = a.CreateLink(2, c, 0, true, -1, -1);
  CLink* lb = b.CreateLink(2, c, 0, true, -1, -1);
  CLink* lc = d.CreateLink(2, c, 0, true, -1, -1);
  EXPECT_TRUE(c.MoveInputLink(0, -1, 0));
  EXPECT_EQ(InputLinks(c, 0), (std::vector<CLink*>{lc, la, lb}));
  EXPECT_EQ(la->m_nInPos, 1);
  EXPECT_EQ(lc->m_nInPos, 0);
  EXPECT_FALSE(c.MoveInputLink(0, 3, 0));
  EXPECT_FALSE(c.MoveInputLink(1, -1, 0)) << "an empty list";
  EXPECT_TRUE(c.MoveInputLink(0, 1, 1));
}

TEST_F(LinkEditingTest, DetachAndReattachRestorePlaces) {
  CLink* l0 = a.CreateLink(2, c, 0, true, -1, -1);
  CLink* l1 = b.CreateLink(2, c, 0, true, -1, -1);
  CLink* l2 = a.CreateLink(2, c, 1, true, -1, -1);
  EXPECT_EQ(c.DetachLastInputLink(1), l2);
  EXPECT_EQ(c.DetachLastInputLink(1), nullptr) << "no link left";
  EXPECT_EQ(c.FindInputLinkFrom(0, b, 2), 1);
  EXPECT_EQ(c.FindInputLinkFrom(0, b, 0), -1) << "b's connector 0 is an input";
  EXPECT_EQ(c.DetachInputLinkFrom(0, a, 2), l0);
  EXPECT_EQ(InputLinks(c, 0), std::vector<CLink*>{l1});
  EXPECT_TRUE(c.ReattachLink(l0));
  EXPECT_TRUE(c.ReattachLink(l2));
  EXPECT_FALSE(c.ReattachLink(nullptr));
  EXPECT_EQ(InputLinks(c, 0), (std::vector<CLink*>{l0, l1}));
  EXPECT_EQ(a.Inst()->OutputAt(0)->GetLink(0), l0);
  EXPECT_EQ(m_design->m_pContents->GetLink(0), l0);
  EXPECT_EQ(m_design->m_pContents->GetLink(2), l2);
}

TEST_F(LinkEditingTest, SetPointsInGridBytes) {
  CLinkHandle link(a.CreateLink(2, b, 0, true, -1, -1));
  link.SetPoints({PointF(12, 20), PointF(11.9f, 3.9f)}, 8.0f);
  ASSERT_TRUE(link.HasBendPoints());
  EXPECT_EQ(link.Link()->m_pPoints->GetX(0), 2);
  EXPECT_EQ(link.Link()->m_pPoints->GetY(0), 3);
  EXPECT_EQ(link.Link()->m_pPoints->GetX(1), 1);
  EXPECT_EQ(link.Link()->m_pPoints->GetY(1), 0);
  link.SetPoints({}, 8.0f);
  EXPECT_EQ(link.Link()->m_pPoints, nullptr);
  CInstHandle start, end;
  link.GetComponents(&start, &end);
  EXPECT_EQ(start, a);
  EXPECT_EQ(end, b);
  CLinkHandle().GetComponents(&start, &end);
  EXPECT_TRUE(start.IsEmpty() && end.IsEmpty());
}

// The stream-link tests collect the sections the link would join: a mono
// signal into a section ending in a "Poly to Mono", a poly section with an
// analyser joined to one with a "Poly to Mono".
TEST_F(LinkEditingTest, StreamLinkTests) {
  const CInstHandle polyToMono(Make(m_design, Types::kPolyToMono, 40, 2));
  const CInstHandle add(Make(m_design, Types::kStreamAdd, 30, 2));
  add.CreateLink(add.GetInputCount(), polyToMono, 0, true, -1, -1);
  const CInstHandle mono(Make(m_design, Types::kStreamAdd, 20, 10));
  mono.Inst()->OutputAt(0)->SetType(kKindMono);
  EXPECT_TRUE(mono.MonoLinkReachesPolyToMono(mono.GetInputCount(), add, 0));
  EXPECT_FALSE(a.MonoLinkReachesPolyToMono(2, add, 0)) << "a Float output collects nothing";
  const CInstHandle analyser(Make(m_design, Types::kAnalyser, 40, 20));
  const CInstHandle poly(Make(m_design, Types::kStreamAdd, 20, 20));
  poly.Inst()->OutputAt(0)->SetType(kKindPoly);
  poly.CreateLink(poly.GetInputCount(), analyser, 0, true, -1, -1);
  EXPECT_TRUE(poly.PolyLinkMixesAnalyser(poly.GetInputCount(), add, 1));
  EXPECT_FALSE(mono.PolyLinkMixesAnalyser(mono.GetInputCount(), add, 1)) << "no poly kind";
}

// Records the ids of the triggers that reach its one Float input.
class TriggerRecorder : public CInst {
 public:
  using CInst::CInst;
  void L2R_TriggerId(int id, int) override { m_ids.push_back(id); }
  bool TriggerOnConnect(int) override { return false; }
  std::vector<int> m_ids;
};

// The recorder's symbol, kept for the whole process like the catalogue's.
CSymbol* RecorderSymbol() {
  static CSymbol* symbol = [] {
    auto* s = new CSymbol;
    s->SetRect(-1, 0, 4, 4);
    s->AddInput(kKindFloat, 0.0f, 1.0f, "in");
    return s;
  }();
  return symbol;
}

// The wireless ends of a design: "Wireless Output" w in the design, "Module
// Wireless Output" w in module P, and in module Q (a sibling of P, so both
// reach it) a linked "Wireless Input" w feeding a recorder and an unlinked
// one.
class RetriggerTest : public LinkEditingTest {
 public:
  void SetUp() override {
    LinkEditingTest::SetUp();
    CInstCustom* p = MakeModule(m_design, 40, 2, "P");
    CInstCustom* q = MakeModule(m_design, 40, 12, "Q");
    out = static_cast<CInstWirelessOut*>(Make(m_design, Types::kWirelessOut, 30, 2, "w"));
    moduleOut = static_cast<CInstWirelessOut*>(Make(p, Types::kModuleWirelessOut, 2, 2, "w"));
    in = static_cast<CInstWirelessIn*>(Make(q, Types::kWirelessIn, 2, 2, "w"));
    unlinkedIn = static_cast<CInstWirelessIn*>(Make(q, Types::kWirelessIn, 2, 12, "w"));
    for (CInstWirelessOut* o : {out, moduleOut}) o->SetInType(0, kKindFloat);
    for (CInstWirelessIn* i : {in, unlinkedIn}) i->SetOutType(0, kKindFloat);
    recorder = new TriggerRecorder(&m_synth, q, RecorderSymbol(), 12, 2);
    q->m_pContents->AddChild(recorder);
    ASSERT_NE(CInstHandle(in).CreateLink(in->GetInputCount(), CInstHandle(recorder), 0, true, -1, -1), nullptr);
    m_synth.RelinkWireless();
    ASSERT_EQ(out->MatchedInputCount(), 2);
    ASSERT_EQ(moduleOut->MatchedInputCount(), 2);
  }
  // Runs the retrigger and answers the ids the recorder received meanwhile;
  // *newIds counts the event ids taken.
  std::vector<int> Received(const std::function<void()>& retrigger, int* newIds) {
    recorder->m_ids.clear();
    const int before = m_synth.m_nNextId;
    retrigger();
    *newIds = m_synth.m_nNextId - before;
    return recorder->m_ids;
  }

  CInstWirelessOut* out = nullptr;
  CInstWirelessOut* moduleOut = nullptr;
  CInstWirelessIn* in = nullptr;
  CInstWirelessIn* unlinkedIn = nullptr;
  TriggerRecorder* recorder = nullptr;
};

// "Wireless Output" (401): with its input linked, a trigger with a new id
// crosses to the matched inputs; without a link nothing is sent. A "Module
// Wireless Output" (419) is never retriggered, though it reaches the same
// input; nor is any other component.
TEST_F(RetriggerTest, RetriggerWirelessOutputSendsOnlyFromALinkedWirelessOutput) {
  const CInstHandle outHandle(out), moduleHandle(moduleOut);
  int newIds = 0;
  EXPECT_TRUE(Received([&] { outHandle.RetriggerWirelessOutput(); }, &newIds).empty()) << "no link";
  EXPECT_EQ(newIds, 0);

  a.CreateLink(2, outHandle, 0, true, -1, -1);
  CInstHandle(Make(m_design, Types::kFloatSub, 2, 12)).CreateLink(2, moduleHandle, 0, true, -1, -1);
  m_synth.RelinkWireless();
  const int next = m_synth.m_nNextId;
  const std::vector<int> ids = Received([&] { outHandle.RetriggerWirelessOutput(); }, &newIds);
  ASSERT_EQ(ids.size(), 1u);
  EXPECT_GE(ids[0], next) << "a new id";
  EXPECT_GE(newIds, 1);

  EXPECT_TRUE(Received([&] { moduleHandle.RetriggerWirelessOutput(); }, &newIds).empty()) << "type 419";
  EXPECT_EQ(newIds, 0);
  EXPECT_EQ(Received([&] { moduleOut->L2R_TriggerId(moduleOut->NewEventId(), 0); }, &newIds).size(), 1u)
      << "a trigger of its own would reach the input";

  for (const CInstHandle& other : {CInstHandle(in), a, CInstHandle(m_design)}) {
    EXPECT_TRUE(Received([&] { other.RetriggerWirelessOutput(); }, &newIds).empty());
    EXPECT_EQ(newIds, 0);
  }
}

// "Wireless Input" (402): with its output linked, a trigger with a new id
// leaves it; unlinked, and for any other component, nothing happens.
TEST_F(RetriggerTest, RetriggerWirelessInputSendsOnlyFromALinkedWirelessInput) {
  int newIds = 0;
  const int next = m_synth.m_nNextId;
  const std::vector<int> ids = Received([&] { CInstHandle(in).RetriggerWirelessInput(); }, &newIds);
  ASSERT_EQ(ids.size(), 1u);
  EXPECT_GE(ids[0], next) << "a new id";
  EXPECT_EQ(newIds, 1);

  a.CreateLink(2, CInstHandle(out), 0, true, -1, -1);
  for (const CInstHandle& other :
       {CInstHandle(unlinkedIn), CInstHandle(out), CInstHandle(moduleOut), a, CInstHandle(m_design)}) {
    EXPECT_TRUE(Received([&] { other.RetriggerWirelessInput(); }, &newIds).empty());
    EXPECT_EQ(newIds, 0);
  }
}

}  // namespace
}  // namespace kn::test
