// The process-wide tables of MIDI input and output devices that designs see
// ("MIDI In Devices", "MIDI Out Devices"): count, names and whether each
// entry can be used. Filled once per direction, when the first list
// component of that direction is made; the MIDI selectors mark entries as
// they open devices or fail to.
//
// Thread rule: filled and marked on the user-interface thread; each mark
// is one int store, and readers on other threads may see either value.
#pragma once

#include <vector>

#include "platform/cstring.h"

namespace kn {

struct MidiDeviceTable {
  int count = -1;  // -1 until filled
  std::vector<CString> names;
  std::vector<int> available;  // 1 available, 0 in use or failed
};

MidiDeviceTable& MidiInDeviceTable();
MidiDeviceTable& MidiOutDeviceTable();

// Fills the table unless it is filled already: an extra first entry
// ("Tavrin Studio" in host mode; "PC Keyboard" for input outside an
// exported runtime), then the devices; a device whose name cannot be read
// is listed with the error text and marked 0.
void FillMidiInDeviceTable();
void FillMidiOutDeviceTable();
// Entries before the first device: 1 when the input table begins with
// "Tavrin Studio" or "PC Keyboard", the output table with "Tavrin Studio".
int MidiInTableExtra();
int MidiOutTableExtra();
// Empties both tables (count -1) so that they are filled again; for tests.
void ResetMidiDeviceTables();

}  // namespace kn

// Entry marks; an index outside 0..count-1 is ignored.
void MarkMidiInDeviceAvailable(int index);
void MarkMidiInDeviceUnavailable(int index);
void MarkMidiOutDeviceAvailable(int index);
void MarkMidiOutDeviceUnavailable(int index);
