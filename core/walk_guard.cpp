#include "core/walk_guard.h"

#include <cstdint>

namespace kn {

namespace walk_detail {

constinit thread_local ThreadWalks t_walks;

}  // namespace walk_detail

bool WalkGuard::Passing(const void* at, const void* op, std::uint64_t key) {
  for (const WalkGuard* w = walk_detail::t_walks.innermost; w != nullptr; w = w->m_outer) {
    if (w->m_at == at && w->m_op == op && w->m_key == key) return true;
  }
  return false;
}

}  // namespace kn
