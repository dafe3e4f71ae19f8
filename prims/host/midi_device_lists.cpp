/*
 * Exposes the process-wide MIDI device tables to the component graph and lets the graph pick a
 * device by table index. The list components have the table of their direction filled on
 * construction, then answer count, names and availability straight from it. The select components
 * convert between table entries and selector options with a single offset, drop the old option
 * before choosing the new one, and announce the result through triggers. The registration function
 * ties these classes to their factory numbers.
 */
#include "prims/host/midi_device_lists.h"

#include <algorithm>
#include <type_traits>

#include "devices/midi_device_tables.h"
#include "devices/midi_devices.h"
#include "prims/host/midi_primitive_classes.h"
#include "prims/host/midi_prim_util.h"
#include "modules/inst_custom.h"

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
    // Hands out a pointer into the shared table, so the caller sees the process-wide list itself;
    // a connector other than 1 gets null.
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

}  // namespace

template <class Selector, int kDeviceInput, int kCurrentOutput>
int CInstMidiIndexSelect<Selector, kDeviceInput, kCurrentOutput>::OptionShift() {
  if constexpr (std::is_same_v<Selector, CInstXMidiIn>) {
    // With a first device option of 1 and no extra table entries the shift is 1, so entry 0 is
    // option 1; one extra entry makes the shift 0.
    return CInstXMidiIn::FirstDeviceOption() - kn::MidiInTableExtra();
  } else {
    return CInstXMidiOut::FirstDeviceOption() - kn::MidiOutTableExtra();
  }
}

template <class Selector, int kDeviceInput, int kCurrentOutput>
int CInstMidiIndexSelect<Selector, kDeviceInput, kCurrentOutput>::CurrentEntry() const {
  const int option = this->GetSelected();
  // Options that lie before entry 0 have no table entry and are reported as -1: with a shift of 1,
  // option 0 gives -1.
  return option < 0 ? -1 : std::max(option - OptionShift(), -1);
}

template <class Selector, int kDeviceInput, int kCurrentOutput>
void CInstMidiIndexSelect<Selector, kDeviceInput, kCurrentOutput>::L2R_TriggerId(int id, int k) {
  if (kn::ConnIndex(k) != kDeviceInput) return;
  const int entry = InInt(this, kDeviceInput, id);
  // Choosing the current entry again leaves the selection and the success flag alone and fires
  // nothing.
  if (entry == CurrentEntry()) return;
  m_bSuccess = true;
  if (const int current = this->GetSelected(); current >= 0) this->DeselectOption(current);
  if (entry != -1) {
    // Options end with the device tables: an index beyond them names no
    // device, even one still to come, and is never selected.
    const long long option = static_cast<long long>(entry) + OptionShift();
    // The sum above is 64 bits wide, so an entry near the int limit cannot overflow before this
    // range check.
    if (option >= 0 && option < Selector::FirstDeviceOption() + kn::kMaxMidiDevices) {
      this->CInstOptionSelector::ToggleOption(static_cast<int>(option));
      // Success is judged by the option's state after the toggle.
      if (!this->IsSelected(static_cast<int>(option))) m_bSuccess = false;
    } else {
      m_bSuccess = false;
    }
  }
  // Fires after a failed choice too, because the previous option has been deselected by then; the
  // failure output follows under the same id.
  Trigger(this, kCurrentOutput, id);
  if (!m_bSuccess) Trigger(this, kCurrentOutput + 1, id);
}

template <class Selector, int kDeviceInput, int kCurrentOutput>
int CInstMidiIndexSelect<Selector, kDeviceInput, kCurrentOutput>::R2L_GetInt(int, int k) {
  return kn::ConnIndex(k) == kCurrentOutput ? CurrentEntry() : 0;
}

template <class Selector, int kDeviceInput, int kCurrentOutput>
void CInstMidiIndexSelect<Selector, kDeviceInput, kCurrentOutput>::InitAfterLoad() {
  Trigger(this, kCurrentOutput, this->NewEventId());
}

// The member bodies live in this source file, so each combination used by the derived classes must
// be instantiated here or linking fails.
template class CInstMidiIndexSelect<CInstXMidiIn, 0, 1>;
template class CInstMidiIndexSelect<CInstXMidiOut, 1, 0>;

namespace kn {

void RegisterMidiDeviceListClasses() {
  RegisterComponentClass(514, &Create<DeviceList<true>>);
  RegisterComponentClass(515, &Create<DeviceList<false>>);
  RegisterComponentClass(512, &Create<CInstMidiInSelect>);
  RegisterComponentClass(513, &Create<CInstMidiOutSelect>);
}

}  // namespace kn
