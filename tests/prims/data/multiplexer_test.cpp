// The Multiplexer: values at the selected output only, triggers out of the
// selected output, the growing outputs and their kinds, and for a stream
// kind the copy into the selected output's slot and one relink per output
// under the audio lock.
#include <climits>

#include "prims/data/multiplexer.h"
#include "tests/prims/data/data_fixture.h"
#include "tests/prims/data/section_fixture.h"

namespace kn::test {
namespace {

using namespace kn::data;

// Exercises a component that routes its data input, input 1, to the output picked by the Index at
// input 0. The first fixture deals with plain values: probes feed the inputs, requests pull from
// the outputs and listeners record trigger ids. The second compiles and plays a section, where
// routing depends on generated code and slot offsets, so a changed Index has to reach consumers
// that are already compiled.
class Multiplexer : public DataFlowTest {
 protected:
  CInstMultiplexer* MakeMux() { return Make<CInstMultiplexer>(149); }
};

// With no output linked the spare is the sole candidate and is selected, even though no Index is
// linked.
TEST_F(Multiplexer, FreshMultiplexerAnswersAtItsOnlyOutput) {
  auto* mux = MakeMux();
  FloatInto(mux, 1, 7.5f);
  ASSERT_EQ(mux->GetOutputCount(), 1);
  EXPECT_EQ(mux->R2L_GetFloat(NewId(), 0), 7.5f);
}

TEST_F(Multiplexer, OnlyTheSelectedOutputAnswersAndTheIndexIsClamped) {
  auto* mux = MakeMux();
  FloatInto(mux, 1, 3.0f);
  // Linking the last output adds a new spare behind it, which is why output i exists by the time
  // it is needed and three links leave four outputs.
  for (int i = 0; i < 3; ++i) Link(mux, i, Sink(kKindFloat), 0);
  ASSERT_EQ(mux->GetOutputCount(), 4);
  Probe* index = IntInto(mux, 0, 1);
  EXPECT_EQ(AskFloat(mux, 1), 3.0f);
  EXPECT_EQ(AskFloat(mux, 0), 0.0f);
  EXPECT_EQ(AskFloat(mux, 2), 0.0f);
  EXPECT_EQ(AskFloat(mux, 3), 0.0f) << "the spare is never selected while outputs are linked";
  const struct {
    int index;
    int selected;
  } cases[] = {{-1, 0}, {INT_MIN, 0}, {2, 2}, {3, 2}, {INT_MAX, 2}};
  for (const auto& c : cases) {
    // No trigger is fired; a request under a new id reads the Index afresh. The clamp runs over
    // the linked outputs 0 to 2, so 3 gives 2.
    index->m_int = c.index;
    EXPECT_EQ(mux->GetIndex(NewId()), c.selected) << c.index;
    EXPECT_EQ(AskFloat(mux, c.selected), 3.0f) << c.index;
  }
  EXPECT_EQ(mux->R2L_GetOffset(200), 0) << "an output without a slot answers offset 0";
}

TEST_F(Multiplexer, TriggersLeaveTheSelectedOutputWithTheirId) {
  auto* mux = MakeMux();
  Probe* data = FloatInto(mux, 1, 1.0f);
  std::vector<Probe*> outs;
  for (int i = 0; i < 3; ++i) outs.push_back(Listen(mux, i));
  Probe* index = IntInto(mux, 0, 0);
  // Making the links can itself send triggers, so the records are emptied to let the counts below
  // start from zero.
  for (Probe* p : outs) p->m_triggers.clear();

  const int id = NewId();
  data->Fire(id);
  EXPECT_EQ(outs[0]->m_triggers, std::vector<int>{id});
  EXPECT_TRUE(outs[2]->m_triggers.empty());

  index->m_int = 2;
  const int change = NewId();
  index->Fire(change);
  EXPECT_EQ(outs[2]->m_triggers, std::vector<int>{change}) << "the Index's own trigger, out of the new output";
  EXPECT_EQ(outs[0]->m_triggers.size(), 1u);
  // The id is new, so it is the unchanged Index value, not a repeated id, that stops this trigger.
  index->Fire(NewId());  // unchanged: nothing
  EXPECT_EQ(outs[2]->m_triggers.size(), 1u);
}

TEST_F(Multiplexer, KindsComeFromTheDataInputAndTheLinkedOutputs) {
  auto* mux = MakeMux();
  IntInto(mux, 0, 0);
  EXPECT_EQ(mux->m_nKind, kKindTemplate) << "the Index gives no kind";
  StringInto(mux, 1, "s");
  EXPECT_EQ(mux->InputAt(1)->GetType(), kKindString);
  EXPECT_EQ(mux->OutputAt(0)->GetType(), kKindTemplate) << "the only output is the spare";
  Probe* sink = Sink(kKindString);
  CLink* link = Link(mux, 0, sink, 0);
  ASSERT_EQ(mux->GetOutputCount(), 2);
  EXPECT_EQ(mux->OutputAt(0)->GetType(), kKindString);
  EXPECT_EQ(mux->OutputAt(1)->GetType(), kKindTemplate);
  // Removing the link takes the count from 2 back to 1, leaving just the spare.
  Unlink(link);
  EXPECT_EQ(mux->GetOutputCount(), 1);
  EXPECT_EQ(mux->m_spareOutputs.GetSize(), 1);
}

class StreamMultiplexer : public SectionTest {};

TEST_F(StreamMultiplexer, CopiesIntoTheSelectedSlotAndRelinksEveryOutput) {
  auto* mux = Add<CInstMultiplexer>(149);
  ConstSource* source = Const(2.0f);
  Link(source, 0, mux, 1);
  auto* probe = m_runner.Add<RelinkProbe>(m_runner.MakeSymbol({kKindMono}, {}));
  Link(mux, 0, probe, 0);
  // Playback listens to output 1 while the relink probe sits on output 0, so with Index 0 the
  // channel stays at 0.
  ToChannel(mux, 1);
  IntSource* index = Index(0);
  Link(index, 0, mux, 0);
  ASSERT_EQ(mux->m_nKind, kKindMono);
  ASSERT_EQ(mux->GetOutputCount(), 3);
  ASSERT_TRUE(m_runner.Compile());
  EXPECT_EQ(Play(), 0.0f) << "output 1 is not selected: its slot is never written";

  CString own, routed, other;
  int ownLength = 0, routedLength = 0, otherLength = 0;
  // Compiling the source alone gives the length of its own code, the baseline for finding what the
  // multiplexer appends.
  source->R2L_Compile(m_runner.Synth().m_nNextId.fetch_add(1), nullptr, 1, &own, &ownLength, 0);
  const int id = m_runner.Synth().m_nNextId.fetch_add(1);
  // The unselected output is asked first under the id that output 0 uses next. Its refusal must
  // not use up that id, or the second request would yield no code.
  mux->R2L_Compile(id, nullptr, 1, &other, &otherLength, 1);
  EXPECT_EQ(otherLength, 0) << "an unselected output compiles nothing";
  mux->R2L_Compile(id, nullptr, 1, &routed, &routedLength, 0);
  ASSERT_EQ(routedLength, ownLength + 14);
  // The 14 bytes after the source's code must be the copy from the source's slot into the slot of
  // output 0.
  EXPECT_EQ(Bytes(routed, ownLength, routedLength), CopyBytes(source->R2L_GetOffset(0), mux->R2L_GetOffset(0)));

  index->m_nValue = 1;
  // Setting the field alone moves nothing; this trigger at the Index input makes the multiplexer
  // read 1 and relink. Playback then gives 2.0 without the test calling Compile again.
  mux->L2R_TriggerId(mux->NewEventId(), 0);
  EXPECT_EQ(probe->m_nOffsetChanges, 1);
  ASSERT_EQ(probe->m_locked.size(), 1u);
  EXPECT_TRUE(probe->m_locked[0]);
  EXPECT_EQ(Play(), 2.0f);
}

}  // namespace
}  // namespace kn::test
