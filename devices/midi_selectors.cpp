/*
 * Lets a design choose MIDI devices and carries messages between them and the engine. Choosing an
 * option opens the device through the device manager, then writes the selector into the engine's
 * entry for that device under the design lock; letting go clears the entry only while it still
 * names the same selector. Received messages leave through kn::SendMidiOut, and messages for a
 * device arrive in L2R_MidiEvent, which hands them to the device manager's send functions. An
 * option index is a device number plus FirstDeviceOption(), so every access to a device entry
 * converts first.
 */
#include "devices/midi_selectors.h"

#include "core/design_lock.h"
#include "core/midi_message.h"
#include "core/statics.h"
#include "core/synth.h"
#include "devices/midi_device_tables.h"
#include "devices/midi_devices.h"
#include "modules/inst_custom.h"
#include "modules/module_stream.h"
#include "platform/midi/midi.h"

namespace {

bool HostMode() { return g_nHostMode != 0; }

// Offsets for the availability marks, kept apart from FirstDeviceOption(). With an extra of 1 and
// a first device option of 0, device 2 is option 2 of the selector but entry 3 of the device
// table.
int InTableExtra() { return kn::MidiInTableExtra(); }
int OutTableExtra() { return kn::MidiOutTableExtra(); }

// Fills names and unavailable marks from the devices' capabilities.
template <class Caps>
void AddDeviceNames(CStringArray& options, std::vector<bool>& unavailable, UINT count, Caps caps) {
  // Refilling clears all earlier marks, so a device that failed before gets a new chance. The
  // marks are indexed by device number, not by option.
  unavailable.assign(count, false);
  for (UINT d = 0; d < count; ++d) {
    try {
      options.Add(caps(d));
    } catch (const midi::CMIDIException& e) {
      // The error text fills the failed device's place in the list. Without it every later device
      // would move down one option and no longer match its number.
      options.Add(e.GetErrorText());
      unavailable[d] = true;
    }
  }
}

// Every selected option of a multiple selection, ascending.
std::vector<int> SelectedOptions(const CInstOptionSelector& s) {
  // The result is a copy, so callers may change the flags, or release the lock, while they walk
  // through it.
  std::vector<int> selected;
  for (int i = 0; i < s.m_selFlags.GetSize(); ++i) {
    if (s.m_selFlags[i] == 1) selected.push_back(i);
  }
  return selected;
}

// Activation: every selected option is unmarked and chosen again, which
// reopens its device and registers it.
void ChooseSelectedAgain(CInstOptionSelector& s) {
  // Clears the mark directly instead of through DeselectOption, which would also drop the
  // registration and detach the receiver. The lock is needed because L2R_MidiEvent reads the flags
  // under it.
  auto unmark = [&s](int index) {
    kn::DesignLock lock;
    if (s.m_bSingle) {
      s.m_nSelected = -1;
    } else {
      s.m_selFlags[index] = 0;
    }
  };
  if (s.m_bSingle) {
    // Saved first, because unmarking sets m_nSelected to -1.
    const int index = s.m_nSelected;
    unmark(index);
    s.ToggleOption(index);
    return;
  }
  for (int i : SelectedOptions(s)) {
    unmark(i);
    s.ToggleOption(i);
  }
}

}  // namespace

// --- MIDI In ---------------------------------------------------------------------

CInstXMidiIn::CInstXMidiIn(CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x, BYTE y)
    : CInstOptionSelector(synth, parent, symbol, x, y) {
  m_bSingle = false;
  FillOptions();
}

// The entries must be cleared before the object goes, since a device's thread reaches the selector
// through them under the design lock.
CInstXMidiIn::~CInstXMidiIn() {
  Unregister();
  // An open device must not hand messages to an engine that is going.
  if (CSynth* synth = GetSynth(); synth != nullptr && IsSynthClosing()) kn::DetachMidiEngine(synth);
}

// Worked out from the mode flags at each call, while the list keeps the layout of the last
// FillOptions. If a flag changes, the list must be filled again before option indexes are used.
int CInstXMidiIn::FirstDeviceOption() {
  if (HostMode()) return 1;
  return g_bExportedBuild && !g_bStandalone ? 0 : 1;
}

// With a first device option of 1 and three devices, option 0 gives -1, option 3 gives device 2,
// and option 4 gives -1 because 3 is past the end.
int CInstXMidiIn::DeviceOfOption(int index) const {
  const int d = index - FirstDeviceOption();
  return d >= 0 && d < static_cast<int>(m_unavailable.size()) ? d : -1;
}

void CInstXMidiIn::FillOptions() {
  m_options.RemoveAll();
  if (HostMode()) {
    m_options.Add("Tavrin Studio");
  } else if (FirstDeviceOption() == 1) {
    // An entry is added ahead of the devices exactly when FirstDeviceOption() returns 1; the two
    // must change together.
    m_options.Add("PC Keyboard");
  }
  AddDeviceNames(m_options, m_unavailable, midi::GetNumInDevs(), [](UINT d) { return midi::GetInDevCaps(d); });
}

int CInstXMidiIn::SelectOption(int index, bool byUser) {
  CSynth* synth = GetSynth();
  if (synth == nullptr) return -1;
  const int d = DeviceOfOption(index);
  const bool pcKeyboard = index == 0 && FirstDeviceOption() == 1 && !HostMode();
  if (d >= 0) {
    // The device table's entries are device numbers after its own extra
    // entry, whatever this selector's first options are.
    if (!OpenMidiInDevice(synth, d)) {
      MarkMidiInDeviceUnavailable(d + InTableExtra());
      return -1;
    }
  }
  {
    kn::DesignLock lock;
    if (pcKeyboard) synth->m_pPcKeyboardSelector = this;
    // The newest choice takes the entry even if another selector holds it. The former holder's
    // later deselection then leaves it alone, because the entry no longer names that selector.
    if (d >= 0) synth->m_midiInInsts[d] = this;
    // Marked in the same hold of the lock as the registration, so a delivery sees both changes or
    // neither.
    CInstOptionSelector::SelectOption(index, byUser);
  }
  if (d >= 0) {
    MarkMidiInDeviceAvailable(d + InTableExtra());
  } else if (pcKeyboard && InTableExtra() == 1) {
    // Entry 0 stands for the keyboard only when the table has its extra entry; otherwise it
    // belongs to device 0.
    MarkMidiInDeviceAvailable(0);
  }
  return index;
}

void CInstXMidiIn::DeselectOption(int index) {
  kn::DesignLock lock;
  CInstOptionSelector::DeselectOption(index);
  CSynth* synth = GetSynth();
  if (synth == nullptr) return;
  if (index == 0 && FirstDeviceOption() == 1 && !HostMode()) {
    if (synth->m_pPcKeyboardSelector == this) synth->m_pPcKeyboardSelector = nullptr;
  } else if (const int d = DeviceOfOption(index); d >= 0 && synth->m_midiInInsts[d] == this) {
    synth->m_midiInInsts[d] = nullptr;
    // The device stays open and only its receiver loses the engine; OpenMidiInDevice attaches it
    // again on the next choice. This call takes the design lock a second time, so the lock must
    // allow nesting.
    kn::DetachMidiInDevice(synth, d);
  }
}

// Also true when this selector itself is the holder, unlike CInstXMidiOut::IsDeviceBusy. The PC
// keyboard counts as taken by either a MIDI In or an XMIDI In.
bool CInstXMidiIn::IsDeviceTaken(int index) {
  CSynth* synth = GetSynth();
  if (synth == nullptr) return false;
  if (index == 0 && FirstDeviceOption() == 1 && !HostMode()) {
    return synth->m_pPcKeyboardSelector != nullptr || synth->m_pInstPcKeyboard != nullptr;
  }
  const int d = DeviceOfOption(index);
  return d >= 0 && synth->m_midiInInsts[d] != nullptr;
}

bool CInstXMidiIn::IsOptionUnavailable(int index) {
  if (IsDeviceTaken(index)) return true;
  const int d = DeviceOfOption(index);
  return d >= 0 && m_unavailable[static_cast<size_t>(d)];
}

// Leaves the selection flags alone, because RegisterWithSynth uses them to choose the same devices
// again.
void CInstXMidiIn::Unregister() {
  CSynth* synth = GetSynth();
  if (synth == nullptr) return;
  kn::DesignLock lock;
  if (synth->m_pPcKeyboardSelector == this) synth->m_pPcKeyboardSelector = nullptr;
  for (int d = 0; d < CSynth::kMidiDevices; ++d) {
    if (synth->m_midiInInsts[d] != this) continue;
    synth->m_midiInInsts[d] = nullptr;
    kn::DetachMidiInDevice(synth, d);
  }
}

void CInstXMidiIn::Deactivate() {
  // Done first, so no delivery reaches this selector once the base class deactivates. Activate
  // runs the other way round for the same reason.
  UnregisterFromSynth();
  CInst::Deactivate();
}

void CInstXMidiIn::Activate() {
  CInst::Activate();
  RegisterWithSynth();
}

void CInstXMidiIn::UnregisterFromSynth() { Unregister(); }

void CInstXMidiIn::RegisterWithSynth() { ChooseSelectedAgain(*this); }

CString CInstXMidiIn::GetHelpText() {
  if (HostMode()) return "Allows you to receive MIDI data from Tavrin Studio or other external MIDI devices";
  return "Allows you to select and use input from an external MIDI device. You can also use the keyboard "
         "on your PC";
}

void CInstXMidiIn::SendMidiMessage(MidiMessage& message) { kn::SendMidiOut(this, NewEventId(), message); }

void CInstXMidiIn::SendSysExMessage(const BYTE* data, int length, int /*timeStamp*/) {
  // The leading values stay 0; L2R_MidiEvent tests sysExData before the status, so a zero status
  // does not stop the message.
  MidiMessage message(0, 0, 0, 0, data, length, MidiMessage::kEngineTag);
  kn::SendMidiOut(this, NewEventId(), message);
}

// --- MIDI Out --------------------------------------------------------------------

CInstXMidiOut::CInstXMidiOut(CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x, BYTE y)
    : CInstOptionSelector(synth, parent, symbol, x, y) {
  m_bSingle = false;
  m_bOptionsLeft = false;
  FillOptions();
}

CInstXMidiOut::~CInstXMidiOut() { Unregister(); }

int CInstXMidiOut::FirstDeviceOption() { return HostMode() ? 1 : 0; }

int CInstXMidiOut::DeviceOfOption(int index) const {
  const int d = index - FirstDeviceOption();
  return d >= 0 && d < static_cast<int>(m_unavailable.size()) ? d : -1;
}

void CInstXMidiOut::FillOptions() {
  m_options.RemoveAll();
  if (HostMode()) m_options.Add("Tavrin Studio");
  AddDeviceNames(m_options, m_unavailable, midi::GetNumOutDevs(), [](UINT d) { return midi::GetOutDevCaps(d); });
  // Sized like m_unavailable and cleared with it, so each refill allows one new trial per device.
  m_trialDone.assign(m_unavailable.size(), false);
}

// The first query after a fill may open and close the device for a trial. The outcome is kept
// until the next fill, so repeated queries do not open it again.
bool CInstXMidiOut::IsDeviceBusy(int index) {
  const int d = DeviceOfOption(index);
  if (d < 0) return false;
  const auto u = static_cast<size_t>(d);
  if (m_unavailable[u]) return true;
  if (!m_trialDone[u]) {
    m_trialDone[u] = true;
    // A device already open in this process needs no trial.
    if (!IsMidiOutDeviceOpen(d)) {
      try {
        midi::CMIDIOutDevice trial;
        trial.Open(static_cast<UINT>(d));
        trial.Close();
      } catch (const midi::CMIDIOutException&) {
        m_unavailable[u] = true;
        m_options[index] = "<in use by other application>";
        return true;
      }
    }
  }
  CSynth* synth = GetSynth();
  return synth != nullptr && synth->m_midiOutInsts[d] != nullptr && synth->m_midiOutInsts[d] != this;
}

int CInstXMidiOut::SelectOption(int index, bool byUser) {
  CSynth* synth = GetSynth();
  if (synth == nullptr) return -1;
  const int d = DeviceOfOption(index);
  // The busy test must come first: a failed OpenMidiOutDevice closes the table's device, which
  // another selector may be using.
  if (d >= 0 && (IsDeviceBusy(index) || !OpenMidiOutDevice(synth, d))) {
    MarkMidiOutDeviceUnavailable(d + OutTableExtra());
    return -1;
  }
  {
    kn::DesignLock lock;
    if (d >= 0) synth->m_midiOutInsts[d] = this;
    CInstOptionSelector::SelectOption(index, byUser);
  }
  if (d >= 0) MarkMidiOutDeviceAvailable(d + OutTableExtra());
  return index;
}

void CInstXMidiOut::DeselectOption(int index) {
  kn::DesignLock lock;
  CInstOptionSelector::DeselectOption(index);
  CSynth* synth = GetSynth();
  const int d = DeviceOfOption(index);
  // Only the registration goes. The device stays open until MidiReopenDevices finds it without a
  // selector or all outputs are closed.
  if (synth != nullptr && d >= 0 && synth->m_midiOutInsts[d] == this) synth->m_midiOutInsts[d] = nullptr;
}

bool CInstXMidiOut::IsOptionUnavailable(int index) {
  if (IsDeviceBusy(index)) return true;
  const int d = DeviceOfOption(index);
  return d >= 0 && m_unavailable[static_cast<size_t>(d)];
}

void CInstXMidiOut::Unregister() {
  CSynth* synth = GetSynth();
  if (synth == nullptr) return;
  kn::DesignLock lock;
  // Taken by reference, so that the assignment reaches the engine's table.
  for (CInst*& entry : synth->m_midiOutInsts) {
    if (entry == this) entry = nullptr;
  }
}

void CInstXMidiOut::Deactivate() {
  UnregisterFromSynth();
  CInst::Deactivate();
}

void CInstXMidiOut::Activate() {
  CInst::Activate();
  RegisterWithSynth();
}

void CInstXMidiOut::UnregisterFromSynth() { Unregister(); }

void CInstXMidiOut::RegisterWithSynth() { ChooseSelectedAgain(*this); }

CString CInstXMidiOut::GetHelpText() {
  if (HostMode()) return "Allows you to send MIDI data back to Tavrin Studio or an external MIDI device";
  return "Allows you to send MIDI data to an external MIDI device";
}

void CInstXMidiOut::L2R_MidiEvent(int /*id*/, MidiMessage* msg, int /*k*/) {
  if (msg == nullptr) return;
  // The selection is read under the design lock; on the user-interface
  // thread the sends run outside it, since a failed send may show a box
  // there (a sending thread holds the lock for its whole message).
  std::vector<int> selected;
  {
    kn::DesignLock lock;
    CSynth* synth = GetSynth();
    for (int option : SelectedOptions(*this)) {
      const int d = option - FirstDeviceOption();
      if (d < 0) continue;  // the host's own entry: no host in this program
      if (synth != nullptr && d < CSynth::kMidiDevices && synth->m_midiOutInsts[d] == this) selected.push_back(option);
    }
  }
  for (int option : selected) {
    const int d = option - FirstDeviceOption();
    if (msg->sysExData != nullptr) {
      // The result is not used: a failure on one device does not keep the message from the others.
      SendMidiOutLong(static_cast<short>(d), msg->sysExData, msg->sysExLength);
      continue;
    }
    // Only channel messages with a channel of 1 to 16 go out: anything else
    // would put a wrong status byte on the wire. Data bytes keep 7 bits.
    const int status = msg->status;
    // Passes only 0x80, 0x90 and so on up to 0xE0. A status such as 0x95 is dropped because its
    // low bits would mix with the channel added below.
    if (status < 0x80 || status > 0xE0 || (status & 0x0F) != 0) continue;
    if (msg->channel < 1 || msg->channel > 16) continue;
    // Channels count from 1 in the message and from 0 on the wire: status 0x90 on channel 10 goes
    // out as 0x99. A data value of 200 becomes 72.
    SendMidiOutShort(d, status, msg->channel - 1, msg->data1 & 0x7F, msg->data2 & 0x7F);
  }
}

// --- XMIDI In ---------------------------------------------------------------------

CInstMidiExtIn::CInstMidiExtIn(CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x, BYTE y)
    : CInst(synth, parent, symbol, x, y) {
  if (synth != nullptr) {
    kn::DesignLock lock;
    synth->m_pInstPcKeyboard = this;
  }
}

CInstMidiExtIn::~CInstMidiExtIn() {
  if (CSynth* synth = GetSynth()) {
    kn::DesignLock lock;
    // Tested because a newer component may have taken the pointer, and its registration must stay.
    if (synth->m_pInstPcKeyboard == this) synth->m_pInstPcKeyboard = nullptr;
  }
}

void CInstMidiExtIn::Deactivate() {
  UnregisterFromSynth();
  CInst::Deactivate();
}

void CInstMidiExtIn::Activate() {
  CInst::Activate();
  RegisterWithSynth();
}

void CInstMidiExtIn::UnregisterFromSynth() {
  if (CSynth* synth = GetSynth()) {
    kn::DesignLock lock;
    if (synth->m_pInstPcKeyboard == this) synth->m_pInstPcKeyboard = nullptr;
  }
}

void CInstMidiExtIn::RegisterWithSynth() {
  if (CSynth* synth = GetSynth()) {
    kn::DesignLock lock;
    synth->m_pInstPcKeyboard = this;
  }
}

CString CInstMidiExtIn::GetHelpText() {
  return "Gets MIDI messages from an external MIDI controller. At the moment external MIDI input is only "
         "taken from your PC keyboard";
}

// Every message takes a fresh event id: a shared running counter would let
// the links' loop guards swallow later keys.
void CInstMidiExtIn::SendMidiMessage(int /*id*/, MidiMessage& message) {
  kn::SendMidiOut(this, NewEventId(), message);
}

// --- Registration -------------------------------------------------------------------

namespace kn {

void RegisterMidiDeviceClasses() {
  RegisterComponentClass(144, [](CSynth* s, CInstCustom* p, CSymbol* sym, BYTE x, BYTE y) -> CInst* {
    return new CInstXMidiIn(s, p, sym, x, y);
  });
  RegisterComponentClass(330, [](CSynth* s, CInstCustom* p, CSymbol* sym, BYTE x, BYTE y) -> CInst* {
    return new CInstXMidiOut(s, p, sym, x, y);
  });
  // The last function tells whether the engine already has one, by the pointer that the
  // component's constructor sets and its destructor clears.
  RegisterSingleInstanceClass(
      6,
      [](CSynth* s, CInstCustom* p, CSymbol* sym, BYTE x, BYTE y) -> CInst* {
        return new CInstMidiExtIn(s, p, sym, x, y);
      },
      [](CSynth* s) { return s->m_pInstPcKeyboard != nullptr; });
  SetOptionToggle([](CInst* inst, int option) {
    // A component that is not an option selector is passed over, as is a null one.
    if (auto* selector = dynamic_cast<CInstOptionSelector*>(inst)) selector->ToggleOption(option);
  });
}

}  // namespace kn
