// The MIDI device components: "MIDI In" (the PC keyboard and the MIDI input
// devices), "MIDI Out" (the MIDI output devices) and "XMIDI In" (the PC
// keyboard alone, one per engine). The selectors register themselves with
// the engine for every chosen device; the engine routes device input to
// the registered "MIDI In", which sends it out of its output 0.
//
// Thread rule: options and registrations change on the user-interface
// thread, under the MIDI delivery mutex (devices/midi_devices.h); the MIDI
// thread reads them under the same mutex.
#pragma once

#include <vector>

#include "core/engine_components.h"
#include "devices/option_selector.h"

struct MidiMessage;

class CInstXMidiIn : public CInstOptionSelector, public kn::MidiInSelector {
 public:
  CInstXMidiIn(CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x, BYTE y);
  ~CInstXMidiIn() override;

  void FillOptions() override;
  int SelectOption(int index, bool byUser) override;
  void DeselectOption(int index) override;
  bool IsOptionUnavailable(int index) override;
  CString GetEmptyText() override { return "<no devices>"; }
  bool IsDeviceTaken(int index);

  void Deactivate() override;
  void Activate() override;
  // Inside a module taken out of the design: the devices' registrations
  // are let go, and taken again when it is put back (modules/inst_custom.h).
  void UnregisterFromSynth() override;
  void RegisterWithSynth() override;
  CString GetName() override { return "MIDI In"; }
  CString GetHelpText() override;

  // Sends a message out of output 0 with a fresh event id.
  void SendMidiMessage(MidiMessage& message);
  // Sends a system-exclusive message; the data is used during the call only.
  void SendSysExMessage(const BYTE* data, int length, int timeStamp);

  // kn::MidiInSelector
  bool IsOptionSelected(int index) override { return IsSelected(index); }
  void ToggleOption(int index) override { CInstOptionSelector::ToggleOption(index); }

  // Options before the first device: "PC Keyboard" or the host entry (1),
  // or none in a plug-in build (0).
  static int FirstDeviceOption();
  // The device of an option, -1 for an option that is no device.
  int DeviceOfOption(int index) const;

  std::vector<bool> m_unavailable;  // one per input device

 private:
  void Unregister();
};

class CInstXMidiOut : public CInstOptionSelector {
 public:
  CInstXMidiOut(CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x, BYTE y);
  ~CInstXMidiOut() override;

  void FillOptions() override;
  int SelectOption(int index, bool byUser) override;
  void DeselectOption(int index) override;
  bool IsOptionUnavailable(int index) override;
  CString GetEmptyText() override { return "<no devices>"; }
  // True when the device of the option cannot be used by this selector:
  // it failed, its trial open failed, or another selector holds it.
  bool IsDeviceBusy(int index);

  void Deactivate() override;
  void Activate() override;
  void UnregisterFromSynth() override;
  void RegisterWithSynth() override;
  // Sends to the chosen devices registered to this selector: one out of the
  // design sends nothing.
  void L2R_MidiEvent(int id, MidiMessage* msg, int k) override;
  CString GetName() override { return "MIDI Out"; }
  CString GetHelpText() override;

  static int FirstDeviceOption();
  int DeviceOfOption(int index) const;

  std::vector<bool> m_unavailable;  // one per output device
  std::vector<bool> m_trialDone;    // one per output device

 private:
  void Unregister();
};

// "XMIDI In": plays the PC keyboard; at most one per engine.
class CInstMidiExtIn : public CInst {
 public:
  CInstMidiExtIn(CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x, BYTE y);
  ~CInstMidiExtIn() override;

  void Deactivate() override;
  void Activate() override;
  void UnregisterFromSynth() override;
  void RegisterWithSynth() override;
  CString GetName() override { return "XMIDI In"; }
  CString GetHelpText() override;
  void SendMidiMessage(int id, MidiMessage& message);
};

namespace kn {

// Registers "MIDI In", "MIDI Out" and "XMIDI In" with the factory, and the
// selector toggle the module loader uses.
void RegisterMidiDeviceClasses();

}  // namespace kn
