// A client of a test's JACK server that records what another client plays
// on its first output port, and the frequency of the tone recorded.
#pragma once

#include <jack/jack.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <string>
#include <vector>

#include "platform/thread_handoff.h"
#include "platform/thread_sanitizer.h"
#include "tests/support/time_limits.h"

namespace kn::test {
namespace {

class ToneCapture {
 public:
  // Records `frames` frames once Listen was called.
  explicit ToneCapture(std::size_t frames) : m_samples(frames) {}
  ~ToneCapture() {
    if (m_client) jack_client_close(m_client);
  }
  ToneCapture(const ToneCapture&) = delete;
  ToneCapture& operator=(const ToneCapture&) = delete;

  // Connects the first output port of the client and starts recording. A
  // loaded machine's server refuses a client now and then, and the port may
  // not be there yet: both are tried again until the connection is made or
  // ten seconds (stretched by the load) pass; false then.
  bool Listen(const std::string& client) {
    return WaitScaled([&] { return Open() && Connect(client); }, std::chrono::seconds(10),
                      std::chrono::milliseconds(100));
  }
  bool Full() const { return m_filled.load() == m_samples.size(); }
  // The recording, once Full.
  const std::vector<float>& Samples() const { return m_samples; }

 private:
  // The capture's client with its input port, active; false (nothing kept)
  // when the server refuses any of it.
  bool Open() {
    if (m_client) return true;
    jack_client_t* client = jack_client_open("tone capture", JackNoStartServer, nullptr);
    if (client == nullptr) return false;
    m_port = jack_port_register(client, "in", JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput, 0);
    if (m_port == nullptr || jack_set_process_callback(client, &ToneCapture::Process, this) != 0 ||
        jack_activate(client) != 0) {
      jack_client_close(client);
      m_port = nullptr;
      return false;
    }
    m_client = client;
    return true;
  }
  bool Connect(const std::string& client) {
    const char** ports = jack_get_ports(m_client, nullptr, JACK_DEFAULT_AUDIO_TYPE, JackPortIsOutput);
    std::string source;
    for (int i = 0; ports != nullptr && ports[i] != nullptr && source.empty(); ++i) {
      if (std::string(ports[i]).rfind(client + ":", 0) == 0) source = ports[i];
    }
    if (ports) jack_free(ports);
    if (source.empty()) return false;
    const int connected = jack_connect(m_client, source.c_str(), jack_port_name(m_port));
    if (connected != 0 && connected != EEXIST) return false;
    m_recording.store(true);
    return true;
  }

  static int Process(jack_nframes_t frames, void* arg) {
    auto* self = static_cast<ToneCapture*>(arg);
    if (!self->m_recording.load()) return 0;
    const auto* in = static_cast<const float*>(jack_port_get_buffer(self->m_port, frames));
    kn::TakeOver(in);  // written by the client that feeds the port, earlier in the cycle
    const std::size_t at = self->m_filled.load(std::memory_order_relaxed);
    const std::size_t n = std::min<std::size_t>(frames, self->m_samples.size() - at);
    CopyFromServer(in, n, self->m_samples.data() + at);
    kn::HandOff(in);  // read before the feeding client writes the next cycle
    self->m_filled.store(at + n);
    return 0;
  }

  // A loaded machine's server does not wait for a late client: it may start
  // the next cycle, and the feeding client write the port's buffer again,
  // while this one still copies the last. The recording then holds a torn
  // cycle, which the frequency measure averages over; the thread checker is
  // told not to take the copy for a race (the feeding client's writes stay
  // checked; the recording is published by m_filled).
  static void CopyFromServer(const float* in, std::size_t n, float* out) {
    const kn::UncheckedAccesses unchecked;
    std::copy_n(in, n, out);
  }

  // Set before the client is active; the test's thread only.
  jack_client_t* m_client = nullptr;
  jack_port_t* m_port = nullptr;
  // Written by the client's process thread up to m_filled, which it
  // publishes; read by the test once the recording is full.
  std::vector<float> m_samples;
  std::atomic<std::size_t> m_filled{0};
  std::atomic<bool> m_recording{false};
};

// The frequency of a steady tone in hertz: the mean period between its
// rising zero crossings, each placed between the two samples around it. A
// crossing counts only after the signal went below a fifth of its negative
// peak, so that ringing near zero counts once; periods more than 2 % from
// the median (a cycle the server dropped) are left out. 0 for silence.
double ToneFrequency(const std::vector<float>& samples, double rate) {
  float low = 0.0f;
  for (float s : samples) low = std::min(low, s);
  if (low >= 0.0f) return 0.0;
  std::vector<double> crossings;
  bool armed = false;
  for (std::size_t i = 1; i < samples.size(); ++i) {
    const float a = samples[i - 1], b = samples[i];
    if (b < 0.2f * low) armed = true;
    if (armed && a < 0.0f && b >= 0.0f) {
      crossings.push_back(static_cast<double>(i - 1) + a / (a - b));
      armed = false;
    }
  }
  if (crossings.size() < 3) return 0.0;
  std::vector<double> periods;
  for (std::size_t i = 1; i < crossings.size(); ++i) periods.push_back(crossings[i] - crossings[i - 1]);
  std::vector<double> sorted = periods;
  std::nth_element(sorted.begin(), sorted.begin() + static_cast<std::ptrdiff_t>(sorted.size() / 2), sorted.end());
  const double median = sorted[sorted.size() / 2];
  double sum = 0.0;
  int count = 0;
  for (double p : periods) {
    if (std::abs(p - median) <= 0.02 * median) {
      sum += p;
      ++count;
    }
  }
  return count > 0 ? rate * count / sum : 0.0;
}

}  // namespace
}  // namespace kn::test
