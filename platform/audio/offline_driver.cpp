/*
 * Plays the part of a sound card with a thread: Run calls the buffer switch for one half of each
 * channel's double buffer, learns from OutputReady whether the host filled it, and has WriteBlock
 * interleave that half into the WAV file. CreateBuffers must come before Start, which needs its
 * callbacks. Channels, callbacks and rate stay fixed while m_run is set, because Run reads them
 * without a lock. m_mutex and m_cv carry the ready count and the wake-up from Stop.
 */
#include "platform/audio/offline_driver.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>

namespace kn::asio {

namespace {

std::mutex g_settingsMutex;  // guards g_settings
OfflineConfig g_settings;
std::atomic<std::int64_t> g_framesRendered{0};  // written by the running driver thread

int SampleBytes(int type) {
  switch (type) {
    case kInt16LSB: return 2;
    case kInt24LSB: return 3;
    case kInt32LSB:
    case kFloat32LSB: return 4;
    default: return 0;
  }
}

}  // namespace

void SetOfflineSettings(const OfflineConfig& config) {
  std::lock_guard lock(g_settingsMutex);
  // A driver holds its own copy of the configuration, so a change here does not reach one that
  // already exists.
  g_settings = config;
}

OfflineConfig OfflineSettings() {
  std::lock_guard lock(g_settingsMutex);
  return g_settings;
}

std::int64_t OfflineFramesRendered() { return g_framesRendered.load(); }

// m_config is declared before m_sampleRate, so the rate is read from the configuration already
// moved into place, not from the parameter.
OfflineDriver::OfflineDriver(OfflineConfig config)
    : m_config(std::move(config)), m_sampleRate(m_config.sampleRate) {}

OfflineDriver::~OfflineDriver() {
  // The thread has to be joined before the members it reads are destroyed; a std::thread still
  // joinable at its destruction ends the program.
  Stop();
  DisposeBuffers();
}

bool OfflineDriver::Init(void*) {
  // SampleBytes gives 0 for a sample type it does not support, which fails here. Zero inputs or
  // outputs are accepted.
  return SampleBytes(m_config.sampleType) > 0 && m_config.bufferSize > 0 && m_config.sampleRate > 0 &&
         m_config.inputs >= 0 && m_config.outputs >= 0;
}

int OfflineDriver::GetChannels(long* inputs, long* outputs) {
  if (inputs) *inputs = m_config.inputs;
  if (outputs) *outputs = m_config.outputs;
  return kOk;
}

int OfflineDriver::GetBufferSize(long* minimum, long* maximum, long* preferred, long* granularity) {
  if (minimum) *minimum = m_config.bufferSize;
  if (maximum) *maximum = m_config.bufferSize;
  if (preferred) *preferred = m_config.bufferSize;
  if (granularity) *granularity = 0;
  return kOk;
}

int OfflineDriver::GetSampleRate(double* rate) {
  if (rate) *rate = m_sampleRate;
  return kOk;
}

int OfflineDriver::SetSampleRate(double rate) {
  if (rate <= 0.0) return kInvalidParameter;
  // Run derives its period from the rate once, and the WAV header already holds it, so the rate
  // cannot change in mid-run.
  if (m_run.load()) return kInvalidMode;
  m_sampleRate = rate;
  return kOk;
}

int OfflineDriver::GetChannelInfo(ChannelInfo* info) {
  if (info == nullptr) return kInvalidParameter;
  const int count = info->isInput ? m_config.inputs : m_config.outputs;
  if (info->channel < 0 || info->channel >= count) return kInvalidParameter;
  // A channel is active once CreateBuffers has made buffers for it, whether or not the driver is
  // running.
  info->isActive = std::any_of(m_channels.begin(), m_channels.end(), [info](const Channel& c) {
    return c.isInput == info->isInput && c.channel == info->channel;
  });
  info->group = 0;
  info->type = m_config.sampleType;
  std::snprintf(info->name, sizeof info->name, "%s %d", info->isInput ? "In" : "Out", info->channel + 1);
  return kOk;
}

int OfflineDriver::CreateBuffers(BufferInfo* infos, long count, long bufferSize, const Callbacks* callbacks) {
  if (m_run.load()) return kInvalidMode;
  if (bufferSize != m_config.bufferSize || callbacks == nullptr || callbacks->bufferSwitch == nullptr ||
      (count > 0 && infos == nullptr) || count < 0) {
    return kInvalidParameter;
  }
  // Buffers from an earlier call are released even if this call then fails, so the host must not
  // use its old pointers after this point.
  DisposeBuffers();
  // Size of one half for one channel: 256 frames of 24-bit samples take 256 * 3 = 768 bytes.
  const std::size_t bytes = static_cast<std::size_t>(bufferSize) * SampleBytes(m_config.sampleType);
  for (long i = 0; i < count; ++i) {
    const int limit = infos[i].isInput ? m_config.inputs : m_config.outputs;
    if (infos[i].channel < 0 || infos[i].channel >= limit) {
      DisposeBuffers();
      return kInvalidParameter;
    }
    // A channel listed twice gets two sets of buffers and, if it is an output, two columns in the
    // file.
    Channel c{infos[i].isInput, infos[i].channel, {}};
    c.buffers[0].assign(bytes, 0);
    c.buffers[1].assign(bytes, 0);
    m_channels.push_back(std::move(c));
  }
  // Pointers are handed out only after every entry has passed the check, so a refused call leaves
  // the buffer pointers in infos untouched.
  for (long i = 0; i < count; ++i) {
    infos[i].buffers[0] = m_channels[i].buffers[0].data();
    infos[i].buffers[1] = m_channels[i].buffers[1].data();
  }
  const auto outputs = std::count_if(m_channels.begin(), m_channels.end(), [](const Channel& c) { return !c.isInput; });
  m_interleaved.assign(bytes * static_cast<std::size_t>(outputs), 0);
  m_callbacks = *callbacks;
  return kOk;
}

int OfflineDriver::DisposeBuffers() {
  if (m_run.load()) Stop();
  m_channels.clear();
  m_interleaved.clear();
  // With the callbacks cleared, Start answers kInvalidMode until CreateBuffers succeeds again.
  m_callbacks = Callbacks{};
  return kOk;
}

int OfflineDriver::Start() {
  if (m_run.load()) return kOk;
  if (m_callbacks.bufferSwitch == nullptr) return kInvalidMode;
  if (!m_config.wavPath.empty()) {
    const int outputs = static_cast<int>(
        std::count_if(m_channels.begin(), m_channels.end(), [](const Channel& c) { return !c.isInput; }));
    const int bits = 8 * SampleBytes(m_config.sampleType);
    // Without any output channel no file is opened and the render runs unrecorded.
    if (outputs > 0 &&
        !m_wav.Open(m_config.wavPath, outputs, static_cast<int>(m_sampleRate), bits, m_config.sampleType == kFloat32LSB)) {
      // Said on standard error: the driver may be opened with locks held,
      // where no box may wait for an answer.
      if (!m_wav.Failure().message.empty()) std::fprintf(stderr, "Offline driver: %s\n", m_wav.Failure().message.c_str());
      return kHardwareMalfunction;
    }
  }
  {
    std::lock_guard lock(m_mutex);
    m_readyCount = 0;
  }
  m_renderedFrames = 0;
  g_framesRendered.store(0);
  // Must be set before the thread starts, as Run leaves its loop at once when it finds m_run
  // false.
  m_run.store(true);
  m_thread = std::thread([this] { Run(); });
  return kOk;
}

int OfflineDriver::Stop() {
  if (!m_run.exchange(false)) return kOk;
  {
    // The driver thread tests m_run under the mutex before it waits.
    std::lock_guard lock(m_mutex);
  }
  // After the lock above, Run has either seen m_run false or is already waiting, so this wake-up
  // cannot be lost. The idle wait after maxFrames has no timeout and depends on it.
  m_cv.notify_all();
  if (m_thread.joinable()) m_thread.join();
  // Closed only after the join, because WriteBlock uses m_wav on the driver thread.
  if (m_wav.IsOpen() && !m_wav.Close()) std::fprintf(stderr, "Offline driver: %s\n", m_wav.Failure().message.c_str());
  return kOk;
}

int OfflineDriver::OutputReady() {
  {
    std::lock_guard lock(m_mutex);
    // A count outlasts the notification: a call made inside the buffer switch, before Run begins
    // to wait, is still seen.
    ++m_readyCount;
  }
  m_cv.notify_all();
  return kSuccess;
}

void OfflineDriver::WriteBlock(int index) {
  const int bytes = SampleBytes(m_config.sampleType);
  // The last block is cut to fit maxFrames. With 1000 frames wanted and a buffer of 256, three
  // full blocks leave 1000 - 768 = 232, so the fourth writes 232 frames.
  const std::int64_t left = m_config.maxFrames > 0 ? m_config.maxFrames - m_renderedFrames : m_config.bufferSize;
  const int frames = static_cast<int>(std::min<std::int64_t>(m_config.bufferSize, left));
  if (m_wav.IsOpen()) {
    unsigned char* out = m_interleaved.data();
    for (int f = 0; f < frames; ++f) {
      // The columns of the file follow the order in which the host listed its outputs to
      // CreateBuffers, not the channel numbers.
      for (const Channel& c : m_channels) {
        if (c.isInput) continue;
        std::memcpy(out, c.buffers[index].data() + static_cast<std::size_t>(f) * bytes, bytes);
        out += bytes;
      }
    }
    m_wav.Write(m_interleaved.data(), static_cast<std::size_t>(out - m_interleaved.data()));
  }
  // Counted without a file too, since the end at maxFrames and the reported total depend on it.
  m_renderedFrames += frames;
  g_framesRendered.store(m_renderedFrames);
}

void OfflineDriver::Run() {
  using Clock = std::chrono::steady_clock;
  const auto period = std::chrono::duration_cast<Clock::duration>(
      std::chrono::duration<double>(m_config.bufferSize / m_sampleRate));
  auto next = Clock::now();
  int index = 0;
  while (m_run.load()) {
    // A finished render parks the thread until Stop. m_run stays true meanwhile, so CreateBuffers
    // and SetSampleRate still refuse.
    if (m_config.maxFrames > 0 && m_renderedFrames >= m_config.maxFrames) {
      std::unique_lock lock(m_mutex);
      m_cv.wait(lock, [this] { return !m_run.load(); });
      break;
    }
    {
      std::lock_guard lock(m_mutex);
      // A late answer to an earlier block that timed out must not vouch for this one.
      m_readyCount = 0;
    }
    if (m_callbacks.bufferSwitchTimeInfo) {
      TimeInfo time;
      time.samplePosition = static_cast<double>(m_renderedFrames);
      time.sampleRate = m_sampleRate;
      time.systemTimeNs = std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count();
      m_callbacks.bufferSwitchTimeInfo(&time, index, m_config.processNow);
    } else {
      m_callbacks.bufferSwitch(index, m_config.processNow);
    }
    bool ready;
    {
      std::unique_lock lock(m_mutex);
      if (!m_config.processNow) {
        // The host renders on its own thread and answers with output-ready;
        // a host that does not process (it is starting or stopping) does not.
        m_cv.wait_for(lock, std::chrono::milliseconds(250), [this] { return m_readyCount > 0 || !m_run.load(); });
      }
      // With processNow there was no wait, so the host must have called OutputReady before the
      // buffer switch returned. A block without an answer is neither written nor counted.
      ready = m_readyCount > 0;
      m_readyCount = 0;
    }
    if (ready) WriteBlock(index);
    index ^= 1;
    if (m_config.paced) {
      // Like a sound card's clock: after a stall (a slow block, a busy
      // machine) the driver goes on from now instead of producing the
      // missed blocks back to back.
      next += period;
      const auto now = Clock::now();
      // At 256 frames and 44100 Hz a period is about 5.8 ms. A delay of up to two periods, about
      // 11.6 ms, is made up by sleeps that return at once; a longer one restarts the schedule from
      // now.
      if (now - next > 2 * period) next = now;
      std::this_thread::sleep_until(next);
    } else if (!ready) {
      // The host is not processing: no need to spin.
      std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
  }
}

}  // namespace kn::asio
