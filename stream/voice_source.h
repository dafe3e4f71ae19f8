// CInstVoiceSource: what the two voice sources of a poly section ("MIDI to
// Poly" and "Voices to Poly") share. A voice source heads its section: its
// outputs are poly values read per lane, its gate output repeats the lanes'
// gate words, it plays voices in the lanes of four-lane voice blocks that it
// creates and that the section's Poly to Mono components run, it gathers the
// section's components (its targets) when the section compiles, and it
// recompiles the section in place when a link inside it changes.
#pragma once

#include <vector>

#include "core/inst.h"
#include "platform/collections.h"

class CInstPolyToMono;

class CInstVoiceSource : public CInst {
 public:
  static constexpr int kGateOutput = 3;

  // `outputs`: how many outputs get a 16-byte cell in the allocation pass.
  CInstVoiceSource(CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x, BYTE y, int outputs);
  ~CInstVoiceSource() override;

  // The stream passes.
  void R2L_AllocateOffsets(int id, int* offset, int k) override;
  int R2L_GetOffset(int k) override;
  // The gate output's copy of the lane gate words: once in every section
  // routine that reads it.
  void R2L_Compile(int id, CCode* code, int stage, CString* buffer, int* position, int k) override;
  void vCompile(int id, int base) override;
  // The relink compile of the section in place, asked by a Poly to Mono of
  // it (under the audio lock); the voices keep sounding.
  void RecompileSection(int id, int base);

  void SoundProcessReleased(CSoundProcess* block) override;
  void ResetVoices() override;
  void UnregisterFromSynth() override;
  void RegisterWithSynth() override;
  void Deactivate() override;
  void Activate() override;
  // The status text: the blocks and their lanes.
  CString R2L_GetString(int id, int k, CInstReference* ref) override;

  // State, for reports and tests (read under the audio lock).
  int BlockCount() const { return m_blocks.GetSize(); }
  CSoundProcess* Block(int i) const;
  const CObArray& Targets() const { return m_targets; }

 protected:
  // The report's parts that differ between the sources.
  struct ReportForm {
    const char* countLine;    // "%d": the block count
    CString extraLine;        // after the count line
    const char* processLine;  // "%d %d": block number and lanes in use
  };
  virtual ReportForm GetReportForm() const = 0;
  virtual CString LaneReport(const CSoundProcess& block, int lane) const = 0;

  void CollectTargets(int id);
  std::vector<CInstPolyToMono*> PolyTargets() const;
  // A voice placed in a free lane of a playing block: every target writes
  // the lane's values and re-initialises only that lane.
  void InitLane(CSoundProcess* block, short lane);
  // A new block for the first voice that finds no free lane, sized for the
  // largest section; null when a section's block table is full (the voice
  // is then dropped: the caller shows kTableFull once, outside the lock).
  CSoundProcess* MakeBlock();
  // After lane 0 of a new block is started: the block joins the source and
  // every section, its four lanes get their values and the init routine
  // runs over it.
  void AdoptBlock(CSoundProcess* block);

  // Everything below changes under the audio lock (voice events arrive on
  // the MIDI or the allocator's thread; compiles on the user-interface
  // thread).
  CObArray m_blocks;   // CSoundProcess*, in creation order
  CObArray m_targets;  // the components of the section (last walk)
  CArrayOf<int> m_outOffsets;

 private:
  const int m_nOutputs;
  int m_nAllocPassId = -1;
  int m_nCompilePassId = -1;
  // The gate copy goes once into each routine of a compile pass.
  int m_nGatePassId = -1;
  unsigned m_nGateRoutine = 0;
  unsigned m_nNextStagger = 0;
};
