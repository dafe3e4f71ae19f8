// Taps of a running mono section and small stream components: "Mono to
// Float" samples lane 0 every frame and hands the value on request; "Mono
// to Graph" records the last samples into a ring; both are compiled into
// the running section through the engine's registries, not through the
// upstream walk of an output. "Down-sample" runs the stage-1 code in front
// of it twice per frame; "Mono Test" is a silent mono source.
#pragma once

#include <cstdint>

#include "stream/dyn_base2.h"

// Relinks the sections that run the engine's taps (the audio output in use).
void RelinkTapsOf(CInst* tap, int id);

class CInstMonoToFloat : public CInstDynBase2 {
 public:
  CInstMonoToFloat(CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x, BYTE y);
  ~CInstMonoToFloat() override;
  CString GetName() override;
  CString GetHelpText() override;
  float R2L_GetFloat(int id, int k) override;
  bool L2R_AmIRunning(int id, int k) override;
  void L2R_TriggerId(int id, int k) override;
  void L2R_ResolveStreamType(int id, int k) override;
  void L2R_ReLink(int id, int k) override;
  void Activate() override;
  void Deactivate() override;
  // Also inside a module taken out of the design and put back: the
  // engine's list of taps.
  void UnregisterFromSynth() override;
  void RegisterWithSynth() override;

  // Written by the section's code on the audio thread every frame (one
  // aligned float); read without a lock on the user-interface thread.
  float m_fSampled = 0.0f;
  // The value last sent (user-interface thread only).
  float m_fDelivered = 0.0f;
};

class CInstMonoToGraph2 : public CInstDynBase2 {
 public:
  static constexpr int kRingLength = 16384;  // a power of two

  CInstMonoToGraph2(CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x, BYTE y);
  ~CInstMonoToGraph2() override;
  CString GetName() override;
  CString GetHelpText() override;
  kn::FloatVector* R2L_GetFloatArray(int id, int k) override;
  bool L2R_AmIRunning(int id, int k) override;
  void L2R_TriggerId(int id, int k) override;
  void L2R_ResolveStreamType(int id, int k) override;
  void L2R_ReLink(int id, int k) override;
  void InitAfterLoad() override;
  void Activate() override;
  void Deactivate() override;
  // Also inside a module taken out of the design and put back: the
  // engine's list of taps.
  void UnregisterFromSynth() override;
  void RegisterWithSynth() override;

  // The ring and its position are written by the section's code on the
  // audio thread; the user-interface thread copies the ring and changes
  // the position and count under the audio lock.
  float m_ring[kRingLength];
  int m_nPos = 0;
  int m_nCount = 1024;
  // The samples last taken (user-interface thread only).
  kn::FloatVector m_array;

 private:
  void TakeCount(int id);
};

class CInstOSdown : public CInstDynBase2 {
 public:
  CInstOSdown(CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x, BYTE y);
  CString GetName() override;
  CString GetHelpText() override;
  void R2L_Compile(int id, CCode* data, int stage, CString* buffer, int* position, int k) override;
  // Compiles stage by stage (the base's one-visit walk does not know its code).
  void R2L_CompileStages(int id, CCode* data, const kn::StageOutputs& out, int k) override {
    CInst::R2L_CompileStages(id, data, out, k);
  }
};

class CInstMonoTest : public CInst {
 public:
  CInstMonoTest(CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x, BYTE y);
  CString GetName() override;
  void R2L_AllocateOffsets(int id, int* offset, int k) override;
  int R2L_GetOffset(int k) override;
  void R2L_InitData(int id, CSoundProcess* process, int lane, int k) override;

  // Written by the allocation pass (under the audio lock).
  int m_nOutOffset = 0;
  int m_nAllocPassId = -1;
};
