// The counters, the integer loop, the transition detector and the trigger
// divider.
#include <climits>

#include "prims/data/counters.h"
#include "tests/prims/data/data_fixture.h"

namespace kn::test {
namespace {

using data::CInstCounter;
using data::CInstCounterUpDown;
using data::CInstIntLoop;

// Exercises components that keep state between triggers, so the order of calls in each test
// matters. Parameters come from probes linked to the inputs; changing a probe's field has no
// effect until a trigger or a reload makes the component read it. Listeners on the outputs record
// what was sent, and the component's fields are read directly to check the state behind it. The
// advanced counter and the loop have their own fixtures, which wire a component and condense its
// outputs into a log or a list of values.
class Counters : public DataFlowTest {};

TEST_F(Counters, CounterStepsWrapsResetsAndSendsEveryTime) {
  auto* counter = Make<CInstCounter>(326);
  Probe* out = Listen(counter);
  Trigger(counter, 0, 1);
  // The repeated id is counted again: this counter does not filter triggers by id.
  Trigger(counter, 0, 1);
  EXPECT_EQ(AskInt(counter), 2);
  // The step from the largest int gives 0 and not a negative number.
  counter->m_nValue = INT_MAX;
  Trigger(counter, 0, 2);
  EXPECT_EQ(AskInt(counter), 0);
  Trigger(counter, 1, 3);
  EXPECT_EQ(AskInt(counter), 0);
  EXPECT_EQ(out->m_triggers, (std::vector<int>{1, 1, 2, 3}));
}

TEST_F(Counters, CounterValueIsStoredFromVersion75) {
  auto* counter = Make<CInstCounter>(326);
  counter->m_nValue = -7;
  const std::vector<BYTE> bytes = Saved(counter);
  ASSERT_EQ(bytes.size(), 4u);
  for (short version : {74, 75}) {
    auto* loaded = Make<CInstCounter>(326);
    // Version 74 is given no bytes, so the new counter must keep its initial 0 and read nothing.
    Load(loaded, version >= 75 ? bytes : std::vector<BYTE>{}, version);
    EXPECT_EQ(loaded->m_nValue, version >= 75 ? -7 : 0) << version;
  }
}

// An advanced counter with its parameters linked, and what each trigger
// sends: 'v' the value trigger, 'M' Reached Max, 'm' Reached Min.
class CounterAdvanced : public Counters {
 protected:
  // Inputs 0 and 1 stay unlinked because Hit triggers them directly. The parameters are read as
  // they are linked, so the limits and the start already apply when this returns.
  void Build(int type, int min, int max, int start) {
    m_counter = Make<CInstCounterUpDown>(257);
    m_max = IntInto(m_counter, 2, max);
    m_min = IntInto(m_counter, 3, min);
    m_type = IntInto(m_counter, 4, type);
    m_start = IntInto(m_counter, 5, start);
    for (int out = 0; out < 3; ++out) m_outs[out] = Listen(m_counter, out);
    Clear();
  }
  void Clear() {
    for (Probe* p : m_outs) p->m_triggers.clear();
    m_log.clear();
  }
  // Triggers input k; answers the value and appends what went out.
  int Hit(int k) {
    // Comparing sizes before and after lets a caller empty m_log alone without disturbing the next
    // Hit.
    const std::size_t before[3] = {m_outs[0]->m_triggers.size(), m_outs[1]->m_triggers.size(),
                                   m_outs[2]->m_triggers.size()};
    Trigger(m_counter, k);
    const char marks[3] = {'v', 'M', 'm'};
    // This order is fixed by the log, not by the order of sending: a limit mark comes before 'v'.
    // An output adds at most one mark per Hit, however often it sent.
    for (int out : {1, 2, 0}) {
      if (m_outs[out]->m_triggers.size() > before[out]) m_log += marks[out];
    }
    return m_counter->m_nValue;
  }

  CInstCounterUpDown* m_counter = nullptr;
  Probe *m_max = nullptr, *m_min = nullptr, *m_type = nullptr, *m_start = nullptr;
  Probe* m_outs[3] = {};
  std::string m_log;
};

TEST_F(CounterAdvanced, UpReachesMaxOnceThenStays) {
  Build(0, 0, 3, 0);
  m_counter->m_nValue = 2;
  EXPECT_EQ(Hit(0), 3);
  EXPECT_EQ(m_log, "Mv");
  Clear();
  EXPECT_EQ(Hit(0), 3);
  EXPECT_EQ(m_log, "");
}

TEST_F(CounterAdvanced, UpAndDownTurnsAtBothEnds) {
  Build(2, 0, 2, 0);
  std::vector<int> values;
  std::string log;
  // From 0 with limits 0 and 2, the counter turns on the step after it reaches a limit, so each
  // end value appears once per pass.
  for (int i = 0; i < 6; ++i) {
    values.push_back(Hit(0));
    log += m_log + "|";
    m_log.clear();
  }
  EXPECT_EQ(values, (std::vector<int>{1, 2, 1, 0, 1, 2}));
  EXPECT_EQ(log, "v|Mv|v|mv|v|Mv|");
}

TEST_F(CounterAdvanced, DownStopsAtMin) {
  Build(1, -2, 10, 0);
  EXPECT_EQ(Hit(0), -1);
  EXPECT_EQ(Hit(0), -2);
  // The first step, to -1, logs "v"; the second lands on the minimum and adds "mv".
  EXPECT_EQ(m_log, "vmv");
  Clear();
  EXPECT_EQ(Hit(0), -2);
  EXPECT_EQ(m_log, "");
}

TEST_F(CounterAdvanced, ResetGoesToStartAndSendsOnlyOnAChange) {
  Build(2, 0, 5, 3);
  m_counter->m_nValue = 1;
  m_counter->m_bUp = false;
  EXPECT_EQ(Hit(1), 3);
  EXPECT_EQ(m_log, "v");
  Clear();
  m_counter->m_bUp = false;
  EXPECT_EQ(Hit(1), 3);
  EXPECT_EQ(m_log, "") << "already at the start";
  EXPECT_TRUE(m_counter->m_bUp) << "an up-and-down counter still turns upward";
  m_start->m_int = 0;
  // The log is not cleared before the reset below, so the final "mv" also shows that reading a new
  // start sends nothing.
  Hit(5);
  EXPECT_EQ(Hit(1), 0);
  EXPECT_EQ(m_log, "mv");
}

TEST_F(CounterAdvanced, MaxBelowMinMakesEveryClampGiveMax) {
  Build(0, 5, 2, 0);
  // The start of 0 is raised to the minimum 5, then cut to the maximum 2.
  EXPECT_EQ(m_counter->m_nStart, 2);
  EXPECT_EQ(m_counter->m_nValue, 2);
  // A step's final limits are at most max, then at least min: min wins.
  EXPECT_EQ(Hit(0), 5);
  // A trigger at the Max input limits the current value again, with the maximum applied last: 5
  // becomes 2.
  EXPECT_EQ(Hit(2), 2);
}

TEST_F(CounterAdvanced, ParameterLinksAreReadAgainWhenTheyChange) {
  Build(0, 0, 100, 0);
  m_counter->m_nValue = 50;
  m_max->m_int = 10;
  Hit(2);
  // Lowering the maximum pulls 50 down to 10. Only the value trigger goes out, although the value
  // now equals the maximum.
  EXPECT_EQ(m_counter->m_nValue, 10);
  EXPECT_EQ(m_log, "v");
  // An unlinked Max reads 2147483646, an unlinked Start the minimum.
  Unlink(m_counter->InputAt(2)->GetLink(0));
  EXPECT_EQ(m_counter->m_nMax, CInstCounterUpDown::kUnlinkedMax);
  m_min->m_int = -4;
  Hit(3);
  Unlink(m_counter->InputAt(5)->GetLink(0));
  // The unlinked start follows the minimum just read, -4, not zero.
  EXPECT_EQ(m_counter->m_nStart, -4);
  m_type->m_int = 1;
  Clear();
  Hit(4);
  EXPECT_EQ(m_counter->m_nType, 1);
  EXPECT_EQ(m_log, "") << "the type sends nothing";
}

// After loading an unlinked Max is the same 2147483646 as at run time, so
// an up counter counts; the loaded value and direction stay as stored.
TEST_F(CounterAdvanced, LoadedCounterKeepsItsValueAndTheRunTimeDefaults) {
  auto* saved = Make<CInstCounterUpDown>(257);
  saved->m_nValue = 41;
  saved->m_bUp = false;
  const std::vector<BYTE> bytes = Saved(saved);
  ASSERT_EQ(bytes.size(), 5u);
  auto* loaded = Make<CInstCounterUpDown>(257);
  Load(loaded, bytes, 20);
  loaded->InitAfterLoad();
  EXPECT_EQ(loaded->m_nValue, 41);
  EXPECT_FALSE(loaded->m_bUp);
  EXPECT_EQ(loaded->m_nMax, CInstCounterUpDown::kUnlinkedMax);
  Trigger(loaded, 0);
  // The step goes up although m_bUp is false, so the stored direction does not steer a counter
  // whose type is unlinked.
  EXPECT_EQ(loaded->m_nValue, 42);
  // Linked parameters are read; the start is limited to the range.
  auto* linked = Make<CInstCounterUpDown>(257);
  IntInto(linked, 2, 9);
  IntInto(linked, 3, 2);
  IntInto(linked, 5, 20);
  // Linking has already read the parameters. Zeroing the fields proves that InitAfterLoad reads
  // them again, with the start of 20 cut to the maximum 9.
  linked->m_nMax = linked->m_nMin = linked->m_nStart = 0;
  linked->InitAfterLoad();
  EXPECT_EQ(linked->m_nMax, 9);
  EXPECT_EQ(linked->m_nMin, 2);
  EXPECT_EQ(linked->m_nStart, 9);
}

TEST_F(CounterAdvanced, LinkingATriggerInputSendsNothing) {
  auto* counter = Make<CInstCounterUpDown>(257);
  // Listening starts before the links are made, so a step undone by a following reset would still
  // be recorded.
  Probe* out = Listen(counter);
  Link(Source(kKindTrigger), 0, counter, 0);
  Link(Source(kKindTrigger), 0, counter, 1);
  EXPECT_TRUE(out->m_triggers.empty());
  EXPECT_EQ(counter->m_nValue, 0);
}

class IntLoop : public Counters {
 protected:
  // Runs a loop; answers the values seen at each Step and the count of
  // Finished triggers.
  std::pair<std::vector<int>, int> Run(int n, int first, bool noLimit = false) {
    auto* loop = Make<CInstIntLoop>(272);
    IntInto(loop, 0, n);
    IntInto(loop, 1, first);
    // Input 3 is linked only for the unlimited case; left unlinked, the loop keeps its limit.
    if (noLimit) BoolInto(loop, 3, true);
    m_loop = loop;
    auto* steps = MakeProbe<StepRecorder>();
    steps->m_loop = loop;
    Link(loop, 1, steps, 0);
    Probe* values = Listen(loop, 0);
    Probe* finished = Listen(loop, 2);
    // The whole burst runs inside this call, so the recorders are complete when it returns.
    Trigger(loop, 2);
    EXPECT_EQ(values->m_triggers.size(), steps->m_values.size());
    return {steps->m_values, static_cast<int>(finished->m_triggers.size())};
  }

  class StepRecorder : public Probe {
   public:
    using Probe::Probe;
    // Reads the value while the loop stands at this step; after the burst only the last value
    // would be left.
    void L2R_TriggerId(int, int) override { m_values.push_back(m_loop->m_nValue); }
    CInstIntLoop* m_loop = nullptr;
    std::vector<int> m_values;
  };

  CInstIntLoop* m_loop = nullptr;
};

TEST_F(IntLoop, StepsOverNValuesFromFirst) {
  const struct {
    int n, first;
    bool noLimit;
    // Without the flag a run stops after 1000 steps: 5000 from 5 ends at 1004. A run with no steps
    // still sends Finished once, and its two value columns are not checked.
    int steps, firstValue, lastValue;
  } cases[] = {
      {3, 5, false, 3, 5, 7},
      {0, 5, false, 0, 0, 0},
      {-4, 5, false, 0, 0, 0},
      {5000, 5, false, 1000, 5, 1004},
      {1500, 0, true, 1500, 0, 1499},
      {2, INT_MAX, false, 0, 0, 0},  // the end bound wraps
      {3, -1, false, 3, -1, 1},
  };
  for (const auto& c : cases) {
    const auto [values, finished] = Run(c.n, c.first, c.noLimit);
    EXPECT_EQ(finished, 1) << c.n << " " << c.first;
    ASSERT_EQ(static_cast<int>(values.size()), c.steps) << c.n << " " << c.first;
    // front and back must not be called on an empty vector.
    if (c.steps > 0) {
      EXPECT_EQ(values.front(), c.firstValue);
      EXPECT_EQ(values.back(), c.lastValue);
    }
  }
}

// Without limit a loop still ends: the burst runs inside one trigger.
TEST_F(IntLoop, NoLimitIsBounded) {
  auto* loop = Make<CInstIntLoop>(272);
  IntInto(loop, 0, INT_MAX);
  BoolInto(loop, 3, true);
  Probe* finished = Listen(loop, 2);
  Trigger(loop, 2);
  // First is unlinked and counts as 0, so the last value is one less than the number of steps.
  EXPECT_EQ(loop->m_nValue, CInstIntLoop::kNoLimitSteps - 1);
  EXPECT_EQ(finished->m_triggers.size(), 1u);
  EXPECT_FALSE(loop->m_bRunning);
}

TEST_F(IntLoop, StepWiredBackIntoStartMarksTheLinkAndDoesNotRestart) {
  auto* loop = Make<CInstIntLoop>(272);
  CLink* back = Link(loop, 1, loop, 2);
  Probe* start = Source(kKindTrigger);
  CLink* plain = Link(start, 0, loop, 2);
  IntInto(loop, 0, 3);
  // Wiring the output back does not mark the link; the mark appears only after a run has sent a
  // Step through it.
  EXPECT_FALSE(back->IsLoop());
  Probe* finished = Listen(loop, 2);
  Probe* values = Listen(loop, 0);
  start->Fire(NewId());
  // A restart from the returning Step would raise these counts above three values and one
  // Finished.
  EXPECT_EQ(values->m_triggers.size(), 3u);
  EXPECT_EQ(finished->m_triggers.size(), 1u);
  EXPECT_TRUE(back->IsLoop());
  EXPECT_FALSE(plain->IsLoop());
}

TEST_F(Counters, TransitionSeesOneMoveFromFromToTo) {
  const struct {
    std::vector<int> values;
    // Only neighbouring readings count: 1, 3, 2 sends nothing because 3 lies between, while 2, 1,
    // 2, 1, 2 holds two moves from 1 to 2.
    int sent;
  } cases[] = {{{1, 2}, 1}, {{1, 3, 2}, 0}, {{2, 1, 2, 1, 2}, 2}, {{1, 1, 2, 2}, 1}};
  for (const auto& c : cases) {
    CInst* trans = Make(266);
    // -5 is neither end of the transition, so the wiring leaves no half-finished move behind.
    Probe* value = IntInto(trans, 0, -5);
    IntInto(trans, 1, 1);
    IntInto(trans, 2, 2);
    Probe* out = Listen(trans);
    for (int v : c.values) {
      value->m_int = v;
      value->Fire(NewId());
    }
    EXPECT_EQ(static_cast<int>(out->m_triggers.size()), c.sent);
  }
}

TEST_F(Counters, TransitionAfterLoadStartsFromTheCurrentValue) {
  auto* trans = Make<data::CInstIntTransition>(266);
  Probe* value = IntInto(trans, 0, 1);
  IntInto(trans, 1, 1);
  IntInto(trans, 2, 2);
  Probe* out = Listen(trans);
  // A wrong previous value, so the 1 expected below can only come from InitAfterLoad. With -1
  // kept, the move to 2 would send nothing.
  trans->m_nPrev = -1;
  trans->InitAfterLoad();
  EXPECT_EQ(trans->m_nPrev, 1);
  value->m_int = 2;
  value->Fire(NewId());
  EXPECT_EQ(out->m_triggers.size(), 1u);
}

TEST_F(Counters, TriggerDivPassesEveryNth) {
  const struct {
    int divisor;
    // The loop below uses ids 1 to 6, so the recorded ids are the positions that passed. Zero and
    // negative divisors let each trigger through.
    std::vector<int> passed;  // of triggers 1 to 6
  } cases[] = {{2, {2, 4, 6}}, {3, {3, 6}}, {1, {1, 2, 3, 4, 5, 6}}, {0, {1, 2, 3, 4, 5, 6}},
               {-3, {1, 2, 3, 4, 5, 6}}};
  for (const auto& c : cases) {
    auto* div = Make<data::CInstTriggerDiv>(231);
    Probe* divisor = IntInto(div, 1, c.divisor);
    EXPECT_EQ(div->m_nDivisor, 1) << "linking sends nothing";
    // The divisor is taken only when its input is triggered; until then it stays 1.
    divisor->Fire(NewId());
    Probe* out = Listen(div);
    for (int i = 1; i <= 6; ++i) Trigger(div, 0, i);
    EXPECT_EQ(out->m_triggers, c.passed) << c.divisor;
  }
  // A new divisor restarts the count.
  auto* div = Make<data::CInstTriggerDiv>(231);
  Probe* divisor = IntInto(div, 1, 2);
  // Reads the linked divisor without a trigger.
  div->InitAfterLoad();
  Probe* out = Listen(div);
  Trigger(div, 0, 1);
  // The divisor is still 2, yet its trigger restarts the count: id 2 becomes the first of a new
  // pair and id 3 passes. Without the restart id 2 would pass.
  divisor->Fire(NewId());
  Trigger(div, 0, 2);
  Trigger(div, 0, 3);
  EXPECT_EQ(out->m_triggers, std::vector<int>{3});
}

}  // namespace
}  // namespace kn::test
