// The simplest periodic and control streams: a sine oscillator over the
// engine's 65,536-entry sine table (no interpolation), a plain ramp, two
// low-frequency oscillators that compute only every fourth sample frame, and
// a one-frame impulse. Frequencies are relative to half the sample rate;
// phases run from 0 to 1.
#pragma once

#include "stream/dyn_base2.h"

namespace kn {
// The template of "Sine" in the SSE2 or the x87 form; `sineAddress` is the
// table's 32-bit address, written into the SSE2 form.
CString SineText(bool sse2, std::uint32_t sineAddress);
}  // namespace kn

class CInstDynSine : public CInstDynBase2 {
 public:
  CInstDynSine(CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x, BYTE y);
  CString GetName() override;
  CString GetHelpText() override;
  void FreeSharedCode() override;

  bool m_bSync = true;                           // the text always holds the sync part
  static inline CCode* s_pSharedCode = nullptr;  // written under the audio lock
};

class CInstDynRamp : public CInstDynBase2 {
 public:
  CInstDynRamp(CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x, BYTE y);
  CString GetName() override;
  CString GetHelpText() override;

  bool m_bSync = true;  // the text always holds the sync part
};

class CInstPolySSine : public CInstDynBase2 {
 public:
  CInstPolySSine(CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x, BYTE y);
  CString GetName() override;
  CString GetHelpText() override;
};

class CInstPolySRamp : public CInstDynBase2 {
 public:
  CInstPolySRamp(CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x, BYTE y);
  CString GetName() override;
};

// A voice source: in the engine's list from construction to destruction, so
// that the engine gathers what lies downstream of it after every compile.
class CInstDynImpulse : public CInstDynBase2 {
 public:
  CInstDynImpulse(CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x, BYTE y);
  ~CInstDynImpulse() override;
  CString GetName() override;
  CString GetHelpText() override;
  // Gathers the components downstream of the output.
  void vCompile(int id, int arg) override;

  CObArray m_compileInsts;  // written by vCompile, inside compiles (audio lock)
};
