// The Selector: the clamped index, the growing inputs and the kinds they
// take, triggers from the selected input and the Index, and, for a stream
// kind, the copy it compiles and the relink of an index change under the
// audio lock.
#include <climits>
#include <cmath>

#include "prims/data/selector.h"
#include "tests/prims/data/data_fixture.h"
#include "tests/prims/data/section_fixture.h"

namespace kn::test {
namespace {

using namespace kn::data;

// Drives a selector first with event-rate probes, then with stream sources in a compiled section.
// Input 0 is the Index, the data inputs start at 1, and a spare Template input stands last, so
// index i picks input i + 1. Linking the spare gives the selector its kind and adds a new spare,
// and the output takes the same kind. The stream test must compile before it plays, and then
// changes the index by setting the source's value and triggering input 0.
class Selector : public DataFlowTest {
 protected:
  CInstNSelIn* MakeSelector() { return Make<CInstNSelIn>(137); }
};

TEST_F(Selector, IndexIsClampedIntoTheLinkedInputs) {
  auto* sel = MakeSelector();
  FloatInto(sel, 1, 10.0f);
  FloatInto(sel, 2, 20.0f);
  FloatInto(sel, 3, 30.0f);
  // The Index, three data inputs and the spare.
  ASSERT_EQ(sel->GetInputCount(), 5);
  EXPECT_EQ(AskFloat(sel), 10.0f) << "an unlinked Index selects the first data input";
  Probe* index = IntInto(sel, 0, 0);
  const struct {
    int index;
    float value;
  } cases[] = {{-5, 10.0f}, {0, 10.0f}, {1, 20.0f}, {2, 30.0f}, {3, 30.0f}, {10, 30.0f},
               {INT_MIN, 10.0f}, {INT_MAX, 30.0f}};
  // Three inputs are linked, so indices run from 0 to 2: -5 becomes 0 and answers 10, while 3 and
  // 10 become 2 and answer 30. The spare is not selected while a data input is linked.
  for (const auto& c : cases) {
    index->m_int = c.index;
    EXPECT_EQ(AskFloat(sel), c.value) << c.index;
  }
  // A Float Index that is not a number reads as 0.
  Unlink(index->OutputAt(0)->GetLink(0));
  // The Int source is unlinked first, so that the NaN is all the Index reads.
  FloatInto(sel, 0, std::nanf(""));
  EXPECT_EQ(AskFloat(sel), 10.0f);
}

// Two grid units a connector row, and at least three rows.
TEST_F(Selector, SymbolRectangleGrowsWithTheConnectors) {
  auto* sel = MakeSelector();
  sel->m_x = 10;
  sel->m_y = 4;
  int x = 0, y = 0, w = 0, h = 0;
  sel->GetRect(&x, &y, &w, &h, 2.0f);
  // At scale 2 the height of 14 is seven grid units and the width of 16 is eight; x is 10 * 2 less
  // one unit.
  EXPECT_EQ((std::vector<int>{x, y, w, h}), (std::vector<int>{18, 8, 16, 14}));
  for (int i = 1; i <= 3; ++i) FloatInto(sel, i, 0.0f);
  sel->GetRect(&x, &y, &w, &h, 2.0f);
  // Linking three inputs adds three rows of two units each, at scale 2 another 12: 14 becomes 26.
  EXPECT_EQ(h, 26);
  auto* mux = Make(149);
  // Here the outputs grow: linking output i makes room for output i + 1, which the next turn
  // links.
  for (int i = 0; i < 3; ++i) Link(mux, i, Sink(kKindFloat), 0);
  mux->GetRect(&x, &y, &w, &h, 1.0f);
  EXPECT_EQ(h, 11);
}

TEST_F(Selector, FreshSelectorAnswersDefaults) {
  auto* sel = MakeSelector();
  EXPECT_EQ(sel->R2L_GetFloat(NewId(), 0), 0.0f);
  EXPECT_EQ(sel->R2L_GetString(NewId(), 0, nullptr), "");
  // Areas and arrays have no default value to answer, so a caller must expect null.
  EXPECT_EQ(sel->R2L_GetArea(NewId(), 0), nullptr);
  EXPECT_EQ(sel->R2L_GetFloatArray(NewId(), 0), nullptr);
  EXPECT_EQ(sel->GetIndex(NewId()), 0) << "with no data input the spare is selected";
}

TEST_F(Selector, LinkingTheSpareAddsOneAndUnlinkingTrimsBack) {
  auto* sel = MakeSelector();
  Probe* a = FloatInto(sel, 1, 1.0f);
  // The Index, the linked input and the new spare.
  ASSERT_EQ(sel->GetInputCount(), 3);
  EXPECT_EQ(sel->InputAt(1)->GetType(), kKindFloat);
  EXPECT_EQ(sel->InputAt(2)->GetType(), kKindTemplate);
  EXPECT_EQ(sel->OutputAt(0)->GetType(), kKindFloat);
  Unlink(a->OutputAt(0)->GetLink(0));
  EXPECT_EQ(sel->GetInputCount(), 2);
  EXPECT_EQ(sel->InputAt(1)->GetType(), kKindTemplate);
  EXPECT_EQ(sel->OutputAt(0)->GetType(), kKindTemplate);
  // The trimmed input is kept in a pool for the next growth rather than deleted, which the pointer
  // comparison below relies on.
  EXPECT_EQ(sel->m_spareInputs.GetSize(), 1);
  // The pooled input comes back first.
  CObject* pooled = sel->m_spareInputs[0];
  StringInto(sel, 1, "x");
  EXPECT_EQ(sel->InputAt(2), pooled);
  EXPECT_EQ(sel->OutputAt(0)->GetType(), kKindString);
}

TEST_F(Selector, LinkingTheIndexFirstMakesTheSelectorInt) {
  auto* sel = MakeSelector();
  IntInto(sel, 0, 0);
  // With no data input linked, the Index's own link decides the kind.
  EXPECT_EQ(sel->m_nOutKind, kKindInt);
  EXPECT_EQ(sel->InputAt(1)->GetType(), kKindTemplate) << "the spare stays Template";
  EXPECT_EQ(sel->OutputAt(0)->GetType(), kKindInt);
  // With nothing linked any more it is Template again.
  Unlink(sel->InputAt(0)->GetLink(0));
  EXPECT_EQ(sel->m_nOutKind, kKindTemplate);
  EXPECT_EQ(sel->OutputAt(0)->GetType(), kKindTemplate);
}

TEST_F(Selector, InputsAreTrimmedOnlyFromTheBottom) {
  auto* sel = MakeSelector();
  std::vector<Probe*> sources;
  for (int i = 0; i < 4; ++i) sources.push_back(FloatInto(sel, i + 1, static_cast<float>(i)));
  ASSERT_EQ(sel->GetInputCount(), 6);
  // This unlinks input 3 and leaves a gap. Closing the gap would move the fourth source to a lower
  // index, so the count stays 6.
  Unlink(sources[2]->OutputAt(0)->GetLink(0));
  EXPECT_EQ(sel->GetInputCount(), 6) << "the fourth is still linked";
  Unlink(sources[3]->OutputAt(0)->GetLink(0));
  // With input 4 free as well, both go at once: the Index, two linked inputs and one spare remain.
  EXPECT_EQ(sel->GetInputCount(), 4);
  EXPECT_EQ(sel->InputAt(3)->GetType(), kKindTemplate);
  // Asking for an input behind the spare grows the list up to it.
  CInstInput* seventh = sel->GetOrAddInput(7);
  // Inputs 0 to 7 and a spare behind them.
  EXPECT_EQ(sel->GetInputCount(), 9);
  EXPECT_EQ(seventh, sel->InputAt(7));
  EXPECT_EQ(sel->GetOrAddInput(-1), nullptr);
}

TEST_F(Selector, TriggersPassFromTheSelectedInputOnly) {
  auto* sel = MakeSelector();
  Probe* a = FloatInto(sel, 1, 1.0f);
  Probe* b = FloatInto(sel, 2, 2.0f);
  Probe* index = IntInto(sel, 0, 0);
  Probe* out = Listen(sel);

  const int id = NewId();
  // The Index stands at 0, which picks input 1, so a trigger from input 2 is dropped.
  b->Fire(NewId());
  EXPECT_TRUE(out->m_triggers.empty());
  a->Fire(id);
  // A trigger from the selected input keeps its id, unlike the one an index change sends below.
  EXPECT_EQ(out->m_triggers, std::vector<int>{id});

  out->m_triggers.clear();
  index->Fire(NewId());  // still 0: nothing
  EXPECT_TRUE(out->m_triggers.empty());
  // Setting the value alone does nothing; the selector learns of it when the Index fires.
  index->m_int = 1;
  const int change = NewId();
  index->Fire(change);
  ASSERT_EQ(out->m_triggers.size(), 1u);
  EXPECT_NE(out->m_triggers[0], change) << "an index change starts a wave of its own";
  EXPECT_EQ(AskFloat(sel), 2.0f);
}

// Uses the section fixture, because a stream selector shows its choice in compiled code and played
// samples.
class StreamSelector : public SectionTest {};

TEST_F(StreamSelector, CompilesTheSelectedInputAndRelinksOnAnIndexChange) {
  auto* sel = Add<CInstNSelIn>(137);
  ConstSource* a = Const(1.5f);
  ConstSource* b = Const(-4.0f);
  Link(a, 0, sel, 1);
  Link(b, 0, sel, 2);
  IntSource* index = Index(0);
  Link(index, 0, sel, 0);
  // The data inputs were linked before the Index, so the kind is theirs and not Int.
  ASSERT_EQ(sel->m_nOutKind, kKindMono);
  ToChannel(sel);
  // A second listener beside the channel, which counts the offset changes, relinks and triggers
  // that leave the selector.
  auto* probe = m_runner.Add<RelinkProbe>(m_runner.MakeSymbol({kKindMono}, {}));
  Link(sel, 0, probe, 0);
  ASSERT_TRUE(m_runner.Compile());
  EXPECT_EQ(Play(), 1.5f);

  // The bytes of stage 1: the selected source's code, then the 16-byte copy
  // into the selector's own slot.
  CString own, routed;
  int ownLength = 0, routedLength = 0;
  const int id = m_runner.Synth().m_nNextId.fetch_add(1);
  a->R2L_Compile(m_runner.Synth().m_nNextId.fetch_add(1), nullptr, 1, &own, &ownLength, 0);
  sel->R2L_Compile(id, nullptr, 1, &routed, &routedLength, 0);
  // The copy is two movaps instructions of 7 bytes each: three opcode bytes and a 4-byte offset.
  ASSERT_EQ(routedLength, ownLength + 14);
  EXPECT_EQ(Bytes(routed, 0, ownLength), Bytes(own, 0, ownLength));
  // The copy reads the source's slot and writes the selector's own, so what is downstream reads
  // one place whichever input is selected.
  EXPECT_EQ(Bytes(routed, ownLength, routedLength), CopyBytes(a->R2L_GetOffset(0), sel->m_nDataOffset));

  const int before = probe->m_nOffsetChanges;
  index->m_nValue = 1;
  // The trigger carries no index; the selector asks its Index input, which now answers 1.
  sel->L2R_TriggerId(sel->NewEventId(), 0);
  EXPECT_EQ(probe->m_nOffsetChanges, before + 1);
  ASSERT_FALSE(probe->m_locked.empty());
  EXPECT_TRUE(probe->m_locked.back()) << "the relink runs under the audio lock";
  // No Compile call stands in between: the relink is what leads to the section being compiled
  // again.
  EXPECT_EQ(Play(), -4.0f) << "the section compiled the newly selected input";

  // While the engine holds recompiles off, the index change only triggers.
  m_runner.Synth().m_bNoRecompile = 1;
  // Counted before the change, so that the checks below see what this one trigger causes.
  const size_t relinks = probe->m_locked.size(), triggers = probe->m_triggers.size();
  index->m_nValue = 0;
  sel->L2R_TriggerId(sel->NewEventId(), 0);
  EXPECT_EQ(probe->m_locked.size(), relinks);
  EXPECT_EQ(probe->m_triggers.size(), triggers + 1);
  m_runner.Synth().m_bNoRecompile = 0;
}

}  // namespace
}  // namespace kn::test
