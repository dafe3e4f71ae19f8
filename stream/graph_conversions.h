// Conversions between stream signals and float arrays: "Poly to Graph" and
// "Mono to Graph" capture samples of a running stream (passing it through)
// for an event-rate reader; "Float Array to Poly" makes a float array a
// table that a poly int signal indexes at audio rate.
//
// Each compiles its own code object: its template holds addresses inside
// the component. The captures are written by the section's code on the
// audio thread; the event side copies them, and fills the table, under the
// audio lock, so it never sees a half-written capture or table.
#pragma once

#include <cstdint>

#include "stream/dyn_base2.h"

class CInstPolyToGraph : public CInstDynBase2 {
 public:
  static constexpr int kCapacity = 2048;

  CInstPolyToGraph(CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x, BYTE y);
  ~CInstPolyToGraph() override;
  CString GetName() override;
  CString GetHelpText() override;
  void L2R_TriggerId(int id, int k) override;
  kn::FloatVector* R2L_GetFloatArray(int id, int k) override;
  void L2R_ResolveStreamType(int id, int k) override;
  void InitAfterLoad() override;

  int m_nCapacity = kCapacity;
  // kCapacity cells of 16 bytes in the low arena (owned); only lane 0 of a
  // cell is written, at the section's own counter, which stops at the last.
  float* m_pCapture = nullptr;
  kn::FloatVector m_result;  // user-interface side only
};

class CInstMonoToGraph : public CInstDynBase2 {
 public:
  static constexpr int kCaptureFloats = 16384;
  static constexpr int kAnswered = 512;

  CInstMonoToGraph(CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x, BYTE y);
  CString GetName() override;
  CString GetHelpText() override;
  // The newest 512 samples of the ring, oldest first.
  kn::FloatVector* R2L_GetFloatArray(int id, int k) override;
  void L2R_ResolveStreamType(int id, int k) override;
  void InitAfterLoad() override;

  // A ring of the last m_nWrap samples (the first 1,024 floats of
  // m_capture), written at m_nCounter by the section's code, which wraps the
  // counter; the counter belongs to the component, so the ring runs on
  // across recompilations.
  float m_capture[kCaptureFloats];
  std::int32_t m_nCounter = 0;
  std::int32_t m_nWrap = 1024;
  kn::FloatVector m_result;  // user-interface side only
};

class CInstGraphToPoly : public CInstDynBase2 {
 public:
  static constexpr int kTableLength = 2048;

  CInstGraphToPoly(CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x, BYTE y);
  ~CInstGraphToPoly() override;
  CString GetName() override;
  CString GetHelpText() override;
  void L2R_TriggerId(int id, int k) override;
  void InitAfterLoad() override;
  // Passes the setting on to the index input, once per pass id.
  void R2L_SetInOutType(int id, int kind, int k) override;

  // The 32-bit address of the table (kTableLength floats in the low arena,
  // owned); the section's code reads this cell every frame.
  std::uint32_t m_pTable = 0;

 private:
  void FillTable(int id);
};
