// The MIDI device manager: the open MIDI input and output devices of the
// whole process, connected to one engine. Each open input device has a
// receiver that hands its messages to the engine on the device's thread;
// the engine passes them to the "MIDI In" selector registered for the
// device. Output devices are opened for the "MIDI Out" selectors.
//
// Thread rule: the tables change only on the user-interface thread. A
// device's thread delivers each message into the engine under the design
// lock (core/design_lock.h), and every change of the engine's MIDI
// registrations and of a receiver's engine is made under it too, so a
// message is never delivered to a selector that is being taken out. Closing
// a device stops its receiver first: a delivery that waits for the lock
// then gives up, so a device may be closed while the lock is held.
#pragma once

#include <stop_token>

#include "platform/midi/midi.h"
#include "platform/types.h"

class CSynth;

// Hands the messages of one input device to an engine.
class CKNMidiReceiver : public midi::CMIDIReceiver {
 public:
  void OnLongMessage(const BYTE* data, DWORD length, DWORD timeStamp) override;
  void OnShortMessage(DWORD message, DWORD timeStamp) override;
  // Says once for the design that the device's queue dropped messages,
  // naming the MIDI In component that receives the device.
  void OnInputDropped() override;
  // The deliveries end: one waiting for the design lock gives up, and no
  // later one enters the engine. Asked for before the device is stopped.
  void RequestStop() { m_stop.request_stop(); }

  // Written on the user-interface thread before the device starts, and
  // under the design lock while it runs.
  CSynth* m_pSynth = nullptr;
  int m_nDevice = -1;

 private:
  // Requested on the user-interface thread, read by the device's thread
  // through m_stopToken, made once so that a message costs no count of the
  // shared stop state.
  std::stop_source m_stop;
  const std::stop_token m_stopToken = m_stop.get_token();
};

namespace kn {

constexpr int kMaxMidiDevices = 100;

// The objects in the tables, or null; for the device layer's users and
// tests.
midi::CMIDIInDevice* MidiInDeviceAt(int device);
midi::CMIDIOutDevice* MidiOutDeviceAt(int device);
CKNMidiReceiver* MidiInReceiverAt(int device);

// Receivers that hand their messages to the engine stop doing so; called
// while the engine is being destroyed. The devices stay open.
void DetachMidiEngine(CSynth* synth);
// The receiver of one input device stops handing its messages to the
// engine; called when the engine's last selector of the device lets it go,
// so that no open device keeps an engine that may go. Choosing the device
// again attaches it.
void DetachMidiInDevice(CSynth* synth, int device);

}  // namespace kn

bool OpenMidiInDevice(CSynth* synth, int device);
bool OpenMidiOutDevice(CSynth* synth, int device);
void CloseMidiInDevices();
void CloseMidiOutDevices();
// Moves the MIDI devices to an engine. Closes every device whose
// selection changed or that failed, reopens those the engine's selectors
// have chosen, and deselects an option whose device cannot be opened.
// Devices chosen now that are open and healthy stay open, so nothing in
// flight is lost. Without an engine every device is closed.
void MidiReopenDevices(CSynth* synth);
bool IsMidiOutDeviceOpen(int device);
bool SendMidiOutShort(int device, int command, int channel, int data1, int data2);
// A failed send is reported once per opening of the device, through the
// message entry, which never blocks the MIDI thread.
bool SendMidiOutLong(short device, const BYTE* data, int length);
