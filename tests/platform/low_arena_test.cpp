/*
 * Exercises the allocator that hands out memory with 32-bit addresses: alignment, reuse, zeroing,
 * exhaustion, threads and the deaths that misuse brings. The tests share one arena for the whole
 * process, so they compare its statistics before and after an action instead of expecting fixed
 * totals. Several free a block and ask at once for the same size, relying on the block freed last
 * being given first. What is expected of the address range differs under AddressSanitizer, and the
 * last test is built only with it.
 */
#include "platform/low_arena.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <new>
#include <random>
#include <set>
#include <thread>
#include <vector>

namespace {

using kn::Addr32;
using kn::FromAddr32;
using kn::IsLowAddress;
using kn::IsLowArenaAddress;
using kn::LowAlloc;
using kn::LowAllocZeroed;
using kn::LowFree;

int g_global;  // the program is non-PIE: its globals are low

TEST(LowArena, SmallBlocksAreLowAlignedAndDistinct) {
  std::vector<void*> blocks;
  std::set<void*> seen;
  // Size 0 must also give a non-null block of its own, and 16/17 and 128/129 straddle multiples of
  // the 16-byte alignment checked below.
  for (std::size_t size : {0, 1, 8, 15, 16, 17, 100, 128, 129, 500, 1000, 4096, 10000, 16384}) {
    for (int i = 0; i < 20; ++i) {
      void* p = LowAlloc(size);
      ASSERT_NE(p, nullptr);
      EXPECT_TRUE(IsLowAddress(p));
      EXPECT_TRUE(IsLowArenaAddress(p));
      EXPECT_EQ(reinterpret_cast<std::uintptr_t>(p) % 16, 0u);
      // Every block stays live until the loops end, so an address seen twice would mean two owners
      // of one block.
      EXPECT_TRUE(seen.insert(p).second);
      std::memset(p, 0xAB, size);
      blocks.push_back(p);
    }
  }
  for (void* p : blocks) LowFree(p);
}

TEST(LowArena, LargerAlignments) {
  for (std::size_t align : {32, 64, 256, 4096, 65536, 1 << 20}) {
    for (std::size_t size : {1, 48, 200, 5000, 70000}) {
      void* p = LowAlloc(size, align);
      EXPECT_EQ(reinterpret_cast<std::uintptr_t>(p) % align, 0u) << size << " " << align;
      EXPECT_TRUE(IsLowAddress(p));
      std::memset(p, 1, size);
      LowFree(p);
    }
  }
}

TEST(LowArena, FreedBlocksAreReused) {
  void* a = LowAlloc(40);
  LowFree(a);
  void* b = LowAlloc(40);
  EXPECT_EQ(a, b);
  LowFree(b);
}

TEST(LowArena, ZeroedReallyIsZeroAfterReuse) {
  auto* a = static_cast<unsigned char*>(LowAlloc(300));
  // Dirty the block first: if the next request reuses it without clearing, the 0xFF bytes show.
  std::memset(a, 0xFF, 300);
  LowFree(a);
  auto* b = static_cast<unsigned char*>(LowAllocZeroed(300));
  EXPECT_TRUE(std::all_of(b, b + 300, [](unsigned char c) { return c == 0; }));
  LowFree(b);
  auto* big = static_cast<unsigned char*>(LowAllocZeroed(1 << 20));
  EXPECT_TRUE(std::all_of(big, big + (1 << 20), [](unsigned char c) { return c == 0; }));
  LowFree(big);
}

TEST(LowArena, LargeBlocksAreGivenBack) {
  const auto before = kn::GetLowArenaStats();
  void* p = LowAlloc(48 << 20);  // above what is kept for reuse
  EXPECT_TRUE(IsLowArenaAddress(p));
  // The last byte is tested too, since the arena must recognise addresses inside a large block and
  // not just its start.
  EXPECT_TRUE(IsLowArenaAddress(static_cast<char*>(p) + (48 << 20) - 1));
  EXPECT_GE(kn::GetLowArenaStats().largeBytes, before.largeBytes + (48u << 20));
  LowFree(p);
  EXPECT_EQ(kn::GetLowArenaStats().largeBytes, before.largeBytes);
  EXPECT_EQ(kn::GetLowArenaStats().mappedBytes, before.mappedBytes);
  // The pointer is only compared as an address here; its memory is no longer mapped and must not
  // be read.
  EXPECT_FALSE(IsLowArenaAddress(p));
}

TEST(LowArena, FreedLargeBlocksAreReusedWithinBounds) {
  // A block of a similar size takes the one freed last, zeroed on request.
  auto* a = static_cast<unsigned char*>(LowAlloc(3 << 20));
  std::memset(a, 0xAB, 3 << 20);
  LowFree(a);
  // 3 MiB less 5000 bytes is close enough in size to take the kept block, which still holds 0xAB,
  // so the zeros must be written on reuse.
  auto* b = static_cast<unsigned char*>(LowAllocZeroed((3 << 20) - 5000));
  EXPECT_EQ(b, a);
  EXPECT_TRUE(std::all_of(b, b + (3 << 20) - 5000, [](unsigned char c) { return c == 0; }));
  LowFree(b);
  // A stricter alignment than the kept block has maps anew.
  void* aligned = LowAlloc(3 << 20, std::size_t{1} << 24);
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(aligned) % (std::size_t{1} << 24), 0u);
  LowFree(aligned);
  // What stays mapped is bounded however much is freed.
  const std::size_t mapped = kn::GetLowArenaStats().mappedBytes;
  std::vector<void*> blocks;
  // The sizes run from 1 to 8 MiB five times over, 180 MiB live at once, of which at most 64 MiB
  // beyond the earlier total may stay mapped after the frees.
  for (int i = 0; i < 40; ++i) blocks.push_back(LowAlloc((1 + i % 8) << 20));
  for (void* p : blocks) LowFree(p);
  EXPECT_LE(kn::GetLowArenaStats().mappedBytes, mapped + (64u << 20));
}

TEST(LowArena, FreeingNullChangesNothing) {
  void* a = LowAlloc(40);
  LowFree(a);
  const auto before = kn::GetLowArenaStats();
  LowFree(nullptr);
  const auto after = kn::GetLowArenaStats();
  EXPECT_EQ(after.mappedBytes, before.mappedBytes);
  EXPECT_EQ(after.largeBytes, before.largeBytes);
  void* b = LowAlloc(40);
  EXPECT_EQ(b, a) << "the block freed last is still the next one given";
  LowFree(b);
}

TEST(LowArena, ExhaustionThrowsBadAlloc) {
  // More than the whole space below 4 GiB.
  EXPECT_THROW(LowAlloc(std::size_t{5} << 30), std::bad_alloc);
  // Only the gigabyte of MAP_32BIT under AddressSanitizer; 3 GiB never fits.
  if (!kn::LowArenaUsesHintedRange()) {
    EXPECT_THROW(LowAlloc(std::size_t{3} << 30), std::bad_alloc);
  }
}

TEST(LowArena, ExhaustionIsTheArenasOwnBadAlloc) {
  EXPECT_THROW(LowAlloc(std::size_t{5} << 30), kn::LowArenaExhausted);
  EXPECT_THROW(LowAllocZeroed(std::size_t{5} << 30), kn::LowArenaExhausted);
}

// The tests' cap: nothing is mapped past it, what is mapped already still
// serves, and lifting it serves again.
TEST(LowArena, TheTestCapRefusesMappingsPastIt) {
  // A mapping of its own, of a length no other test asks for, larger than
  // the room the cap leaves.
  const std::size_t kBlock = (std::size_t{3} << 20) + (std::size_t{300} << 10);
  void* kept = LowAlloc(kBlock);
  LowFree(kept);  // kept mapped for the next request of its length
  // The cap counts bytes already mapped, the kept block included, so it leaves room for 1 MiB
  // more, too little for a second block of about 3.3 MiB.
  kn::SetLowArenaLimitForTesting(kn::GetLowArenaStats().mappedBytes + (std::size_t{1} << 20));
  // Longer than any block kept for reuse: always a new mapping.
  EXPECT_THROW(LowAlloc(std::size_t{40} << 20), kn::LowArenaExhausted);
  void* again = nullptr;
  EXPECT_NO_THROW(again = LowAlloc(kBlock)) << "a block kept mapped is no new mapping";
  // The kept block is now in use, so the same request needs a new mapping and meets the cap.
  EXPECT_THROW(LowAlloc(kBlock), kn::LowArenaExhausted);
  // Zero lifts the cap. Left in place, it would make later tests in this process fail.
  kn::SetLowArenaLimitForTesting(0);
  void* more = LowAlloc(kBlock);
  EXPECT_NE(more, nullptr);
  LowFree(more);
  LowFree(again);
}

TEST(LowArena, HintedRangeTakesOverWhenMap32BitIsFull) {
  if (!kn::LowArenaUsesHintedRange()) GTEST_SKIP() << "no hinted range under AddressSanitizer";
  // Fill MAP_32BIT's gigabyte with untouched large blocks until one comes
  // from above 2 GiB.
  std::vector<void*> blocks;
  void* high = nullptr;
  // Forty blocks of 64 MiB come to 2.5 GiB, more than MAP_32BIT's gigabyte can hold, so the loop
  // ends even if no high block appears.
  for (int i = 0; i < 40 && !high; ++i) {
    void* p = LowAlloc(std::size_t{64} << 20);
    blocks.push_back(p);
    if (reinterpret_cast<std::uintptr_t>(p) >= (std::uintptr_t{1} << 31)) high = p;
  }
  ASSERT_NE(high, nullptr);
  // The block's last byte must also lie below 4 GiB, not just its start.
  EXPECT_TRUE(IsLowAddress(static_cast<char*>(high) + (std::size_t{64} << 20) - 1));
  EXPECT_GT(kn::GetLowArenaStats().hintedBytes, 0u);
  static_cast<char*>(high)[0] = 1;
  for (void* p : blocks) LowFree(p);
}

TEST(LowArena, ManyThreads) {
  constexpr int kThreads = 8;
  std::atomic<int> bad{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([t, &bad] {
      // Seeding with the thread's number gives each thread its own sequence, the same on each run.
      std::mt19937 rng(t);
      std::vector<std::pair<unsigned char*, std::size_t>> live;
      for (int i = 0; i < 20000; ++i) {
        // About two steps in three allocate, so the live set grows and frees hit blocks of mixed
        // ages.
        if (live.empty() || rng() % 3 != 0) {
          std::size_t size = 1 + rng() % (rng() % 50 == 0 ? 40000 : 600);
          auto* p = static_cast<unsigned char*>(LowAlloc(size));
          // Each thread fills its blocks with its own value, 1 to 8, so memory given to two
          // threads at once shows up as a foreign byte when checked before the free.
          std::memset(p, t + 1, size);
          live.emplace_back(p, size);
        } else {
          std::size_t k = rng() % live.size();
          auto [p, size] = live[k];
          if (!std::all_of(p, p + size, [t](unsigned char c) { return c == t + 1; })) ++bad;
          LowFree(p);
          // The last entry fills the gap, which avoids shifting the rest; the order of live blocks
          // does not matter.
          live[k] = live.back();
          live.pop_back();
        }
      }
      for (auto [p, size] : live) {
        if (!std::all_of(p, p + size, [t](unsigned char c) { return c == t + 1; })) ++bad;
        LowFree(p);
      }
    });
  }
  for (auto& th : threads) th.join();
  EXPECT_EQ(bad.load(), 0);
}

TEST(LowArena, EndingThreadsGiveTheirBlocksBack) {
  auto churn = [] {
    std::vector<void*> blocks;
    for (int i = 0; i < 1000; ++i) blocks.push_back(LowAlloc(1000));
    for (void* p : blocks) LowFree(p);
  };
  // The first thread brings the mapping up to what one run needs. The later ones run one after
  // another, so they must manage with the same spans.
  std::thread(churn).join();
  const std::size_t mapped = kn::GetLowArenaStats().mappedBytes;
  // Blocks a thread still holds when it ends would be lost for good and
  // each new thread would need fresh spans.
  for (int t = 0; t < 200; ++t) std::thread(churn).join();
  EXPECT_EQ(kn::GetLowArenaStats().mappedBytes, mapped);
}

TEST(LowArena, Addr32RoundTrips) {
  void* p = LowAlloc(64);
  std::uint32_t a = Addr32(p);
  EXPECT_EQ(FromAddr32<void>(a), p);
  EXPECT_EQ(Addr32(nullptr), 0u);
  EXPECT_EQ(FromAddr32<int>(Addr32(&g_global)), &g_global);
  LowFree(p);
}

TEST(LowArenaDeathTest, AddressThatDoesNotFitIsRefused) {
  int local = 0;  // the stack is far above 4 GiB
  EXPECT_FALSE(IsLowAddress(&local));
  EXPECT_DEATH(Addr32(&local), "does not fit in 32 bits");
  // 4 GiB is the first address that does not fit; cut to 32 bits it would become 0, the value that
  // stands for null.
  EXPECT_DEATH(Addr32(reinterpret_cast<void*>(std::uintptr_t{1} << 32)), "does not fit in 32 bits");
}

TEST(LowArenaDeathTest, ForeignPointerIsRefused) {
  static int notOurs;
  // A static's address is low in this program, so a check for a low address alone would let it
  // through.
  EXPECT_DEATH(LowFree(&notOurs), "not from the low arena");
  // An offset of 16 keeps the pointer aligned, so alignment alone cannot give it away.
  EXPECT_DEATH(LowFree(static_cast<char*>(LowAlloc(100)) + 16), "middle of a block");
}

#if defined(__SANITIZE_ADDRESS__)
TEST(LowArenaDeathTest, SanitizerSeesUseAfterFreeAndOverrun) {
  EXPECT_DEATH(
      {
        auto* p = static_cast<volatile char*>(LowAlloc(32));
        LowFree(const_cast<char*>(p));
        p[0] = 1;
      },
      "use-after-poison");
  // Byte 20 lies in the padding before the next 16-byte boundary, so the poisoning must follow the
  // requested size, not the rounded one.
  EXPECT_DEATH(
      {
        auto* p = static_cast<volatile char*>(LowAlloc(20));
        p[20] = 1;
      },
      "use-after-poison");
  // 100000 is no multiple of the 4096-byte page, so this byte shares a page with the block's end
  // and only poisoning can catch the write.
  EXPECT_DEATH(
      {
        auto* p = static_cast<volatile char*>(LowAlloc(100000));
        p[100000] = 1;
      },
      "use-after-poison");
  EXPECT_DEATH(
      {
        void* p = LowAlloc(32);
        LowFree(p);
        LowFree(p);
      },
      "already free");
}
#endif

}  // namespace
