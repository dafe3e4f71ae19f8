// A private JACK server for a test: jackd with the dummy backend under a
// name of its own, which the test's clients reach through
// JACK_DEFAULT_SERVER. Stopped by its process id.
#pragma once

#include <sys/types.h>

#include <string>

namespace kn::test {

class JackServer {
 public:
  JackServer();
  ~JackServer();
  JackServer(const JackServer&) = delete;
  JackServer& operator=(const JackServer&) = delete;

  // Whether the server answered a client within fifteen seconds (a loaded
  // machine may take that long).
  bool Ready() const { return m_ready; }
  // Stops the server (SIGTERM, then SIGKILL after five seconds).
  void Stop();
  // Installs the driver list of the machine once it lists the JACK driver
  // (a loaded machine may refuse a client now and then); false after five
  // seconds without it.
  static bool BuildDriverListWithJack();

 private:
  pid_t m_pid = -1;
  bool m_ready = false;
  std::string m_name;
};

}  // namespace kn::test
