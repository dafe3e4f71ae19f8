// The sample-and-hold family: one table of inputs, triggers and held
// answers, the Int form's repeat test, the area kept when its input is
// unlinked, and the float array copied under the audio lock with its
// trigger sent after the lock is released.
#include "prims/data/sample_hold.h"
#include "tests/prims/data/data_fixture.h"
#include "tests/prims/data/section_fixture.h"

namespace kn::test {
namespace {

using namespace kn::data;

class SampleHold : public DataFlowTest {};

TEST_F(SampleHold, HoldsInputZeroAsATriggerOnInputOneFoundIt) {
  // Int, Float and String: sample, change the source, ask again.
  auto* i = Make<CInstTSwitchInt>(90);
  auto* f = Make<CInstTSwitchFloat>(100);
  auto* s = Make<CInstTSwitchString>(104);
  Probe* is = IntInto(i, 0, 3);
  Probe* fs = FloatInto(f, 0, 0.5f);
  Probe* ss = StringInto(s, 0, "one");
  Probe* iOut = Listen(i);
  Probe* fOut = Listen(f);
  Probe* sOut = Listen(s);
  EXPECT_EQ(AskInt(i), 0);
  EXPECT_EQ(AskFloat(f), 0.0f);
  EXPECT_EQ(AskString(s), "");

  const int id = NewId();
  for (CInst* c : {static_cast<CInst*>(i), static_cast<CInst*>(f), static_cast<CInst*>(s)}) Trigger(c, 1, id);
  is->m_int = 9;
  fs->m_float = 0.8f;
  ss->m_string = "two";
  is->Fire(NewId());  // the value input's own triggers do not pass
  fs->Fire(NewId());
  ss->Fire(NewId());
  EXPECT_EQ(AskInt(i), 3);
  EXPECT_EQ(AskFloat(f), 0.5f);
  EXPECT_EQ(AskString(s), "one");
  EXPECT_EQ(iOut->m_triggers, std::vector<int>{id});
  EXPECT_EQ(fOut->m_triggers, std::vector<int>{id});
  EXPECT_EQ(sOut->m_triggers, std::vector<int>{id});

  // The Int form drops a repeated sampling id entirely; the others sample
  // and pass it again.
  Trigger(i, 1, id);
  Trigger(f, 1, id);
  EXPECT_EQ(AskInt(i), 3);
  EXPECT_EQ(iOut->m_triggers.size(), 1u);
  EXPECT_EQ(AskFloat(f), 0.8f);
  EXPECT_EQ(fOut->m_triggers.size(), 2u);
}

TEST_F(SampleHold, AnUnlinkedAreaKeepsTheHeldArea) {
  auto* area = Make<CInstTSwitchArea>(129);
  Probe* out = Listen(area);
  area->m_area = CAreaValue(1, 2, 3, 4);
  Trigger(area, 1);
  EXPECT_EQ(out->m_triggers.size(), 1u) << "the trigger passes all the same";
  const auto* held = kn::AsAreaValue(area->OutputAt(0)->R2L_GetArea(NewId(), 0));
  ASSERT_NE(held, nullptr);
  EXPECT_EQ(held->width, 3.0f);
}

// An array source whose answer the test sets; it records whether another
// thread found the audio lock held while it was asked.
class ArraySource : public Probe {
 public:
  using Probe::Probe;
  kn::FloatVector* R2L_GetFloatArray(int, int) override {
    m_lockedWhileAsked = AudioLockHeld();
    return m_pFloats;
  }
  kn::IntVector* R2L_GetIntArray(int, int) override { return m_pInts; }
  bool m_lockedWhileAsked = false;
  kn::IntVector* m_pInts = nullptr;
};

// A trigger sink that records whether the audio lock was held.
class LockProbe : public Probe {
 public:
  using Probe::Probe;
  void L2R_TriggerId(int id, int k) override {
    Probe::L2R_TriggerId(id, k);
    m_locked.push_back(AudioLockHeld());
  }
  std::vector<bool> m_locked;
};

TEST_F(SampleHold, FloatArrayIsCopiedUnderTheLockAndTriggeredAfterIt) {
  auto* hold = Make<CInstTSwitchFloatArray>(496);
  auto* source = MakeProbe<ArraySource>();
  source->OutputAt(0)->SetType(kKindFloatArray);
  kn::FloatVector values = {1.0f, 2.0f};
  source->m_pFloats = &values;
  Link(source, 0, hold, 0);
  auto* out = MakeProbe<LockProbe>();
  out->InputAt(0)->SetType(kKindTrigger);
  Link(hold, 0, out, 0);

  Trigger(hold, 1);
  EXPECT_TRUE(source->m_lockedWhileAsked);
  ASSERT_EQ(out->m_locked.size(), 1u);
  EXPECT_FALSE(out->m_locked[0]) << "nothing downstream runs under the audio lock";
  values[0] = 5.0f;
  EXPECT_EQ(*hold->OutputAt(0)->R2L_GetFloatArray(NewId(), 0), (kn::FloatVector{1.0f, 2.0f}));

  // An input that answers no array empties the held one; as a float its
  // count converts to 0.
  source->m_pFloats = nullptr;
  Trigger(hold, 1);
  EXPECT_EQ(hold->m_aValues.Size(), 0u);
  EXPECT_EQ(AskFloat(hold), 0.0f);
}

TEST_F(SampleHold, IntAndStringArraysHoldACopy) {
  auto* ints = Make<CInstTSwitchIntArray>(497);
  auto* source = MakeProbe<ArraySource>();
  source->OutputAt(0)->SetType(kKindIntArray);
  kn::IntVector values = {4, 5, 6};
  source->m_pInts = &values;
  Link(source, 0, ints, 0);
  Trigger(ints, 1);
  values.clear();
  EXPECT_EQ(ints->m_aValues.Snapshot(), (kn::IntVector{4, 5, 6}));

  auto* strings = Make<CInstTSwitchStringArray>(498);
  Trigger(strings, 1);
  ASSERT_NE(strings->R2L_GetStringArray(NewId(), 0), nullptr);
  EXPECT_TRUE(strings->R2L_GetStringArray(NewId(), 0)->empty());
}

}  // namespace
}  // namespace kn::test
