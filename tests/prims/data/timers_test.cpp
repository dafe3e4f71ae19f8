// The Timer, the tickers, the Redraw Limiter and the Slide, driven through
// the window layer's manual timer clock: nothing waits for real time.
#include <set>

#include "modules/module_io.h"
#include "platform/msgbox.h"
#include "platform/ui/manual_timers.h"
#include "prims/data/timers.h"
#include "tests/prims/data/data_fixture.h"

namespace kn::test {
namespace {

using namespace kn::data;

class Timers : public DataFlowTest {
 protected:
  kn::ui::ManualTimers m_clock;
  kn::ScriptedMessageBoxes m_boxes;
};

TEST_F(Timers, TimerFiresEveryDurationFromStartUntilStop) {
  auto* timer = Make<CInstCustomTimer>(327);
  Probe* dur = IntInto(timer, 0, 100);
  Probe* out = Listen(timer);

  m_clock.Advance(500);
  EXPECT_TRUE(out->m_triggers.empty()) << "a duration alone starts nothing";

  Trigger(timer, 1);  // Start
  m_clock.Advance(350);
  ASSERT_EQ(out->m_triggers.size(), 3u);
  EXPECT_EQ(std::set<int>(out->m_triggers.begin(), out->m_triggers.end()).size(), 3u) << "a new id per tick";

  // A new duration while running restarts the period from the change.
  dur->m_int = 50;
  Trigger(timer, 0);
  m_clock.Advance(49);
  EXPECT_EQ(out->m_triggers.size(), 3u);
  m_clock.Advance(1);
  EXPECT_EQ(out->m_triggers.size(), 4u);

  Trigger(timer, 2);  // Stop
  m_clock.Advance(500);
  EXPECT_EQ(out->m_triggers.size(), 4u);
  EXPECT_EQ(m_clock.Count(), 0u);

  // After a Stop a duration change only stores the duration.
  Trigger(timer, 0);
  m_clock.Advance(500);
  EXPECT_EQ(out->m_triggers.size(), 4u);

  // Start with a duration of 0 or less is a stop.
  Trigger(timer, 1);
  m_clock.Advance(50);
  EXPECT_EQ(out->m_triggers.size(), 5u);
  dur->m_int = -3;
  Trigger(timer, 1);
  EXPECT_FALSE(timer->m_bRunning);
  m_clock.Advance(500);
  EXPECT_EQ(out->m_triggers.size(), 5u);
  // ... but it keeps the restart mark, so a later duration restarts it.
  dur->m_int = 20;
  Trigger(timer, 0);
  m_clock.Advance(20);
  EXPECT_EQ(out->m_triggers.size(), 6u);
  EXPECT_TRUE(m_boxes.Asked().empty());
}

TEST_F(Timers, TickersOfAClassShareOneMasterTimer) {
  const struct {
    short type;
    UINT period;
  } classes[] = {{460, 10}, {459, 25}, {181, 40}};
  for (const auto& c : classes) {
    SCOPED_TRACE(c.type);
    CInst* a = Make(c.type);
    CInst* b = Make(c.type);
    Probe* outA = Listen(a);
    Probe* outB = Listen(b);
    ASSERT_EQ(m_clock.Count(), 1u);
    ASSERT_EQ(CInstCustomTimer::RunningTimers().size(), 1u);
    EXPECT_EQ(m_clock.Period(CInstCustomTimer::RunningTimers()[0]->m_nTimerId), c.period);

    m_clock.Advance(c.period);
    ASSERT_EQ(outA->m_triggers.size(), 1u);
    ASSERT_EQ(outB->m_triggers.size(), 1u);
    EXPECT_NE(outA->m_triggers[0], outB->m_triggers[0]) << "each ticker its own id";

    m_root->m_pContents->RemoveChild(a);
    delete a;
    m_clock.Advance(c.period);
    EXPECT_EQ(outB->m_triggers.size(), 2u);
    EXPECT_EQ(m_clock.Count(), 1u);

    m_root->m_pContents->RemoveChild(b);
    delete b;
    EXPECT_EQ(m_clock.Count(), 0u) << "the last ticker takes the master with it";
    EXPECT_TRUE(CInstCustomTimer::RunningTimers().empty());
  }
}

TEST_F(Timers, TickerInADeactivatedModuleStopsAndResumesOnActivation) {
  RegisterModuleClasses();
  auto* module = Make<CInstCustom>(1);
  CInst* ticker = module->CreateInst(&m_synth, module, 460, 0, 0);
  module->m_pContents->AddChild(ticker);
  auto* out = new Probe(&m_synth, module, g_symbolsByType[kProbeType], 0, 0);
  module->m_pContents->AddChild(out);
  out->InputAt(0)->SetType(kKindTrigger);
  module->CreateLink(ticker, out, 0, 0);

  m_clock.Advance(10);
  EXPECT_EQ(out->m_triggers.size(), 1u);
  module->Deactivate();
  m_clock.Advance(100);
  EXPECT_EQ(out->m_triggers.size(), 1u);
  EXPECT_EQ(m_clock.Count(), 0u);
  module->Activate();
  m_clock.Advance(10);
  EXPECT_EQ(out->m_triggers.size(), 2u);
}

// A tick's wave that deletes another ticker and stops its own: the walk of
// the list stays valid, and the master, whose list emptied during its own
// tick, goes after the walk.
class TickWaveProbe : public Probe {
 public:
  using Probe::Probe;
  void L2R_TriggerId(int id, int k) override {
    Probe::L2R_TriggerId(id, k);
    if (m_pVictim) {
      m_pParent->m_pContents->RemoveChild(m_pVictim);
      delete m_pVictim;
      m_pVictim = nullptr;
    }
    if (m_pSender) m_pSender->StopTimer();
  }
  CInst* m_pVictim = nullptr;
  CInstCustomTimer* m_pSender = nullptr;
};

TEST_F(Timers, ATickMayDeleteAndStopTickers) {
  auto* first = Make<CInstCustomTimer>(460);
  CInst* second = Make(460);
  auto* out = MakeProbe<TickWaveProbe>();
  out->InputAt(0)->SetType(kKindTrigger);
  Link(first, 0, out, 0);
  out->m_pVictim = second;
  out->m_pSender = first;
  m_clock.Advance(10);
  EXPECT_EQ(out->m_triggers.size(), 1u);
  EXPECT_EQ(m_clock.Count(), 0u);
  m_clock.Advance(100);
  EXPECT_EQ(out->m_triggers.size(), 1u);
}

TEST_F(Timers, RedrawLimiterPassesOneTriggerATickAndFoldsTheRest) {
  CInst* limiter = Make(478);
  Probe* out = Listen(limiter);
  for (int i = 0; i < 5; ++i) Trigger(limiter, 0);
  EXPECT_EQ(out->m_triggers.size(), 1u) << "the first passes at once";
  m_clock.Advance(10);
  EXPECT_EQ(out->m_triggers.size(), 2u) << "the others fold into one at the next tick";
  m_clock.Advance(50);
  EXPECT_EQ(out->m_triggers.size(), 2u);
  // A quiet tick later, the first trigger passes at once again.
  Trigger(limiter, 0);
  EXPECT_EQ(out->m_triggers.size(), 3u);

  // While the engine is busy (a program change) nothing is held back.
  m_clock.Advance(10);
  m_synth.m_nBusy = 1;
  Trigger(limiter, 0);
  Trigger(limiter, 0);
  EXPECT_EQ(out->m_triggers.size(), 5u);
  m_synth.m_nBusy = 0;
}

TEST_F(Timers, SlideStepsTowardTheTargetAndStops) {
  auto* slide = Make<CInstFloatSmooth>(328);
  Probe* target = FloatInto(slide, 0, 0.0f);
  IntInto(slide, 1, 20);
  Probe* step = FloatInto(slide, 2, 0.3f);
  Probe* out = Listen(slide);
  EXPECT_EQ(AskFloat(slide), 0.0f);

  out->m_triggers.clear();
  target->m_float = 1.0f;
  Trigger(slide, 0);
  EXPECT_TRUE(out->m_triggers.empty()) << "the ticks send the triggers";
  std::vector<float> values;
  for (int i = 0; i < 6; ++i) {
    m_clock.Advance(20);
    values.push_back(AskFloat(slide));
  }
  EXPECT_TRUE(NearFloat(0.3f, values[0]));
  EXPECT_TRUE(NearFloat(0.6f, values[1]));
  EXPECT_TRUE(NearFloat(0.9f, values[2]));
  EXPECT_EQ(values[3], 1.0f);
  EXPECT_EQ(values[5], 1.0f);
  EXPECT_EQ(out->m_triggers.size(), 4u) << "one trigger a step, the last one included";
  EXPECT_FALSE(slide->m_bRunning);

  // A negative step moves toward the target all the same.
  step->m_float = -0.5f;
  Trigger(slide, 2);
  target->m_float = 0.0f;
  Trigger(slide, 0);
  m_clock.Advance(40);
  EXPECT_EQ(AskFloat(slide), 0.0f);

  // Set moves the value without starting the slide.
  FloatInto(slide, 3, 0.75f);
  EXPECT_EQ(AskFloat(slide), 0.75f);
  EXPECT_FALSE(slide->m_bRunning);
  m_clock.Advance(100);
  EXPECT_EQ(AskFloat(slide), 0.75f);

  // A step of 0 never moves.
  step->m_float = 0.0f;
  Trigger(slide, 2);
  Trigger(slide, 0);
  m_clock.Advance(100);
  EXPECT_EQ(AskFloat(slide), 0.75f);
  EXPECT_FALSE(slide->m_bRunning);
}

TEST_F(Timers, SlideTakesItsFirstTargetAtOnce) {
  auto* slide = Make<CInstFloatSmooth>(328);
  IntInto(slide, 1, 20);
  FloatInto(slide, 2, 0.1f);
  Probe* out = Listen(slide);
  FloatInto(slide, 0, 5.0f);  // linking triggers the target
  EXPECT_EQ(AskFloat(slide), 5.0f);
  EXPECT_EQ(out->m_triggers.size(), 1u);
  EXPECT_FALSE(slide->m_bRunning);
}

// An expiration that reaches a stopped timer or no timer at all kills the
// platform timer and shows nothing; no trigger goes out.
TEST_F(Timers, StrayExpirationsAreKilledWithoutABox) {
  auto* timer = Make<CInstCustomTimer>(327);
  Probe* out = Listen(timer);
  timer->OnTimer();
  const UINT_PTR stray = SetTimer(nullptr, 0, 10, &CInstCustomTimer::TimerProc);
  ASSERT_EQ(m_clock.Count(), 1u);
  m_clock.Advance(100);
  EXPECT_EQ(m_clock.Count(), 0u);
  EXPECT_EQ(m_clock.Period(stray), 0u);
  EXPECT_TRUE(out->m_triggers.empty());
  EXPECT_TRUE(m_boxes.Asked().empty());
}

}  // namespace
}  // namespace kn::test
