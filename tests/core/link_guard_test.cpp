// The propagation guard of links: a connector entered again past the links'
// repeat guard is a loop, the stack floor and the bounds of work for one
// outside event, the cut that stops the rest of it, the one message per
// design, and the fresh budget of the next outside event.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <memory>
#include <mutex>
#include <semaphore>
#include <string>
#include <thread>
#include <vector>

#include "core/link_guard.h"
#include "core/ui_services.h"
#include "platform/msgbox.h"
#include "platform/thread_sanitizer.h"
#include "tests/core/links_fixture.h"
#include "tests/support/big_stack.h"
#include "tests/support/time_limits.h"

namespace {

// A relay: each trigger is sent on `resends` times, with the same id or a
// fresh one, until `stopAfter` triggers (0: never); a float request asks the
// own input and adds one.
class Relay : public CInst {
 public:
  using CInst::CInst;
  static CInst* Create(CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x, BYTE y) {
    return new Relay(synth, parent, symbol, x, y);
  }

  void L2R_TriggerId(int id, int /*k*/) override {
    ++m_nTriggers;
    // This relay's arrivals open on the stack, this one included.
    struct Open {
      int& n;
      explicit Open(int& count) : n(++count) {}
      ~Open() { --n; }
    } open(m_nOpen);
    if (m_bAskOnTrigger) m_fAsked = InputAt(0)->R2L_GetFloat(id, 0);
    const std::size_t left = kn::LinkStackLeft();
    if (m_nOpen == 1) m_nStackAtOne = left;
    m_nLeastStack = std::min(m_nLeastStack, left);
    if (m_nStopAfter > 0 && m_nTriggers >= m_nStopAfter) return;
    if (m_nResendBelowDepth > 0 && m_nOpen >= m_nResendBelowDepth) return;
    for (int i = 0; i < m_nResends; ++i) OutputAt(0)->L2R_TriggerId(m_bFreshIds ? NewEventId() : id, 0);
  }
  float R2L_GetFloat(int id, int /*k*/) override {
    ++m_nAsked;
    return InputAt(0)->R2L_GetFloat(id, 0) + 1.0f;
  }
  // A walk of another column (a voice event), sent on `resends` times.
  void L2R_VoiceNew(int id, int voiceId, int note, int velocity, int layer, CInst* source, int /*k*/) override {
    ++m_nVoiceEvents;
    for (int i = 0; i < m_nResends; ++i) OutputAt(0)->L2R_VoiceNew(id, voiceId, note, velocity, layer, source, 0);
  }

  int m_nResends = 1;
  bool m_bFreshIds = false;
  int m_nStopAfter = 0;
  int m_nResendBelowDepth = 0;  // 0: at every depth
  bool m_bAskOnTrigger = false;  // each trigger asks the own input first
  float m_fAsked = 0.0f;
  std::size_t m_nStackAtOne = 0;
  std::size_t m_nLeastStack = static_cast<std::size_t>(-1);
  int m_nTriggers = 0;
  int m_nOpen = 0;
  int m_nAsked = 0;
  int m_nVoiceEvents = 0;
};

constexpr short kRelay = 602;

using kn::test::OnBigStack;

class LinkGuardTest : public LinksFixture {
 protected:
  void SetUp() override {
    LinksFixture::SetUp();
    MakeSymbol(kRelay, {kKindFloat}, {kKindFloat});
    RegisterClass(kRelay, &Relay::Create);
    Kinds({kKindFloat}, {kKindFloat});
  }

  Relay* AddRelay() {
    CInst* inst = m_root->CreateInst(&m_synth, m_root.get(), kRelay, 0, 0);
    m_root->m_pContents->AddChild(inst);
    return static_cast<Relay*>(inst);
  }

  // n relays linked in a ring, the last back to the first.
  std::vector<Relay*> Ring(int n, bool freshIds) {
    std::vector<Relay*> ring;
    for (int i = 0; i < n; ++i) {
      ring.push_back(AddRelay());
      ring.back()->m_bFreshIds = freshIds;
    }
    for (int i = 0; i < n; ++i) m_root->CreateLink(ring[i], ring[(i + 1) % n], 0, 0);
    return ring;
  }

  static int Triggers(const std::vector<Relay*>& ring) {
    int sum = 0;
    for (const Relay* r : ring) sum += r->m_nTriggers;
    return sum;
  }

  // A plain chain a -> b still carries an event from end to end.
  void ExpectNextEventPasses() {
    Probe* a = Add();
    Probe* b = Add();
    Link(a, b);
    a->OutputAt(0)->L2R_TriggerId(a->NewEventId(), 0);
    EXPECT_EQ(b->m_nTriggers, 1);
    EXPECT_FALSE(kn::LinkPropagationCut());
    EXPECT_FALSE(kn::LinkEventOpen());
  }

  kn::ScriptedMessageBoxes m_boxes;
};

TEST_F(LinkGuardTest, FreshIdRingsAreCutInTheirOwnLapWithOneMessage) {
  struct Case {
    int size;
    int links;  // from each relay to the next
  };
  for (const Case c : {Case{1, 1}, Case{1, 2}, Case{2, 1}, Case{4, 1}}) {
    SCOPED_TRACE(testing::Message() << c.size << " x" << c.links);
    m_synth.m_bLinkCutSaid = false;
    const size_t before = m_boxes.Asked().size();
    std::vector<Relay*> ring = Ring(c.size, true);
    for (int extra = 1; extra < c.links; ++extra) {
      for (int i = 0; i < c.size; ++i) m_root->CreateLink(ring[i], ring[(i + 1) % c.size], 0, 0);
    }
    ring[0]->OutputAt(0)->L2R_TriggerId(ring[0]->NewEventId(), 0);
    // The first output is entered again as often as a same-id ring could
    // lap each of its links, and then cut; the rest of the event, the
    // other links of every send on the way included, is dropped.
    const int laps = kn::kLoopLapsPerLink * c.links + 1;
    EXPECT_EQ(ring[0]->m_nTriggers, laps);
    EXPECT_EQ(Triggers(ring), c.size * laps);
    // The stack a crossing takes, for the floor's reasons.
    std::size_t atOne = 0;
    std::size_t least = static_cast<std::size_t>(-1);
    for (const Relay* r : ring) {
      atOne = std::max(atOne, r->m_nStackAtOne);
      least = std::min(least, r->m_nLeastStack);
    }
    RecordProperty("stack_per_crossing_" + std::to_string(c.size) + "x" + std::to_string(c.links),
                   std::to_string((atOne - least) / (Triggers(ring) - 1)));
    const auto asked = m_boxes.Asked();
    ASSERT_EQ(asked.size(), before + 1);
    EXPECT_NE(asked.back().text.Find("was cut at output \"out\" of "), -1) << asked.back().text.GetString();
    EXPECT_NE(asked.back().text.Find("a loop"), -1) << asked.back().text.GetString();

    // Once per design: the next event is cut again, without a message.
    ring[0]->OutputAt(0)->L2R_TriggerId(ring[0]->NewEventId(), 0);
    EXPECT_EQ(Triggers(ring), 2 * c.size * laps);
    EXPECT_EQ(m_boxes.Asked().size(), before + 1);
    ExpectNextEventPasses();
  }
}

// A counter built as a ring that sends its own id on: the links' repeat
// guard ends it after the first arrival and 1,101 repeats of each link, at
// any length of ring; nothing is cut, and a display linked to the counter
// after the ring's link is reached on every send that its own link's
// repeat guard lets through.
TEST_F(LinkGuardTest, SameIdRingsCountWhatTheRepeatGuardAllows) {
  // The ring of 10 nests 11,030 crossings, deeper than the thread checker's
  // stack span lets a crossing go: that build counts the ring of 4.
  const std::vector<int> sizes = kn::kThreadSanitizerBuild ? std::vector<int>{4} : std::vector<int>{4, 10};
  for (const int size : sizes) {
    SCOPED_TRACE(size);
    std::vector<Relay*> ring = Ring(size, false);
    Probe* button = Add();
    m_root->CreateLink(button, ring[0], 0, 0);
    Probe* display = Add();
    m_root->CreateLink(ring[0], display, 0, 0);
    OnBigStack([&] { button->OutputAt(0)->L2R_TriggerId(button->NewEventId(), 0); });
    EXPECT_EQ(ring[0]->m_nTriggers, kn::kLoopLapsPerLink + 1);
    for (int i = 1; i < size; ++i) EXPECT_EQ(ring[i]->m_nTriggers, kn::kLoopLapsPerLink);
    EXPECT_EQ(display->m_nTriggers, kn::kLoopLapsPerLink);
    EXPECT_TRUE(m_boxes.Asked().empty());
    ExpectNextEventPasses();
  }
}

// A walk loop that also fans out: past the bound its connector stays cut
// until the outermost entry returns, so every second send on the way back
// is refused at once and the walk ends after the bound's number of steps,
// not two to the power of it. The next walk passes afresh; the design says
// it once.
TEST_F(LinkGuardTest, AWalkLoopThatFansOutEndsAtTheBound) {
  Relay* relay = AddRelay();
  relay->m_nResends = 2;
  m_root->CreateLink(relay, relay, 0, 0);
  for (int walk = 0; walk < 2; ++walk) {
    SCOPED_TRACE(walk);
    relay->m_nVoiceEvents = 0;
    relay->OutputAt(0)->L2R_VoiceNew(relay->NewEventId(), 1, 60, 100, 0, relay, 0);
    EXPECT_EQ(relay->m_nVoiceEvents, kn::kMaxWalkReentries);
    EXPECT_FALSE(kn::LinkEventOpen());
  }
  ASSERT_EQ(m_boxes.Asked().size(), 1u);
  EXPECT_NE(m_boxes.Asked()[0].text.Find("A walk was cut at"), -1);
  ExpectNextEventPasses();
}

// Two threads' passes of one connector interleave. A pass puts back only a
// count of its own outside event: neither the count nor the cut mark of the
// other thread's event comes back into its word, so the other event is not
// cut early (by a count it did not make) or refused (by a cut it did not
// meet).
TEST_F(LinkGuardTest, PassesOfTwoThreadsOnOneConnectorKeepTheirEventsApart) {
  Relay* relay = AddRelay();
  CInstOutput* out = relay->OutputAt(0);
  kn::ConnectorEntries& entries = kn::EntriesOf(out, kn::GuardColumn::kWalk);
  auto enter = [&] {
    return std::make_unique<kn::ConnectorPass>(entries, 1, kn::GuardColumn::kWalk, false, out, nullptr);
  };
  {
    SCOPED_TRACE("a count of another thread's event");
    std::binary_semaphore otherInside{0}, firstReturned{0};
    CInstOutput* elsewhere = AddRelay()->OutputAt(0);
    // This thread's outside event, open throughout, on another connector.
    const kn::ConnectorPass event(kn::EntriesOf(elsewhere, kn::GuardColumn::kWalk), 1, kn::GuardColumn::kWalk, false,
                                  elsewhere, nullptr);
    auto first = enter();
    std::thread other([&] {
      auto pass = enter();
      otherInside.release();
      firstReturned.acquire();
    });  // its pass returns after this thread's first one
    otherInside.acquire();
    first.reset();
    firstReturned.release();
    other.join();
    auto again = enter();
    EXPECT_EQ(entries.load() & kn::guard_detail::kCountMask, 1u);
  }
  {
    SCOPED_TRACE("a cut mark of another thread's event");
    std::binary_semaphore otherInside{0}, loopCut{0};
    bool letIn = false;
    std::thread other([&] {
      auto outer = enter();
      {
        auto inner = enter();
        otherInside.release();
        loopCut.acquire();
      }
      letIn = static_cast<bool>(*enter());
    });
    otherInside.acquire();
    // This thread's voice event loops through the relay's own link and is
    // cut at the relay's output.
    m_root->CreateLink(relay, relay, 0, 0);
    relay->OutputAt(0)->L2R_VoiceNew(relay->NewEventId(), 1, 60, 100, 0, relay, 0);
    EXPECT_EQ(relay->m_nVoiceEvents, kn::kMaxWalkReentries);
    loopCut.release();
    other.join();
    EXPECT_TRUE(letIn);
    EXPECT_EQ(m_boxes.Asked().size(), 1u);
  }
  EXPECT_FALSE(kn::LinkEventOpen());
}

// A ring too long to lap 1,102 times on the thread's stack meets the stack
// floor instead, and says so.
TEST_F(LinkGuardTest, ARingDeeperThanTheStackMeetsTheFloor) {
  std::vector<Relay*> ring = Ring(1000, false);
  ring[0]->OutputAt(0)->L2R_TriggerId(ring[0]->NewEventId(), 0);
  EXPECT_GT(Triggers(ring), 1000);
  EXPECT_LT(Triggers(ring), 1000 * kn::kLoopLapsPerLink);
  ASSERT_EQ(m_boxes.Asked().size(), 1u);
  EXPECT_NE(m_boxes.Asked()[0].text.Find("stack floor"), -1) << m_boxes.Asked()[0].text.GetString();
  ExpectNextEventPasses();
}

TEST_F(LinkGuardTest, WideFanOutStopsAtTheWorkBound) {
  // The output linked twice into the own input, sending on each arrival
  // down to depth 23: 2^23 sends, more than the work bound.
  Relay* r = AddRelay();
  r->m_bFreshIds = true;
  r->m_nResendBelowDepth = 23;
  m_root->CreateLink(r, r, 0, 0);
  m_root->CreateLink(r, r, 0, 0);
  const auto start = std::chrono::steady_clock::now();
  r->OutputAt(0)->L2R_TriggerId(r->NewEventId(), 0);
  EXPECT_LT(std::chrono::steady_clock::now() - start, kn::test::ScaledLimit(std::chrono::seconds(60)));  // hang guard
  // A send is one step, and each crosses the two links.
  EXPECT_EQ(r->m_nTriggers, 2 * kn::kMaxLinkWork);
  ASSERT_EQ(m_boxes.Asked().size(), 1u);
  EXPECT_NE(m_boxes.Asked()[0].text.Find("a bound of work"), -1);
  EXPECT_EQ(m_boxes.Asked()[0].text.Find("a loop"), -1);
  ExpectNextEventPasses();
}

TEST_F(LinkGuardTest, FloatRequestLoopAnswersNeutralPastTheBound) {
  Relay* r = AddRelay();
  m_root->CreateLink(r, r, 0, 0);
  const float answer = r->InputAt(0)->R2L_GetFloat(r->NewEventId(), 0);
  // Each round trip adds one; the cut input answers 0.
  EXPECT_EQ(r->m_nAsked, kn::kLoopLapsPerLink + 1);
  EXPECT_EQ(answer, static_cast<float>(r->m_nAsked));
  ASSERT_EQ(m_boxes.Asked().size(), 1u);
  EXPECT_NE(m_boxes.Asked()[0].text.Find("input \"in\""), -1) << m_boxes.Asked()[0].text.GetString();
}

TEST_F(LinkGuardTest, AnIntendedLoopThatStopsItselfRunsToItsEnd) {
  std::vector<Relay*> ring = Ring(3, false);
  ring[0]->m_nStopAfter = 1000;
  ring[0]->OutputAt(0)->L2R_TriggerId(ring[0]->NewEventId(), 0);
  EXPECT_EQ(ring[0]->m_nTriggers, 1000);
  EXPECT_TRUE(m_boxes.Asked().empty());
}

TEST_F(LinkGuardTest, WorkAndBytesChargedInsideAnEventOnly) {
  Relay* r = AddRelay();
  // Outside every crossing and send nothing is counted.
  EXPECT_TRUE(kn::ChargeLinkBytes(kn::kMaxLinkBytes * 2, r, "text"));
  EXPECT_TRUE(kn::ChargeLinkWork(kn::kMaxLinkWork * 2, r, "work"));

  // A component charging bytes on each arrival of a ring is cut by them.
  class Builder : public Relay {
   public:
    using Relay::Relay;
    void L2R_TriggerId(int id, int k) override {
      if (!kn::ChargeLinkBytes(1 << 20, this, "text")) return;
      Relay::L2R_TriggerId(id, k);
    }
  };
  auto* b = new Builder(&m_synth, m_root.get(), GetSymbolByType(kRelay), 0, 0);
  m_root->m_pContents->AddChild(b);
  b->m_bFreshIds = true;
  m_root->CreateLink(b, b, 0, 0);
  b->OutputAt(0)->L2R_TriggerId(b->NewEventId(), 0);
  EXPECT_EQ(b->m_nTriggers, kn::kMaxLinkBytes >> 20);
  ASSERT_EQ(m_boxes.Asked().size(), 1u);
  EXPECT_NE(m_boxes.Asked()[0].text.Find("bytes"), -1);
  ExpectNextEventPasses();
}

// A thread with a small stack: the stack bound cuts the ring before the
// depth bound would.
TEST_F(LinkGuardTest, ASmallStackIsCutBeforeItOverflows) {
  std::vector<Relay*> ring = Ring(10, true);
  std::size_t left = 0;
  kn::test::OnStackOf(std::size_t{1} << 20, [&] {
    left = kn::LinkStackLeft();
    ring[0]->OutputAt(0)->L2R_TriggerId(ring[0]->NewEventId(), 0);
  });
  EXPECT_LT(left, std::size_t{1} << 20);
  EXPECT_LT(Triggers(ring), 10 * kn::kLoopLapsPerLink);
  ASSERT_EQ(m_boxes.Asked().size(), 1u);
  EXPECT_NE(m_boxes.Asked()[0].text.Find("stack floor"), -1);
}

// A loop cut on another thread (a MIDI input's, a Note Event's) is handed
// to the window's thread: nothing is shown where it was met, the box comes
// when the window's thread runs its tasks, and it is the design's one.
TEST_F(LinkGuardTest, ACutOnAnotherThreadIsShownOnTheWindowsThread) {
  std::mutex mutex;
  std::vector<kn::UiTask> tasks;  // guarded by mutex
  kn::SetUiPoster([&](kn::UiTask task) {
    std::lock_guard lock(mutex);
    tasks.push_back(std::move(task));
  });
  std::vector<Relay*> ring = Ring(2, true);
  std::thread midi([&] { ring[0]->OutputAt(0)->L2R_TriggerId(ring[0]->NewEventId(), 0); });
  midi.join();
  EXPECT_TRUE(m_boxes.Asked().empty());
  std::vector<kn::UiTask> posted;
  {
    std::lock_guard lock(mutex);
    posted.swap(tasks);
  }
  ASSERT_EQ(posted.size(), 1u);
  for (kn::UiTask& task : posted) task();
  ASSERT_EQ(m_boxes.Asked().size(), 1u);
  EXPECT_NE(m_boxes.Asked()[0].text.Find("a loop"), -1);
  // Later cuts, on this thread too, say nothing more.
  ring[0]->OutputAt(0)->L2R_TriggerId(ring[0]->NewEventId(), 0);
  EXPECT_TRUE(tasks.empty());
  kn::SetUiPoster(nullptr);
  EXPECT_EQ(m_boxes.Asked().size(), 1u);
}

// An output linked 32,766 times into one input: the owner asks its input on
// each of the 32,766 arrivals, and the links are summed once for the event.
TEST_F(LinkGuardTest, ManyLinksIntoOneInputAreSummedOnceAnEvent) {
  Probe* source = Add();
  source->m_float = 0.5f;
  Relay* summer = AddRelay();
  summer->m_nResends = 0;
  summer->m_bAskOnTrigger = true;
  constexpr int kLinks = CInstCustomContents::kMaxLinks - 1;
  // Entered as the module stream enters stored links (each added in place,
  // without renumbering the list).
  for (int i = 0; i < kLinks; ++i) {
    auto* link = new CLink(m_root.get());
    link->m_pStart = source->OutputAt(0);
    link->m_pEnd = summer->InputAt(0);
    link->m_pStart->AddLink(link, false, false);
    link->m_pEnd->AddLink(link, false, false);
    m_root->m_pContents->AddLink(link);
  }
  source->OutputAt(0)->L2R_TriggerId(source->NewEventId(), 0);
  EXPECT_EQ(summer->m_nTriggers, kLinks);
  EXPECT_EQ(summer->m_fAsked, 0.5f * kLinks);
  EXPECT_EQ(source->m_nAsked, kLinks);
  EXPECT_TRUE(m_boxes.Asked().empty());

  // A changed source is read again by the next event.
  source->m_float = 1.0f;
  source->OutputAt(0)->L2R_TriggerId(source->NewEventId(), 0);
  EXPECT_EQ(summer->m_fAsked, static_cast<float>(kLinks));

  // The module is full, and its message names it even without a label.
  m_root->m_sLabel = "";
  EXPECT_NE(m_root->CreateLink(source, summer, 0, 0), nullptr);
  EXPECT_EQ(m_root->CreateLink(source, summer, 0, 0), nullptr);
  ASSERT_EQ(m_boxes.Asked().size(), 1u);
  EXPECT_EQ(m_boxes.Asked()[0].text, "A module holds at most 32767 links; module (the top module) is full.");
}

}  // namespace
