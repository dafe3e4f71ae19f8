// The Trigger Thread's waves, queued to the user-interface loop and
// dropped when the component goes first, and the Sleep's clamped wait.
#include <algorithm>
#include <climits>
#include <deque>
#include <set>
#include <string>

#include "core/ui_services.h"
#include "platform/msgbox.h"
#include "prims/data/trigger_thread.h"
#include "tests/prims/data/data_fixture.h"

namespace kn::test {
namespace {

using namespace kn::data;

// The user-interface loop's queue, run by the test; it counts the most
// tasks that waited at once.
class QueuedLoop {
 public:
  QueuedLoop() {
    kn::SetUiPoster([this](kn::UiTask task) {
      m_tasks.push_back(std::move(task));
      m_peak = std::max(m_peak, m_tasks.size());
    });
  }
  ~QueuedLoop() { kn::SetUiPoster(nullptr); }
  QueuedLoop(const QueuedLoop&) = delete;
  QueuedLoop& operator=(const QueuedLoop&) = delete;

  void RunAll() {
    while (!m_tasks.empty()) {
      kn::UiTask task = std::move(m_tasks.front());
      m_tasks.pop_front();
      task();
    }
  }
  std::deque<kn::UiTask> m_tasks;
  size_t m_peak = 0;
};

class TriggerThread : public DataFlowTest {};

TEST_F(TriggerThread, EachTriggerBecomesAWaveOfItsOwnAfterItReturns) {
  QueuedLoop loop;
  CInst* thread = Make(262);
  Probe* out = Listen(thread);
  const int a = NewId(), b = NewId(), c = NewId();
  Trigger(thread, 0, a);
  Trigger(thread, 0, b);
  Trigger(thread, 0, a);  // no repeat test
  EXPECT_TRUE(out->m_triggers.empty()) << "the trigger returns at once";
  EXPECT_EQ(loop.m_tasks.size(), 3u);
  loop.RunAll();
  ASSERT_EQ(out->m_triggers.size(), 3u);
  const std::set<int> ids(out->m_triggers.begin(), out->m_triggers.end());
  EXPECT_EQ(ids.size(), 3u);
  for (int id : ids) EXPECT_TRUE(id != a && id != b && id != c) << "each wave takes a new id";
}

TEST_F(TriggerThread, AWaveQueuedWhenTheComponentGoesIsDropped) {
  QueuedLoop loop;
  CInst* thread = Make(262);
  Probe* out = Listen(thread);
  Trigger(thread, 0);
  Trigger(thread, 0);
  m_root->m_pContents->RemoveChild(thread);
  delete thread;
  loop.RunAll();
  EXPECT_TRUE(out->m_triggers.empty());
}

TEST_F(TriggerThread, WithoutALoopTheWaveRunsAtOnce) {
  CInst* thread = Make(262);
  Probe* out = Listen(thread);
  const int id = NewId();
  Trigger(thread, 0, id);
  ASSERT_EQ(out->m_triggers.size(), 1u);
  EXPECT_NE(out->m_triggers[0], id);
}

// Fed twice by its own output, each wave queues two more: the queue stops
// at its bound, runs dry, says so once, and a later trigger still becomes
// a wave. Fed once, a wave queues one: it runs on without a word.
TEST_F(TriggerThread, AComponentFedByItsOwnWavesStaysWithinItsQueueAndSaysOnce) {
  kn::ScriptedMessageBoxes boxes;
  QueuedLoop loop;
  auto* thread = static_cast<CInstTriggerThread*>(Make(262));
  Probe* out = Listen(thread);
  Link(thread, 0, thread, 0);
  Trigger(thread, 0);
  for (int wave = 0; wave < 1000; ++wave) {
    ASSERT_EQ(loop.m_tasks.size(), 1u);
    kn::UiTask task = std::move(loop.m_tasks.front());
    loop.m_tasks.pop_front();
    task();
  }
  EXPECT_EQ(out->m_triggers.size(), 1000u);
  EXPECT_TRUE(boxes.Asked().empty());

  Link(thread, 0, thread, 0);
  loop.RunAll();
  EXPECT_LE(loop.m_peak, static_cast<size_t>(CInstTriggerThread::kMaxQueuedWaves));
  EXPECT_GE(loop.m_peak, static_cast<size_t>(CInstTriggerThread::kMaxQueuedWaves - 1)) << "the queue filled";
  EXPECT_GT(thread->m_pAlive->Dropped(), 0);
  EXPECT_EQ(thread->m_pAlive->Queued(), 0);
  ASSERT_EQ(boxes.Asked().size(), 1u);
  const std::string text = boxes.Asked()[0].text.GetString();
  EXPECT_NE(text.find("Trigger Thread"), std::string::npos) << text;

  out->m_triggers.clear();
  loop.m_peak = 0;
  Trigger(thread, 0);
  loop.RunAll();
  EXPECT_GE(out->m_triggers.size(), 1u) << "a later trigger still becomes a wave";
  EXPECT_LE(loop.m_peak, static_cast<size_t>(CInstTriggerThread::kMaxQueuedWaves));
  EXPECT_EQ(boxes.Asked().size(), 1u);
}

TEST_F(TriggerThread, SleepTimeIsClampedSoNoThreadBlocksLong) {
  const struct {
    int in;
    int ms;
  } cases[] = {{-5, 0}, {INT_MIN, 0}, {0, 0}, {250, 250}, {1000, 1000}, {1001, 1000}, {INT_MAX, 1000}};
  for (const auto& c : cases) EXPECT_EQ(CInstSleep::ClampSleepTime(c.in), c.ms) << c.in;
}

TEST_F(TriggerThread, SleepPassesTheIncomingIdAndIgnoresItsTimeInput) {
  CInst* sleep = Make(261);
  Probe* time = IntInto(sleep, 1, 0);
  Probe* out = Listen(sleep);
  Trigger(sleep, 1);
  EXPECT_TRUE(out->m_triggers.empty());
  const int id = NewId();
  Trigger(sleep, 0, id);
  time->m_int = -100000;  // a negative time waits nothing
  Trigger(sleep, 0, id);  // no repeat test
  EXPECT_EQ(out->m_triggers, (std::vector<int>{id, id}));
}

}  // namespace
}  // namespace kn::test
