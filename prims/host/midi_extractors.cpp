// The primitives that turn MIDI messages into numbers: "MIDI Splitter",
// "MIDI Aftertouch", "MIDI Pitch Bend", "MIDI Control Change" and "Midi
// Mono". Each keeps its last values, announces them with triggers and
// answers requests from them.
//
// Thread rule: the values are written on the thread that delivers MIDI and
// read by requests from any thread; each is one atomic store.
#include <algorithm>
#include <atomic>
#include <mutex>
#include <vector>

#include "core/synth.h"
#include "core/tables.h"
#include "prims/host/midi_primitive_classes.h"
#include "prims/host/midi_prim_util.h"
#include "modules/inst_custom.h"

namespace {

using namespace kn::midiprim;

// Status values with the channel bits zero (0xD0, 0xE0, 0xB0); the channel is a separate field of
// the message, so a plain comparison matches all channels.
constexpr int kAftertouch = 208;
constexpr int kPitchBend = 224;
constexpr int kControlChange = 176;

class CInstMidiToInt : public CInst {
 public:
  using CInst::CInst;
  void L2R_MidiEvent(int, MidiMessage* msg, int) override {
    if (msg == nullptr) return;
    m_fields[0] = msg->status;
    m_fields[1] = msg->channel;
    m_fields[2] = msg->data1;
    m_fields[3] = msg->data2;
    // All four fields are stored before the first trigger, so a receiver that reads any of them
    // back gets this message. Output 4 fires last and carries no value; a request there returns 0.
    for (int k = 0; k < 5; ++k) Trigger(this, k, NewEventId());
  }
  int R2L_GetInt(int, int k) override {
    k = kn::ConnIndex(k);
    return k >= 0 && k < 4 ? m_fields[k].load() : 0;
  }
  float R2L_GetFloat(int id, int k) override { return static_cast<float>(R2L_GetInt(id, k)); }
  CString GetName() override { return "MIDI Splitter"; }
  CString GetHelpText() override {
    return "Splits midi messages into component parts comprising status byte, midi channel, first data "
           "byte and second data byte\nYou'll need to refer to a MIDI resource in order to interpret these "
           "values.";
  }

 private:
  std::atomic<int> m_fields[4] = {0, 0, 0, 0};
};

// A value taken from messages of one status; output 0 triggers on a change.
class ValueExtractor : public CInst {
 public:
  using CInst::CInst;
  int R2L_GetInt(int, int k) override { return kn::ConnIndex(k) == 0 ? m_nValue.load() : 0; }
  float R2L_GetFloat(int id, int k) override { return static_cast<float>(R2L_GetInt(id, k)); }

 protected:
  // Stores the value; true when it changed (output 0 has been triggered).
  bool Store(int value) {
    if (value == m_nValue) return false;
    m_nValue = value;
    // Fires after the store, so a receiver that asks back at once reads the new value.
    Trigger(this, 0, NewEventId());
    return true;
  }
  std::atomic<int> m_nValue{0};
};

class CInstMidiAftertouch : public ValueExtractor {
 public:
  using ValueExtractor::ValueExtractor;
  void L2R_MidiEvent(int, MidiMessage* msg, int) override {
    // Channel pressure has a single data byte, hence only data1 is read.
    if (msg != nullptr && msg->status == kAftertouch) Store(msg->data1);
  }
  CString GetName() override { return "MIDI Aftertouch"; }
  CString GetHelpText() override {
    return "Allows you to extract Aftertouch (channel pressure) messages from MIDI data";
  }
};

class CInstMidiPitchBend : public ValueExtractor {
 public:
  CInstMidiPitchBend(CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x, BYTE y)
      : ValueExtractor(synth, parent, symbol, x, y) {
    // A request made before any message arrives reads as no bend.
    m_nValue = kCentre;
  }
  void L2R_MidiEvent(int, MidiMessage* msg, int) override {
    // Joins two 7-bit halves, low part first: data1 0 and data2 64 give 8192, the centre; 127 and
    // 127 give 16383, the maximum.
    if (msg != nullptr && msg->status == kPitchBend) Store(msg->data1 + 128 * msg->data2);
  }
  void InLinksChanged(int k) override {
    // Sets the value without a trigger: back to the centre when a link exists, 0 when none is
    // left.
    if (kn::ConnIndex(k) == 0) m_nValue = HasLink(this, 0) ? kCentre : 0;
  }
  CString GetName() override { return "MIDI Pitch Bend"; }
  CString GetHelpText() override { return "Allows you to extract pitch bend messages from MIDI data"; }

 private:
  static constexpr int kCentre = 8192;
};

class CInstMidiCC : public ValueExtractor {
 public:
  using ValueExtractor::ValueExtractor;
  void L2R_MidiEvent(int id, MidiMessage* msg, int) override {
    if (msg == nullptr || msg->status != kControlChange) return;
    // The controller number is requested anew for each message, so a changed number applies from
    // the next message; the stored value stays until a match arrives.
    if (msg->data1 != InInt(this, 1, id)) return;
    Store(msg->data2);
    // Fires for each matching message, changed or not: the value 64 received twice after 0
    // triggers output 0 once and output 1 twice.
    Trigger(this, 1, NewEventId());
  }
  CString GetName() override { return "MIDI Control Change"; }
  CString GetHelpText() override { return "Allows you to extract control change messages from MIDI data"; }
};

// The current note and the held notes, for a simple mono synth.
class CInstMidiMono : public CInst {
 public:
  using CInst::CInst;
  void L2R_MidiEvent(int, MidiMessage* msg, int) override {
    if (msg == nullptr) return;
    const bool on = msg->status == MidiMessage::kNoteOn && msg->data2 != 0;
    // By MIDI convention a note on with velocity 0 is a release.
    const bool off = msg->status == MidiMessage::kNoteOff || (msg->status == MidiMessage::kNoteOn && msg->data2 == 0);
    if (!on && !off) return;
    const auto note = static_cast<std::int16_t>(msg->data1);
    {
      std::lock_guard lock(m_mutex);
      auto it = std::find(m_held.begin(), m_held.end(), note);
      if (on) {
        // A note that is already held keeps its place in the order, and nothing is triggered.
        if (it != m_held.end()) return;
        m_held.push_back(note);
        m_nCurrent = note;
      } else {
        if (it == m_held.end()) return;
        m_held.erase(it);
        // Falls back to the latest note still held: after pressing 60, 64 and 67, releasing 67
        // makes 64 current, while releasing 60 leaves 67. When the last note goes, the current
        // note stays and only the count drops to 0.
        if (!m_held.empty()) m_nCurrent = m_held.back();
      }
      m_nHeld = static_cast<int>(m_held.size());
    }
    // The lock is released first: a trigger that led back into this method on the same thread
    // would otherwise block on the non-recursive mutex.
    for (int k = 0; k < 3; ++k) Trigger(this, k, NewEventId());
  }
  int R2L_GetInt(int id, int k) override {
    switch (kn::ConnIndex(k)) {
      case 0: return m_nCurrent;
      case 1: return m_nHeld;
      // Truncates the fraction computed for this output, so a frequency below half the sample rate
      // reads as 0 here; the float request carries the useful value.
      case 2: return static_cast<int>(R2L_GetFloat(id, k));
      default: return 0;
    }
  }
  float R2L_GetFloat(int, int k) override {
    switch (kn::ConnIndex(k)) {
      case 0: return static_cast<float>(m_nCurrent);
      case 1: return static_cast<float>(m_nHeld);
      case 2: {
        // The stored note comes unchecked from data1, so it is limited before it indexes the
        // table.
        const int note = std::clamp(m_nCurrent.load(), 0, 127);
        // Output 2 is the frequency as a fraction of half the sample rate: 440 at a rate of 44100
        // gives 440 / 22050, about 0.02. Without a synth a rate of 44100 is assumed.
        const double half = GetSynth() ? GetSynth()->GetSampleRate() / 2.0 : 22050.0;
        return static_cast<float>(g_noteFreq[note] / half);
      }
      default: return 0.0f;
    }
  }
  CString GetName() override { return "Midi Mono"; }
  CString GetHelpText() override {
    return "Generates data that can be used to control a simple mono synth.\nA more flexible voice "
           "management scheme is available through the Midi To Poly voice management module";
  }

 private:
  std::mutex m_mutex;  // guards m_held
  std::vector<std::int16_t> m_held;  // in the order pressed
  // Atomic, so requests can read the current note and the count without taking m_mutex.
  std::atomic<int> m_nCurrent{0};
  std::atomic<int> m_nHeld{0};
};

}  // namespace

namespace kn {

void RegisterMidiExtractorClasses() {
  RegisterComponentClass(235, &Create<CInstMidiToInt>);
  RegisterComponentClass(234, &Create<CInstMidiAftertouch>);
  RegisterComponentClass(228, &Create<CInstMidiPitchBend>);
  RegisterComponentClass(166, &Create<CInstMidiCC>);
  RegisterComponentClass(239, &Create<CInstMidiMono>);
}

}  // namespace kn
