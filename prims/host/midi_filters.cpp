// The pass-through filters and the port primitives: "Set Port", "Filter
// Port", "Get Port", "Filter" and "Note Equal". A filter sends the record
// it received, with the received event id, on its output 0.
#include <atomic>

#include "prims/host/midi_primitive_classes.h"
#include "prims/host/midi_prim_util.h"

namespace {

using namespace kn::midiprim;

class CInstMidiSetPort : public CInst {
 public:
  using CInst::CInst;
  void L2R_MidiEvent(int id, MidiMessage* msg, int) override {
    if (msg == nullptr || GetSynth() == nullptr) return;
    // Every later receiver of the same delivery sees the new port.
    if (HasLink(this, 1)) msg->tag = static_cast<std::int16_t>(InInt(this, 1, id));
    Send(this, 0, id, *msg);
  }
  CString GetName() override { return "Set Port"; }
  CString GetHelpText() override { return "Sets the port for a MIDI message"; }
};

class CInstMidiFilterPort : public CInst {
 public:
  using CInst::CInst;
  void L2R_MidiEvent(int id, MidiMessage* msg, int) override {
    if (msg == nullptr || GetSynth() == nullptr) return;
    if (msg->tag == InInt(this, 1, id)) Send(this, 0, id, *msg);
  }
  CString GetName() override { return "Filter Port"; }
  CString GetHelpText() override {
    return "Filters out midi messages allowing only those relating to the specified port to pass through";
  }
};

class CInstMidiPort : public CInst {
 public:
  using CInst::CInst;
  void L2R_MidiEvent(int, MidiMessage* msg, int) override {
    if (msg == nullptr) return;
    m_nPort = msg->tag;
    Trigger(this, 0, NewEventId());
  }
  int R2L_GetInt(int, int) override { return m_nPort; }
  CString GetName() override { return "Get Port"; }
  CString GetHelpText() override {
    return "Extracts the port information from a midi message\nIf no port information is present -1 is "
           "returned.";
  }

 private:
  // Written on the thread that delivers MIDI, read by requests from any.
  std::atomic<int> m_nPort{-1};
};

class CInstMidiChannelFilter : public CInst {
 public:
  using CInst::CInst;
  void L2R_MidiEvent(int id, MidiMessage* msg, int) override {
    if (msg != nullptr && msg->channel == InInt(this, 1, id)) Send(this, 0, id, *msg);
  }
  CString GetName() override { return "Filter"; }
  CString GetHelpText() override {
    return "Filters out all the Midi channels except the specified one with range 1 to 16";
  }
};

class CInstNoteEqual : public CInst {
 public:
  using CInst::CInst;
  void L2R_MidiEvent(int id, MidiMessage* msg, int) override {
    if (msg == nullptr || GetSynth() == nullptr) return;
    if (msg->data1 == InInt(this, 1, id)) Send(this, 0, id, *msg);
  }
  CString GetName() override { return "Note Equal"; }
  CString GetHelpText() override {
    return "Filters out all midi notes allowing only those relating to the specified note to pass through";
  }
};

}  // namespace

namespace kn {

void RegisterMidiFilterClasses() {
  RegisterComponentClass(518, &Create<CInstMidiSetPort>);
  RegisterComponentClass(517, &Create<CInstMidiFilterPort>);
  RegisterComponentClass(516, &Create<CInstMidiPort>);
  RegisterComponentClass(367, &Create<CInstMidiChannelFilter>);
  RegisterComponentClass(212, &Create<CInstNoteEqual>);
}

}  // namespace kn
