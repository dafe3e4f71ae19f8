// CInstVoicesToPoly ("Voices to Poly"): the voice source of a poly section
// driven by voice events (from a voice allocator) instead of raw MIDI. Each
// voice gets a lane of a four-lane voice block; the seven poly outputs
// (frequency, pitch, velocity, gate, trigger counter, tag, pan) are read per
// lane by the compiled section, and the section's components are told when
// lanes start, change and end.
#pragma once

#include <vector>

#include "core/inst.h"
#include "platform/collections.h"

class CInstPolyToMono;

class CInstVoicesToPoly : public CInst {
 public:
  static constexpr int kOutputs = 7;
  static constexpr int kGateOutput = 3;
  static constexpr int kTriggerCounterOutput = 4;
  static constexpr int kTagOutput = 5;
  static constexpr int kPanOutput = 6;

  CInstVoicesToPoly(CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x, BYTE y);
  ~CInstVoicesToPoly() override;

  // Voice events. In the by-id forms the pitch and the second value travel
  // as the bits of 32-bit floats (in the note and velocity slots), the
  // velocity in the last value.
  void L2R_VoiceNew(int id, int voiceId, int note, int velocity, int tag, CInst* source, int k) override;
  void L2R_VoiceNewById(int id, int voiceId, int pitchBits, int secondBits, int tag, CInst* source,
                        int velocity, int k) override;
  void L2R_VoiceAttack(int id, int voiceId, int note, int velocity, int tag, int k) override;
  void L2R_VoiceUpdate(int id, int voiceId, int note, int velocity, int tag, int k) override;
  void L2R_VoiceRelease(int id, int voiceId, int note, int velocity, int tag, int k) override;
  void L2R_VoiceReleaseById(int id, int voiceId, int k) override;

  // The stream passes.
  void R2L_AllocateOffsets(int id, int* offset, int k) override;
  int R2L_GetOffset(int k) override;
  void R2L_Compile(int id, CCode* code, int stage, CString* buffer, int* position, int k) override;
  void R2L_InitSound(int id, CPolySection* section, int k) override;
  void vCompile(int id, int base) override;
  // The relink compile in place, asked by a Poly to Mono of the section.
  void RestartSection(int id, int base);

  void SoundProcessReleased(CSoundProcess* block) override;
  void ResetVoices() override;
  void UnregisterFromSynth() override;
  void RegisterWithSynth() override;
  void Deactivate() override;
  void Activate() override;
  CString R2L_GetString(int id, int k, CInstReference* ref) override;
  CString GetName() override { return "Voices to Poly"; }
  CString GetHelpText() override {
    return "Combines with the MIDI to Voices component to generate voice managed Poly signals used to control a "
           "polyphonic synth";
  }

  // State, for reports and tests (read under the audio lock).
  int BlockCount() const { return m_blocks.GetSize(); }
  CSoundProcess* Block(int i) const;
  const CObArray& Targets() const { return m_targets; }

 private:
  struct NewVoice {
    int voiceId;
    int note;
    int velocity;
    int tag;
    bool byId;
    float pitch;
    float second;
  };

  void CollectTargets(int id);
  std::vector<CInstPolyToMono*> PolyTargets() const;
  void StartVoice(const NewVoice& voice, CInst* source);
  void StoreVoice(CSoundProcess* block, short lane, const NewVoice& voice);
  // Calls `fn(block, lane)` for the lane of every block that plays the voice.
  template <class Fn>
  void ForVoice(int voiceId, Fn fn);

  // Everything below changes under the audio lock (voice events arrive on
  // the allocator's thread; compiles on the user-interface thread).
  CObArray m_blocks;   // CSoundProcess*, in creation order
  CObArray m_targets;  // the components of the section (last walk)
  CArrayOf<int> m_outOffsets;
  int m_nAllocPassId = -1;
  int m_nCompilePassId = -1;
  int m_nRestartPassId = -1;
  // The gate copy is emitted once per compile pass and routine.
  int m_nGatePassId = -1;
  const CString* m_pGateBuffer = nullptr;
  unsigned m_nNextStagger = 0;
};
