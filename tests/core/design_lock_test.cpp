// The design lock: a sending thread waits while a change holds it and is
// let go by its stop; a change that waits goes before a thread that sends
// without pause; a thread that takes it back to back lets a waiter in; it
// comes with the audio lock off the audio threads, and before it.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "core/audio_lock.h"
#include "core/design_lock.h"
#include "platform/thread_role.h"
#include "tests/support/time_limits.h"

namespace {

using namespace std::chrono_literals;
using kn::test::WaitScaled;

TEST(DesignLock, IsReentrantAndKnowsItsHolder) {
  EXPECT_FALSE(kn::DesignLockHeld());
  {
    const kn::DesignLock outer;
    const kn::AudioLock inner;
    const std::stop_source stop;
    const kn::DesignEntry entry(stop.get_token());
    EXPECT_TRUE(entry);
    EXPECT_TRUE(kn::DesignLockHeld());
    bool heldElsewhere = true;
    std::thread([&] { heldElsewhere = kn::DesignLockHeld(); }).join();
    EXPECT_FALSE(heldElsewhere);
  }
  EXPECT_FALSE(kn::DesignLockHeld());
}

// Messages sent while a change holds the lock wait for it, and are all
// delivered after it, in order.
TEST(DesignLock, SendingThreadWaitsForAChangeAndLosesNothing) {
  std::vector<int> delivered;  // written under the lock
  std::atomic<int> waiting{0};
  std::jthread sender;
  {
    const kn::DesignLock change;
    sender = std::jthread([&](const std::stop_token& stop) {
      for (int i = 0; i < 100; ++i) {
        waiting = 1;
        const kn::DesignEntry entry(stop);
        ASSERT_TRUE(entry);
        delivered.push_back(i);
      }
    });
    ASSERT_TRUE(WaitScaled([&] { return waiting.load() == 1; }, 5s));
    std::this_thread::sleep_for(20ms);
    EXPECT_TRUE(delivered.empty());
  }
  sender.join();
  ASSERT_EQ(delivered.size(), 100u);
  for (int i = 0; i < 100; ++i) EXPECT_EQ(delivered[static_cast<std::size_t>(i)], i);
}

// A change that holds the lock may stop and join a thread that waits for
// it: the stop lets the thread go without the lock.
TEST(DesignLock, StoppedSenderGivesUpItsWaitWhileAChangeHoldsTheLock) {
  std::atomic<int> result{-1};
  const kn::DesignLock change;
  std::jthread sender([&](const std::stop_token& stop) {
    const kn::DesignEntry entry(stop);
    result = entry ? 1 : 0;
  });
  std::this_thread::sleep_for(20ms);
  EXPECT_EQ(result.load(), -1);
  sender.request_stop();
  sender.join();
  EXPECT_EQ(result.load(), 0);
  // A thread stopped before it asks never takes the lock either.
  std::stop_source stopped;
  stopped.request_stop();
  std::thread([&] { result = kn::DesignEntry(stopped.get_token()) ? 1 : 0; }).join();
  EXPECT_EQ(result.load(), 0);
}

// Senders that take the lock again at once after each message still let a
// change in (a close while a Note Event sends without pause).
TEST(DesignLock, AWaitingChangeGoesBeforeSendersThatNeverPause) {
  std::atomic<long> messages{0};
  std::vector<std::jthread> senders;
  for (int t = 0; t < 3; ++t) {
    senders.emplace_back([&](const std::stop_token& stop) {
      while (!stop.stop_requested()) {
        const kn::DesignEntry entry(stop);
        if (entry) messages.fetch_add(1, std::memory_order_relaxed);
      }
    });
  }
  ASSERT_TRUE(WaitScaled([&] { return messages.load() > 1000; }, 5s));
  for (int change = 0; change < 200; ++change) {
    const auto start = std::chrono::steady_clock::now();
    const kn::DesignLock lock;
    const long before = messages.load();
    std::this_thread::sleep_for(50us);
    EXPECT_EQ(messages.load(), before) << "a message delivered during a change";
    EXPECT_LT(std::chrono::steady_clock::now() - start, kn::test::ScaledLimit(1s));
  }
  for (auto& s : senders) s.request_stop();
}

// A thread that takes the lock back to back (a host changing programs one
// after another, a Note Event sending without pause) lets a thread that
// waits in after the hold in hand, whichever kind each is: the waiter never
// waits for a run of holds.
TEST(DesignLock, AThreadTakingItBackToBackLetsAWaiterInAfterTheHoldInHand) {
  struct Case {
    const char* name;
    bool hogSends, waiterSends;
  };
  const Case cases[] = {{"change waits for changes", false, false},
                        {"sender waits for changes", false, true},
                        {"change waits for a sender", true, false},
                        {"sender waits for a sender", true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::atomic<bool> asking{false};  // the waiter is about to ask
    std::atomic<long> holds{0};       // the hog's holds, counted at their end
    std::atomic<long> marked{-1};     // the hold the waiter surely queued behind
    const auto hold = [&] {
      if (asking.load() && marked.load() < 0) {
        marked = holds.load();
        std::this_thread::sleep_for(kn::test::ScaledLimit(50ms));
      }
      holds.fetch_add(1);
    };
    std::jthread hog([&](const std::stop_token& stop) {
      while (!stop.stop_requested()) {
        if (c.hogSends) {
          const kn::DesignEntry entry(stop);
          if (entry) hold();
        } else {
          const kn::DesignLock lock;
          hold();
        }
      }
    });
    ASSERT_TRUE(WaitScaled([&] { return holds.load() > 1000; }, 5s));
    long in = 0;
    {
      asking = true;
      const std::stop_source stop;
      if (c.waiterSends) {
        const kn::DesignEntry entry(stop.get_token());
        ASSERT_TRUE(entry);
        in = holds.load();
      } else {
        const kn::DesignLock lock;
        in = holds.load();
      }
    }
    hog.request_stop();
    hog.join();
    // Unmarked, the waiter found the lock free between two holds. Marked,
    // the marked hold ends at marked + 1, and one more hold may slip in
    // before the waiter had queued.
    if (marked.load() >= 0) {
      EXPECT_LE(in - marked.load(), 2) << "the waiter waited for " << in - marked.load() << " holds";
    }
  }
}

// Off the audio threads the audio lock brings the design lock, taken first
// and let go with the outermost hold; an audio thread takes it alone.
TEST(DesignLock, ComesWithTheAudioLockOffTheAudioThreads) {
  {
    const kn::AudioLock audio;
    EXPECT_TRUE(kn::DesignLockHeld());
    {
      const kn::AudioLock again;
      EXPECT_TRUE(kn::DesignLockHeld());
    }
    EXPECT_TRUE(kn::DesignLockHeld());
  }
  EXPECT_FALSE(kn::DesignLockHeld());
  bool heldInBlock = true;
  std::thread([&] {
    const kn::ThreadRoleScope block(kn::ThreadRole::kAudio);
    const kn::AudioLock audio;
    heldInBlock = kn::DesignLockHeld();
  }).join();
  EXPECT_FALSE(heldInBlock);
  bool heldUnderGate = true;
  std::thread([&] {
    const kn::AsioGate gate;
    const kn::AudioLock audio;
    heldUnderGate = kn::DesignLockHeld();
  }).join();
  EXPECT_FALSE(heldUnderGate);
}

#ifndef NDEBUG
// A thread that holds the audio lock or the ASIO gate and waits for the
// design lock could wait for a sending thread that waits for either.
TEST(DesignLockDeathTest, TakenUnderTheAudioLockStops) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(
      {
        const kn::ThreadRoleScope block(kn::ThreadRole::kAudio);
        const kn::AudioLock audio;
        const kn::DesignLock design;
      },
      "the design lock taken while the audio lock or the ASIO gate is held");
  EXPECT_DEATH(
      {
        const kn::AsioGate gate;
        const std::stop_source stop;
        const kn::DesignEntry entry(stop.get_token());
      },
      "the design lock taken while the audio lock or the ASIO gate is held");
}
#endif

}  // namespace
