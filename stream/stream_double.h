// Double-precision stream primitives: conversions between float and double
// streams and x87 arithmetic on double streams, lane by lane (lane k of a
// double stream is element 2k), plus "HPCounter".
#pragma once

#include "stream/dyn_base2_double.h"

// A double-precision primitive with a fixed template; `mask` says which
// sides carry doubles, and outputs that do are 32 bytes each.
class CInstDynDoubleTemplate : public CInstDynBase2Double {
 public:
  CInstDynDoubleTemplate(CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x, BYTE y, BYTE mask,
                         const CString& text);
  void R2L_AllocateOffsets(int id, int* offset, int k) override;
};

class CInstS2D : public CInstDynDoubleTemplate {
 public:
  CInstS2D(CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x, BYTE y);
  CString GetName() override;
  CString GetHelpText() override;
  bool TriggerOnConnect(int k) override;
};

class CInstD2S : public CInstDynDoubleTemplate {
 public:
  CInstD2S(CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x, BYTE y);
  CString GetName() override;
  CString GetHelpText() override;
  bool TriggerOnConnect(int k) override;
};

class CInstDynDAdd : public CInstDynDoubleTemplate {
 public:
  CInstDynDAdd(CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x, BYTE y);
  CString GetName() override;
  CString GetHelpText() override;
};

class CInstDynDSub : public CInstDynDoubleTemplate {
 public:
  CInstDynDSub(CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x, BYTE y);
  CString GetName() override;
  CString GetHelpText() override;
};

class CInstDynDMult : public CInstDynDoubleTemplate {
 public:
  CInstDynDMult(CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x, BYTE y);
  CString GetName() override;
  CString GetHelpText() override;
};

// Rounds each lane to an integral double by the x87 rounding mode.
class CInstD2I : public CInstDynDoubleTemplate {
 public:
  CInstD2I(CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x, BYTE y);
  CString GetName() override;
  CString GetHelpText() override;
  bool TriggerOnConnect(int k) override;
};

// "HPCounter": a Stream input and two Stream outputs; it adds no code, so
// both outputs read 0.0.
class CInstDCounter : public CInstDynBase2 {
 public:
  CInstDCounter(CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x, BYTE y);
  CString GetName() override;
  CString GetHelpText() override;
  bool TriggerOnConnect(int k) override;
};
