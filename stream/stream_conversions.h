// Kind conversions of stream values: PolyInt to and from Poly, an event-rate
// Int to a PolyInt stream, four Mono streams packed into one Mono4 cell and
// back, an event-rate Float into a Poly stream, and the pass-through
// "Poly To Poly".
#pragma once

#include "stream/dyn_base2.h"

// Int to float, lane by lane (cvtdq2ps, or four fild/fstp pairs without
// SSE2; the choice is the engine's at construction).
class CInstPolyIntToPoly : public CInstDynBase2 {
 public:
  CInstPolyIntToPoly(CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x, BYTE y);
  CString GetName() override;
  CString GetHelpText() override;
  // The template for the given SSE2 flag.
  static const char* Template(bool sse2);
};

// Float to int, rounded by the current rounding mode (to nearest); a NaN or
// a value beyond the int range gives the integer indefinite 0x80000000.
class CInstPolyToPolyInt : public CInstDynBase2 {
 public:
  CInstPolyToPolyInt(CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x, BYTE y);
  CString GetName() override;
  CString GetHelpText() override;
  void R2L_SetInOutType(int id, int kind, int k) override;
  void InitAfterLoad() override;
  static const char* Template(bool sse2);
};

// Copies a cell of four ints, which triggers and loading fill from the
// input's Int, into the output every sample frame.
class CInstIntToPolyInt : public CInstDynBase2 {
 public:
  CInstIntToPolyInt(CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x, BYTE y);
  ~CInstIntToPolyInt() override;
  CString GetName() override;
  CString GetHelpText() override;
  void L2R_TriggerId(int id, int k) override;
  void InitAfterLoad() override;
  void L2R_ResolveStreamType(int id, int k) override;

  // 16 bytes in the low arena (owned). Written from the user-interface
  // thread one aligned int at a time, read by the audio thread's code.
  int* m_pIntCell = nullptr;

 private:
  void TakeInt(int id);
};

class CInstPack : public CInstDynBase2 {
 public:
  CInstPack(CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x, BYTE y);
  CString GetName() override;
  CString GetHelpText() override;
  void L2R_ResolveStreamType(int id, int k) override;
  void InitAfterLoad() override;
};

class CInstUnpack : public CInstDynBase2 {
 public:
  CInstUnpack(CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x, BYTE y);
  CString GetName() override;
  CString GetHelpText() override;
  void L2R_ResolveStreamType(int id, int k) override;
  void InitAfterLoad() override;
};

// An event-rate Float as a Poly stream: a cell of four floats, filled
// from the input's Float by every init pass, every trigger at the input and
// loading, is copied into the output every sample frame, so every lane and
// every voice block carries the float and a change reaches the running code
// with the next frame, without a compile.
class CInstFloatToPoly : public CInstDynBase2 {
 public:
  CInstFloatToPoly(CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x, BYTE y);
  ~CInstFloatToPoly() override;
  CString GetName() override;
  void InitVoiceData(int id, CSoundProcess* process, int lane, int flag) override;
  void L2R_TriggerId(int id, int k) override;
  void InitAfterLoad() override;

  // 16 bytes in the low arena (owned). Written from the user-interface
  // thread (or the compile's) one aligned float at a time, read by the
  // audio thread's code.
  float* m_pFloatCell = nullptr;

 private:
  void TakeFloat(int id);
};

// Poly in, Poly out: the output is the input, on all four lanes.
class CInstPolyToPoly : public CInstDynBase2 {
 public:
  CInstPolyToPoly(CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x, BYTE y);
  CString GetName() override;
};
