// CInstPolyToMono ("Poly to Mono"): the end of a poly section. It compiles the
// section into code of its own (a routine run once per voice block, with the
// block's data in edi), keeps the table of the voice blocks that play it,
// and contributes to the mono section a loop that, every sample frame, runs
// the poly routine on every block from the last registered to the first,
// masks each block's four lanes of the poly value with the lane-active words
// and adds them up into its mono output (the same sum in all four lanes).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/inst.h"
#include "platform/collections.h"
#include "stream/voice_block_loop.h"

class CPolySection;

namespace kn {
class CodeBuffer;
}  // namespace kn

class CInstPolyToMono : public CInst {
 public:
  static constexpr int kBufferSize = 100000;
  static constexpr int kCodeLimit = kBufferSize - 10000;
  static constexpr int kMaxBlocks = 1000;
  static constexpr const char* kCodeExceeded = "CInstPolyToMono::vCompile> error: code exceeded";
  static constexpr const char* kInitCodeExceeded = "CInstPolyToMono::vCompile> error: init code exceeded";
  static constexpr const char* kTableFull = "CInstPolyToMono::AddSoundProcess> error: too many voice blocks";

  CInstPolyToMono(CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x, BYTE y);
  ~CInstPolyToMono() override;

  // Poly side.
  void vAllocateOffsets(int id, int* offset) override;
  void vCompile(int id, int base) override;
  int GetSectionDataSize(int /*id*/) override { return m_nDataSize; }
  void L2R_GetCompileInsts(int id, CObArray* list, int k) override;
  void L2R_ReLink(int id, int k) override;
  void L2R_ResolveStreamType(int id, int k) override;
  void InitAfterLoad() override;

  // Mono side.
  void R2L_AllocateOffsets(int id, int* offset, int k) override;
  void R2L_Compile(int id, CCode* code, int stage, CString* buffer, int* position, int k) override;
  // In a voice layout: the zero cell (see InVoiceLayout).
  int R2L_GetOffset(int /*k*/) override { return InVoiceLayout() ? 0 : m_nMonoOffset; }

  // Voice blocks.
  void AddSoundProcess(CSoundProcess* block) override;
  void SoundProcessReleased(CSoundProcess* block) override;
  void StartVoiceLane(int id, CSoundProcess* block, int lane) override;
  void CopyVoiceData(int id, CSoundProcess* block, int lane) override;
  void ReinitVoiceLane(int id, CSoundProcess* block, int lane) override;
  // The host-voice form of StartVoiceLane, when the host moves a voice's
  // pitch: frequency and pitch from the lane's host pitch, the lane's
  // event-rate values bound anew, then the envelopes.
  void UpdateVoicePitch(int id, CSoundProcess* block, int lane) override;

  void UnregisterFromSynth() override;
  void RegisterWithSynth() override;
  void Deactivate() override;
  void Activate() override;
  CString R2L_GetString(int id, int k, CInstReference* ref) override;
  CString GetName() override { return "Poly to Mono"; }
  CString GetHelpText() override {
    return "Converts a collection of multi-channel signals into one single channel signal";
  }

  // Whether one more voice block can be registered.
  bool HasBlockRoom() const { return m_nBlockCount < kMaxBlocks; }
  // Runs the init routine over a whole block (all four lanes).
  void RunSectionInitOn(CSoundProcess* block);
  // Compiles the per-frame and init routines into the two buffers; answers
  // the messages of a routine that is too large or does not assemble.
  void CompilePolySection(int id, int base);
  // One init-sound pass over the section (with the record emptied first
  // when `reset`).
  void InitSoundPass(int id, bool reset);
  // UpdateVoiceEnvelope on every update envelope for every lane in use.
  void UpdateLanesInUse(int id);
  // ResetVoice on every init envelope for one lane.
  void ResetEnvelopes(CSoundProcess* block, int lane);

  CPolySection* Section() const { return m_pSection.get(); }
  int BlockCount() const { return m_nBlockCount; }
  CInst* VoiceSource() const { return m_pVoiceSource; }
  int DataSize() const { return m_nDataSize; }
  // The installed voice routines (per frame, and init) and their lengths.
  const kn::CodeBuffer& VoiceRoutine() const { return *m_pCodeBuffer; }
  const kn::CodeBuffer& VoiceInitRoutine() const { return *m_pInitBuffer; }
  int VoiceRoutineLength() const { return m_nCodeLength; }
  int VoiceInitRoutineLength() const { return m_nInitCodeLength; }
  // Whether the loop runs the voice code itself (else it calls the poly
  // routine per block), how many constants it holds in xmm8 to xmm14, and
  // how many of the voice code's own loads of constants it makes once per
  // frame instead of once per block.
  bool LoopIsGenerated() const { return m_bLoopGenerated; }
  int LoopConstants() const { return m_nLoopConstants; }
  int LoopHoistedLoads() const { return m_nLoopHoisted; }
  // How many register copies of the voice code the loop merges into
  // three-operand forms (none where the processor has no such forms).
  int LoopMergedCopies() const { return m_nLoopMerged; }
  // Whether the loop may merge register copies into three-operand forms
  // where the processor has them (on by default; off builds the loop a
  // processor without them gets). Takes effect at the next rebuild.
  void UseThreeOperandForms(bool use) { m_bThreeOperandForms = use; }
  // The mono section's data block the loop writes its sum into (0 before
  // the first mono compile).
  std::uint32_t MonoBase() const { return m_nMonoBase; }

 private:
  // Whether a request comes from a voice layout's pass (a poly section's
  // allocation, code or offset request), where the mono side is a loop's
  // end that reads the zero cell.
  static bool InVoiceLayout();
  void RebuildBlockTable();
  // Debug builds: stops when a block the loop runs on is smaller than the
  // section's layout. (Routines that would address outside the layout are
  // never installed, in any build: core/section_code.h.)
  void CheckBlocksHoldRoutines() const;
  // The float variables of the section record that hold their initial
  // value in every lane of every block unless a statement writes them (all
  // but the envelopes', whose cells are written at voice start and
  // release).
  std::vector<kn::VoiceConstant> ConstantCandidates() const;
  // Builds the voice-block loop from the installed routines and puts it in
  // its buffer (nothing while no loop was asked for).
  void RebuildVoiceLoop();
  // Host-voice mode: a plug-in build whose host's "Voices" component is
  // registered; the lanes' pitches are then the host's (fractional) pitches.
  bool HostVoiceMode();
  void WriteVoiceValue(CSoundProcess* block, int lane, int which, float value);
  void WriteHostPitch(CSoundProcess* block, int lane);
  void WriteVoiceValues(CSoundProcess* block, int lane);
  void InitLaneVariables(CSoundProcess* block, int lane);
  void CallEnvelopes(int id, CSoundProcess* block, int lane);

  // Written under the audio lock (allocation pass, user-interface thread).
  int m_nDataSize = 0;
  std::unique_ptr<CPolySection> m_pSection;
  int m_nAllocPassId = -1;    // allocation, relink and type resolution
  int m_nMonoCompilePassId = -1;  // mono-side compile
  int m_nInstsPassId = -1;    // compile-instance walk
  std::unique_ptr<kn::CodeBuffer> m_pCodeBuffer;  // per-frame routine
  std::unique_ptr<kn::CodeBuffer> m_pInitBuffer;  // init routine
  int m_nCodeLength = 0;
  int m_nInitCodeLength = 0;
  // A routine refused for addressing outside the layout has been reported
  // since the last allocation pass (a full compile).
  bool m_bOutsideSaid = false;
  // The summing loop reads these two by absolute address every frame; they
  // change only under the audio lock (AddSoundProcess, SoundProcessReleased)
  // and stay where they are while the component lives (it is in the low
  // arena).
  std::uint32_t m_blockData[kMaxBlocks] = {};
  std::int32_t m_nBlockCount = 0;
  int m_nMonoOffset = 0;
  // The voice-block loop, a routine the mono section calls once per frame;
  // rebuilt under the audio lock whenever the poly routines, the section
  // record or the mono side change. Its constants' values are in
  // m_pConstants (kn::kVoiceConstantCells 16-byte cells in the low arena).
  std::unique_ptr<kn::CodeBuffer> m_pLoopBuffer;
  float* m_pConstants = nullptr;
  int m_nLoopLength = 0;
  bool m_bLoopGenerated = false;
  int m_nLoopConstants = 0;
  int m_nLoopHoisted = 0;
  int m_nLoopMerged = 0;
  bool m_bThreeOperandForms = true;
  int m_nLoopPolyOffset = -1;  // the poly value's offset; -1: no loop
  std::uint32_t m_nMonoBase = 0;  // the mono section's data block
  std::vector<kn::VoiceConstant> m_candidates;  // from the last init-sound pass
  CObArray m_blocks;              // CSoundProcess*, under the audio lock
  CInst* m_pVoiceSource = nullptr;  // set by the compile-instance walk
};
