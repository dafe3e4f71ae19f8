/*
 * Generates assembly text that counts in memory cells outside the compiled code, and owns those
 * cells. The constructor must allocate them before it builds the text, because their addresses are
 * written into it as constants.
 */
#include "stream/mono_counter.h"

#include <atomic>

#include "platform/low_arena.h"
#include "modules/inst_custom.h"

namespace kn {

CString MonoCounterText(std::uint32_t step, std::uint32_t count) {
  // paddd and the mask keep an integer count that never stalls; the output is
  // converted to float.
  CString text = "int positive=2147483647;\r\nint step=0;\r\n";
  text += FormatString("mov eax,%d;\r\nmovaps xmm1,[eax];\r\nmovaps step,xmm1;\r\n", static_cast<int>(step));
  text += FormatString("mov eax,%d;\r\nmovaps xmm0,[eax];\r\n", static_cast<int>(count));
  // The count goes out before the step is added, so the first run after a reset gives 0 and the
  // next gives 1. The mask then clears the sign bit, which turns 2147483647 + 1 into 0.
  text += "cvtdq2ps xmm2,xmm0;\r\nmovaps out0,xmm2;\r\npaddd xmm0,step;\r\n";
  text += "pand xmm0,positive;\r\n";
  // eax still holds the count's address from the load above, so the text must not reuse it in
  // between.
  text += "movaps [eax],xmm0;\r\n";
  return text;
}

}  // namespace kn

CInstMonoCounter::CInstMonoCounter(CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x, BYTE y)
    : CInstDynBase2(synth, parent, symbol, x, y) {
  m_pStepBlock = kn::LowAllocZeroed(32);
  m_pCountBlock = kn::LowAllocZeroed(32);
  m_pStep = static_cast<std::int32_t*>(m_pStepBlock);
  m_pCount = static_cast<std::int32_t*>(m_pCountBlock);
  for (int lane = 0; lane < 4; ++lane) m_pStep[lane] = 1;
  m_sCode = kn::MonoCounterText(kn::Addr32(m_pStep), kn::Addr32(m_pCount));
  Recompile();
}

CInstMonoCounter::~CInstMonoCounter() {
  kn::LowFree(m_pStepBlock);
  kn::LowFree(m_pCountBlock);
}

CString CInstMonoCounter::GetName() { return "Mono Counter"; }
CString CInstMonoCounter::GetHelpText() { return "Counter running at sample rate"; }

void CInstMonoCounter::L2R_TriggerId(int, int k) {
  if (k != 0) return;
  for (int lane = 0; lane < 4; ++lane) std::atomic_ref<std::int32_t>(m_pCount[lane]).store(0, std::memory_order_relaxed);
}
