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
#include <type_traits>

#include "platform/cstring.h"

namespace kn {

namespace walk_detail {

constexpr std::uint64_t Mix(std::uint64_t h, std::uint64_t v) {
  h ^= v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
  return h * 0xFF51AFD7ED558CCDull;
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
  std::uint64_t h = 0x2545F4914F6CDD1Dull;
  ((h = walk_detail::Mix(h, walk_detail::Bits(args))), ...);
  return h;
}

// Notes the walk `op` (the address of a static object of the operation's
// body) with the key at the component `at` for its lifetime, unless the same
// walk is already passing there: then Repeated() is true and nothing is
// noted. The notes are the guards themselves, linked on the stack, with a
// per-thread table of counts by hash in front of them: a walk that passes
// no component twice finds its slot empty and never reads the list, so the
// check takes the same time at any depth of nesting. Thread rule: the notes
// are per thread (a walk runs on one thread), so walks on the audio and
// user-interface threads never meet.
class WalkGuard {
 public:
  WalkGuard(const void* at, const void* op, std::uint64_t key);
  ~WalkGuard();
  WalkGuard(const WalkGuard&) = delete;
  WalkGuard& operator=(const WalkGuard&) = delete;

  bool Repeated() const { return m_bRepeated; }

 private:
  const void* m_at;
  const void* m_op;
  std::uint64_t m_key;
  const WalkGuard* m_outer = nullptr;
  unsigned m_slot = 0;
  bool m_bRepeated = false;
};

}  // namespace kn

// Ends the body of a forwarding operation with RESULT (left empty in a void
// body) when the walk keyed by the arguments after it is already passing this
// component.
#define KN_WALK_ONCE(RESULT, ...)                                                   \
  static const char kn_walk_op = 0;                                                 \
  const kn::WalkGuard kn_walk_guard(this, &kn_walk_op, kn::WalkKey(__VA_ARGS__));   \
  if (kn_walk_guard.Repeated()) return RESULT
