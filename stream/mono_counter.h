// Mono Counter: counts the runs of its code (sample frames in a mono
// section). The count lives outside the section's data block, so it goes on
// across recompilation; a trigger on "Reset" sets it to zero.
#pragma once

#include <cstdint>

#include "stream/dyn_base2.h"

namespace kn {
// The template over the step and count vectors at the given addresses.
CString MonoCounterText(std::uint32_t step, std::uint32_t count);
}  // namespace kn

class CInstMonoCounter : public CInstDynBase2 {
 public:
  CInstMonoCounter(CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x, BYTE y);
  ~CInstMonoCounter() override;
  CString GetName() override;
  CString GetHelpText() override;
  // A trigger on input 0 sets the four lanes of the count to zero.
  void L2R_TriggerId(int id, int k) override;

  // The count is a 32-bit integer a lane, exact at every value; the output is
  // its nearest float. It wraps from 2^31 - 1 to 0. Written by the audio
  // thread each frame and by a reset trigger (one 16-byte store of zeros) on
  // the triggering thread, without a lock.
  void* m_pStepBlock = nullptr;   // owned, 32 bytes
  void* m_pCountBlock = nullptr;  // owned, 32 bytes
  std::int32_t* m_pStep = nullptr;
  std::int32_t* m_pCount = nullptr;
};
