#include "core/walk_guard.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <thread>
#include <vector>

#include "platform/cstring.h"
#include "tests/support/big_stack.h"

namespace {

const char kDrawOp = 0;
const char kVoiceOp = 0;

TEST(WalkGuardTest, OnlyTheSameWalkAtTheSameComponentIsARepeat) {
  int here = 0;
  int there = 0;
  const kn::WalkGuard outer(&here, &kDrawOp, kn::WalkKey(7, 2));
  ASSERT_FALSE(outer.Repeated());
  EXPECT_TRUE(kn::WalkGuard(&here, &kDrawOp, kn::WalkKey(7, 2)).Repeated());
  EXPECT_FALSE(kn::WalkGuard(&there, &kDrawOp, kn::WalkKey(7, 2)).Repeated());
  EXPECT_FALSE(kn::WalkGuard(&here, &kVoiceOp, kn::WalkKey(7, 2)).Repeated());
  EXPECT_FALSE(kn::WalkGuard(&here, &kDrawOp, kn::WalkKey(7, 3)).Repeated());
  {
    // A walk that met its repeat and returned leaves the first mark standing.
    const kn::WalkGuard again(&here, &kDrawOp, kn::WalkKey(7, 2));
    EXPECT_TRUE(again.Repeated());
  }
  EXPECT_TRUE(kn::WalkGuard(&here, &kDrawOp, kn::WalkKey(7, 2)).Repeated());
}

TEST(WalkGuardTest, AWalkThatReturnedPassesAgain) {
  int here = 0;
  { const kn::WalkGuard first(&here, &kDrawOp, kn::WalkKey(1)); }
  const kn::WalkGuard second(&here, &kDrawOp, kn::WalkKey(1));
  EXPECT_FALSE(second.Repeated());
}

TEST(WalkGuardTest, WalksOnAnotherThreadAreNotSeen) {
  int here = 0;
  const kn::WalkGuard mine(&here, &kDrawOp, kn::WalkKey(5));
  bool repeatedThere = true;
  std::thread([&] { repeatedThere = kn::WalkGuard(&here, &kDrawOp, kn::WalkKey(5)).Repeated(); }).join();
  EXPECT_FALSE(repeatedThere);
}

// Argument lists that a forwarder may pass: each differs from every other,
// by a value, by the order of two values, by a text's characters or by
// their number (a list one longer by a 0 or a -1).
TEST(WalkGuardTest, KeysTellArgumentListsApart) {
  int a = 0;
  int b = 0;
  const std::vector<std::uint64_t> keys = {
      kn::WalkKey(1, 2),
      kn::WalkKey(2, 1),
      kn::WalkKey(1, 3),
      kn::WalkKey(0, 0),
      kn::WalkKey(-1, 0),
      kn::WalkKey(0, -1),
      kn::WalkKey(1, 2, 0),
      kn::WalkKey(1, 2, -1),
      kn::WalkKey(1.5f, 2),
      kn::WalkKey(static_cast<const void*>(&a), 2),
      kn::WalkKey(static_cast<const void*>(&b), 2),
      kn::WalkKey(CString("bus 1"), 2),
      kn::WalkKey(CString("bus 2"), 2),
      kn::WalkKey(7, 100, 60, 127, 0, static_cast<const void*>(&a), 3),
      kn::WalkKey(7, 100, 60, 127, 0, static_cast<const void*>(&a), 4),
      kn::WalkKey(7, 100, 127, 60, 0, static_cast<const void*>(&a), 3),
  };
  for (std::size_t i = 0; i < keys.size(); ++i) {
    for (std::size_t j = i + 1; j < keys.size(); ++j) EXPECT_NE(keys[i], keys[j]) << i << " and " << j;
  }
  EXPECT_EQ(kn::WalkKey(CString("bus 1"), 2), kn::WalkKey(CString("bus 1"), 2));
  EXPECT_EQ(kn::WalkKey(7, 100, 60), kn::WalkKey(7, 100, 60));
}

// More walks open at once than the table has slots: every slot is shared,
// and a repeat is still found exactly, at any depth.
TEST(WalkGuardTest, DeepNestingStaysExact) {
  constexpr int kDepth = 20000;
  std::vector<char> components(kDepth);
  bool exact = true;
  kn::test::OnBigStack([&] {
    std::function<void(int)> walk = [&](int i) {
      const kn::WalkGuard guard(&components[static_cast<std::size_t>(i)], &kDrawOp, kn::WalkKey(i));
      if (guard.Repeated()) {
        exact = false;
        return;
      }
      if (i + 1 < kDepth) {
        walk(i + 1);
        return;
      }
      for (int j : {0, kDepth / 2, kDepth - 1}) {
        if (!kn::WalkGuard(&components[static_cast<std::size_t>(j)], &kDrawOp, kn::WalkKey(j)).Repeated()) {
          exact = false;
        }
        if (kn::WalkGuard(&components[static_cast<std::size_t>(j)], &kDrawOp, kn::WalkKey(j + 1)).Repeated()) {
          exact = false;
        }
      }
    };
    walk(0);
  });
  EXPECT_TRUE(exact);
  int here = 0;
  EXPECT_FALSE(kn::WalkGuard(&here, &kDrawOp, kn::WalkKey(0)).Repeated());
}

}  // namespace
