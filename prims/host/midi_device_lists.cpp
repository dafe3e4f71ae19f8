#include "prims/host/midi_device_lists.h"

#include <algorithm>

#include "devices/midi_device_tables.h"
#include "prims/host/midi_primitive_classes.h"
#include "prims/host/midi_prim_util.h"

namespace {

using namespace kn::midiprim;

// A list of the devices of one direction: count, names, availability.
template <bool kInput>
class DeviceList : public CInst {
 public:
  DeviceList(CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x, BYTE y)
      : CInst(synth, parent, symbol, x, y) {
    if (kInput) {
      kn::FillMidiInDeviceTable();
    } else {
      kn::FillMidiOutDeviceTable();
    }
  }
  int R2L_GetInt(int, int k) override { return kn::ConnIndex(k) == 0 ? Table().count : 0; }
  kn::StringVector* R2L_GetStringArray(int, int k) override {
    return kn::ConnIndex(k) == 1 ? &Table().names : nullptr;
  }
  kn::IntVector* R2L_GetIntArray(int, int k) override {
    return kn::ConnIndex(k) == 2 ? &Table().available : nullptr;
  }
  void InitAfterLoad() override {
    const int id = NewEventId();
    for (int k = 0; k < 3; ++k) Trigger(this, k, id);
  }
  CString GetName() override { return kInput ? "MIDI In Devices" : "MIDI Out Devices"; }
  CString GetHelpText() override {
    return kInput ? "Returns the number of available MIDI In devices and their names"
                  : "Returns the number of available MIDI Out devices and their names";
  }

 private:
  static kn::MidiDeviceTable& Table() { return kInput ? kn::MidiInDeviceTable() : kn::MidiOutDeviceTable(); }
};

// The selector's option of a table entry: the tables and the selectors may
// begin with different extra entries ("PC Keyboard" is an option of every
// standalone "MIDI In" but an entry only outside exported runtimes).
int InOptionShift() { return CInstXMidiIn::FirstDeviceOption() - kn::MidiInTableExtra(); }
int OutOptionShift() { return CInstXMidiOut::FirstDeviceOption() - kn::MidiOutTableExtra(); }

// Selection by index: the device input's entry becomes the only selection.
template <class Select>
void SelectByIndex(Select& s, int entry, int shift, int currentOut, int id) {
  if (entry == s.CurrentEntry()) return;
  s.m_bSuccess = true;
  if (const int current = s.GetSelected(); current >= 0) s.DeselectOption(current);
  if (entry != -1) {
    const int option = entry + shift;
    s.ToggleOption(option);
    if (!s.IsSelected(option)) s.m_bSuccess = false;
  }
  Trigger(&s, currentOut, id);
  if (!s.m_bSuccess) Trigger(&s, currentOut + 1, id);
}

}  // namespace

// --- MIDI In Select: input 0 device; outputs 0 MIDI, 1 current, 2 in use ---------

int CInstMidiInSelect::CurrentEntry() const {
  const int option = GetSelected();
  return option < 0 ? -1 : std::max(option - InOptionShift(), -1);
}

void CInstMidiInSelect::L2R_TriggerId(int id, int k) {
  if (kn::ConnIndex(k) != 0) return;
  SelectByIndex(*this, InInt(this, 0, id), InOptionShift(), 1, id);
}

int CInstMidiInSelect::R2L_GetInt(int, int k) { return kn::ConnIndex(k) == 1 ? CurrentEntry() : 0; }

void CInstMidiInSelect::InitAfterLoad() { Trigger(this, 1, NewEventId()); }

// --- MIDI Out Select: input 0 MIDI, 1 device; outputs 0 current, 1 in use --------

int CInstMidiOutSelect::CurrentEntry() const {
  const int option = GetSelected();
  return option < 0 ? -1 : std::max(option - OutOptionShift(), -1);
}

void CInstMidiOutSelect::L2R_TriggerId(int id, int k) {
  if (kn::ConnIndex(k) != 1) return;
  SelectByIndex(*this, InInt(this, 1, id), OutOptionShift(), 0, id);
}

int CInstMidiOutSelect::R2L_GetInt(int, int k) { return kn::ConnIndex(k) == 0 ? CurrentEntry() : 0; }

void CInstMidiOutSelect::InitAfterLoad() { Trigger(this, 0, NewEventId()); }

namespace kn {

void RegisterMidiDeviceListClasses() {
  RegisterComponentClass(514, &Create<DeviceList<true>>);
  RegisterComponentClass(515, &Create<DeviceList<false>>);
  RegisterComponentClass(512, &Create<CInstMidiInSelect>);
  RegisterComponentClass(513, &Create<CInstMidiOutSelect>);
}

}  // namespace kn
