// Band-limited wavetable oscillators: one cycle of the engine's saw or
// triangle bank read at the rate of a frequency stream (1.0 = half the sample
// rate), choosing among the bank's 256 band-limited tables by the reciprocal
// of the frequency, with linear interpolation and a hard-sync input. "Sawtooth
// NI" reads without interpolation or sync.
#pragma once

#include "prims/stream/dyn_base2.h"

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

// The four shared-code oscillators differ only in their bank, band limit and
// class-wide code holder.
class CInstPolySawFamily : public CInstDynBase2 {
 public:
  CInstPolySawFamily(CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x, BYTE y, bool triangle,
                     kn::BandLimit limit, CCode** holder);

  bool m_bSync = true;  // the text always holds the sync part

 protected:
  // Deletes the class's shared code object (user-interface thread, audio lock
  // held by the caller's teardown).
  static void FreeHolder(CCode** holder);
};

class CInstPolySaw : public CInstPolySawFamily {
 public:
  CInstPolySaw(CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x, BYTE y);
  CString GetName() override;
  CString GetHelpText() override;
  void FreeSharedCode() override;
  static inline CCode* s_pSharedCode = nullptr;  // written under the audio lock
};

class CInstPolySaw2 : public CInstPolySawFamily {
 public:
  CInstPolySaw2(CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x, BYTE y);
  CString GetName() override;
  CString GetHelpText() override;
  void FreeSharedCode() override;
  static inline CCode* s_pSharedCode = nullptr;  // written under the audio lock
};

class CInstPolySawDB : public CInstPolySawFamily {
 public:
  CInstPolySawDB(CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x, BYTE y);
  CString GetName() override;
  CString GetHelpText() override;
  void FreeSharedCode() override;
  static inline CCode* s_pSharedCode = nullptr;  // written under the audio lock
};

class CInstPolyTri : public CInstPolySawFamily {
 public:
  CInstPolyTri(CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x, BYTE y);
  CString GetName() override;
  CString GetHelpText() override;
  void FreeSharedCode() override;
  static inline CCode* s_pSharedCode = nullptr;  // written under the audio lock
};

class CInstPolySawNI : public CInstDynBase2 {
 public:
  CInstPolySawNI(CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x, BYTE y);
  CString GetName() override;
};
