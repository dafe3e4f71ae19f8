// Pitch to Freq: a note number stream to the oscillators' frequency scale
// (1.0 = half the sample rate), 440 Hz at note 69. The exponential is an
// inline series on all four lanes; the rate constant lives in the component,
// so a change of the sample rate reaches the running code without a compile.
#pragma once

#include <cstdint>

#include "stream/dyn_base2.h"

namespace kn {
// The template; `rateCell` is the address of the cell that holds the address
// of the rate vector.
CString PitchToFreqText(std::uint32_t rateCell);
}  // namespace kn

class CInstPitchToFreq : public CInstDynBase2 {
 public:
  CInstPitchToFreq(CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x, BYTE y);
  ~CInstPitchToFreq() override;
  CString GetName() override;
  CString GetHelpText() override;
  // Sets the four lanes of the rate vector to 440 / (sample rate / 2).
  void SampleRateChanged() override;
  void RegisterWithSynth() override;
  void UnregisterFromSynth() override;
  void Activate() override;
  void Deactivate() override;

  // The owned 32-byte block and the 16-byte-aligned vector inside it. The
  // vector is written by SampleRateChanged on the thread that reports the
  // rate and read by the audio thread without a lock (one float a lane).
  void* m_pRateBlock = nullptr;
  std::uint32_t m_pRateVector = 0;
};
