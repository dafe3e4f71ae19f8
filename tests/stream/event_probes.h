// Event-rate probes and a counting source shared by the frame, plug-in,
// graph and wavetable tests.
#pragma once

#include <initializer_list>
#include <vector>

#include "core/inst.h"
#include "core/inst_ops.h"
#include "devices/offline_runner.h"

namespace kn::test {

// Lane k = the sample frame's counter + 1000 k once the test has set the
// cell `lanes` to (0, 1000, 2000, 3000) after compiling.
inline constexpr const char* kLaneCounter =
    "float c=0.0;\nfloat one=1.0;\nfloat lanes=0.0;\n"
    "movaps xmm0,c;\naddps xmm0,lanes;\nmovaps out0,xmm0;\n"
    "movaps xmm0,c;\naddps xmm0,one;\nmovaps c,xmm0;\n";

// A float array output whose values the test sets.
class ArraySource : public CInst {
 public:
  using CInst::CInst;
  kn::FloatVector* R2L_GetFloatArray(int, int) override { return &m_values; }
  kn::FloatVector m_values;
};

// Records the ids of the triggers that reach it.
class TriggerCounter : public CInst {
 public:
  using CInst::CInst;
  void L2R_TriggerId(int id, int) override { m_ids.push_back(id); }
  std::vector<int> m_ids;
};

// Links output 0 of each component to input 0 of the next, and output 0 of
// the last to channel 0.
inline void LinkInSeries(OfflineRunner& runner, std::initializer_list<CInst*> chain) {
  CInst* previous = nullptr;
  for (CInst* inst : chain) {
    if (previous) runner.Link(previous, 0, inst, 0);
    previous = inst;
  }
  if (previous) runner.LinkToChannel(previous, 0, 0);
}

}  // namespace kn::test
