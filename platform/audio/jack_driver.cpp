/*
 * Runs the host's double-buffer callbacks on top of a JACK client. Init opens the client and
 * adopts the server's buffer size and rate, CreateBuffers registers a port and two buffer halves
 * for each requested channel, and Start activates the client and connects the ports to the
 * hardware. From then on OnProcess, on JACK's thread, copies inputs in, calls the host and copies
 * outputs back. It walks m_channels without a lock, so the list may change only while the driver
 * is inactive; DisposeBuffers therefore stops an active driver first.
 */
#include "platform/audio/jack_driver.h"

#include <jack/jack.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <thread>

#include "platform/thread_handoff.h"

namespace kn::asio {

namespace {

// The JACK library reports a missing server on standard error; the driver
// list asks for a server on every program start, where none is the usual
// case, so those reports are dropped.
void QuietJack() {
  static std::once_flag once;
  std::call_once(once, [] {
    jack_set_error_function([](const char*) {});
    jack_set_info_function([](const char*) {});
  });
}

int CountPhysicalPorts(jack_client_t* client, unsigned long flags) {
  const char** ports = jack_get_ports(client, nullptr, JACK_DEFAULT_AUDIO_TYPE, JackPortIsPhysical | flags);
  int n = 0;
  if (ports) {
    while (ports[n]) ++n;
    jack_free(ports);
  }
  return n;
}

// At least a stereo pair, at most what the host can use.
constexpr int kMinimumChannels = 2;
constexpr int kMaximumChannels = 32;

}  // namespace

bool JackServerAnswers() {
  QuietJack();
  jack_status_t status{};
  // JackNoStartServer keeps the probe from launching a server, so it only finds one that is
  // already running.
  jack_client_t* client = jack_client_open("Kestrion probe", JackNoStartServer, &status);
  if (client == nullptr) return false;
  jack_client_close(client);
  return true;
}

JackDriver::JackDriver(std::string clientName) : m_clientName(std::move(clientName)) {}

JackDriver::~JackDriver() {
  // Processing has to end before the ports go, and the ports go before the client that owns them.
  Stop();
  DisposeBuffers();
  if (m_client) jack_client_close(m_client);
}

bool JackDriver::Init(void*) {
  if (m_client) return true;
  QuietJack();
  jack_status_t status{};
  m_client = jack_client_open(m_clientName.c_str(), JackNoStartServer, &status);
  if (m_client == nullptr) return false;
  m_bufferSize.store(jack_get_buffer_size(m_client));
  m_sampleRate.store(jack_get_sample_rate(m_client));
  // JACK names directions from the port's side: a capture device is a port that outputs data, so
  // inputs are counted by JackPortIsOutput. No physical ports still give 2 channels, and 64 give
  // 32.
  m_inputs = std::clamp(CountPhysicalPorts(m_client, JackPortIsOutput), kMinimumChannels, kMaximumChannels);
  m_outputs = std::clamp(CountPhysicalPorts(m_client, JackPortIsInput), kMinimumChannels, kMaximumChannels);
  // The callbacks are set here because JACK takes them only while the client is inactive; process
  // cycles begin with jack_activate in Start.
  jack_set_process_callback(m_client, &JackDriver::OnProcess, this);
  jack_set_buffer_size_callback(m_client, &JackDriver::OnBufferSize, this);
  jack_set_sample_rate_callback(m_client, &JackDriver::OnSampleRate, this);
  jack_on_shutdown(m_client, &JackDriver::OnShutdown, this);
  return true;
}

int JackDriver::GetChannels(long* inputs, long* outputs) {
  if (m_client == nullptr) return kNotPresent;
  if (inputs) *inputs = m_inputs;
  if (outputs) *outputs = m_outputs;
  return kOk;
}

int JackDriver::GetBufferSize(long* minimum, long* maximum, long* preferred, long* granularity) {
  if (m_client == nullptr) return kNotPresent;
  const long size = m_bufferSize.load();
  if (minimum) *minimum = size;
  if (maximum) *maximum = size;
  if (preferred) *preferred = size;
  if (granularity) *granularity = 0;
  return kOk;
}

int JackDriver::GetSampleRate(double* rate) {
  if (m_client == nullptr) return kNotPresent;
  if (rate) *rate = m_sampleRate.load();
  return kOk;
}

int JackDriver::SetSampleRate(double rate) {
  // The server's rate is the only one.
  if (m_client == nullptr) return kNotPresent;
  return rate == static_cast<double>(m_sampleRate.load()) ? kOk : kInvalidMode;
}

int JackDriver::GetChannelInfo(ChannelInfo* info) {
  if (m_client == nullptr) return kNotPresent;
  if (info == nullptr) return kInvalidParameter;
  const int count = info->isInput ? m_inputs : m_outputs;
  if (info->channel < 0 || info->channel >= count) return kInvalidParameter;
  // A channel counts as active once CreateBuffers has made a port for it, whether or not the
  // driver is running.
  info->isActive = std::any_of(m_channels.begin(), m_channels.end(), [info](const Channel& c) {
    return c.isInput == info->isInput && c.channel == info->channel;
  });
  info->group = 0;
  info->type = kFloat32LSB;
  std::snprintf(info->name, sizeof info->name, "%s_%d", info->isInput ? "in" : "out", info->channel + 1);
  return kOk;
}

int JackDriver::CreateBuffers(BufferInfo* infos, long count, long bufferSize, const Callbacks* callbacks) {
  if (m_client == nullptr) return kNotPresent;
  if (m_active) return kInvalidMode;
  if (callbacks == nullptr || callbacks->bufferSwitch == nullptr || count < 0 || (count > 0 && infos == nullptr) ||
      bufferSize != static_cast<long>(m_bufferSize.load())) {
    return kInvalidParameter;
  }
  DisposeBuffers();
  for (long i = 0; i < count; ++i) {
    const bool in = infos[i].isInput;
    if (infos[i].channel < 0 || infos[i].channel >= (in ? m_inputs : m_outputs)) {
      DisposeBuffers();
      return kInvalidParameter;
    }
    char name[32];
    std::snprintf(name, sizeof name, "%s_%d", in ? "in" : "out", infos[i].channel + 1);
    // Here the flag is seen from this client: its input channel is a port that data flows into,
    // the reverse of the count in Init.
    jack_port_t* port = jack_port_register(m_client, name, JACK_DEFAULT_AUDIO_TYPE,
                                           in ? JackPortIsInput : JackPortIsOutput, 0);
    if (port == nullptr) {
      DisposeBuffers();
      return kHardwareMalfunction;
    }
    Channel c{in, infos[i].channel, port, {}};
    c.buffers[0].assign(static_cast<std::size_t>(bufferSize), 0.0f);
    c.buffers[1].assign(static_cast<std::size_t>(bufferSize), 0.0f);
    m_channels.push_back(std::move(c));
  }
  // The caller's pointers are filled in only after every port is registered, so a failure above
  // leaves infos as it was. Entry i matches m_channels[i] because DisposeBuffers emptied the list
  // first.
  for (long i = 0; i < count; ++i) {
    infos[i].buffers[0] = m_channels[i].buffers[0].data();
    infos[i].buffers[1] = m_channels[i].buffers[1].data();
  }
  m_createdSize.store(static_cast<unsigned>(bufferSize));
  m_rateChanged.store(callbacks->sampleRateDidChange);
  m_message.store(callbacks->message);
  m_bufferSwitch.store(callbacks->bufferSwitch);
  return kOk;
}

int JackDriver::DisposeBuffers() {
  if (m_active) Stop();
  // Clearing the callbacks first keeps later size, rate or shutdown notices from reaching a host
  // that is giving up its buffers.
  m_bufferSwitch.store(nullptr);
  m_rateChanged.store(nullptr);
  m_message.store(nullptr);
  for (Channel& c : m_channels) {
    // A server that has shut down can no longer unregister ports, so after a loss only the
    // driver's own records are dropped.
    if (m_client && c.port && !m_lost.load()) jack_port_unregister(m_client, c.port);
  }
  m_channels.clear();
  m_createdSize.store(0);
  return kOk;
}

int JackDriver::Start() {
  if (m_client == nullptr) return kNotPresent;
  if (m_active) return kOk;
  if (m_bufferSwitch.load() == nullptr) return kInvalidMode;
  // Set before activation, as OnProcess can run as soon as jack_activate takes effect.
  m_index = 0;
  if (jack_activate(m_client) != 0) return kHardwareMalfunction;
  m_active = true;
  // Must follow activation: JACK connects only the ports of an active client.
  ConnectPhysicalPorts();
  return kOk;
}

int JackDriver::Stop() {
  if (!m_active) return kOk;
  // Deactivating waits for a process cycle in progress; a server that shut
  // down answers nothing, so then only the cycle that may still be running
  // is waited for, at most half a second.
  if (!m_lost.load()) jack_deactivate(m_client);
  for (int waited = 0; m_cycles.load() > 0 && waited < 500; ++waited) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  m_active = false;
  return kOk;
}

void JackDriver::ConnectPhysicalPorts() {
  for (const bool in : {true, false}) {
    const char** physical = jack_get_ports(m_client, nullptr, JACK_DEFAULT_AUDIO_TYPE,
                                           JackPortIsPhysical | (in ? JackPortIsOutput : JackPortIsInput));
    if (physical == nullptr) continue;
    int count = 0;
    while (physical[count]) ++count;
    for (const Channel& c : m_channels) {
      // Channel n goes to physical port n. With one physical input, Init still offers two, and the
      // second stays unconnected.
      if (c.isInput != in || c.channel >= count) continue;
      const char* own = jack_port_name(c.port);
      if (in) {
        jack_connect(m_client, physical[c.channel], own);
      } else {
        jack_connect(m_client, own, physical[c.channel]);
      }
    }
    jack_free(physical);
  }
}

int JackDriver::OnProcess(unsigned frames, void* arg) {
  auto* self = static_cast<JackDriver*>(arg);
  // Counted, so that a stop knows when no cycle touches the buffers.
  struct Cycle {
    explicit Cycle(std::atomic<int>& count) : m_count(count) { m_count.fetch_add(1); }
    ~Cycle() { m_count.fetch_sub(1); }
    std::atomic<int>& m_count;
  } cycle(self->m_cycles);
  if (self->m_lost.load()) return 0;
  // Loaded once, so the null test and the call below use the same pointer even if it is cleared
  // meanwhile.
  auto* bufferSwitch = self->m_bufferSwitch.load();
  const bool sizeMatches = frames == self->m_createdSize.load();
  for (Channel& c : self->m_channels) {
    auto* port = static_cast<float*>(jack_port_get_buffer(c.port, frames));
    if (!sizeMatches) {
      // A buffer size change on its way to the host: silence until it reopens.
      if (!c.isInput) std::fill_n(port, frames, 0.0f);
    } else if (c.isInput) {
      std::copy_n(port, frames, c.buffers[self->m_index].data());
    }
  }
  if (!sizeMatches || bufferSwitch == nullptr) return 0;
  // The host gets the half just filled with input, and the output is taken from the same half, so
  // it is played in this cycle; the flip at the end gives the host the other half next time.
  bufferSwitch(self->m_index, true);
  for (Channel& c : self->m_channels) {
    if (c.isInput) continue;
    auto* port = static_cast<float*>(jack_port_get_buffer(c.port, frames));
    // The clients this port feeds read the buffer after this write in each
    // cycle and before the next, in the order the server keeps with locks
    // the thread checker cannot see.
    kn::TakeOver(port);
    std::copy_n(c.buffers[self->m_index].data(), frames, port);
    kn::HandOff(port);
  }
  self->m_index ^= 1;
  return 0;
}

int JackDriver::OnBufferSize(unsigned frames, void* arg) {
  auto* self = static_cast<JackDriver*>(arg);
  // Notices with an unchanged size stop here. After a real change, say from 256 to 512,
  // m_createdSize is still 256, so OnProcess plays silence until the host makes new buffers.
  if (self->m_bufferSize.exchange(frames) == frames) return 0;
  if (auto* message = self->m_message.load()) {
    if (message(kSelectorSupported, kBufferSizeChange, nullptr, nullptr) == 1) {
      message(kBufferSizeChange, static_cast<long>(frames), nullptr, nullptr);
    } else {
      message(kResetRequest, 0, nullptr, nullptr);
    }
  }
  return 0;
}

int JackDriver::OnSampleRate(unsigned rate, void* arg) {
  auto* self = static_cast<JackDriver*>(arg);
  if (self->m_sampleRate.exchange(rate) == rate) return 0;
  if (auto* changed = self->m_rateChanged.load()) changed(static_cast<double>(rate));
  return 0;
}

void JackDriver::OnShutdown(void* arg) {
  auto* self = static_cast<JackDriver*>(arg);
  // Set before the message, so that a Stop or DisposeBuffers that follows from it already skips
  // the calls to the dead server.
  self->m_lost.store(true);
  if (auto* message = self->m_message.load()) message(kResetRequest, 0, nullptr, nullptr);
}

}  // namespace kn::asio
