// A private JACK server for a test: jackd with the dummy backend under a
// name of its own while it runs (one of a pool, see jack_server.cpp; the
// pool's names begin with KN_TEST_JACK_PREFIX when that is set, else
// "kn_test_"), which the test's clients (the program's, RtMidi's and the
// JACK library's own) reach through JACK_DEFAULT_SERVER, never starting one
// themselves. Ready once a client gets through; stopped by its process id.
// The tests' servers run one process at a time on a machine: the first
// server of a process waits for the process's turn (see jack_server.cpp).
// Its waits stretch with the machine's load (tests/support/time_limits.h).
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>

namespace kn::test {

struct JackServerOptions {
  // Synchronous mode: each cycle waits for every client, so that a client
  // that is late on a loaded machine is never read from twice (MIDI).
  bool sync = false;
  int period = 256;  // frames per cycle
  int rate = 44100;  // the server's sample rate
};

class JackServer {
 public:
  explicit JackServer(JackServerOptions options = {});
  ~JackServer();
  JackServer(const JackServer&) = delete;
  JackServer& operator=(const JackServer&) = delete;

  // Whether the server answered a client within fifteen seconds on an idle
  // machine (the time stretches with the load).
  bool Ready() const { return m_ready; }
  const std::string& Name() const { return m_name; }
  // Stops the server (SIGTERM, then SIGKILL after five seconds, stretched
  // likewise). First the environment's server names go back to what they
  // were and PortAudio looks for its devices again, so that a PortAudio
  // that met this server (its JACK back-end keeps a client on it) leaves it
  // while it still answers: terminating PortAudio later, with its client's
  // server gone, would end the process on the back-end's assertion. A
  // PortAudio stream that plays on is left alone (a lost output's test).
  void Stop();
  // Stops the server's process where it is (SIGSTOP): it answers no client,
  // as one that hangs. Thaw lets it go on (SIGCONT); Stop thaws it first.
  void Freeze();
  void Thaw();
  // Installs the driver list of the machine once it lists the JACK driver
  // (a loaded machine may refuse a client now and then); false after five
  // seconds (stretched) without it.
  static bool BuildDriverListWithJack();

 private:
  // Takes the pool's name of the slot when no other test holds it.
  bool ClaimName(int slot);
  void ReleaseName();
  // Puts the environment's server names back as they were (once; also
  // when no server ever started).
  void GiveEnvironmentBack();
  bool Spawn(const JackServerOptions& options);

  pid_t m_pid = -1;
  int m_lock = -1;  // the claimed name's lock file, held while the server runs
  bool m_ready = false;
  std::string m_name;
  // The environment's values before this server took them (unset: none).
  std::optional<std::string> m_savedServer;
  std::optional<std::string> m_savedNoStart;
  bool m_environmentTaken = false;
};

}  // namespace kn::test
