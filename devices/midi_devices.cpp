#include "devices/midi_devices.h"

#include <array>
#include <atomic>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/design_lock.h"
#include "core/loop_report.h"
#include "core/synth.h"
#include "devices/midi_selectors.h"
#include "platform/msgbox.h"

namespace {

using kn::kMaxMidiDevices;

// Input tables: changed on the user-interface thread only; a device is
// stopped (its thread joined) before its receiver is freed.
std::array<std::unique_ptr<midi::CMIDIInDevice>, kMaxMidiDevices> g_midiInDevices;
std::array<std::unique_ptr<CKNMidiReceiver>, kMaxMidiDevices> g_midiInReceivers;
// Output table: changed on the user-interface thread and read by sends from
// any thread, all under g_outMutex. Devices are closed outside it.
std::mutex g_outMutex;
std::array<std::unique_ptr<midi::CMIDIOutDevice>, kMaxMidiDevices> g_midiOutDevices;
// Set when a failed system-exclusive send of the device has been reported;
// cleared when the device is opened.
std::array<std::atomic<bool>, kMaxMidiDevices> g_sysExFailureReported{};

bool InTable(int device) { return device >= 0 && device < kMaxMidiDevices; }

void CloseMidiInDevice(int n) {
  if (g_midiInReceivers[n]) g_midiInReceivers[n]->RequestStop();
  if (g_midiInDevices[n]) {
    g_midiInDevices[n]->StopRecording();
    g_midiInDevices[n]->Close();
    g_midiInDevices[n].reset();
  }
  g_midiInReceivers[n].reset();
}

void CloseMidiOutDevice(int n) {
  std::unique_ptr<midi::CMIDIOutDevice> device;
  {
    std::lock_guard lock(g_outMutex);
    device = std::move(g_midiOutDevices[n]);
  }
  if (device) device->Close();
}

// Deselects the option of a device that could not be opened, so that the
// engine's entry goes with it.
template <class Selector>
void DeselectDevice(CInst* selector, int n) {
  if (auto* s = dynamic_cast<Selector*>(selector)) {
    const int option = n + Selector::FirstDeviceOption();
    if (s->IsSelected(option)) s->DeselectOption(option);
  }
}

// How long a move of the devices waits for the server's port lists.
constexpr std::chrono::milliseconds kMidiListingWait{3000};

// The running inputs of chosen devices serve the engine, as when their ports
// were found unchanged.
void KeepRunningInputs(CSynth* synth) {
  kn::DesignLock lock;
  for (int n = 0; n < kMaxMidiDevices; ++n) {
    midi::CMIDIInDevice* device = g_midiInDevices[n].get();
    if (synth->m_midiInInsts[n] != nullptr && device != nullptr && g_midiInReceivers[n] &&
        device->GetState() == midi::DeviceState::Recording) {
      g_midiInReceivers[n]->m_pSynth = synth;
    }
  }
}

}  // namespace

namespace kn {

midi::CMIDIInDevice* MidiInDeviceAt(int device) {
  return InTable(device) ? g_midiInDevices[device].get() : nullptr;
}

midi::CMIDIOutDevice* MidiOutDeviceAt(int device) {
  std::lock_guard lock(g_outMutex);
  return InTable(device) ? g_midiOutDevices[device].get() : nullptr;
}

CKNMidiReceiver* MidiInReceiverAt(int device) {
  return InTable(device) ? g_midiInReceivers[device].get() : nullptr;
}

void DetachMidiEngine(CSynth* synth) {
  DesignLock lock;
  for (auto& receiver : g_midiInReceivers) {
    if (receiver && receiver->m_pSynth == synth) receiver->m_pSynth = nullptr;
  }
}

void DetachMidiInDevice(CSynth* synth, int device) {
  DesignLock lock;
  if (!InTable(device)) return;
  if (CKNMidiReceiver* receiver = g_midiInReceivers[device].get(); receiver && receiver->m_pSynth == synth) {
    receiver->m_pSynth = nullptr;
  }
}

}  // namespace kn

// --- Receiver -------------------------------------------------------------------

void CKNMidiReceiver::OnShortMessage(DWORD message, DWORD /*timeStamp*/) {
  const int command = static_cast<int>(message & 0xF0);
  if (command < 0x80 || command > 0xE0) return;  // system messages are not passed on
  const kn::DesignEntry entry(m_stopToken);
  if (!entry || m_pSynth == nullptr) return;
  m_pSynth->RouteMidiIn(static_cast<short>(m_nDevice), static_cast<short>(command),
                        static_cast<short>(message & 0x0F), static_cast<short>((message >> 8) & 0xFF),
                        static_cast<short>((message >> 16) & 0xFF));
}

void CKNMidiReceiver::OnInputDropped() {
  const kn::DesignEntry entry(m_stopToken);
  if (!entry || m_pSynth == nullptr || m_nDevice < 0 || m_nDevice >= CSynth::kMidiDevices) return;
  if (CInst* selector = m_pSynth->m_midiInInsts[m_nDevice]) kn::ReportQueueFull(selector, "MIDI input queue");
}

void CKNMidiReceiver::OnLongMessage(const BYTE* data, DWORD length, DWORD timeStamp) {
  const kn::DesignEntry entry(m_stopToken);
  if (!entry || m_pSynth == nullptr) return;
  m_pSynth->RouteMidiInLong(static_cast<short>(m_nDevice), data, static_cast<int>(length),
                            static_cast<int>(timeStamp));
}

// --- Opening and closing --------------------------------------------------------

bool OpenMidiInDevice(CSynth* synth, int n) {
  if (!InTable(n) || static_cast<UINT>(n) >= midi::GetNumInDevs()) return false;
  if (g_midiInReceivers[n]) {
    // A device left open by an engine that has gone serves the engine that
    // chooses it now.
    kn::DesignLock lock;
    if (g_midiInReceivers[n]->m_pSynth == nullptr) g_midiInReceivers[n]->m_pSynth = synth;
    return true;
  }
  g_midiInReceivers[n] = std::make_unique<CKNMidiReceiver>();
  g_midiInReceivers[n]->m_nDevice = n;
  g_midiInReceivers[n]->m_pSynth = synth;
  if (!g_midiInDevices[n]) g_midiInDevices[n] = std::make_unique<midi::CMIDIInDevice>(*g_midiInReceivers[n]);
  try {
    g_midiInDevices[n]->Open(static_cast<UINT>(n));
    g_midiInDevices[n]->StartRecording();
  } catch (const midi::CMIDIInException&) {
    CloseMidiInDevice(n);
    return false;
  }
  return true;
}

bool OpenMidiOutDevice(CSynth* /*synth*/, int n) {
  if (!InTable(n) || static_cast<UINT>(n) >= midi::GetNumOutDevs()) return false;
  midi::CMIDIOutDevice* device = nullptr;
  {
    std::lock_guard lock(g_outMutex);
    if (!g_midiOutDevices[n]) g_midiOutDevices[n] = std::make_unique<midi::CMIDIOutDevice>();
    device = g_midiOutDevices[n].get();
  }
  try {
    device->Open(static_cast<UINT>(n));
  } catch (const midi::CMIDIOutException&) {
    CloseMidiOutDevice(n);
    return false;
  }
  g_sysExFailureReported[n] = false;
  return true;
}

void CloseMidiInDevices() {
  for (int n = 0; n < kMaxMidiDevices; ++n) CloseMidiInDevice(n);
}

void CloseMidiOutDevices() {
  for (int n = 0; n < kMaxMidiDevices; ++n) CloseMidiOutDevice(n);
}

void MidiReopenDevices(CSynth* synth) {
  if (synth == nullptr) {
    CloseMidiInDevices();
    CloseMidiOutDevices();
    return;
  }
  // The port lists come from a JACK client opened for the purpose at every
  // focus change. So they are asked for only when a device is chosen or
  // open, and on a thread of their own: a server that has stopped answering
  // would hold this (the user-interface) thread in the JACK library for
  // good. Without an answer in time the devices stay as they are, a running
  // chosen input serving this engine, until a later move finds the server.
  bool inUsed = false, outUsed = false;
  for (int n = 0; n < kMaxMidiDevices; ++n) {
    inUsed = inUsed || synth->m_midiInInsts[n] != nullptr || g_midiInDevices[n] != nullptr;
    outUsed = outUsed || synth->m_midiOutInsts[n] != nullptr || kn::MidiOutDeviceAt(n) != nullptr;
  }
  std::optional<std::vector<std::string>> inNames, outNames;
  if (inUsed) inNames = midi::InputDeviceNamesWithin(kMidiListingWait);
  if (outUsed && (!inUsed || inNames)) outNames = midi::OutputDeviceNamesWithin(kMidiListingWait);
  if ((inUsed && !inNames) || (outUsed && !outNames)) {
    KeepRunningInputs(synth);
    return;
  }
  for (int n = 0; inUsed && n < kMaxMidiDevices; ++n) {
    // A chosen device that has gone fails to open below and is deselected.
    CInst* selector = synth->m_midiInInsts[n];
    if (midi::CMIDIInDevice* device = g_midiInDevices[n].get()) {
      // A chosen device that still runs on the same port moves to the
      // engine without closing.
      if (selector != nullptr && device->GetState() == midi::DeviceState::Recording &&
          static_cast<size_t>(n) < inNames->size() && device->GetName() == (*inNames)[static_cast<size_t>(n)]) {
        kn::DesignLock lock;
        g_midiInReceivers[n]->m_pSynth = synth;
        continue;
      }
      CloseMidiInDevice(n);
    }
    if (selector != nullptr && !OpenMidiInDevice(synth, n)) DeselectDevice<CInstXMidiIn>(selector, n);
  }
  for (int n = 0; outUsed && n < kMaxMidiDevices; ++n) {
    CInst* selector = synth->m_midiOutInsts[n];
    if (midi::CMIDIOutDevice* device = kn::MidiOutDeviceAt(n)) {
      if (selector != nullptr && device->GetState() == midi::DeviceState::Open &&
          static_cast<size_t>(n) < outNames->size() && device->GetName() == (*outNames)[static_cast<size_t>(n)]) {
        continue;
      }
      CloseMidiOutDevice(n);
    }
    if (selector != nullptr && !OpenMidiOutDevice(synth, n)) DeselectDevice<CInstXMidiOut>(selector, n);
  }
}

bool IsMidiOutDeviceOpen(int n) {
  std::lock_guard lock(g_outMutex);
  return InTable(n) && g_midiOutDevices[n] && g_midiOutDevices[n]->GetState() == midi::DeviceState::Open;
}

// --- Sending ----------------------------------------------------------------------

bool SendMidiOutShort(int n, int command, int channel, int data1, int data2) {
  std::lock_guard lock(g_outMutex);
  if (!InTable(n) || !g_midiOutDevices[n]) return false;
  try {
    g_midiOutDevices[n]->SendMsg(midi::CShortMsg(static_cast<BYTE>(command | channel),
                                                 0, static_cast<BYTE>(data1), static_cast<BYTE>(data2)));
  } catch (const midi::CMIDIOutException&) {
    return false;
  }
  return true;
}

bool SendMidiOutLong(short n, const BYTE* data, int length) {
  CString failure;
  {
    std::lock_guard lock(g_outMutex);
    if (!InTable(n) || !g_midiOutDevices[n] || data == nullptr || length <= 0) return false;
    try {
      g_midiOutDevices[n]->SendMsg(midi::CLongMsg(data, static_cast<std::size_t>(length)));
      return true;
    } catch (const midi::CMIDIOutException& e) {
      failure = e.GetErrorText();
    }
  }
  if (!g_sysExFailureReported[n].exchange(true)) AfxMessageBox(failure, MB_OK | MB_ICONERROR);
  return false;
}
