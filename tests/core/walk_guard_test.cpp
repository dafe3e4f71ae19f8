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
  kn::WalkMarkWord here{0};
  kn::WalkMarkWord there{0};
  const kn::WalkGuard outer(here, &kDrawOp, 7, 2);
  ASSERT_FALSE(outer.Repeated());
  EXPECT_TRUE(kn::WalkGuard(here, &kDrawOp, 7, 2).Repeated());
  EXPECT_FALSE(kn::WalkGuard(there, &kDrawOp, 7, 2).Repeated());
  EXPECT_FALSE(kn::WalkGuard(here, &kVoiceOp, 7, 2).Repeated());
  EXPECT_FALSE(kn::WalkGuard(here, &kDrawOp, 7, 3).Repeated());
  {
    // A walk that met its repeat and returned leaves the first mark standing.
    const kn::WalkGuard again(here, &kDrawOp, 7, 2);
    EXPECT_TRUE(again.Repeated());
  }
  EXPECT_TRUE(kn::WalkGuard(here, &kDrawOp, 7, 2).Repeated());
  {
    // Other walks nested at the component, the outer one still found.
    const kn::WalkGuard voice(here, &kVoiceOp, 7, 2);
    const kn::WalkGuard other(here, &kDrawOp, 8, 2);
    EXPECT_TRUE(kn::WalkGuard(here, &kDrawOp, 7, 2).Repeated());
    EXPECT_TRUE(kn::WalkGuard(here, &kVoiceOp, 7, 2).Repeated());
    EXPECT_TRUE(kn::WalkGuard(here, &kDrawOp, 8, 2).Repeated());
  }
}

TEST(WalkGuardTest, AWalkThatReturnedPassesAgain) {
  kn::WalkMarkWord here{0};
  { const kn::WalkGuard first(here, &kDrawOp, 1); }
  EXPECT_EQ(here.load(), 0u);
  const kn::WalkGuard second(here, &kDrawOp, 1);
  EXPECT_FALSE(second.Repeated());
}

TEST(WalkGuardTest, WalksOnAnotherThreadAreNotSeen) {
  kn::WalkMarkWord here{0};
  const kn::WalkGuard mine(here, &kDrawOp, 5);
  bool repeatedThere = true;
  std::thread([&] { repeatedThere = kn::WalkGuard(here, &kDrawOp, 5).Repeated(); }).join();
  EXPECT_FALSE(repeatedThere);
  EXPECT_EQ(here.load(), 0u);  // a thread puts back no mark of another's: it clears the word
  // The mark lost to the other thread is found again from the next walk on.
  const kn::WalkGuard next(here, &kDrawOp, 5);
  EXPECT_FALSE(next.Repeated());
  EXPECT_TRUE(kn::WalkGuard(here, &kDrawOp, 5).Repeated());
}

// Argument lists that a forwarder may pass: each differs from every other,
// by a value, by the order of two values, by a text's characters or by
// their number (a list one longer by a 0 or a -1). A walk with one list
// nested in a walk with another at the same component is no repeat; with
// the same list it is.
TEST(WalkGuardTest, ArgumentListsAreToldApart) {
  int a = 0;
  int b = 0;
  using Then = std::function<void()>;
  // Opens a walk with one argument list at the word, runs `then` inside
  // it, and answers whether the walk was a repeat.
  using Open = std::function<bool(kn::WalkMarkWord&, const Then&)>;
  auto list = [](auto... args) -> Open {
    return [=](kn::WalkMarkWord& word, const Then& then) {
      const kn::WalkGuard guard(word, &kDrawOp, args...);
      if (!guard.Repeated()) then();
      return guard.Repeated();
    };
  };
  const void* pa = &a;
  const void* pb = &b;
  const std::vector<Open> lists = {
      list(1, 2),
      list(2, 1),
      list(1, 3),
      list(0, 0),
      list(-1, 0),
      list(0, -1),
      list(1, 2, 0),
      list(1, 2, -1),
      list(1.5f, 2),
      list(pa, 2),
      list(pb, 2),
      list(CString("bus 1"), 2),
      list(CString("bus 2"), 2),
      list(7, 100, 60, 127, 0, pa, 3),
      list(7, 100, 60, 127, 0, pa, 4),
      list(7, 100, 127, 60, 0, pa, 3),
  };
  for (std::size_t i = 0; i < lists.size(); ++i) {
    for (std::size_t j = 0; j < lists.size(); ++j) {
      kn::WalkMarkWord word{0};
      bool inner = false;
      lists[i](word, [&] { inner = lists[j](word, [] {}); });
      EXPECT_EQ(inner, i == j) << i << " inside " << j;
    }
  }
  kn::WalkMarkWord word{0};
  bool inner = false;
  list(CString("bus 1"), 2)(word, [&] { inner = list(CString("bus 1"), 2)(word, [] {}); });
  EXPECT_TRUE(inner);  // the same characters in another text
}

// Walks nested twenty thousand deep over as many components, each passing
// its own: a repeat is found exactly at any depth, and only there.
TEST(WalkGuardTest, DeepNestingStaysExact) {
  constexpr int kDepth = 20000;
  std::vector<kn::WalkMarkWord> components(kDepth);
  bool exact = true;
  kn::test::OnBigStack([&] {
    std::function<void(int)> walk = [&](int i) {
      const kn::WalkGuard guard(components[static_cast<std::size_t>(i)], &kDrawOp, i);
      if (guard.Repeated()) {
        exact = false;
        return;
      }
      if (i + 1 < kDepth) {
        walk(i + 1);
        return;
      }
      for (int j : {0, kDepth / 2, kDepth - 1}) {
        if (!kn::WalkGuard(components[static_cast<std::size_t>(j)], &kDrawOp, j).Repeated()) exact = false;
        if (kn::WalkGuard(components[static_cast<std::size_t>(j)], &kDrawOp, j + 1).Repeated()) exact = false;
      }
    };
    walk(0);
  });
  EXPECT_TRUE(exact);
  for (const kn::WalkMarkWord& word : components) EXPECT_EQ(word.load(), 0u);
}

}  // namespace
