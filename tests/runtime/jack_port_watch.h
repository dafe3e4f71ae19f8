// A client of a test's JACK server that watches the other clients' ports:
// it records every port registered or unregistered, in order, and lists the
// clients that own ports now.
#pragma once

#include <jack/jack.h>

#include <chrono>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/time_limits.h"

namespace kn::test {
namespace {

// A client of the server that records, in order, each port registered
// ("+client:port") or unregistered ("-client:port") by another client.
class PortWatch {
 public:
  PortWatch() {
    m_client = jack_client_open("port watch", JackNoStartServer, nullptr);
    if (m_client == nullptr) return;
    jack_set_port_registration_callback(m_client, &PortWatch::OnPort, this);
    m_ok = jack_activate(m_client) == 0;
  }
  ~PortWatch() { Close(); }
  // Leaves the server; done before a test stops the server (closing a
  // client of a dead server crashes the JACK library).
  void Close() {
    if (m_client) jack_client_close(m_client);
    m_client = nullptr;
    m_ok = false;
  }
  PortWatch(const PortWatch&) = delete;
  PortWatch& operator=(const PortWatch&) = delete;
  bool Ok() const { return m_ok; }

  std::vector<std::string> Events() {
    std::lock_guard lock(m_mutex);
    return m_events;
  }
  // The clients that own ports now, other than the server's own.
  std::set<std::string> PortOwners() {
    std::set<std::string> owners;
    if (m_client == nullptr) return owners;
    const char** ports = jack_get_ports(m_client, nullptr, nullptr, 0);
    for (int i = 0; ports != nullptr && ports[i] != nullptr; ++i) {
      const std::string name = ports[i];
      const std::string owner = name.substr(0, name.find(':'));
      if (owner != "system") owners.insert(owner);
    }
    if (ports) jack_free(ports);
    return owners;
  }
  // Waits until exactly the given clients own ports, with no event for a
  // moment after (a switch in progress would show one).
  bool SettlesOn(const std::set<std::string>& owners) {
    const auto end = std::chrono::steady_clock::now() + ScaledLimit(std::chrono::seconds(20));
    while (std::chrono::steady_clock::now() < end) {
      const size_t seen = Events().size();
      if (PortOwners() == owners) {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        if (Events().size() == seen) return true;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
  }

 private:
  static void OnPort(jack_port_id_t id, int registered, void* arg) {
    auto* self = static_cast<PortWatch*>(arg);
    jack_port_t* port = jack_port_by_id(self->m_client, id);
    const std::string name = port != nullptr ? jack_port_name(port) : "?";
    if (name.rfind("system:", 0) == 0) return;
    std::lock_guard lock(self->m_mutex);
    self->m_events.push_back((registered ? "+" : "-") + name);
  }

  jack_client_t* m_client = nullptr;
  bool m_ok = false;
  // Written on the client's notification thread, read by the test.
  std::mutex m_mutex;
  std::vector<std::string> m_events;
};

}  // namespace
}  // namespace kn::test
