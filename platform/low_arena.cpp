#include "platform/low_arena.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <new>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#define KN_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KN_ASAN 1
#endif
#endif

#if KN_ASAN
#include <sanitizer/asan_interface.h>
#define KN_NO_ASAN __attribute__((no_sanitize_address))
#else
#define KN_NO_ASAN
#endif

#ifndef MAP_FIXED_NOREPLACE
#define MAP_FIXED_NOREPLACE 0x100000
#endif

namespace kn {
namespace {

constexpr std::uintptr_t k4GiB = std::uintptr_t{1} << 32;
constexpr std::uintptr_t k2GiB = std::uintptr_t{1} << 31;

// Spans: 64 KiB, aligned, each given to one size class for good.
constexpr unsigned kSpanShift = 16;
constexpr std::size_t kSpanSize = std::size_t{1} << kSpanShift;
constexpr std::size_t kSpanCount = k4GiB >> kSpanShift;  // 65536
// Spans are taken from the system a chunk at a time.
constexpr std::size_t kChunkSize = 32 * kSpanSize;  // 2 MiB

// Size classes: 16..128 in steps of 16, then four steps per power of two up
// to 16 KiB. Larger requests get a mapping of their own.
constexpr std::size_t kMaxSmall = 16384;
constexpr std::size_t kClassCount = 8 + 7 * 4;

constexpr std::array<std::uint32_t, kClassCount> MakeClassSizes() {
  std::array<std::uint32_t, kClassCount> s{};
  std::size_t i = 0;
  for (std::uint32_t v = 16; v <= 128; v += 16) s[i++] = v;
  for (std::uint32_t band = 128; band < kMaxSmall; band *= 2)
    for (std::uint32_t k = 1; k <= 4; ++k) s[i++] = band + k * band / 4;
  return s;
}
constexpr auto kClassSizes = MakeClassSizes();
static_assert(kClassSizes[kClassCount - 1] == kMaxSmall);

// Division by a class size as a multiplication: for offsets within a span,
// (offset * magic) >> 32 is offset / size exactly.
constexpr std::array<std::uint64_t, kClassCount> MakeClassMagic() {
  std::array<std::uint64_t, kClassCount> m{};
  for (std::size_t c = 0; c < kClassCount; ++c) m[c] = ((std::uint64_t{1} << 32) + kClassSizes[c] - 1) / kClassSizes[c];
  return m;
}
constexpr auto kClassMagic = MakeClassMagic();

constexpr bool IsBlockStart(std::size_t c, std::uint64_t offsetInSpan) {
  return ((offsetInSpan * kClassMagic[c]) >> 32) * kClassSizes[c] == offsetInSpan;
}
static_assert(IsBlockStart(kClassCount - 1, 3 * 16384) && !IsBlockStart(kClassCount - 1, 3 * 16384 + 16));
static_assert(IsBlockStart(9, 65536 - 192 - 64) && !IsBlockStart(9, 65536 - 16));

// Class of each size in 16-byte steps: kSizeToClass[(size + 15) / 16].
constexpr std::array<std::uint8_t, kMaxSmall / 16 + 1> MakeSizeToClass() {
  std::array<std::uint8_t, kMaxSmall / 16 + 1> t{};
  std::size_t c = 0;
  for (std::size_t q = 0; q < t.size(); ++q) {
    while (kClassSizes[c] < q * 16) ++c;
    t[q] = static_cast<std::uint8_t>(c);
  }
  return t;
}
constexpr auto kSizeToClass = MakeSizeToClass();

std::size_t PageSize() {
  static const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
  return page;
}

[[noreturn]] void Die(const char* what, const void* p) {
  std::fprintf(stderr, "kn low arena: %s (%p)\n", what, p);
  std::fflush(stderr);
  std::abort();
}

struct FreeBlock {
  FreeBlock* next;
};

// The free-list link lives in the first bytes of a free block, which is
// poisoned under AddressSanitizer; only these two touch it.
KN_NO_ASAN FreeBlock* LoadNext(FreeBlock* b) { return b->next; }
KN_NO_ASAN void StoreNext(FreeBlock* b, FreeBlock* next) { b->next = next; }

inline void Poison(void* p, std::size_t n) {
#if KN_ASAN
  ASAN_POISON_MEMORY_REGION(p, n);
#else
  (void)p;
  (void)n;
#endif
}
inline void Unpoison(void* p, std::size_t n) {
#if KN_ASAN
  ASAN_UNPOISON_MEMORY_REGION(p, n);
#else
  (void)p;
  (void)n;
#endif
}

struct alignas(64) SizeClass {
  std::mutex m;
  FreeBlock* free = nullptr;
  char* bump = nullptr;  // uncarved rest of the newest span
  char* end = nullptr;
};

// Span owner table: 0 for a span that is not a small-block span, else its
// size class + 1. Static, so the free path needs no arena.
constinit std::array<std::atomic<std::uint8_t>, kSpanCount> g_spanClass{};

// A freed large block kept mapped for the next request of its length.
struct CachedBlock {
  std::uintptr_t start;
  std::size_t len;
};

struct Arena {
  std::array<SizeClass, kClassCount> classes;

  std::mutex spanMutex;
  char* chunkCur = nullptr;
  char* chunkEnd = nullptr;

  std::mutex largeMutex;  // guards `large` and `cached`
  std::map<std::uintptr_t, std::size_t> large;  // live large blocks: start -> mapped length
  std::vector<CachedBlock> cached;              // freed large blocks kept for reuse, oldest first
  std::size_t cachedBytes = 0;

  std::mutex hintMutex;
  std::uintptr_t hintCursor = k2GiB;

  std::atomic<std::size_t> mappedBytes{0};
  std::atomic<std::size_t> largeBytes{0};
  std::atomic<std::size_t> hintedBytes{0};
};

Arena& TheArena() {
  // Constructed on first use and never destroyed, so that objects freed
  // during static destruction still find it.
  alignas(Arena) static unsigned char storage[sizeof(Arena)];
  static Arena* arena = new (storage) Arena;
  return *arena;
}

// Maps in the hinted range [2 GiB, 4 GiB), stepping past what is taken
// (1 MiB steps). Null when nothing fits or under AddressSanitizer.
void* MapHinted(std::size_t size, std::size_t align, int prot, int flags, int fd, long offset) {
  if (!LowArenaUsesHintedRange() || size >= k2GiB) return nullptr;
  Arena& a = TheArena();
  std::lock_guard lock(a.hintMutex);
  const std::uintptr_t step = std::max<std::uintptr_t>(align, std::uintptr_t{1} << 20);
  // Two passes: from the cursor to the top, then from the bottom again
  // (freed mappings leave holes).
  for (int pass = 0; pass < 2; ++pass) {
    std::uintptr_t start = pass == 0 ? a.hintCursor : k2GiB;
    start = (start + align - 1) & ~(std::uintptr_t{align} - 1);
    for (std::uintptr_t at = start; at + size <= k4GiB; at += step) {
      void* p = mmap(reinterpret_cast<void*>(at), size, prot, flags | MAP_FIXED_NOREPLACE, fd, offset);
      if (p == MAP_FAILED) {
        if (errno == EEXIST) continue;
        return nullptr;  // ENOMEM and the like: give up
      }
      if (reinterpret_cast<std::uintptr_t>(p) != at) {
        // A kernel without MAP_FIXED_NOREPLACE took it as a mere hint.
        munmap(p, size);
        continue;
      }
      a.hintCursor = at + size;
      a.hintedBytes.fetch_add(size, std::memory_order_relaxed);
      return p;
    }
  }
  return nullptr;
}

// Maps `size` bytes below 4 GiB at an `align`-aligned address (align a power
// of two, at least the page size). Null when nothing fits.
void* MapAligned(std::size_t size, std::size_t align, int prot, int flags, int fd, long offset) {
  const std::size_t page = PageSize();
  size = (size + page - 1) & ~(page - 1);
  align = std::max(align, page);
  // MAP_32BIT gives page alignment only: map more and trim (anonymous
  // memory only; a file view must start at its offset).
  const bool trim = align > page && fd < 0;
  if (align <= page || trim) {
    const std::size_t len = trim ? size + align - page : size;
    void* p = mmap(nullptr, len, prot, flags | MAP_32BIT, fd, offset);
    if (p != MAP_FAILED) {
      auto u = reinterpret_cast<std::uintptr_t>(p);
      if (u + len > k4GiB) {  // not expected of MAP_32BIT, but be sure
        munmap(p, len);
      } else {
        const std::uintptr_t aligned = (u + align - 1) & ~(std::uintptr_t{align} - 1);
        if (aligned > u) munmap(p, aligned - u);
        if (aligned + size < u + len) munmap(reinterpret_cast<void*>(aligned + size), u + len - aligned - size);
        return reinterpret_cast<void*>(aligned);
      }
    }
  }
  return MapHinted(size, align, prot, flags, fd, offset);
}

// The tests' cap on mappedBytes (0: none).
std::atomic<std::size_t> g_testLimit{0};

// Whether mapping `len` more bytes stays within the tests' cap.
bool WithinTestLimit(const Arena& a, std::size_t len) {
  const std::size_t limit = g_testLimit.load(std::memory_order_relaxed);
  return limit == 0 || a.mappedBytes.load(std::memory_order_relaxed) + len <= limit;
}

char* TakeSpan(Arena& a) {
  std::lock_guard lock(a.spanMutex);
  if (a.chunkCur == a.chunkEnd) {
    if (!WithinTestLimit(a, kChunkSize)) return nullptr;
    void* c = MapAligned(kChunkSize, kSpanSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (!c) return nullptr;
    a.mappedBytes.fetch_add(kChunkSize, std::memory_order_relaxed);
    a.chunkCur = static_cast<char*>(c);
    a.chunkEnd = a.chunkCur + kChunkSize;
  }
  char* s = a.chunkCur;
  a.chunkCur += kSpanSize;
  return s;
}

std::size_t ClassFor(std::size_t size, std::size_t align) {
  std::size_t c = kSizeToClass[(size + 15) / 16];
  // A block's alignment is the largest power of two dividing its class size
  // (spans are 64 KiB aligned).
  while (c < kClassCount && kClassSizes[c] % align != 0) ++c;
  return c;
}

// Blocks a thread keeps of each class before it gives half of them back,
// and how many move between a thread and the class at a time.
constexpr std::array<std::uint32_t, kClassCount> MakeCacheLimits() {
  std::array<std::uint32_t, kClassCount> l{};
  for (std::size_t c = 0; c < kClassCount; ++c) l[c] = std::clamp<std::uint32_t>(16384 / kClassSizes[c], 2, 64);
  return l;
}
constexpr auto kCacheLimits = MakeCacheLimits();
constexpr std::uint32_t CacheLimit(std::size_t c) { return kCacheLimits[c]; }
constexpr std::uint32_t CacheBatch(std::size_t c) { return CacheLimit(c) / 2; }

// Each thread's free blocks, per class. Trivially destructible, so it stays
// usable while the thread ends; once `dead`, its lists stay empty and frees
// go straight to the classes.
struct ThreadCache {
  FreeBlock* head[kClassCount];
  std::uint32_t count[kClassCount];
  bool registered;
  bool dead;
};
constinit thread_local ThreadCache t_cache{};

void Push(FreeBlock*& head, FreeBlock* b) {
  StoreNext(b, head);
  head = b;
}
FreeBlock* Pop(FreeBlock*& head) {
  FreeBlock* b = head;
  if (b) head = LoadNext(b);
  return b;
}

// Moves up to n blocks from a thread's list to the class's list.
void GiveBack(std::size_t c, ThreadCache& tc, std::uint32_t n) {
  SizeClass& sc = TheArena().classes[c];
  std::lock_guard lock(sc.m);
  for (; n && tc.head[c]; --n, --tc.count[c]) Push(sc.free, Pop(tc.head[c]));
}

struct ThreadCacheFlusher {
  ~ThreadCacheFlusher() {
    for (std::size_t c = 0; c < kClassCount; ++c) GiveBack(c, t_cache, UINT32_MAX);
    t_cache.dead = true;
  }
};

// The cache of this thread, or null once the thread is ending.
ThreadCache* MyCache() {
  ThreadCache& tc = t_cache;
  if (tc.dead) return nullptr;
  if (!tc.registered) {
    static thread_local ThreadCacheFlusher flusher;  // flushes at thread exit
    (void)flusher;
    tc.registered = true;
  }
  return &tc;
}

// Takes a block of class c from the class: its free list first, then the
// uncarved rest of its newest span, then a new span. Needs the class lock.
void* TakeBlock(Arena& a, SizeClass& sc, std::size_t c) {
  if (FreeBlock* b = Pop(sc.free)) return b;
  const std::size_t csize = kClassSizes[c];
  if (sc.bump == nullptr || static_cast<std::size_t>(sc.end - sc.bump) < csize) {
    char* s = TakeSpan(a);
    if (!s) return nullptr;
    Poison(s, kSpanSize);
    g_spanClass[reinterpret_cast<std::uintptr_t>(s) >> kSpanShift].store(static_cast<std::uint8_t>(c + 1),
                                                                         std::memory_order_release);
    sc.bump = s;
    sc.end = s + kSpanSize;
  }
  void* p = sc.bump;
  sc.bump += csize;
  return p;
}

// A block from the class, and a batch more for the thread's list.
[[gnu::noinline]] void* Refill(std::size_t c) {
  Arena& a = TheArena();
  ThreadCache* tc = MyCache();
  SizeClass& sc = a.classes[c];
  std::lock_guard lock(sc.m);
  void* p = TakeBlock(a, sc, c);
  if (!p) throw LowArenaExhausted();
  for (std::uint32_t i = 1; tc && i < CacheBatch(c); ++i, ++tc->count[c]) {
    void* extra = TakeBlock(a, sc, c);
    if (!extra) break;
    Push(tc->head[c], static_cast<FreeBlock*>(extra));
  }
  return p;
}

inline void* AllocSmall(std::size_t c, std::size_t size) {
  void* p = Pop(t_cache.head[c]);
  if (p) [[likely]]
    --t_cache.count[c];
  else
    p = Refill(c);
  // Only the bytes asked for become addressable: overruns into the rest of
  // the block are reported under AddressSanitizer.
  Unpoison(p, size == 0 ? 1 : size);
  return p;
}

inline void FreeSmall(std::size_t c, void* p) {
  Poison(p, kClassSizes[c]);
  auto* b = static_cast<FreeBlock*>(p);
  if (ThreadCache* tc = MyCache()) [[likely]] {
    Push(tc->head[c], b);
    if (++tc->count[c] > CacheLimit(c)) [[unlikely]]
      GiveBack(c, *tc, CacheBatch(c));
    return;
  }
  SizeClass& sc = TheArena().classes[c];
  std::lock_guard lock(sc.m);
  Push(sc.free, b);
}

// Freed large blocks stay mapped for reuse, a few of each length, so that
// what is freed and asked for again (a section's buffers on each compile, a
// file's samples on each load) is neither mapped nor faulted in anew.
// Lengths are rounded up to eighths of a power of two, so that blocks of
// similar sizes serve each other.
constexpr std::size_t kCacheBytes = std::size_t{64} << 20;     // all kept blocks together
constexpr std::size_t kCacheLargest = std::size_t{32} << 20;   // larger ones are unmapped
constexpr std::size_t kCachePerLength = 4;

std::size_t LargeLength(std::size_t size) {
  const std::size_t page = PageSize();
  std::size_t step = page;
  if (size > 8 * page) {
    const int top = 63 - __builtin_clzll(static_cast<unsigned long long>(size - 1));
    step = std::max(page, (std::size_t{1} << top) / 8);
  }
  return (size + step - 1) / step * step;
}

void Unmap(Arena& a, std::uintptr_t start, std::size_t len) {
  Unpoison(reinterpret_cast<void*>(start), len);  // whatever is mapped here next starts clean
  munmap(reinterpret_cast<void*>(start), len);
  a.mappedBytes.fetch_sub(len, std::memory_order_relaxed);
}

// A kept block of this length at the alignment, newest first; 0 if none.
// Needs the large lock.
std::uintptr_t TakeCached(Arena& a, std::size_t len, std::size_t align) {
  for (auto it = a.cached.rbegin(); it != a.cached.rend(); ++it) {
    if (it->len == len && (it->start & (align - 1)) == 0) {
      const std::uintptr_t start = it->start;
      a.cached.erase(std::next(it).base());
      a.cachedBytes -= len;
      return start;
    }
  }
  return 0;
}

// Keeps a freed block, giving back the oldest ones past the bounds; answers
// the blocks to unmap once the lock is released. Needs the large lock.
std::vector<CachedBlock> KeepCached(Arena& a, CachedBlock block) {
  std::vector<CachedBlock> drop;
  if (block.len > kCacheLargest) {
    drop.push_back(block);
    return drop;
  }
  const auto sameLength = std::count_if(a.cached.begin(), a.cached.end(),
                                        [&](const CachedBlock& c) { return c.len == block.len; });
  if (static_cast<std::size_t>(sameLength) >= kCachePerLength) {
    auto oldest = std::find_if(a.cached.begin(), a.cached.end(),
                               [&](const CachedBlock& c) { return c.len == block.len; });
    drop.push_back(*oldest);
    a.cachedBytes -= oldest->len;
    a.cached.erase(oldest);
  }
  while (a.cachedBytes + block.len > kCacheBytes) {
    drop.push_back(a.cached.front());
    a.cachedBytes -= a.cached.front().len;
    a.cached.erase(a.cached.begin());
  }
  Poison(reinterpret_cast<void*>(block.start), block.len);
  a.cached.push_back(block);
  a.cachedBytes += block.len;
  return drop;
}

void* AllocLarge(Arena& a, std::size_t size, std::size_t align, bool* fresh) {
  if (size > k4GiB) throw LowArenaExhausted();
  const std::size_t len = LargeLength(size);
  void* p = nullptr;
  {
    std::lock_guard lock(a.largeMutex);
    p = reinterpret_cast<void*>(TakeCached(a, len, std::max(align, PageSize())));
    if (p) a.large.emplace(reinterpret_cast<std::uintptr_t>(p), len);
  }
  *fresh = p == nullptr;  // a new mapping is zero already
  if (p) {
    Unpoison(p, size);
  } else {
    p = WithinTestLimit(a, len) ? MapAligned(len, align, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0)
                                : nullptr;
    if (!p) throw LowArenaExhausted();
    {
      std::lock_guard lock(a.largeMutex);
      a.large.emplace(reinterpret_cast<std::uintptr_t>(p), len);
    }
    a.mappedBytes.fetch_add(len, std::memory_order_relaxed);
  }
  a.largeBytes.fetch_add(len, std::memory_order_relaxed);
  Poison(static_cast<char*>(p) + size, len - size);  // the slack behind the block
  return p;
}

// Any request: small blocks of any alignment, and large ones.
void* Alloc(std::size_t size, std::size_t align, bool* fresh) {
  if (align == 0 || (align & (align - 1)) != 0) Die("alignment is not a power of two", nullptr);
  align = std::max<std::size_t>(align, 16);
  if (size <= kMaxSmall && align <= kMaxSmall) {
    *fresh = false;
    return AllocSmall(ClassFor(size, align), size);
  }
  return AllocLarge(TheArena(), size, align, fresh);
}

}  // namespace

bool LowArenaUsesHintedRange() noexcept {
#if KN_ASAN
  // AddressSanitizer's low memory ends at 0x7fff7fff; its shadow and shadow
  // gap follow, so nothing above MAP_32BIT's gigabyte is ours.
  return false;
#else
  return true;
#endif
}

void* LowAlloc(std::size_t size, std::size_t align) {
  if (size <= kMaxSmall && align - 1 < 16 && (align & (align - 1)) == 0) [[likely]]
    return AllocSmall(kSizeToClass[(size + 15) / 16], size);
  bool fresh;
  return Alloc(size, align, &fresh);
}

void* LowAllocZeroed(std::size_t size, std::size_t align) {
  bool fresh;
  void* p = Alloc(size, align, &fresh);
  if (!fresh) std::memset(p, 0, size);
  return p;
}

void LowFree(void* p) noexcept {
  if (!p) return;
  const auto u = reinterpret_cast<std::uintptr_t>(p);
  if (u >= k4GiB) Die("LowFree of memory that is not from the low arena", p);
  const std::uint8_t c1 = g_spanClass[u >> kSpanShift].load(std::memory_order_acquire);
  if (c1 != 0) {
    const std::size_t c = c1 - 1u;
    if (!IsBlockStart(c, u & (kSpanSize - 1))) Die("LowFree of a pointer into the middle of a block", p);
#if KN_ASAN
    if (__asan_address_is_poisoned(p)) Die("LowFree of a block that is already free", p);
#endif
    FreeSmall(c, p);
    return;
  }
  Arena& a = TheArena();
  std::vector<CachedBlock> drop;
  {
    std::lock_guard lock(a.largeMutex);
    auto it = a.large.find(u);
    if (it == a.large.end()) {
      const bool kept = std::any_of(a.cached.begin(), a.cached.end(), [&](const CachedBlock& c) { return c.start == u; });
      Die(kept ? "LowFree of a block that is already free" : "LowFree of memory that is not from the low arena", p);
    }
    const CachedBlock block{u, it->second};
    a.large.erase(it);
    a.largeBytes.fetch_sub(block.len, std::memory_order_relaxed);
    drop = KeepCached(a, block);
  }
  for (const CachedBlock& d : drop) Unmap(a, d.start, d.len);
}

bool IsLowAddress(const void* p) noexcept { return reinterpret_cast<std::uintptr_t>(p) < k4GiB; }

std::uint32_t Addr32(const void* p) {
  const auto u = reinterpret_cast<std::uintptr_t>(p);
  if (u >= k4GiB) {
    std::fprintf(stderr,
                 "kn: address %p does not fit in 32 bits; everything that generated code reaches must be "
                 "allocated from the low arena (LowAlloc) or be a global of the non-PIE program\n",
                 p);
    std::fflush(stderr);
    std::abort();
  }
  return static_cast<std::uint32_t>(u);
}

bool IsLowArenaAddress(const void* p) noexcept {
  const auto u = reinterpret_cast<std::uintptr_t>(p);
  if (u >= k4GiB) return false;
  if (g_spanClass[u >> kSpanShift].load(std::memory_order_acquire) != 0) return true;
  Arena& a = TheArena();
  std::lock_guard lock(a.largeMutex);
  auto it = a.large.upper_bound(u);
  if (it == a.large.begin()) return false;
  --it;
  if (u < it->first + it->second) return true;
  return std::any_of(a.cached.begin(), a.cached.end(),
                     [&](const CachedBlock& c) { return u >= c.start && u < c.start + c.len; });
}

LowArenaStats GetLowArenaStats() noexcept {
  Arena& a = TheArena();
  return {a.mappedBytes.load(), a.largeBytes.load(), a.hintedBytes.load()};
}

void SetLowArenaLimitForTesting(std::size_t bytes) noexcept { g_testLimit.store(bytes, std::memory_order_relaxed); }

void* MapLowPages(std::size_t size, int prot, int flags, int fd, long offset) noexcept {
  return MapAligned(size, PageSize(), prot, flags, fd, offset);
}

}  // namespace kn
