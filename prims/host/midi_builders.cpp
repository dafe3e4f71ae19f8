// The primitives that build and gather MIDI messages: "Midi Event", "Midi
// Chord", "Midi Buffer" and "XMIDI Out".
#include <array>
#include <mutex>
#include <vector>

#include "core/queue_bound.h"
#include "core/synth.h"
#include "prims/host/midi_primitive_classes.h"
#include "prims/host/midi_prim_util.h"

namespace {

using namespace kn::midiprim;

class CInstMidiEvent : public CInst {
 public:
  using CInst::CInst;
  void L2R_TriggerId(int id, int k) override {
    if (kn::ConnIndex(k) != 4) return;
    const int channel = HasLink(this, 1) ? InInt(this, 1, id) : 1;
    MidiMessage message = Channel(InInt(this, 0, id), channel, InInt(this, 2, id), InInt(this, 3, id));
    Send(this, 0, id, message);
  }
  CString GetName() override { return "Midi Event"; }
  CString GetHelpText() override { return "Generates a MIDI event"; }
};

// A note on or off becomes a cluster that starts at the played note and
// rises in semitones: up to 100 notes, none above 127.
class CInstMidiChord : public CInst {
 public:
  using CInst::CInst;
  static constexpr int kNotes = 100;
  void L2R_MidiEvent(int id, MidiMessage* msg, int) override {
    if (msg == nullptr) return;
    if (msg->status != MidiMessage::kNoteOn && msg->status != MidiMessage::kNoteOff) return;
    const int status = msg->status, channel = msg->channel, velocity = msg->data2, root = msg->data1;
    for (int i = 0; i < kNotes && root + i <= 127; ++i) {
      MidiMessage message = Channel(status, channel, root + i, velocity);
      Send(this, 0, id, message);
    }
  }
  CString GetName() override { return "Midi Chord"; }
};

class CInstMidiBuffer : public CInst {
 public:
  using CInst::CInst;
  void L2R_MidiEvent(int, MidiMessage* msg, int k) override {
    if (msg == nullptr || kn::ConnIndex(k) != 0) return;
    if (!m_places.Take(this)) return;
    std::lock_guard lock(m_mutex);
    m_stored.push_back({msg->status, msg->channel, msg->data1, msg->data2});
  }
  void L2R_TriggerId(int, int k) override {
    k = kn::ConnIndex(k);
    if (k != 1 && k != 2) return;
    std::vector<Stored> taken;
    {
      std::lock_guard lock(m_mutex);
      taken.swap(m_stored);
    }
    // Before the sends: what they bring back (a buffer fed by its own
    // output) is stored for the next flush.
    m_places.Release(static_cast<int>(taken.size()));
    if (k == 2) return;
    for (const Stored& s : taken) {
      MidiMessage message = Channel(s[0], s[1], s[2], s[3]);
      Send(this, 0, NewEventId(), message);
    }
    Trigger(this, 1, NewEventId());
  }
  CString GetName() override { return "Midi Buffer"; }
  CString GetHelpText() override {
    return "Collects Midi events to be sent together when a flush trigger is received";
  }

 private:
  using Stored = std::array<int, 4>;  // status, channel, data1, data2
  // Appended on the MIDI thread, flushed and cleared on the user-interface
  // thread: guarded by m_mutex; a flush sends after releasing it.
  std::mutex m_mutex;
  std::vector<Stored> m_stored;
  // A place for each stored message, taken before m_mutex; its own lock.
  kn::QueueBound m_places{kn::kMaxMidiBufferMessages, "buffer"};
};

class CInstMidiExtOut : public CInst {
 public:
  using CInst::CInst;
  void L2R_MidiEvent(int, MidiMessage* msg, int) override {
    CSynth* synth = GetSynth();
    if (msg == nullptr || synth == nullptr) return;
    synth->HostSendMidi(msg->status & 0xF0, msg->channel, msg->data1 & 0x7F, msg->data2 & 0x7F);
  }
  CString GetName() override { return "XMIDI Out"; }
  CString GetHelpText() override { return "Sends midi messages to the host when running as a plugin"; }
};

}  // namespace

namespace kn {

void RegisterMidiBuilderClasses() {
  RegisterComponentClass(199, &Create<CInstMidiEvent>);
  RegisterComponentClass(34, &Create<CInstMidiChord>);
  RegisterComponentClass(339, &Create<CInstMidiBuffer>);
  RegisterComponentClass(331, &Create<CInstMidiExtOut>);
}

}  // namespace kn
