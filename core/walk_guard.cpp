#include "core/walk_guard.h"

#include <vector>

namespace kn {

namespace {

struct PassingWalk {
  const void* at;
  const void* op;
  std::uint64_t key;
};

// The walks passing forwarding components on this thread, innermost last.
std::vector<PassingWalk>& Passing() {
  thread_local std::vector<PassingWalk> walks;
  return walks;
}

}  // namespace

WalkGuard::WalkGuard(const void* at, const void* op, std::uint64_t key) : m_bRepeated(false) {
  std::vector<PassingWalk>& walks = Passing();
  for (const PassingWalk& w : walks) {
    if (w.at == at && w.op == op && w.key == key) {
      m_bRepeated = true;
      return;
    }
  }
  walks.push_back({at, op, key});
}

WalkGuard::~WalkGuard() {
  if (!m_bRepeated) Passing().pop_back();
}

}  // namespace kn
