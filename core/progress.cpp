#include "core/progress.h"

void CProgressCounter::Step(bool pumpMessages) {
  if (m_nPos < m_nTotal) ++m_nPos;
  if (m_onStep) m_onStep(m_nPos, m_nTotal, pumpMessages);
}
