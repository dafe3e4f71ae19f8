/*
 * Keeps one table of MIDI inputs and one of outputs, each with an optional extra entry ahead of
 * the real devices. Filling is done once, until a reset sets the count back to -1. The mark
 * functions then change availability by table index, which counts the extra entry.
 */
#include "devices/midi_device_tables.h"

#include "core/statics.h"
#include "modules/module_stream.h"
#include "platform/midi/midi.h"

namespace kn {
namespace {

MidiDeviceTable g_inTable;
MidiDeviceTable g_outTable;

template <class ReadName>
void Fill(MidiDeviceTable& table, const char* extra, UINT devices, ReadName readName) {
  if (table.count != -1) return;
  table.names.clear();
  table.count = static_cast<int>(devices) + (extra ? 1 : 0);
  table.available.assign(static_cast<size_t>(table.count), 1);
  if (extra) table.names.push_back(extra);
  for (UINT d = 0; d < devices; ++d) {
    try {
      table.names.push_back(readName(d));
    } catch (const midi::CMIDIException& e) {
      // The failed read pushed nothing, so names.size() is the index of this device. It must be
      // used before the push below: with an extra entry, a failing first device marks index 1.
      table.available[table.names.size()] = 0;
      table.names.push_back(e.GetErrorText());
    }
  }
}

void Mark(MidiDeviceTable& table, int index, int value) {
  if (index < 0 || index >= table.count) return;
  table.available[static_cast<size_t>(index)] = value;
}

}  // namespace

MidiDeviceTable& MidiInDeviceTable() { return g_inTable; }
MidiDeviceTable& MidiOutDeviceTable() { return g_outTable; }

// Has to follow the same conditions as the choice of the extra entry in FillMidiInDeviceTable, or
// device indexes shift by one.
int MidiInTableExtra() { return g_nHostMode != 0 || !g_bExportedBuild ? 1 : 0; }
int MidiOutTableExtra() { return g_nHostMode != 0 ? 1 : 0; }

void FillMidiInDeviceTable() {
  const char* extra = g_nHostMode != 0 ? "Tavrin Studio" : (!g_bExportedBuild ? "PC Keyboard" : nullptr);
  Fill(g_inTable, extra, midi::GetNumInDevs(), [](UINT d) { return midi::GetInDevCaps(d); });
}

void FillMidiOutDeviceTable() {
  const char* extra = g_nHostMode != 0 ? "Tavrin Studio" : nullptr;
  Fill(g_outTable, extra, midi::GetNumOutDevs(), [](UINT d) { return midi::GetOutDevCaps(d); });
}

void ResetMidiDeviceTables() {
  g_inTable = MidiDeviceTable();
  g_outTable = MidiDeviceTable();
}

}  // namespace kn

void MarkMidiInDeviceAvailable(int index) { kn::Mark(kn::g_inTable, index, 1); }
void MarkMidiInDeviceUnavailable(int index) { kn::Mark(kn::g_inTable, index, 0); }
void MarkMidiOutDeviceAvailable(int index) { kn::Mark(kn::g_outTable, index, 1); }
void MarkMidiOutDeviceUnavailable(int index) { kn::Mark(kn::g_outTable, index, 0); }
