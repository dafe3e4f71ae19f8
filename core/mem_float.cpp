/*
 * Keeps free cells on a stack that Take pops and Give pushes, growing by whole blocks when it runs
 * dry.
 */
#include "core/mem_float.h"

#include <algorithm>

CMemFloatPool& CMemFloatPool::Get() {
  // Lives as long as the process: cells may be given back by objects that
  // are destroyed at exit.
  static CMemFloatPool* pool = new CMemFloatPool();
  return *pool;
}

CMemFloatPool::CMemFloatPool() { Grow(kFirstBlock); }

// Takes no lock itself: Take calls it with m_mutex held, and locking again would deadlock.
void CMemFloatPool::Grow(int count) {
  // Growing m_blocks moves the inner vectors but not their elements, so cell pointers already
  // handed out stay valid.
  m_blocks.emplace_back(static_cast<std::size_t>(count));
  for (CMemFloat& cell : m_blocks.back()) m_free.push_back(&cell);
}

CMemFloat* CMemFloatPool::Take(float* address, CSoundProcess* process, int lane, int growBy) {
  std::lock_guard lock(m_mutex);
  if (m_free.empty()) Grow(std::max(growBy, 1));
  CMemFloat* cell = m_free.back();
  m_free.pop_back();
  cell->m_pAddress = address;
  cell->m_pProcess = process;
  cell->m_nLane = lane;
  return cell;
}

void CMemFloatPool::Give(CMemFloat* cell) {
  if (cell == nullptr) return;
  std::lock_guard lock(m_mutex);
  // The cell keeps its old fields until Take overwrites them; give each back only once, or two
  // takers share it.
  m_free.push_back(cell);
}

int CMemFloatPool::FreeCount() const {
  std::lock_guard lock(m_mutex);
  return static_cast<int>(m_free.size());
}

int CMemFloatPool::BlockCount() const {
  std::lock_guard lock(m_mutex);
  return static_cast<int>(m_blocks.size());
}
