// The mark of a walk passing a component that keeps no pass mark of its own.
//
// Most components end a walk that reaches them twice at their pass mark (the
// walk's id). Those that only hand a walk on (a module's boundary, wireless
// ends, pass-through primitives) note it here while it passes through them on
// this thread: one that meets the same walk again, with the same arguments,
// before the first has come back is inside a loop of such components, which
// would repeat for ever, and ends the walk there with the operation's default.
//
// Included by .cpp files and by the forwarding templates of modules/; it
// names nothing but the platform's string.
#pragma once

#include <bit>
#include <cstdint>
#include <iterator>
#include <type_traits>
#include <utility>

#include "platform/cstring.h"

namespace kn {

namespace walk_detail {

// One odd multiplier for each argument position. A key is a constant of
// the list's length plus the arguments, each times the multiplier of its
// place: one multiplication and one addition an argument, side by side. Two
// argument lists of one length give one key only when their differences,
// so weighted, sum to 0 modulo 2^64, which arguments that a walk hands on
// do not come near.
inline constexpr std::uint64_t kPositionFactors[] = {
    0x9E3779B97F4A7C15ull, 0xC2B2AE3D27D4EB4Full, 0x165667B19E3779F9ull, 0xD6E8FEB86659FD93ull,
    0xFF51AFD7ED558CCDull, 0xC4CEB9FE1A85EC53ull, 0xBF58476D1CE4E5B9ull, 0x94D049BB133111EBull,
    0x2545F4914F6CDD1Dull, 0xA0761D6478BD642Full, 0xE7037ED1A0B428DBull, 0x8EBC6AF09C88C6E3ull};

constexpr std::uint64_t Part(std::uint64_t v, std::size_t position) {
  return v * kPositionFactors[position % std::size(kPositionFactors)];
}

template <typename T>
std::uint64_t Bits(const T& value) {
  using U = std::remove_cvref_t<T>;
  if constexpr (std::is_same_v<U, CString>) {
    std::uint64_t h = 0xCBF29CE484222325ull;
    for (const char* p = static_cast<const char*>(value); p && *p; ++p) {
      h = (h ^ static_cast<unsigned char>(*p)) * 0x100000001B3ull;
    }
    return h;
  } else if constexpr (std::is_pointer_v<U>) {
    return reinterpret_cast<std::uintptr_t>(value);
  } else if constexpr (std::is_integral_v<U> || std::is_enum_v<U>) {
    return static_cast<std::uint64_t>(value);
  } else if constexpr (std::is_same_v<U, float>) {
    return std::bit_cast<std::uint32_t>(value);
  } else if constexpr (std::is_same_v<U, double>) {
    return std::bit_cast<std::uint64_t>(value);
  } else {
    return reinterpret_cast<std::uintptr_t>(&value);  // an object passed by reference
  }
}

}  // namespace walk_detail

// The key of a walk: its arguments, as a forwarder passes them on unchanged.
template <typename... Args>
std::uint64_t WalkKey(const Args&... args) {
  return [&]<std::size_t... I>(std::index_sequence<I...>) {
    constexpr std::uint64_t kLengthSeed = 0x2545F4914F6CDD1Dull * (sizeof...(Args) + 1);
    return (kLengthSeed + ... + walk_detail::Part(walk_detail::Bits(args), I));
  }(std::index_sequence_for<Args...>{});
}

class WalkGuard;

namespace walk_detail {

inline constexpr unsigned kSlots = 4096;

// The walks passing forwarding components on the thread, innermost first,
// and how many of them hash to each slot; in one block, so that a guard
// finds both from one thread address. Thread rule: the thread's own.
struct ThreadWalks {
  const WalkGuard* innermost = nullptr;
  std::uint16_t slotCounts[kSlots] = {};
};
extern constinit thread_local ThreadWalks t_walks;

inline unsigned SlotOf(const void* at, const void* op, std::uint64_t key) {
  const std::uint64_t h =
      (key ^ reinterpret_cast<std::uintptr_t>(at) ^ (reinterpret_cast<std::uintptr_t>(op) << 20)) *
      0x9E3779B97F4A7C15ull;
  return static_cast<unsigned>(h >> 52);  // the top 12 bits: kSlots
}

}  // namespace walk_detail

// Notes the walk `op` (the address of a static object of the operation's
// body) with the key at the component `at` for its lifetime, unless the same
// walk is already passing there: then Repeated() is true and nothing is
// noted. The notes are the guards themselves, linked on the stack, with a
// per-thread table of counts by hash in front of them: a walk that passes
// no component twice finds its slot empty and never reads the list, so the
// check takes the same time at any depth of nesting. Thread rule: the notes
// are per thread (a walk runs on one thread), so walks on the audio and
// user-interface threads never meet.
//
// The guard notes its own address for its lifetime and takes it back in its
// destructor; the compiler cannot see that pairing.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdangling-pointer"
#endif
class WalkGuard {
 public:
  [[gnu::always_inline]] WalkGuard(const void* at, const void* op, std::uint64_t key)
      : m_at(at), m_op(op), m_key(key), m_slot(walk_detail::SlotOf(at, op, key)) {
    walk_detail::ThreadWalks& walks = walk_detail::t_walks;
    std::uint16_t& count = walks.slotCounts[m_slot];
    if (count != 0 && Passing(at, op, key)) [[unlikely]] {
      m_bRepeated = true;
      return;
    }
    // A count that would wrap stays full: the list is then read on every
    // check of the slot, which stays exact.
    if (count != UINT16_MAX) ++count;
    m_outer = walks.innermost;
    walks.innermost = this;
  }
  [[gnu::always_inline]] ~WalkGuard() {
    if (m_bRepeated) return;
    walk_detail::ThreadWalks& walks = walk_detail::t_walks;
    walks.innermost = m_outer;
    std::uint16_t& count = walks.slotCounts[m_slot];
    if (count != UINT16_MAX) --count;
  }
  WalkGuard(const WalkGuard&) = delete;
  WalkGuard& operator=(const WalkGuard&) = delete;

  bool Repeated() const { return m_bRepeated; }

 private:
  // Whether the walk is noted at the component on the thread already.
  [[gnu::noinline]] static bool Passing(const void* at, const void* op, std::uint64_t key);

  const void* m_at;
  const void* m_op;
  std::uint64_t m_key;
  const WalkGuard* m_outer = nullptr;
  unsigned m_slot = 0;
  bool m_bRepeated = false;
};
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

}  // namespace kn

// Ends the body of a forwarding operation with RESULT (left empty in a void
// body) when the walk keyed by the arguments after it is already passing this
// component.
#define KN_WALK_ONCE(RESULT, ...)                                                   \
  static const char kn_walk_op = 0;                                                 \
  const kn::WalkGuard kn_walk_guard(this, &kn_walk_op, kn::WalkKey(__VA_ARGS__));   \
  if (kn_walk_guard.Repeated()) return RESULT
