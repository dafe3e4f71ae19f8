// "Signal Analyser": compiles the poly section in front of its input 0 into
// code buffers of its own, runs it on demand for NS sample frames on the
// user-interface thread under the audio lock, and offers the samples (lane
// 0 of the input), the processor cycles of each frame and the code listing.
#pragma once

#include <memory>

#include "core/inst.h"

class CSoundProcess;

namespace kn {
class CodeBuffer;
}

class CInstRunOnce : public CInst {
 public:
  static constexpr int kBufferSize = 50000;
  // Longer code is reported (it still fits the buffers).
  static constexpr int kCodeWarningSize = 40000;
  // The most frames one measurement runs: NS sets the sample and cycle
  // buffers and the time the user-interface thread holds the audio lock.
  static constexpr int kMaxSamples = 65536;

  CInstRunOnce(CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x, BYTE y);
  ~CInstRunOnce() override;

  CString GetName() override;
  CString GetHelpText() override;
  bool TriggerOnConnect(int k) override;
  kn::FloatVector* R2L_GetFloatArray(int id, int k) override;
  CString R2L_GetString(int id, int k, CInstReference* ref) override;
  void L2R_GetCompileInsts(int id, CObArray* list, int k) override;
  void L2R_TriggerId(int id, int k) override;
  void InitAfterLoad() override;
  void InLinksChanged(int k) override;
  void L2R_ReLink(int id, int k) override;
  void L2R_RelinkInLinksChanged(int id, int k) override;
  void Deactivate() override;

  // What the last measurement ran.
  int GetFramesRun() const { return m_nFramesRun; }
  bool IsValid() const { return m_bValid; }
  int GetMainLength() const { return m_nMainLength; }
  int GetInitLength() const { return m_nInitLength; }

 private:
  void Prepare(int id);
  void CompileAll(int id);
  // Runs the code for NS frames; false when nothing ran.
  bool Measure();
  void RelinkFromInputs(int id);
  void Trigger(int output, int id);

  // Everything below is used on the user-interface thread; the code, the
  // block and the buffers change under the audio lock.
  std::unique_ptr<kn::CodeBuffer> m_pMain;
  std::unique_ptr<kn::CodeBuffer> m_pInit;
  int m_nMainLength = 0;
  int m_nInitLength = 0;
  int m_nSamples = 256;
  kn::FloatVector m_samples;  // output 0
  kn::FloatVector m_cycles;   // output 2
  int m_nFramesRun = 0;
  CSoundProcess* m_pProcess = nullptr;  // owned, no engine
  bool m_bValid = false;
  int m_nRelinkPassId = -1;
};
