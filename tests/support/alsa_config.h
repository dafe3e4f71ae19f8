// A sound configuration of a test's own for its life: ALSA reads the given
// text in place of the machine's configuration, and PortAudio looks for its
// devices again; the configuration before and its devices come back at the
// end.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>

#include "devices/ds_output.h"

namespace kn::test {

class ScopedAlsaConfig {
 public:
  explicit ScopedAlsaConfig(const std::string& text) {
    if (const char* path = std::getenv("ALSA_CONFIG_PATH")) m_saved = path;
    std::ofstream(m_path) << text;
    setenv("ALSA_CONFIG_PATH", m_path.c_str(), 1);
    m_rescanned = CDXLMain::RescanDevices();
  }
  ~ScopedAlsaConfig() {
    if (m_saved) {
      setenv("ALSA_CONFIG_PATH", m_saved->c_str(), 1);
    } else {
      unsetenv("ALSA_CONFIG_PATH");
    }
    CDXLMain::RescanDevices();
    unlink(m_path.c_str());
  }
  ScopedAlsaConfig(const ScopedAlsaConfig&) = delete;
  ScopedAlsaConfig& operator=(const ScopedAlsaConfig&) = delete;

  // Whether PortAudio looked for the devices again under the configuration.
  bool Rescanned() const { return m_rescanned; }

 private:
  static int& Counter() {
    static int counter = 0;
    return counter;
  }
  std::string m_path =
      ::testing::TempDir() + "alsa_" + std::to_string(getpid()) + "_" + std::to_string(Counter()++) + ".conf";
  std::optional<std::string> m_saved;
  bool m_rescanned = false;
};

}  // namespace kn::test
