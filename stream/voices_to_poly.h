// CInstVoicesToPoly ("Voices to Poly"): the voice source of a poly section
// driven by voice events (from a voice allocator) instead of raw MIDI. Each
// voice gets a lane of a four-lane voice block; the seven poly outputs
// (frequency, pitch, velocity, gate, trigger counter, tag, pan) are read per
// lane by the compiled section, and the section's components are told when
// lanes start, change and end.
#pragma once

#include <vector>

#include "stream/voice_source.h"

class CInstVoicesToPoly : public CInstVoiceSource {
 public:
  static constexpr int kOutputs = 7;
  static constexpr int kTriggerCounterOutput = 4;
  static constexpr int kTagOutput = 5;
  static constexpr int kPanOutput = 6;

  CInstVoicesToPoly(CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x, BYTE y);

  // Voice events. In the by-id forms the pitch and the second value travel
  // as the bits of 32-bit floats (in the note and velocity slots), the
  // velocity in the last value. A by-id voice of the host's "Voices"
  // component is bound to the lane that plays it.
  void L2R_VoiceNew(int id, int voiceId, int note, int velocity, int tag, CInst* source, int k) override;
  void L2R_VoiceNewById(int id, int voiceId, int pitchBits, int secondBits, int tag, CInst* source,
                        int velocity, int k) override;
  void L2R_VoiceAttack(int id, int voiceId, int note, int velocity, int tag, int k) override;
  void L2R_VoiceUpdate(int id, int voiceId, int note, int velocity, int tag, int k) override;
  void L2R_VoiceRelease(int id, int voiceId, int note, int velocity, int tag, int k) override;
  void L2R_VoiceReleaseById(int id, int voiceId, int k) override;

  // The trigger counter output is the blocks' lane words at 4128.
  int R2L_GetOffset(int k) override;
  void R2L_InitSound(int id, CPolySection* section, int k) override;
  // The relink compile in place, asked by a Poly to Mono of the section.
  void RestartSection(int id, int base) { RecompileSection(id, base); }

  void UnregisterFromSynth() override;
  CString GetName() override { return "Voices to Poly"; }
  CString GetHelpText() override {
    return "Combines with the MIDI to Voices component to generate voice managed Poly signals used to control a "
           "polyphonic synth";
  }

 protected:
  ReportForm GetReportForm() const override;
  CString LaneReport(const CSoundProcess& block, int lane) const override;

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

  void StartVoice(const NewVoice& voice, CInst* source);
  void StoreVoice(CSoundProcess* block, short lane, const NewVoice& voice);
  // Calls `fn(block, lane)` for the lane of every block that plays the voice.
  template <class Fn>
  void ForVoice(int voiceId, Fn fn);
};
