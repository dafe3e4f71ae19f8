// The voice allocators "Midi to Voices" (CInstMidiToVoices) and "Midi to
// Multi Voice" (CInstMidiToMultiVoice). They turn MIDI notes into voice
// events for a "Voices to Poly" component, which plays each voice in a lane
// of a voice block: L2R_VoiceNew (a new voice), L2R_VoiceAttack (restart the
// voice with a note and velocity), L2R_VoiceUpdate (take the note and
// velocity without a restart; velocity 0 asks for a fast release) and
// L2R_VoiceRelease. They keep a maximum voice count, steal the oldest voice
// when it is reached, can hold the notes of stolen voices whose keys are
// still down and give them back when a voice comes free, and (Multi Voice)
// start one voice per matching key and velocity layer.
#pragma once

#include <array>
#include <memory>
#include <vector>

#include "core/engine_components.h"
#include "core/inst.h"
#include "platform/cstring.h"

// One voice of an allocator.
struct CVoiceNote {
  int m_nId;          // the voice id, unique per allocator class
  BYTE m_nNote;
  float m_fVelocity;
  float m_fValue;     // always 0 here
  int m_nLayer;       // 0 in "Midi to Voices"
};

// What both allocators share: the MIDI handler with the sustain pedal, the
// voice and stolen-note lists, the key table, the report and the engine
// registration, the note-off rule and voice stealing. The note-on rule is
// each class's own.
class CInstVoiceAllocator : public CInst, public kn::VoiceAllocator {
 public:
  static constexpr int kSustainController = 64;
  static constexpr int kSustainThreshold = 64;  // values from here on press the pedal
  static constexpr int kNoLimit = 1000000;      // the maximum when input 1 has no link
  // Inputs.
  static constexpr int kMidiInput = 0;
  static constexpr int kMaxInput = 1;
  static constexpr int kHoldInput = 2;
  static constexpr int kRetriggerNewInput = 3;
  static constexpr int kRetriggerOldInput = 4;
  static constexpr int kNewVoiceInput = 5;  // "Midi to Voices" only

  CInstVoiceAllocator(CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x, BYTE y);
  ~CInstVoiceAllocator() override;

  void L2R_MidiEvent(int id, MidiMessage* msg, int k) override;
  void L2R_MidiAllNotesOff(int id, int k) override;
  // `voice` carries the voice id (as the voice blocks report it).
  void VoiceFinished(void* voice) override;
  void ClearVoiceLists() override;
  CString R2L_GetString(int id, int k, CInstReference* ref) override;
  void UnregisterFromSynth() override;
  void RegisterWithSynth() override;
  void Deactivate() override;
  void Activate() override;

  // State, for tests and the report (read under the audio lock).
  struct StolenNote {
    int note;
    int velocity;
    int layer;
  };
  int VoiceCount() const { return static_cast<int>(m_voices.size()); }
  const CVoiceNote& Voice(int i) const { return *m_voices.at(static_cast<std::size_t>(i)); }
  const std::vector<StolenNote>& Stolen() const { return m_stolen; }
  bool KeyDown(int note) const { return note >= 0 && note < kNotes && m_keyDown[note] != 0; }
  bool SustainDown() const { return m_bSustain != 0; }
  int HeldNoteOffCount() const { return static_cast<int>(m_heldNoteOffs.size()); }

 protected:
  static constexpr int kNotes = 128;

  virtual void NoteOn(int note, int velocity) = 0;
  void NoteOff(int note, int velocity);
  // Moves the voice to the back of the list and gives it the note; its old
  // note is held for return when `hold` is on and the old key is down.
  void StealVoice(CVoiceNote* v, int note, int velocity, int layer, bool hold, bool retrigger);

  // The inputs, read when a note arrives.
  bool InBool(int input);
  // The Int on input 1, or `unlinked` when it has no link.
  int MaxVoices(int unlinked);

  // Voice events out of output 0, each with a fresh id.
  void SendNew(const CVoiceNote& v, int note, int velocity, int layer);
  void SendAttack(const CVoiceNote& v, int note, int velocity, int layer);
  void SendUpdate(const CVoiceNote& v, int note, int velocity, int layer);
  void SendRelease(const CVoiceNote& v, int note, int velocity, int layer);

  // A new voice at the back of the list.
  CVoiceNote& AppendVoice(int id, int note, int velocity, int layer);
  // Moves the voice to the back (it was stolen) or the front (it took a
  // stolen note back and is the next to be stolen).
  void MoveToBack(CVoiceNote* v);
  void MoveToFront(CVoiceNote* v);
  // The voices playing the note, in list order.
  std::vector<CVoiceNote*> VoicesOf(int note) const;
  void RemoveStolen(int note);

  // Rebuilds the report; when it changed, a trigger goes out of output 0 on
  // the user-interface thread.
  void UpdateReport();

  // Thread rule for the fields below: they change under the audio lock, on
  // the thread that delivers MIDI (notes, the pedal), the audio thread
  // (VoiceFinished) and the user-interface thread (clearing, the report).
  std::vector<CVoiceNote*> m_voices;  // owned, oldest first
  std::array<BYTE, kNotes> m_keyDown{};
  std::vector<StolenNote> m_stolen;   // last in, first out
  struct HeldNoteOff {
    short status;
    short data1;  // the note
    short data2;  // the velocity
    short channel;
  };
  std::vector<HeldNoteOff> m_heldNoteOffs;  // in arrival order
  CString m_sReport;
  BYTE m_bSustain = 0;

 private:
  void ReleaseHeldNotes();
  void SendReportTrigger();

  // Lets a report trigger queued for the user-interface thread know whether
  // the component still exists there (reset by the destructor on that thread).
  std::shared_ptr<CInstVoiceAllocator*> m_pSelf;
};

// "Midi to Voices": one voice per note.
class CInstMidiToVoices : public CInstVoiceAllocator {
 public:
  CInstMidiToVoices(CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x, BYTE y);

  CString GetName() override { return "Midi to Voices"; }
  CString GetHelpText() override { return "Pairs with the Voices to Poly primitive to provide voice managed data"; }

 protected:
  void NoteOn(int note, int velocity) override;
};

// "Midi to Multi Voice": one voice per matching key and velocity layer.
class CInstMidiToMultiVoice : public CInstVoiceAllocator {
 public:
  CInstMidiToMultiVoice(CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x, BYTE y);

  void L2R_TriggerId(int id, int k) override;
  void InitAfterLoad() override;
  CString GetName() override { return "Midi to Multi Voice"; }
  CString GetHelpText() override {
    return "Allows you to define overlapping key or velocity layers and so create potentially multiple voices "
           "per MIDI note";
  }

  // The layers that a note and velocity fall in, lowest first.
  std::vector<int> LayersFor(int note, int velocity) const;
  int LayerCount() const { return m_nLayers; }

 protected:
  void NoteOn(int note, int velocity) override;

 private:
  static constexpr int kLoKey = 5;
  static constexpr int kHiKey = 6;
  static constexpr int kLoVel = 7;
  static constexpr int kHiVel = 8;

  // Thread rule: written by triggers and loading on the user-interface
  // thread under the audio lock, read by note-ons under it.
  std::vector<int> m_loKey;
  std::vector<int> m_hiKey;
  std::vector<int> m_loVel;
  std::vector<int> m_hiVel;
  int m_nLayers = 0;
};
