// MIDI from the input devices into the component graph: the MIDI In
// selector registered for a device sends the message out of its output 0.
#include "core/connectors.h"
#include "core/inst.h"
#include "core/midi_message.h"
#include "core/synth.h"

std::atomic<BYTE> g_bMidiInActive{0};

namespace {

// The MIDI In selector registered for a device; null for a number outside
// the table.
CInst* MidiInFor(CSynth& synth, short device) {
  if (device < 0 || device >= CSynth::kMidiDevices) return nullptr;
  return synth.m_midiInInsts[device];
}

}  // namespace

namespace kn {

void SendMidiOut(CInst* inst, int id, MidiMessage& message) {
  if (CInstOutput* out = inst->OutputAt(0)) out->L2R_MidiEvent(id, &message, 0);
}

}  // namespace kn

void CSynth::RouteMidiIn(short device, short status, short channel, short data1, short data2) {
  g_bMidiInActive = 1;
  if (CInst* selector = MidiInFor(*this, device)) {
    MidiMessage message(status, static_cast<std::int16_t>(channel + 1), data1, data2, nullptr, 0,
                        MidiMessage::kEngineTag);
    kn::SendMidiOut(selector, selector->NewEventId(), message);
  }
  g_bMidiInActive = 0;
}

void CSynth::RouteMidiInLong(short device, const BYTE* data, int length, int) {
  if (CInst* selector = MidiInFor(*this, device)) {
    MidiMessage message(0, 0, 0, 0, data, length, MidiMessage::kEngineTag);
    kn::SendMidiOut(selector, selector->NewEventId(), message);
  }
}
