// Sources for the stream primitive tests: cells whose four lanes a test
// sets after compiling, and event-rate Int, Float and String outputs.
#pragma once

#include <array>
#include <cstring>

#include "tests/stream/stream_fixture.h"
#include "modules/inst_custom.h"

// out0 = the cell `v`, which the test fills lane by lane after a compile.
inline constexpr const char* kLaneSource = "movaps xmm0,v;\nmovaps out0,xmm0;\n";

// out0 = how many times this code has run since the last init (lane 0).
inline constexpr const char* kRunCount =
    "float one=1.0;\nfld acc[0];\nfld one[0];\nfadd;\nfstp acc[0];\nmovaps xmm0,acc;\nmovaps out0,xmm0;\n";

// Writes four 32-bit lanes into the `v` cell of a lane source.
template <class T>
void SetLanes(kn::OfflineRunner& runner, TextPrim* source, const std::array<T, 4>& lanes) {
  static_assert(sizeof(T) == 4);
  std::memcpy(runner.Data() + source->Var("v")->m_nAddress, lanes.data(), 16);
}

// The four lanes of output `output` of `inst`, as raw 32-bit values.
template <class T>
std::array<T, 4> Lanes(const kn::OfflineRunner& runner, CInst* inst, int output = 0) {
  std::array<T, 4> lanes;
  std::memcpy(lanes.data(), runner.Data() + inst->R2L_GetOffset(output), 16);
  return lanes;
}

// One event-rate output answering a value the test sets.
class ValueSource : public CInst {
 public:
  ValueSource(CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x, BYTE y)
      : CInst(synth, parent, symbol, x, y) {}
  int R2L_GetInt(int, int) override { return m_nValue; }
  float R2L_GetFloat(int, int) override { return m_fValue; }
  bool TriggerOnConnect(int) override { return false; }
  int m_nValue = 0;
  float m_fValue = 0.0f;
};

// A String output with a text the test sets.
class NamesText : public CInst {
 public:
  using CInst::CInst;
  CString R2L_GetString(int, int, CInstReference*) override { return m_sText; }
  bool TriggerOnConnect(int) override { return false; }
  CString m_sText;
};
