/*
 * Counts places under one mutex; a refusal begun by Take ends in Release, once the count is back
 * to zero.
 */
#include "core/queue_bound.h"

#include <algorithm>

#include "core/loop_report.h"

namespace kn {

bool QueueBound::Take(const CInst* owner, int n) {
  {
    std::lock_guard lock(m_mutex);
    // The subtraction avoids the overflow that m_nQueued + n could have. With limit 4 and 3
    // queued, Take(2) fails, and then even Take(1) until the count is 0.
    if (!m_bRefusing && n <= m_nLimit - m_nQueued) {
      m_nQueued += n;
      m_nPeak = std::max(m_nPeak, m_nQueued);
      return true;
    }
    ++m_nDropped;
    if (m_bRefusing) return false;
    m_bRefusing = true;
  }
  // Runs after the lock's scope has ended; the flag set inside it lets one caller per refusal get
  // here.
  ReportQueueFull(owner, m_pQueue);
  return false;
}

void QueueBound::Release(int n) {
  std::lock_guard lock(m_mutex);
  m_nQueued = std::max(0, m_nQueued - n);
  if (m_nQueued == 0) m_bRefusing = false;
}

int QueueBound::Queued() const {
  std::lock_guard lock(m_mutex);
  return m_nQueued;
}

int QueueBound::Peak() const {
  std::lock_guard lock(m_mutex);
  return m_nPeak;
}

int QueueBound::Dropped() const {
  std::lock_guard lock(m_mutex);
  return m_nDropped;
}

bool QueueBound::Refusing() const {
  std::lock_guard lock(m_mutex);
  return m_bRefusing;
}

}  // namespace kn
