#include "core/walk_guard.h"

#include <cstdint>

namespace kn {

namespace {

constexpr unsigned kSlots = 4096;

// Thread rule: both are the thread's own. The walks passing forwarding
// components on the thread, innermost first, and how many of them hash to
// each slot.
constinit thread_local const WalkGuard* t_innermost = nullptr;
constinit thread_local std::uint16_t t_slotCounts[kSlots] = {};

unsigned SlotOf(const void* at, const void* op, std::uint64_t key) {
  std::uint64_t h = key ^ (reinterpret_cast<std::uintptr_t>(at) * 0x9E3779B97F4A7C15ull) ^
                    (reinterpret_cast<std::uintptr_t>(op) * 0xC2B2AE3D27D4EB4Full);
  h ^= h >> 29;
  h *= 0xBF58476D1CE4E5B9ull;
  h ^= h >> 32;
  return static_cast<unsigned>(h) & (kSlots - 1);
}

}  // namespace

WalkGuard::WalkGuard(const void* at, const void* op, std::uint64_t key)
    : m_at(at), m_op(op), m_key(key), m_slot(SlotOf(at, op, key)) {
  if (t_slotCounts[m_slot] != 0) {
    for (const WalkGuard* w = t_innermost; w != nullptr; w = w->m_outer) {
      if (w->m_at == at && w->m_op == op && w->m_key == key) {
        m_bRepeated = true;
        return;
      }
    }
  }
  // A count that would wrap stays full: the list is then read on every
  // check of the slot, which stays exact.
  if (t_slotCounts[m_slot] != UINT16_MAX) ++t_slotCounts[m_slot];
  m_outer = t_innermost;
  t_innermost = this;
}

WalkGuard::~WalkGuard() {
  if (m_bRepeated) return;
  t_innermost = m_outer;
  if (t_slotCounts[m_slot] != UINT16_MAX) --t_slotCounts[m_slot];
}

}  // namespace kn
