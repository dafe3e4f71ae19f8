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

#include <array>
#include <atomic>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "platform/cstring.h"

namespace kn {

// The word in which a component keeps the walks passing it (the component's
// own, CInst::m_walkMarks): the number of the thread whose walks they are
// (the top 16 bits) and the address of the innermost of them (the low 48
// bits, which hold every address of a process here); 0 when none passes.
// Thread rule: read and written by every thread whose walk passes the
// component, relaxed; a thread follows only marks of its own number, and
// puts back only such marks (or 0), so a word holds only marks of walks
// still passing and never leads a thread to another's. The threads alive
// at once have different numbers. Two threads passing one component at
// once may lose each other's marks: a loop is then found a lap later.
// Addresses above 2^48 do not occur in a process of this platform.
using WalkMarkWord = std::atomic<std::uint64_t>;

namespace walk_detail {

// What a walk's argument is compared by: a text by a hash of its characters,
// a value by its bits, an object passed by reference by its address.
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

// The thread's number in the top 16 bits, 0 until the thread's first walk
// mark takes one (it is given back when the thread ends). Thread rule: the
// thread's own.
extern constinit thread_local std::uint64_t t_walkThread;
[[gnu::cold]] std::uint64_t TakeWalkThread();

inline constexpr int kThreadShift = 48;
inline constexpr std::uint64_t kAddressMask = (std::uint64_t{1} << kThreadShift) - 1;
// The number of a thread that found none free (more than 65,534 threads
// alive at once note walks), or that is ending: it follows no marks, so its
// walks through forwarders end only at the connectors' bound.
inline constexpr std::uint64_t kUnnumberedThread = std::uint64_t{0xFFFF} << kThreadShift;

// A walk noted at a component: the operation, its arguments, and the mark
// the component held before (one of the same thread's, or 0).
struct WalkNote {
  const void* op;
  const std::uint64_t* bits;
  std::uint32_t count;
  std::uint64_t was;
};

// Whether a walk with these arguments is among the thread's notes at the
// component, starting from the component's mark `word` (the thread's own).
[[gnu::noinline]] bool Passing(std::uint64_t word, std::uint64_t thread, const void* op, const std::uint64_t* bits,
                               std::uint32_t count);

inline bool OfThread(std::uint64_t word, std::uint64_t thread) { return ((word ^ thread) >> kThreadShift) == 0; }

}  // namespace walk_detail

// Notes the walk `op` (the address of a static object of the operation's
// body) with its arguments at the component whose mark word is `word`, for
// its lifetime, unless the same walk is already passing there on this
// thread: then Repeated() is true and nothing is noted. The notes are the
// guards themselves, on the stack; the component's word holds the innermost
// and each holds the one before, so a walk that meets no walk of its own
// thread at the component reads one word and writes it twice, at any depth
// of nesting.
//
// The guard notes its own address for its lifetime and takes it back in its
// destructor; the compiler cannot see that pairing.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdangling-pointer"
#endif
template <std::size_t N>
class WalkGuard {
 public:
  template <typename... Args>
  [[gnu::always_inline]] WalkGuard(WalkMarkWord& word, const void* op, const Args&... args)
      : m_word(word), m_bits{walk_detail::Bits(args)...}, m_note{op, m_bits.data(), N, 0} {
    std::uint64_t thread = walk_detail::t_walkThread;
    if (thread == 0) [[unlikely]] thread = walk_detail::TakeWalkThread();
    const std::uint64_t was = word.load(std::memory_order_relaxed);
    if (walk_detail::OfThread(was, thread)) [[unlikely]] {
      // Walks of this thread are passing the component (a thread without a
      // number of its own neither follows nor keeps the marks it finds).
      if (thread != walk_detail::kUnnumberedThread) {
        if (walk_detail::Passing(was, thread, op, m_bits.data(), N)) {
          m_bRepeated = true;
          return;
        }
        m_note.was = was;
      }
    }
    word.store(thread | (reinterpret_cast<std::uintptr_t>(&m_note) & walk_detail::kAddressMask),
               std::memory_order_relaxed);
  }
  // The mark goes back to the thread's outer note, or to none (another
  // thread's mark that this one replaced is not put back: its thread may
  // have returned from it meanwhile).
  [[gnu::always_inline]] ~WalkGuard() {
    if (!m_bRepeated) m_word.store(m_note.was, std::memory_order_relaxed);
  }
  WalkGuard(const WalkGuard&) = delete;
  WalkGuard& operator=(const WalkGuard&) = delete;

  bool Repeated() const { return m_bRepeated; }

 private:
  WalkMarkWord& m_word;
  std::array<std::uint64_t, N> m_bits;
  walk_detail::WalkNote m_note;
  bool m_bRepeated = false;
};
template <typename... Args>
WalkGuard(WalkMarkWord&, const void*, const Args&...) -> WalkGuard<sizeof...(Args)>;
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

}  // namespace kn

// An operation table's parenthesised argument list, as the arguments of a
// walk guard: kn::WalkGuard guard(word, &op, KN_WALK_ARGS ARGS).
#define KN_WALK_ARGS(...) __VA_ARGS__

// Ends the body of a forwarding operation with RESULT (left empty in a void
// body) when the walk with the arguments after it is already passing this
// component.
#define KN_WALK_ONCE(RESULT, ...)                                                    \
  static const char kn_walk_op = 0;                                                  \
  const kn::WalkGuard kn_walk_guard(this->m_walkMarks, &kn_walk_op, __VA_ARGS__);    \
  if (kn_walk_guard.Repeated()) return RESULT
