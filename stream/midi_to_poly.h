// CInstMidiToPoly ("MIDI to Poly"): the voice source of a poly section. MIDI
// notes become voices in four-lane voice blocks (one voice per lane); each
// new voice is initialised by the Poly to Mono components of the section,
// note-offs release lanes (held back while the sustain pedal is down), and
// the component drives the compile of its section.
#pragma once

#include <vector>

#include "stream/voice_source.h"

class CInstMidiToPoly : public CInstVoiceSource {
 public:
  static constexpr int kOutputs = 4;
  static constexpr int kSustainController = 64;
  static constexpr int kSustainThreshold = 64;  // values from here on press the pedal

  CInstMidiToPoly(CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x, BYTE y);

  void L2R_MidiEvent(int id, MidiMessage* msg, int k) override;
  void L2R_MidiAllNotesOff(int id, int k) override;
  void R2L_InitSound(int id, CPolySection* section, int k) override;
  void R2L_InitData(int id, CSoundProcess* block, int lane, int k) override;
  CString GetName() override { return "MIDI to Poly"; }
  CString GetHelpText() override { return "Converts MIDI notes to multi-channel frequency and pitch data"; }

  // State, for reports and tests (read under the audio lock).
  bool SustainDown() const { return m_bSustain != 0; }
  int HeldNoteOffCount() const { return static_cast<int>(m_heldNoteOffs.size()); }

 protected:
  ReportForm GetReportForm() const override;
  CString LaneReport(const CSoundProcess& block, int lane) const override;

 private:
  // A note-off held back by the pedal, in the fields of the MIDI record.
  struct HeldNoteOff {
    short status;
    short data1;  // the note
    short data2;  // the velocity
    short channel;
  };

  // False when the note is dropped because a section's block table is full.
  bool StartVoice(short channel, short note, short velocity);
  void ReleaseVoice(short channel, short note, short velocity, bool pedalUp);
  void StartInBlock(CSoundProcess* block, short lane, short note, short velocity);
  void ReleaseHeldNotes();

  // Changed under the audio lock (the thread that delivers MIDI).
  std::vector<HeldNoteOff> m_heldNoteOffs;  // in arrival order
  BYTE m_bSustain = 0;
};
