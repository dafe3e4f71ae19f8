// Band-limited wavetable oscillators: one cycle of the engine's saw or
// triangle bank read at the rate of a frequency stream (1.0 = half the sample
// rate), choosing among the bank's 256 band-limited tables by the reciprocal
// of the frequency, with linear interpolation and a hard-sync input. "Sawtooth
// NI" reads without interpolation or sync.
#pragma once

#include "stream/dyn_base2.h"

namespace kn {

// Which table the oscillator's frequency selects, relative to the band limit
// at half the sample rate.
enum class BandLimit {
  Full,    // harmonics up to half the sample rate
  Half,    // up to a quarter of the sample rate
  Double,  // up to the sample rate (aliasing on purpose)
};

// The template of the saw-family oscillators over the bank `table`
// ("sawtooth" or "triangle"), in the SSE2 or the x87 form.
CString SawFamilyText(const char* table, BandLimit limit, bool sse2);
// The template of "Sawtooth NI".
CString SawNoInterpolationText();

}  // namespace kn

// The four shared-code oscillators differ only in their bank, band limit,
// name and class-wide code holder.
class CInstPolySawFamily : public CInstDynBase2 {
 public:
  struct Variant {
    bool triangle;
    kn::BandLimit limit;
    const char* name;
    const char* help;
  };
  CInstPolySawFamily(CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x, BYTE y, const Variant& variant,
                     CCode** holder);
  CString GetName() override;
  CString GetHelpText() override;
  // Deletes the class's shared code object under the audio lock.
  void FreeSharedCode() override;

  bool m_bSync = true;  // the text always holds the sync part

 private:
  const Variant& m_variant;
  CCode** m_ppHolder;  // the class's holder, written under the audio lock
};

// One class per variant, each with its own code holder.
template <const CInstPolySawFamily::Variant& V>
class CInstPolySawVariant : public CInstPolySawFamily {
 public:
  CInstPolySawVariant(CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x, BYTE y)
      : CInstPolySawFamily(synth, parent, symbol, x, y, V, &s_pSharedCode) {}
  static inline CCode* s_pSharedCode = nullptr;  // written under the audio lock
};

namespace kn {
extern const CInstPolySawFamily::Variant kSawVariant, kSawHalfVariant, kSawDoubleVariant, kTriangleVariant;
}  // namespace kn

class CInstPolySaw : public CInstPolySawVariant<kn::kSawVariant> {
  using CInstPolySawVariant::CInstPolySawVariant;
};
class CInstPolySaw2 : public CInstPolySawVariant<kn::kSawHalfVariant> {
  using CInstPolySawVariant::CInstPolySawVariant;
};
class CInstPolySawDB : public CInstPolySawVariant<kn::kSawDoubleVariant> {
  using CInstPolySawVariant::CInstPolySawVariant;
};
class CInstPolyTri : public CInstPolySawVariant<kn::kTriangleVariant> {
  using CInstPolySawVariant::CInstPolySawVariant;
};

class CInstPolySawNI : public CInstDynBase2 {
 public:
  CInstPolySawNI(CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x, BYTE y);
  CString GetName() override;
};
