// Hints for the compile walk of a large section: what the last walk read,
// in order, so that the next one can ask for it ahead.
#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

namespace kn {

// What the last compile walk over a section read, in the order it read it,
// so that the next walk can ask for that memory a few components ahead of
// reading it. A walk follows pointers from component to input to link to
// output to component, each load waiting for the one before; in a section
// larger than the cache every one of them waits for memory. A hint only: a
// walk that goes elsewhere (the links changed) is as right as before, just
// not faster there. Used by one thread at a time (the one compiling the
// section, under the audio lock).
class WalkHints {
 public:
  static constexpr int kSlots = 8;  // addresses noted per visit: one cache line
  static constexpr std::size_t kAhead = 16;  // visits asked ahead
  // Below this many visits a section's walk stays in the cache, and
  // nothing is noted or asked.
  static constexpr std::size_t kFewestVisits = 4096;

  // Starts a walk: the one noted last becomes the one to follow.
  void Begin();

  // A component's visit: asks for what the last walk read kAhead visits
  // later, and answers where this visit notes what it reads (kSlots
  // addresses, the unused ones null), or null when nothing is noted.
  const void** Visit() {
    const std::size_t visit = m_visit++;
    if (!m_noting) return nullptr;
    if (const std::size_t ahead = visit + kAhead; ahead < m_lastVisits) {
      const void* const* old = &m_last[ahead * kSlots];
      for (int i = 0; i < kSlots && old[i]; ++i) __builtin_prefetch(old[i]);
      // The notes themselves, a few visits on (read, and written over).
      if (ahead + kAhead < m_lastVisits) __builtin_prefetch(old + kAhead * kSlots);
      if ((visit + kAhead) * kSlots < m_next.size()) __builtin_prefetch(&m_next[(visit + kAhead) * kSlots], 1);
    }
    const void** lines = Slots(m_next, visit * kSlots, kSlots);
    std::fill_n(lines, kSlots, nullptr);
    return lines;
  }

  // The code a component copies on the way back, likewise.
  void Emit(const void* bytes) {
    const std::size_t index = m_emit++;
    if (!m_noting) return;
    if (const std::size_t ahead = index + kAhead; ahead < m_lastEmitCount) __builtin_prefetch(m_lastEmits[ahead]);
    *Slots(m_nextEmits, index, 1) = bytes;
  }

 private:
  // `count` entries of `notes` from `at`, growing it when needed.
  static const void** Slots(std::vector<const void*>& notes, std::size_t at, std::size_t count) {
    if (notes.size() < at + count) Grow(notes, at + count);
    return &notes[at];
  }
  static void Grow(std::vector<const void*>& notes, std::size_t size);

  // The walk being made (next) and the one before (last): kSlots addresses
  // a visit, one an emit. The vectors only grow; the counts say how much of
  // each is in use.
  std::vector<const void*> m_last, m_next;
  std::vector<const void*> m_lastEmits, m_nextEmits;
  std::size_t m_lastVisits = 0, m_lastEmitCount = 0;
  std::size_t m_visit = 0, m_emit = 0;
  bool m_noting = false;  // whether the last walk was large enough
};

}  // namespace kn
