/*
 * Passes a position, at most the total, to an optional bar. The engine holds a plain pointer to
 * its counter, which Init sets and Detach clears.
 */
#include "core/progress.h"

#include <algorithm>

#include "core/synth.h"

void CProgressCounter::Init(CSynth* synth, int total) {
  // Leaves any earlier engine, which would otherwise keep pointing here.
  Detach();
  if (total <= 0 && synth) {
    kn::SchematicStats stats;
    synth->GetSchematicStats(stats, true, true, false, false, false);
    total = stats.modules + stats.primitives + stats.controlModules + stats.controlPrimitives;
  }
  m_nTotal = std::max(total, 0);
  m_nPos = 0;
  m_nGranularity = 0;
  m_bCancelled = 0;
  m_bar = nullptr;
  m_pSynth = synth;
  if (synth) synth->m_pProgress = this;
}

void CProgressCounter::Detach() {
  // A counter that registered later stays in place.
  if (m_pSynth && m_pSynth->m_pProgress == this) m_pSynth->m_pProgress = nullptr;
  m_pSynth = nullptr;
}

void CProgressCounter::Step(bool pumpMessages) {
  m_nPos = std::min(m_nPos + 1, m_nTotal);
  if (pumpMessages && m_pump) m_pump();
  // Granularity 0 is tested first, before the modulo could divide by it. With total 95 and
  // granularity 10, positions 10, 20 and so on to 80, then 86 to 95, are shown.
  if (m_nGranularity <= 0 || m_nPos % m_nGranularity == 0 || m_nTotal - m_nPos < m_nGranularity) ShowPos();
  if (m_onStep) m_onStep(m_nPos, m_nTotal, pumpMessages);
}

void CProgressCounter::Finish() {
  m_nPos = m_nTotal;
  ShowPos();
}

void CProgressCounter::AttachBar(std::function<void(int pos, int total)> bar) {
  m_bar = std::move(bar);
  ShowPos();
}

void CProgressCounter::ShowPos() {
  if (m_bar) m_bar(m_nPos, m_nTotal);
}
