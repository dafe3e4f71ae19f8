// The midi wrapper classes on RtMidi (JACK MIDI) and the JACK port list.
#include "platform/midi/midi.h"
#include "platform/thread_role.h"

#include <jack/jack.h>
#include <jack/midiport.h>
#include <unistd.h>

#include <RtMidi.h>

#include <algorithm>
#include <cstdio>
#include <future>
#include <memory>
#include <utility>

namespace midi {
namespace {

// JACK's own diagnostics (a missing server, mostly) are not ours to print:
// failures reach callers as the wrapper's exceptions.
void Quiet(const char*) {}

// The handlers are process-wide, so they are set once, before the first JACK call that might
// print; the static's initializer runs a single time even with several threads here.
void QuietJackOnce() {
  static const bool done = [] {
    jack_set_error_function(&Quiet);
    jack_set_info_function(&Quiet);
    return true;
  }();
  (void)done;
}

// Every JACK client of this process is named with this prefix, so that the
// process's own ports are never listed as devices.
std::string OwnPrefix() {
  // Process id 1234 gives "kn1234-". The closing hyphen keeps process 12 from taking the ports of
  // process 123 for its own.
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "kn%ld-", static_cast<long>(getpid()));
  return buffer;
}

std::string ClientName(const char* role) { return OwnPrefix() + role; }

// The MIDI ports of other clients with the given direction flag.
std::vector<std::string> ListPorts(unsigned long flags) {
  QuietJackOnce();
  std::vector<std::string> names;
  // JackNoStartServer keeps a mere listing from launching a server; with none running the open
  // fails and the list is empty.
  jack_client_t* client = jack_client_open(ClientName("list").c_str(), JackNoStartServer, nullptr);
  if (client == nullptr) return names;
  const std::string own = OwnPrefix();
  if (const char** ports = jack_get_ports(client, nullptr, JACK_DEFAULT_MIDI_TYPE, flags)) {
    for (const char** p = ports; *p != nullptr; ++p) {
      std::string name(*p);
      if (name.compare(0, own.size(), own) != 0) names.push_back(std::move(name));
    }
    jack_free(ports);
  }
  jack_client_close(client);
  return names;
}

// Set while a listing runs on a thread of its own (ListPortsWithin): by the
// caller that starts it, cleared by the listing's thread when the server
// has answered. Thread rule: any thread, through the atomic alone.
std::atomic<bool> g_listingRuns{false};

// Runs ListPorts on a detached thread and waits on a future. Input and output listings share the
// one flag, so a stuck input listing also makes an output listing return nothing at once.
std::optional<std::vector<std::string>> ListPortsWithin(unsigned long flags, std::chrono::milliseconds wait) {
  bool idle = false;
  if (!g_listingRuns.compare_exchange_strong(idle, true)) return std::nullopt;
  // Shared with the thread, since the caller may time out and leave before the answer is set.
  auto answer = std::make_shared<std::promise<std::vector<std::string>>>();
  std::future<std::vector<std::string>> names = answer->get_future();
  std::thread([flags, answer] {
    std::vector<std::string> listed = ListPorts(flags);
    // Cleared before the answer is published, so that a caller holding one list can ask for the
    // next straight away without being refused.
    g_listingRuns.store(false);
    answer->set_value(std::move(listed));
  }).detach();
  // After a timeout the thread goes on by itself: its late answer is discarded, and the flag stays
  // set until ListPorts returns.
  if (names.wait_for(wait) != std::future_status::ready) return std::nullopt;
  return names.get();
}

// RtMidi's port number of a named port, -1 when it has none of that name.
template <class Port>
int FindPort(Port& port, const std::string& name) {
  const unsigned int count = port.getPortCount();
  for (unsigned int i = 0; i < count; ++i) {
    if (port.getPortName(i) == name) return static_cast<int>(i);
  }
  return -1;
}

template <class Exception>
std::string DeviceName(const std::vector<std::string>& names, UINT device) {
  if (device >= names.size()) throw Exception("The MIDI device number is out of range.");
  return names[device];
}

// Closes and frees a port; a port that fails to close is freed all the same.
template <class Port>
void ClosePort(std::unique_ptr<Port>& port) {
  if (!port) return;
  try {
    port->closePort();
  } catch (const RtMidiError&) {
  }
  port.reset();
}

// A port of a client of our own, connected to the named port of another
// client; configure runs before the connection is made.
template <class Port, class Exception, class Configure>
std::unique_ptr<Port> OpenPort(const std::string& name, const char* role, Configure configure) {
  QuietJackOnce();
  try {
    auto port = std::make_unique<Port>(RtMidi::UNIX_JACK, ClientName(role));
    // The device number cannot serve as RtMidi's port number, since ListPorts leaves out our own
    // ports; the name is what both lists share. A port that has gone since the listing gives -1.
    const int index = FindPort(*port, name);
    if (index < 0) throw Exception("The MIDI device is no longer present.");
    // The input side installs its callback here, so it is in place before the first message can
    // arrive.
    configure(*port);
    port->openPort(static_cast<unsigned int>(index), role);
    return port;
  } catch (const RtMidiError& e) {
    throw Exception(e.getMessage());
  }
}

}  // namespace

std::vector<std::string> InputDeviceNames() { return ListPorts(JackPortIsOutput); }
std::vector<std::string> OutputDeviceNames() { return ListPorts(JackPortIsInput); }
std::optional<std::vector<std::string>> InputDeviceNamesWithin(std::chrono::milliseconds wait) {
  return ListPortsWithin(JackPortIsOutput, wait);
}
std::optional<std::vector<std::string>> OutputDeviceNamesWithin(std::chrono::milliseconds wait) {
  return ListPortsWithin(JackPortIsInput, wait);
}
UINT GetNumInDevs() { return static_cast<UINT>(InputDeviceNames().size()); }
UINT GetNumOutDevs() { return static_cast<UINT>(OutputDeviceNames().size()); }

CString GetInDevCaps(UINT device) {
  return CString(DeviceName<CMIDIInException>(InputDeviceNames(), device));
}

CString GetOutDevCaps(UINT device) {
  return CString(DeviceName<CMIDIOutException>(OutputDeviceNames(), device));
}

// --- Messages -----------------------------------------------------------------

std::vector<BYTE> CShortMsg::Bytes() const {
  // The status alone decides the length: 0x93 gives 3 bytes, 0xC5 (command 0xC0) 2, 0xF2 3 and
  // 0xF8 1. An empty result marks a word that is no short message, and SendMsg turns it into an
  // exception.
  const BYTE status = GetStatus();
  int size = 3;
  if (status < 0x80 || status == 0xF0 || status == 0xF7) {
    size = 0;  // a data byte, or system exclusive, is no short message
  } else if (status < 0xF0) {
    const BYTE command = status & 0xF0;
    size = command == 0xC0 || command == 0xD0 ? 2 : 3;
  } else if (status == 0xF1 || status == 0xF3) {
    size = 2;
  } else if (status != 0xF2) {
    size = 1;
  }
  const BYTE all[3] = {status, GetData1(), GetData2()};
  return std::vector<BYTE>(all, all + size);
}

void CShortMsg::SendMsg(CMIDIOutDevice& device) const { device.SendMsg(*this); }
void CLongMsg::SendMsg(CMIDIOutDevice& device) const { device.SendMsg(*this); }

// --- Input --------------------------------------------------------------------

CMIDIInDevice::CMIDIInDevice(CMIDIReceiver& receiver) : m_receiver(receiver) {}

CMIDIInDevice::~CMIDIInDevice() {
  StopRecording();
  Close();
}

// The old port is closed before the new number is looked up, so a lookup or an opening that throws
// leaves the device closed.
void CMIDIInDevice::Open(UINT device) {
  Close();
  const std::string name = DeviceName<CMIDIInException>(InputDeviceNames(), device);
  m_port = OpenPort<RtMidiIn, CMIDIInException>(name, "in", [this](RtMidiIn& port) {
    // RtMidi drops system-exclusive, timing and active-sensing messages by default; the three
    // false values let them through.
    port.ignoreTypes(false, false, false);
    port.setCallback(&CMIDIInDevice::OnInput, this);
  });
  m_name = name;
  m_state = DeviceState::Open;
}

void CMIDIInDevice::Close() {
  StopRecording();
  ClosePort(m_port);
  m_name.clear();
  m_state = DeviceState::Closed;
}

void CMIDIInDevice::StartRecording() {
  if (m_state != DeviceState::Open) {
    if (m_state == DeviceState::Recording) return;
    throw CMIDIInException("The MIDI input device is not open.");
  }
  {
    std::lock_guard lock(m_mutex);
    // StopRecording leaves m_stop true, and Open runs it through Close, so without this reset the
    // new worker would return at once.
    m_stop = false;
  }
  m_worker = std::thread([this] { Run(); });
  m_recording = true;
  m_state = DeviceState::Recording;
}

// Must not be called from a receiver callback: those run on the worker, which cannot join itself.
// It may be called when nothing is recording, as Close and the destructor do.
void CMIDIInDevice::StopRecording() {
  m_recording = false;
  {
    std::lock_guard lock(m_mutex);
    // Set under the mutex, so the worker cannot test its condition, miss the change and then sleep
    // through the wake-up.
    m_stop = true;
  }
  m_wake.notify_all();
  if (m_worker.joinable()) m_worker.join();
  std::lock_guard lock(m_mutex);
  m_queue.clear();
  m_nNewlyDropped = 0;
  if (m_state == DeviceState::Recording) m_state = DeviceState::Open;
}

void CMIDIInDevice::OnInput(double delta, std::vector<unsigned char>* message, void* self) {
  auto* device = static_cast<CMIDIInDevice*>(self);
  // The clock advances even for a message that is then ignored or dropped, because RtMidi's delta
  // counts from the message before; skipping one would make later stamps too early.
  device->m_time += delta;
  if (!device->m_recording || message == nullptr || message->empty()) return;
  {
    std::lock_guard lock(device->m_mutex);
    if (device->m_queue.size() >= kMaxQueuedInput) {
      // The design is that far behind (or feeds itself through a device):
      // the queue stays bounded.
      ++device->m_nNewlyDropped;
      ++device->m_nDropped;
      return;
    }
    device->m_queue.push_back({std::vector<BYTE>(message->begin(), message->end()), device->m_time});
  }
  device->m_wake.notify_one();
}

std::size_t CMIDIInDevice::DroppedMessages() {
  std::lock_guard lock(m_mutex);
  return m_nDropped;
}

// The mutex is released while the receiver is called, so the JACK thread can queue further
// messages during a slow callback.
void CMIDIInDevice::Run() {
  kn::ThreadRoleScope midi(kn::ThreadRole::kMidi);
  std::unique_lock lock(m_mutex);
  for (;;) {
    m_wake.wait(lock, [this] { return m_stop || !m_queue.empty(); });
    if (m_stop) return;
    Event event = std::move(m_queue.front());
    m_queue.pop_front();
    // Taking the count and zeroing it in one step turns a run of drops into a single
    // OnInputDropped call.
    const bool dropped = std::exchange(m_nNewlyDropped, 0) > 0;
    lock.unlock();
    if (dropped) m_receiver.OnInputDropped();
    // Seconds to milliseconds: 1.25 becomes 1250.
    const auto stamp = static_cast<DWORD>(event.time * 1000.0);
    const std::vector<BYTE>& b = event.bytes;
    if (b[0] == 0xF0) {
      // A message of 2500 bytes goes out as chunks of 1000, 1000 and 500, all with the same stamp.
      for (std::size_t at = 0; at < b.size(); at += kSysExBufferSize) {
        const std::size_t n = std::min(kSysExBufferSize, b.size() - at);
        m_receiver.OnLongMessage(b.data() + at, static_cast<DWORD>(n), stamp);
      }
    } else if (b[0] >= 0x80) {
      // The bytes 90 3C 64 become 0x643C90; data bytes the message lacks stay 0. A message that
      // starts below 0x80 is not passed on.
      DWORD word = b[0];
      if (b.size() > 1) word |= static_cast<DWORD>(b[1]) << 8;
      if (b.size() > 2) word |= static_cast<DWORD>(b[2]) << 16;
      m_receiver.OnShortMessage(word, stamp);
    }
    lock.lock();
  }
}

// --- Output -------------------------------------------------------------------

CMIDIOutDevice::CMIDIOutDevice() = default;

CMIDIOutDevice::~CMIDIOutDevice() { Close(); }

void CMIDIOutDevice::Open(UINT device) {
  Close();
  const std::string name = DeviceName<CMIDIOutException>(OutputDeviceNames(), device);
  // Connected before the mutex is taken, so a slow connection does not hold up senders; until the
  // swap below they find the device closed and throw.
  auto port = OpenPort<RtMidiOut, CMIDIOutException>(name, "out", [](RtMidiOut&) {});
  std::lock_guard lock(m_mutex);
  m_port = std::move(port);
  m_name = name;
  m_state = DeviceState::Open;
}

void CMIDIOutDevice::Close() {
  std::lock_guard lock(m_mutex);
  m_state = DeviceState::Closed;
  ClosePort(m_port);
  m_name.clear();
}

void CMIDIOutDevice::SendMsg(const CShortMsg& message) {
  const std::vector<BYTE> bytes = message.Bytes();
  if (bytes.empty()) throw CMIDIOutException("The MIDI message is not a short message.");
  std::lock_guard lock(m_mutex);
  // Holding the mutex from this test to the send keeps Close from freeing the port in between;
  // while the state is Open, m_port is set.
  if (m_state != DeviceState::Open) throw CMIDIOutException("The MIDI output device is not open.");
  try {
    m_port->sendMessage(bytes.data(), bytes.size());
  } catch (const RtMidiError& e) {
    throw CMIDIOutException(e.getMessage());
  }
}

void CMIDIOutDevice::SendMsg(const CLongMsg& message) {
  const std::size_t n = message.GetLength();
  // The length is tested first, so that n - 1 cannot wrap for an empty message. The shortest
  // message accepted is F0 F7.
  if (n < 2 || message.GetMsg()[0] != 0xF0 || message.GetMsg()[n - 1] != 0xF7) {
    throw CMIDIOutException("The MIDI message is not a system-exclusive message.");
  }
  std::lock_guard lock(m_mutex);
  if (m_state != DeviceState::Open) throw CMIDIOutException("The MIDI output device is not open.");
  try {
    m_port->sendMessage(message.GetMsg(), n);
  } catch (const RtMidiError& e) {
    throw CMIDIOutException(e.getMessage());
  }
}

}  // namespace midi
