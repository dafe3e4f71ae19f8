// Float History, Float Stack and Float Array Draw.
#include "prims/data/float_history.h"
#include "tests/prims/data/array_fixture.h"

namespace kn::test {
namespace {

using data::CInstFloatArrayDraw;

class FloatHistory : public ArrayTest {};

// Inputs 0 to 3 are the size, the value, the add trigger and the reverse flag. With size 3, adding
// 1 to 4 drops the 1.
TEST_F(FloatHistory, KeepsTheLastValuesNewestFirst) {
  CInst* history = Make(449);
  // No trigger on input 0 follows before the values are added: linking the size is enough to make
  // it take effect.
  Probe* size = IntInto(history, 0, 3);
  Probe* value = FloatInto(history, 1, 0.0f);
  Probe* rev = BoolInto(history, 3, false);
  Probe* out = Listen(history);
  for (float v : {1, 2, 3, 4}) {
    value->m_float = v;
    Trigger(history, 2);
  }
  EXPECT_EQ(FloatsOf(history), (Floats{4, 3, 2}));
  // No trigger follows this change, so the reversal has to be applied when the array is asked for,
  // not when a value is added.
  rev->m_bool = true;
  EXPECT_EQ(FloatsOf(history), (Floats{2, 3, 4}));
  rev->m_bool = false;
  out->m_triggers.clear();

  // Growing keeps the three values and adds zeros at the old end.
  size->m_int = 5;
  Trigger(history, 0);
  EXPECT_EQ(FloatsOf(history), (Floats{4, 3, 2, 0, 0}));
  Trigger(history, 0);
  EXPECT_EQ(out->m_triggers.size(), 1u) << "the same size fires nothing";

  // A negative size acts as 0.
  size->m_int = -1;
  Trigger(history, 0);
  EXPECT_EQ(FloatsOf(history), Floats{});
  Trigger(history, 2);
  EXPECT_EQ(FloatsOf(history), Floats{}) << "a history of size 0 stays empty";
  // The three are the change to 5, the change to 0 and the add to the empty history.
  EXPECT_EQ(out->m_triggers.size(), 3u) << "but fires";
}

// A consumer reading the reversed history during the trigger of a size
// change sees the new length.
class ReadsOnTrigger : public Probe {
 public:
  using Probe::Probe;
  // Asks back with the id of the trigger while it is still being delivered, as a real consumer
  // may. The size must therefore be applied before the trigger goes out.
  void L2R_TriggerId(int id, int) override {
    const kn::FloatVector* v = InputAt(0)->R2L_GetFloatArray(id, 0);
    m_seen = v ? static_cast<int>(v->size()) : -1;
  }
  // -2 means not triggered yet, and -1 means triggered but given no array, so a failure tells the
  // two apart.
  int m_seen = -2;
};

TEST_F(FloatHistory, ASizeChangeIsVisibleToItsTrigger) {
  CInst* history = Make(449);
  Probe* size = IntInto(history, 0, 2);
  // Reversed output is the case under test: a reversed copy left from before the change would
  // still have length 2.
  BoolInto(history, 3, true);
  auto* reader = MakeProbe<ReadsOnTrigger>();
  reader->InputAt(0)->SetType(kKindFloatArray);
  Link(history, 0, reader, 0);
  size->m_int = 4;
  Trigger(history, 0);
  EXPECT_EQ(reader->m_seen, 4);
}

TEST_F(FloatHistory, LinkingAddAddsOnce) {
  CInst* history = Make(449);
  IntInto(history, 0, 2);
  FloatInto(history, 1, 6.0f);
  // The link itself delivers one trigger to the add input. A second add would give {6, 6}.
  Link(Source(kKindTrigger), 0, history, 2);
  EXPECT_EQ(FloatsOf(history), (Floats{6, 0}));
}

TEST_F(FloatHistory, StoredAndReversedAfterLoading) {
  CInst* history = Make(449);
  Probe* value = FloatInto(history, 1, 1.0f);
  IntInto(history, 0, 2);
  Trigger(history, 2);
  value->m_float = 2.0f;
  Trigger(history, 2);
  CInst* loaded = Make(449);
  BoolInto(loaded, 3, true);
  // The new component has its reverse flag linked but no size or value, so both the length and the
  // values come from the stored bytes. They hold {2, 1}, newest first, and the flag turns them
  // round.
  Load(loaded, Saved(history), 1);
  EXPECT_EQ(FloatsOf(loaded), (Floats{1, 2}));
}

// Input 1 pushes the value at input 0 and input 2 pops; output 0 is the top and output 1 the
// count.
TEST_F(FloatHistory, StackPushesPopsAndAlwaysFires) {
  CInst* stack = Make(238);
  Probe* value = Source();
  Link(value, 0, stack, 0);
  Probe* top = Listen(stack, 0);
  Probe* count = Listen(stack, 1);
  EXPECT_TRUE(top->m_triggers.empty()) << "linking sends nothing";
  for (float v : {1, 2}) {
    value->m_float = v;
    Trigger(stack, 1);
  }
  Trigger(stack, 2, 21);
  EXPECT_EQ(AskFloat(stack, 0), 1.0f);
  EXPECT_EQ(AskInt(stack, 1), 1);
  Trigger(stack, 2);
  // This pop finds the stack already empty. Top and count stay 0, yet the trigger is still passed
  // on with its id.
  Trigger(stack, 2, 22);
  EXPECT_EQ(AskFloat(stack, 0), 0.0f);
  EXPECT_EQ(AskInt(stack, 1), 0);
  // Two pushes and three pops, the pop of the empty stack included.
  EXPECT_EQ(top->m_triggers.size(), 5u);
  EXPECT_EQ(count->m_triggers.back(), 22);
  Trigger(stack, 0);
  EXPECT_EQ(top->m_triggers.size(), 5u) << "input 0 does nothing";
}

class FloatArrayDraw : public FloatHistory {
 protected:
  // The base fixture is set up first because Make and the input helpers build on it. The listener
  // is linked last, so m_out does not record the triggers that linking the inputs sends.
  void SetUp() override {
    FloatHistory::SetUp();
    m_draw = Make<CInstFloatArrayDraw>(613);
    m_n = IntInto(m_draw, 0, 5);
    m_index = IntInto(m_draw, 1, 0);
    m_value = FloatInto(m_draw, 2, 0.0f);
    m_drag = BoolInto(m_draw, 3, false);
    m_out = Listen(m_draw);
  }
  // The three values are set before input 4 is triggered, because the component reads them during
  // that trigger.
  void Step(bool drag, int index, float value) {
    m_drag->m_bool = drag;
    m_index->m_int = index;
    m_value->m_float = value;
    Trigger(m_draw, 4);
  }

  CInstFloatArrayDraw* m_draw = nullptr;
  Probe *m_n = nullptr, *m_index = nullptr, *m_value = nullptr, *m_drag = nullptr, *m_out = nullptr;
};

TEST_F(FloatArrayDraw, DrawsLinesBetweenSteps) {
  Step(true, 2, 0.5f);
  EXPECT_EQ(FloatsOf(m_draw), (Floats{0, 0, 0.5f, 0, 0}));
  // The line runs from 0.5 at index 2 to 1.5 at index 4, a rise of 0.5 per index. Indices 2 and 3
  // are written; the end index is left for the next step.
  Step(true, 4, 1.5f);
  EXPECT_EQ(FloatsOf(m_draw), (Floats{0, 0, 0.5f, 1.0f, 0}));
  Step(true, 4, 1.5f);
  EXPECT_EQ(FloatsOf(m_draw), (Floats{0, 0, 0.5f, 1.0f, 1.5f}));
  // Going back from 4 to 1 falls by 1.5 / 3 = 0.5 per index. These values are already in the
  // array, so nothing changes and no trigger is sent.
  Step(true, 1, 0.0f);
  EXPECT_EQ(FloatsOf(m_draw), (Floats{0, 0, 0.5f, 1.0f, 1.5f})) << "writes 1.5, 1.0, 0.5 at 4, 3, 2";
  Step(true, 1, 0.0f);
  EXPECT_EQ(FloatsOf(m_draw), (Floats{0, 0, 0.5f, 1.0f, 1.5f}));
  EXPECT_EQ(m_out->m_triggers.size(), 3u) << "only steps that change the array fire";
}

TEST_F(FloatArrayDraw, MovingBackWritesDownToTheNextIndex) {
  Step(true, 4, 1.5f);
  // Index 1 is where the line ends, so it is not written until the step after this one.
  Step(true, 1, 0.0f);
  EXPECT_EQ(FloatsOf(m_draw), (Floats{0, 0, 0.5f, 1.0f, 1.5f}));
  Step(true, 1, 0.0f);
  EXPECT_EQ(FloatsOf(m_draw), (Floats{0, 0.0f, 0.5f, 1.0f, 1.5f}));
}

TEST_F(FloatArrayDraw, NothingIsWrittenOutsideADrag) {
  Step(false, 2, 9.0f);
  // Index 9 is clamped to 4, the last of five. The step before was no drag, so no line starts from
  // its index 2.
  Step(true, 9, 2.0f);
  Step(false, 0, 9.0f);
  Step(false, 1, 9.0f);
  EXPECT_EQ(FloatsOf(m_draw), (Floats{0, 0, 0, 0, 2.0f})) << "indices are clamped";
}

TEST_F(FloatArrayDraw, ResizeAndReplace) {
  m_n->m_int = 3;
  Trigger(m_draw, 0);
  EXPECT_EQ(FloatsOf(m_draw)->size(), 3u);
  EXPECT_EQ(m_out->m_triggers.size(), 1u);
  m_n->m_int = -5;
  Trigger(m_draw, 0);
  EXPECT_EQ(FloatsOf(m_draw), Floats{});
  m_n->m_int = 5;
  Trigger(m_draw, 0);

  // Linking replaces the contents at once, but the length stays 5: the extra values are cut off. A
  // shorter array is filled up with zeros, as {7, 8} shows below.
  ArrayProbe* replace = FloatsInto(m_draw, 5, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
  EXPECT_EQ(FloatsOf(m_draw), (Floats{1, 2, 3, 4, 5}));
  const size_t fired = m_out->m_triggers.size();
  replace->m_pFloats = &m_floats.emplace_back(Floats{7, 8});
  Trigger(m_draw, 5);
  EXPECT_EQ(FloatsOf(m_draw), (Floats{7, 8, 0, 0, 0}));
  replace->m_pFloats = &m_floats.emplace_back();
  Trigger(m_draw, 5);
  EXPECT_EQ(FloatsOf(m_draw), (Floats{7, 8, 0, 0, 0})) << "no values change nothing";
  EXPECT_EQ(m_out->m_triggers.size(), fired) << "replace sends nothing";

  CFloatBuffer graph;
  graph.Alloc(2);
  graph.data[0] = 4.0f;
  // The probe now offers a graph as well as an empty float array, and the empty one alone would
  // have left {7, 8, 0, 0, 0}.
  replace->m_pGraph = &graph;
  Trigger(m_draw, 5);
  EXPECT_EQ(FloatsOf(m_draw), (Floats{4, 0, 0, 0, 0})) << "a graph comes first";
  // The probe still points at this graph, so nothing may ask it for data after this line.
  graph.Free();
}

TEST_F(FloatArrayDraw, StoresItsArray) {
  Step(true, 1, 3.0f);
  // Nothing is linked to this one, so its length and values can come from the stored bytes alone.
  auto* loaded = Make<CInstFloatArrayDraw>(613);
  Load(loaded, Saved(m_draw), 1);
  EXPECT_EQ(FloatsOf(loaded), (Floats{0, 3, 0, 0, 0}));
}

}  // namespace
}  // namespace kn::test
