// CInstVoiceFilterLayer ("Filter Layer"): sorts voices into key and velocity
// layers. Every voice event passes on unchanged except for its tag, which
// becomes the number (or the user's tag) of the first layer whose bounds
// hold the voice's note and velocity, -1 when none does. An event that comes
// back before it has left (the Voices output linked back into the Voices
// input) ends there, said once (core/walk_cut.h).
#pragma once

#include "core/inst.h"
#include "core/inst_ops.h"

class CInstVoiceFilterLayer : public CInst {
 public:
  // Inputs: 0 the voices, then the four bound lists and the tag list.
  enum Input { inVoices, inLoKey, inHiKey, inLoVel, inHiVel, inTags, inputCount };

  CInstVoiceFilterLayer(CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x, BYTE y);

  void L2R_TriggerId(int id, int k) override;
  void InitAfterLoad() override;
  void L2R_VoiceNew(int id, int voiceId, int note, int velocity, int tag, CInst* source, int k) override;
  void L2R_VoiceAttack(int id, int voiceId, int note, int velocity, int tag, int k) override;
  void L2R_VoiceUpdate(int id, int voiceId, int note, int velocity, int tag, int k) override;
  void L2R_VoiceRelease(int id, int voiceId, int note, int velocity, int tag, int k) override;
  void L2R_VoiceNewById(int id, int voiceId, int pitchBits, int secondBits, int tag, CInst* source, int velocity,
                        int k) override;
  void L2R_VoiceReleaseById(int id, int voiceId, int k) override;
  CString GetName() override { return "Filter Layer"; }
  CString GetHelpText() override {
    return "Filters out voices that match one of the specified key/velocity layers and tags them with a user "
           "defined tag or the layer index. This tag is then available from the Voices To Poly component for "
           "use in a poly section";
  }

  // The tag of a voice: the first matching layer's tag (or its index when
  // the tag list has no entry for it), -1 when no layer matches.
  int LayerTag(double note, double velocity) const;
  int LayerCount() const { return m_nLayers; }

 private:
  void ReadList(int input, int id);

  // Written by triggers and loading on the user-interface thread, read by
  // voice events on the allocator's thread; guarded by the audio lock.
  kn::IntVector m_lists[inputCount];  // entries 1 to 5 used
  int m_nLayers = 0;  // the longest of the four bound lists
};
