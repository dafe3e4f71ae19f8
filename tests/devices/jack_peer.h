// A second JACK client for the MIDI tests, "peer", with one MIDI output
// port "out" (an input device for the program) and one MIDI input port "in"
// (an output device); the tests' server is JackServer (jack_server.h).
#pragma once

#include <jack/jack.h>
#include <jack/midiport.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "devices/midi_devices.h"
#include "tests/devices/jack_server.h"
#include "tests/support/time_limits.h"

namespace kn::test {

// Until the process ends, every JACK client of it (RtMidi's included) talks
// to the server of this name and never starts one itself.
inline void UseJackServer(const std::string& name) {
  setenv("JACK_DEFAULT_SERVER", name.c_str(), 1);
  setenv("JACK_NO_START_SERVER", "1", 1);
}

inline std::string PrivateServerName(const char* what) {
  return std::string("kn-") + what + "-" + std::to_string(getpid());
}

class JackPeer {
 public:
  explicit JackPeer(const char* name = "peer") {
    m_client = jack_client_open(name, JackNoStartServer, nullptr);
    if (m_client == nullptr) return;
    m_name = jack_get_client_name(m_client);
    m_out = jack_port_register(m_client, "out", JACK_DEFAULT_MIDI_TYPE, JackPortIsOutput, 0);
    m_in = jack_port_register(m_client, "in", JACK_DEFAULT_MIDI_TYPE, JackPortIsInput, 0);
    jack_set_process_callback(m_client, &JackPeer::Process, this);
    jack_activate(m_client);
  }
  ~JackPeer() { Close(); }
  JackPeer(const JackPeer&) = delete;
  JackPeer& operator=(const JackPeer&) = delete;

  void Close() {
    if (m_client) jack_client_close(m_client);
    m_client = nullptr;
  }
  bool Ok() const { return m_client != nullptr; }
  std::string OutPort() const { return m_name + ":out"; }
  std::string InPort() const { return m_name + ":in"; }

  // Queues messages, each sent as one event in a later cycle, in order.
  void Send(std::vector<std::vector<unsigned char>> messages) {
    std::lock_guard lock(m_mutex);
    for (auto& m : messages) m_toSend.push_back(std::move(m));
  }
  std::vector<std::vector<unsigned char>> Received() {
    std::lock_guard lock(m_mutex);
    return m_received;
  }
  // Waits (five seconds on an idle machine, stretched with the load) until
  // n messages have arrived at "in".
  bool WaitForReceived(size_t n) {
    return WaitScaled([&] { return Received().size() >= n; }, std::chrono::seconds(5), std::chrono::milliseconds(5));
  }
  // Waits likewise until the port has a connection.
  bool WaitForConnection(bool out) {
    return WaitScaled([&] { return jack_port_connected(out ? m_out : m_in) > 0; }, std::chrono::seconds(5),
                      std::chrono::milliseconds(5));
  }

 private:
  static int Process(jack_nframes_t frames, void* arg) {
    auto* self = static_cast<JackPeer*>(arg);
    void* out = jack_port_get_buffer(self->m_out, frames);
    jack_midi_clear_buffer(out);
    // The input buffer is read in this cycle or never: copy it out before
    // waiting for the lock, which the test thread holds only for a moment.
    void* in = jack_port_get_buffer(self->m_in, frames);
    std::vector<std::vector<unsigned char>> arrived;
    const jack_nframes_t count = jack_midi_get_event_count(in);
    for (jack_nframes_t i = 0; i < count; ++i) {
      jack_midi_event_t event;
      if (jack_midi_event_get(&event, in, i) == 0) arrived.emplace_back(event.buffer, event.buffer + event.size);
    }
    std::lock_guard lock(self->m_mutex);
    for (auto& m : arrived) self->m_received.push_back(std::move(m));
    jack_nframes_t at = 0;
    while (!self->m_toSend.empty() && at < frames) {
      const auto& m = self->m_toSend.front();
      if (jack_midi_event_write(out, at++, m.data(), m.size()) != 0) break;
      self->m_toSend.pop_front();
    }
    return 0;
  }

  jack_client_t* m_client = nullptr;
  jack_port_t* m_out = nullptr;
  jack_port_t* m_in = nullptr;
  std::string m_name;
  // Shared with the JACK thread; both sides hold the lock only briefly.
  std::mutex m_mutex;
  std::deque<std::vector<unsigned char>> m_toSend;
  std::vector<std::vector<unsigned char>> m_received;
};

// A JACK server of the test's own, in synchronous mode with long cycles as
// the MIDI tests want it, and a peer on it. Close closes the program's MIDI
// devices first (they are clients of the server too), then the peer, then
// the server.
class MidiPeerOnJack {
 public:
  // Whether both are up.
  bool Start() {
    server = std::make_unique<JackServer>(JackServerOptions{.sync = true, .period = 1024});
    if (!server->Ready()) return false;
    peer = std::make_unique<JackPeer>();
    return peer->Ok();
  }
  void Close() {
    MidiReopenDevices(nullptr);
    peer.reset();
    server.reset();
  }

  std::unique_ptr<JackServer> server;
  std::unique_ptr<JackPeer> peer;
};

// The device number of a port in a device list; -1 when absent.
template <class Names>
int DeviceIndex(const Names& names, const std::string& port) {
  for (size_t i = 0; i < names.size(); ++i) {
    if (names[i] == port) return static_cast<int>(i);
  }
  return -1;
}

}  // namespace kn::test
