// CInstMidiToPoly ("MIDI to Poly"): the voice source of a poly section. MIDI
// notes become voices in four-lane voice blocks (one voice per lane); each
// new voice is initialised by the Poly to Mono components of the section,
// note-offs release lanes (held back while the sustain pedal is down), and
// the component drives the compile of its section.
#pragma once

#include <vector>

#include "core/inst.h"
#include "platform/collections.h"

class CInstPolyToMono;

class CInstMidiToPoly : public CInst {
 public:
  static constexpr int kOutputs = 4;
  static constexpr int kSustainController = 64;
  static constexpr int kSustainThreshold = 64;  // values from here on press the pedal

  CInstMidiToPoly(CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x, BYTE y);
  ~CInstMidiToPoly() override;

  void L2R_MidiEvent(int id, MidiMessage* msg, int k) override;
  void L2R_MidiAllNotesOff(int id, int k) override;
  void R2L_AllocateOffsets(int id, int* offset, int k) override;
  int R2L_GetOffset(int k) override;
  void R2L_Compile(int id, CCode* code, int stage, CString* buffer, int* position, int k) override;
  void R2L_InitSound(int id, CPolySection* section, int k) override;
  void R2L_InitData(int id, CSoundProcess* block, int lane, int k) override;
  void vCompile(int id, int base) override;
  void SoundProcessReleased(CSoundProcess* block) override;
  void ResetVoices() override;
  void UnregisterFromSynth() override;
  void RegisterWithSynth() override;
  void Deactivate() override;
  void Activate() override;
  CString R2L_GetString(int id, int k, CInstReference* ref) override;
  CString GetName() override { return "MIDI to Poly"; }
  CString GetHelpText() override { return "Converts MIDI notes to multi-channel frequency and pitch data"; }

  // The relink compile of the section, asked by a Poly to Mono of it.
  void RecompileSection(int id, int base);

  // State, for reports and tests (read under the audio lock).
  int BlockCount() const { return m_blocks.GetSize(); }
  CSoundProcess* Block(int i) const;
  bool SustainDown() const { return m_bSustain != 0; }
  int HeldNoteOffCount() const { return static_cast<int>(m_heldNoteOffs.size()); }
  const CObArray& Targets() const { return m_targets; }

 private:
  // A note-off held back by the pedal, in the fields of the MIDI record.
  struct HeldNoteOff {
    short status;
    short data1;  // the note
    short data2;  // the velocity
    short channel;
  };

  void CollectTargets(int id);
  // False when the note is dropped because a section's block table is full.
  bool StartVoice(short channel, short note, short velocity);
  void ReleaseVoice(short channel, short note, short velocity, bool pedalUp);
  void StartInBlock(CSoundProcess* block, short lane, short note, short velocity);
  void ReleaseHeldNotes();
  std::vector<CInstPolyToMono*> PolyTargets() const;

  // Everything below changes under the audio lock (MIDI thread, compiles).
  int m_nAllocPassId = -1;
  int m_nCompilePassId = -1;
  int m_compileStagePassIds[4] = {-1, -1, -1, -1};
  CArrayOf<int> m_outOffsets;
  CObArray m_blocks;    // CSoundProcess*, in creation order
  CObArray m_targets;   // the components of the section (last walk)
  std::vector<HeldNoteOff> m_heldNoteOffs;  // in arrival order
  BYTE m_bSustain = 0;
  unsigned m_nNextStagger = 0;
};
