// Second-order IIR filters (biquads, direct form II): the low-pass
// coefficients from a cutoff (1.0 = half the sample rate) and a resonance
// (the filter's Q), computed every fourth sample frame; a cascade of two
// low-pass sections; and one section driven by coefficient inputs.
#pragma once

#include "stream/dyn_base2.h"

namespace kn {

// The resonance is held inside [kMinResonance, kMaxResonance] before the
// coefficients are computed: an unlinked (zero) resonance would otherwise
// make infinite coefficients, and the ends keep the poles clear of the unit
// circle at every cutoff.
constexpr float kMinResonance = 0.01f;
constexpr float kMaxResonance = 1000.0f;

// The coefficient frames of both low-pass components: computes a0, a1, a2,
// b1, b2 into the cells of those names from the cutoff and resonance cells
// with the cutoff clamped to [vmin, vmax].
CString LowPassCoefficientText(const char* cutoff, const char* resonance, const char* names[5]);
// One biquad section from `in` to `out` with the coefficient cells given and
// the state cells d1, d2; `minusOne` names a cell of -1.0.
CString BiquadSectionText(const char* in, const char* out, const char* a0, const char* a1, const char* a2,
                          const char* b1, const char* b2, const char* d1, const char* d2, const char* minusOne);

}  // namespace kn

// "Biquad Filter", on streams (type 47) or mono streams (type 79).
class CInstFilterLP : public CInstDynBase2 {
 public:
  CInstFilterLP(CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x, BYTE y);
  CString GetName() override;
  CString GetHelpText() override;
};

class CInstDynFilterCoefs : public CInstDynBase2 {
 public:
  CInstDynFilterCoefs(CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x, BYTE y);
  CString GetName() override;
  CString GetHelpText() override;
};

class CInstDynFilter2P2Z : public CInstDynBase2 {
 public:
  CInstDynFilter2P2Z(CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x, BYTE y);
  CString GetName() override;
  CString GetHelpText() override;
};
