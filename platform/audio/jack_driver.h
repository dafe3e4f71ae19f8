// The JACK audio driver: a driver of the ASIO interface that is a client of
// a running JACK server. The server's process callback is the buffer
// switch: the client copies its input ports into the half of the double
// buffer in turn, lets the host process it at once, and copies the outputs
// to its output ports. Sample rate and buffer size are the server's; a
// change of either, and the server's shutdown, are reported to the host.
// The client never starts a server.
#pragma once

#include <atomic>
#include <string>
#include <vector>

#include "platform/audio/asio_driver.h"

struct _jack_client;
struct _jack_port;

namespace kn::asio {

inline constexpr const char* kJackDriverName = "JACK";

// Whether a JACK server answers a client (the server named by
// JACK_DEFAULT_SERVER, else the default one).
bool JackServerAnswers();

class JackDriver : public Driver {
 public:
  explicit JackDriver(std::string clientName = "Kestrion");
  ~JackDriver() override;

  bool Init(void* systemHandle) override;
  int Start() override;
  int Stop() override;
  int GetChannels(long* inputs, long* outputs) override;
  int GetBufferSize(long* minimum, long* maximum, long* preferred, long* granularity) override;
  int GetSampleRate(double* rate) override;
  int SetSampleRate(double rate) override;
  int GetChannelInfo(ChannelInfo* info) override;
  int CreateBuffers(BufferInfo* infos, long count, long bufferSize, const Callbacks* callbacks) override;
  int DisposeBuffers() override;
  int ControlPanel() override { return kOk; }
  int OutputReady() override { return kSuccess; }
  bool IsLost() const override { return m_lost.load(); }

 private:
  static int OnProcess(unsigned frames, void* self);
  static int OnBufferSize(unsigned frames, void* self);
  static int OnSampleRate(unsigned rate, void* self);
  static void OnShutdown(void* self);
  void ConnectPhysicalPorts();

  struct Channel {
    bool isInput;
    int channel;
    _jack_port* port;
    std::vector<float> buffers[2];
  };

  // Set up on the host's thread while the client is inactive; read by the
  // process callback only while the client is active.
  std::string m_clientName;
  _jack_client* m_client = nullptr;
  int m_inputs = 0;
  int m_outputs = 0;
  std::vector<Channel> m_channels;
  int m_index = 0;  // process callback only
  bool m_active = false;

  // Read by the server's threads at any time: written by CreateBuffers and
  // DisposeBuffers (the host's thread), the sizes also by the callbacks.
  std::atomic<void (*)(int, bool)> m_bufferSwitch{nullptr};
  std::atomic<void (*)(double)> m_rateChanged{nullptr};
  std::atomic<long (*)(long, long, void*, double*)> m_message{nullptr};
  std::atomic<unsigned> m_bufferSize{0};
  std::atomic<unsigned> m_sampleRate{0};
  std::atomic<unsigned> m_createdSize{0};  // the size the buffers were made for
  // Set by the server's shutdown callback: the client is dead, and nothing
  // may wait on the server any more (deactivating, unregistering ports).
  std::atomic<bool> m_lost{false};
  // Process cycles in progress (0 or 1): a stop waits for none before the
  // buffers go, which orders the cycle's use of them before their release.
  std::atomic<int> m_cycles{0};
};

}  // namespace kn::asio
