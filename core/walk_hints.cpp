#include "core/walk_hints.h"

#include <utility>

namespace kn {

void WalkHints::Begin() {
  // What was not noted (a small walk) is not followed.
  const bool noted = m_noting;
  m_noting = m_visit >= kFewestVisits;
  std::swap(m_last, m_next);
  std::swap(m_lastEmits, m_nextEmits);
  m_lastVisits = noted ? m_visit : 0;
  m_lastEmitCount = noted ? m_emit : 0;
  m_visit = 0;
  m_emit = 0;
}

void WalkHints::Grow(std::vector<const void*>& notes, std::size_t size) {
  notes.resize(std::max(2 * notes.size(), size));
}

}  // namespace kn
