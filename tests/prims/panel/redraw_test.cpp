// Redraw, Redraw Area, Suspend Redraws and the Draw Loop: repaints now or at
// the next tick while MIDI input is routed or a sending thread asks, pending
// areas, and the loop's bounded passes.
#include "prims/panel/redraw.h"

#include <QThread>

#include <atomic>
#include <chrono>
#include <thread>

#include "core/midi_message.h"
#include "platform/ui/wnd.h"
#include "tests/prims/panel/panel_fixture.h"

namespace kn::test {
namespace {

// Redraw components are put under a ViewProbe that counts full repaints in m_nInvalidates and
// keeps area repaints in m_regions, so a test sees when a request gets through. Two shared states
// decide its fate: g_bMidiInActive defers it to OnTick, and a nonzero m_synth.m_nBusy drops it.
// Ticks come from direct OnTick calls or, where the shared ticker is under test, from processed
// events. The loop test instead draws from the root down and records the loop's value at every
// pass.
constexpr short kRedraw = 132;
constexpr short kRedrawArea = 131;
constexpr short kSuspend = 477;
constexpr short kDrawLoop = 116;

class RedrawTest : public PanelTest {
 protected:
  // The flag is global and the first test ends with it set, so without this reset the next test
  // would start with deferred repaints.
  void TearDown() override {
    g_bMidiInActive = 0;
    PanelTest::TearDown();
  }
  // The input index differs by component: 1 asks Redraw, but 2 asks Redraw Area, whose input 1
  // takes the area.
  void Trigger(CInst* c, int k) { c->L2R_TriggerId(NewId(), k); }
};

TEST_F(RedrawTest, RedrawRepaintsNowOrOnceAtTheNextTick) {
  auto* r = Make<CInstDrawInvalidate>(kRedraw);
  ViewProbe* root = Above(r);
  Trigger(r, 1);
  EXPECT_EQ(root->m_nInvalidates, 1);

  g_bMidiInActive = 1;
  // Five requests merge into one pending state, so the count stays at 1 until a tick.
  for (int i = 0; i < 5; ++i) Trigger(r, 1);
  EXPECT_EQ(root->m_nInvalidates, 1);
  EXPECT_TRUE(r->IsPending());
  g_bMidiInActive = 0;
  r->OnTick();
  // The first tick clears the pending state, so this second one adds nothing: the count is 2, not
  // 3.
  r->OnTick();
  EXPECT_EQ(root->m_nInvalidates, 2);
  EXPECT_FALSE(r->IsPending());

  // Hi-res repaints at once, also during MIDI routing.
  BoolInto(r, 2, true);
  EXPECT_TRUE(r->m_bHiRes.load());
  g_bMidiInActive = 1;
  Trigger(r, 1);
  EXPECT_EQ(root->m_nInvalidates, 3);
}

TEST_F(RedrawTest, TheSharedTickerRunsADeferredRedraw) {
  auto* r = Make<CInstDrawInvalidate>(kRedraw);
  ViewProbe* root = Above(r);
  g_bMidiInActive = 1;
  Trigger(r, 1);
  g_bMidiInActive = 0;
  // OnTick is not called here; the repaint must come out of the processed events. The wait ends
  // early on success and gives up after 500 rounds of 2 ms.
  for (int i = 0; i < 500 && root->m_nInvalidates == 0; ++i) {
    kn::ProcessPendingEvents();
    QThread::msleep(2);
  }
  EXPECT_EQ(root->m_nInvalidates, 1);
  EXPECT_FALSE(r->IsPending());
}

// A sending thread (a Note Event's) asks without pause: its requests wait
// for the ticker, which repaints once on this thread; the sending thread
// never waits for this one, which runs no events meanwhile.
TEST_F(RedrawTest, RequestsOfAnotherThreadWaitForTheTickOnThisThread) {
  for (const short type : {kRedraw, kRedrawArea}) {
    SCOPED_TRACE(type);
    // The cast gives both arms of the conditional the common base pointer.
    CInstDrawRedraw* r = type == kRedraw ? static_cast<CInstDrawRedraw*>(Make<CInstDrawInvalidate>(type))
                                         : Make<CInstDrawInvalidateArea>(type);
    ViewProbe* root = Above(r);
    if (type == kRedrawArea) AreaInto(r, 1, CAreaValue(1.0f, 2.0f, 3.0f, 4.0f));
    const int doIt = type == kRedraw ? 1 : 2;
    std::atomic<bool> sent{false};
    std::thread sender([&] {
      for (int i = 0; i < 1000; ++i) r->L2R_TriggerId(NewId(), doIt);
      sent = true;
    });
    // This thread processes no events while it waits, so a request needing an answer from it would
    // hold the sender until the deadline.
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!sent.load() && std::chrono::steady_clock::now() < limit) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_TRUE(sent.load()) << "the sending thread waits for this one";
    sender.join();
    // Redraw raises the counter and Redraw Area adds a region, so the sum serves both types.
    EXPECT_EQ(root->m_nInvalidates + root->m_regions.size(), 0u);
    EXPECT_TRUE(r->IsPending());
    for (int i = 0; i < 2500 && r->IsPending(); ++i) {
      kn::ProcessPendingEvents();
      QThread::msleep(2);
    }
    EXPECT_FALSE(r->IsPending());
    // A thousand requests end in a single repaint.
    EXPECT_EQ(root->m_nInvalidates + root->m_regions.size(), 1u);
  }
}

TEST_F(RedrawTest, BusyEngineDropsRequestsAndSuspendRedrawsTellsIt) {
  auto* r = Make<CInstDrawInvalidate>(kRedraw);
  ViewProbe* root = Above(r);
  auto* suspend = Make(kSuspend);
  g_bMidiInActive = 1;
  Trigger(r, 1);
  // Routing is on at both reads; the output changes only with the busy count.
  EXPECT_FALSE(suspend->OutputAt(0)->R2L_GetBoolean(NewId(), 0));
  m_synth.m_nBusy = 1;
  EXPECT_TRUE(suspend->OutputAt(0)->R2L_GetBoolean(NewId(), 0));
  r->OnTick();  // pending, but busy: dropped
  Trigger(r, 1);
  EXPECT_FALSE(r->IsPending());
  m_synth.m_nBusy = 0;
  // No longer busy, yet nothing is repainted: the requests were dropped, not postponed.
  r->OnTick();
  EXPECT_EQ(root->m_nInvalidates, 0);
}

TEST_F(RedrawTest, DeferredAreasAreAllRepainted) {
  auto* r = Make<CInstDrawInvalidateArea>(kRedrawArea);
  ViewProbe* root = Above(r);
  ViewProbe* area = AreaInto(r, 1, CAreaValue(0.0f, 0.0f, 2.0f, 2.0f));  // A
  g_bMidiInActive = 1;
  Trigger(r, 2);
  area->m_area = CAreaValue(10.0f, 1.0f, 1.0f, 1.0f);  // B, while A is pending
  Trigger(r, 2);
  EXPECT_TRUE(root->m_regions.empty());
  g_bMidiInActive = 0;
  area->m_area = CAreaValue(4.0f, 5.0f, 1.0f, 1.0f);  // C at the tick
  r->OnTick();
  ASSERT_EQ(root->m_regions.size(), 1u);
  // The union of A, B and C: the right edge 11 comes from B (10 + 1), the bottom edge 6 from C (5
  // + 1), which was read only at the tick.
  EXPECT_TRUE(SameRect(root->m_regions[0], Gdiplus::RectF(0.0f, 0.0f, 11.0f, 6.0f)));

  // Outside MIDI routing: the current area at once.
  Trigger(r, 2);
  ASSERT_EQ(root->m_regions.size(), 2u);
  EXPECT_TRUE(SameRect(root->m_regions[1], Gdiplus::RectF(4.0f, 5.0f, 1.0f, 1.0f)));
}

TEST_F(RedrawTest, RedrawAreaWithoutAnAreaResendsItsLastRegion) {
  auto* r = Make<CInstDrawInvalidateArea>(kRedrawArea);
  ViewProbe* root = Above(r);
  Trigger(r, 2);
  EXPECT_EQ(root->m_nNullRegions, 1);
  EXPECT_TRUE(root->m_regions.empty());
  ViewProbe* area = AreaInto(r, 1, CAreaValue(1.0f, 2.0f, 3.0f, 4.0f));
  Trigger(r, 2);
  // The source stays linked but stops giving an area, so the region from the previous trigger is
  // sent again.
  area->m_bHasArea = false;
  Trigger(r, 2);
  ASSERT_EQ(root->m_regions.size(), 2u);
  EXPECT_TRUE(SameRect(root->m_regions[1], Gdiplus::RectF(1.0f, 2.0f, 3.0f, 4.0f)));
}

struct LoopCase {
  float start, step, end;
  int draws;
  float last;
};

TEST_F(RedrawTest, DrawLoopDrawsOncePerValueAndAtMost1001Times) {
  // The end is exclusive: 0, 1, 2 makes three passes, and a start equal to the end makes none. A
  // step that never reaches the end stops after 1001 passes, so counting down from 0 ends at
  // -1000.
  const LoopCase cases[] = {
      {0.0f, 1.0f, 3.0f, 3, 2.0f},
      {3.0f, 1.0f, 3.0f, 0, 0.0f},
      {0.0f, 0.0f, 1.0f, 1001, 0.0f},
      {0.0f, -1.0f, 5.0f, 1001, -1000.0f},
      {1e8f, 1.0f, 2e8f, 1001, 1e8f},  // a step too small to change the float
  };
  for (const LoopCase& c : cases) {
    auto* loop = Make<CInstDrawLoop>(kDrawLoop);
    ViewProbe* root = Above(loop);
    ViewProbe* leaf = Below(loop);
    FloatInto(loop, 1, c.start);
    FloatInto(loop, 2, c.step);
    FloatInto(loop, 3, c.end);
    std::vector<float> seen;
    leaf->m_onDraw = [&] { seen.push_back(loop->OutputAt(1)->R2L_GetFloat(NewId(), 0)); };
    // A non-null marker, so that finding null afterwards proves a draw reached the leaf.
    leaf->m_lastRef = reinterpret_cast<CInstReference*>(loop);
    root->OutputAt(0)->L2R_Draw(NewId(), nullptr, 0, 0, 8.0f, 0,
                                reinterpret_cast<CInstReference*>(root), nullptr);
    ASSERT_EQ(static_cast<int>(seen.size()), c.draws) << c.start << " " << c.step;
    if (c.draws > 0) {
      EXPECT_EQ(seen.front(), c.start);
      EXPECT_EQ(seen.back(), c.last);
      EXPECT_EQ(leaf->m_lastRef, nullptr);  // the draw context is dropped
    }
  }
}

}  // namespace
}  // namespace kn::test
