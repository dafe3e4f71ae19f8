// The ASIO block path through the offline driver: from the driver's buffer
// switch through input conversion, the ASIO gate, the audio lock and the
// engine's block to the converted output and the driver's next switch. The
// driver runs free, so the time per block is the path's own.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <thread>

#include "core/audio_lock.h"
#include "core/synth.h"
#include "devices/asio_host.h"
#include "devices/device_drivers.h"
#include "platform/audio/offline_driver.h"

namespace {

// "ASIO Out" with an empty section: silence, then the voice-end check.
class EmptySectionOut : public kn::AsioOutComponent {
 public:
  explicit EmptySectionOut(CSynth* synth) : m_synth(synth) {}
  CSynth* DeviceSynth() override { return m_synth; }
  int GetSelected() override { return 0; }
  void ClearSelection() override {}
  void SetDriver(int) override {}
  CSoundProcess* GetSoundProcess() override { return nullptr; }
  void ProcessBuffer(float**, float** outputs, int, int outputCount, int frames, int) override {
    for (int c = 0; c < outputCount; ++c) std::fill_n(outputs[c], frames, 0.0f);
    m_synth->CheckVoiceEnds(frames);
  }
  void Compile() override {}

 private:
  CSynth* m_synth;
};

void BM_AsioBlockEmptySection(benchmark::State& state) {
  const int frames = static_cast<int>(state.range(0));
  kn::asio::OfflineConfig config;
  config.bufferSize = frames;
  config.inputs = 2;
  config.outputs = 2;
  config.sampleType = kn::asio::kInt32LSB;
  kn::asio::SetOfflineSettings(config);
  auto list = std::make_unique<kn::asio::DriverList>();
  list->Add(kn::asio::kOfflineDriverName,
            [] { return std::make_unique<kn::asio::OfflineDriver>(kn::asio::OfflineSettings()); });
  kn::AsioSetDriverList(std::move(list));
  kn::DeviceDrivers drivers;
  kn::SetAudioDrivers(&drivers);
  {
    CSynth synth;
    EmptySectionOut out(&synth);
    synth.m_pInstAsioOut = &out;
    synth.StartAsio(false);
    constexpr int kBlocks = 256;
    for (auto _ : state) {
      const std::int64_t target = kn::asio::OfflineFramesRendered() + static_cast<std::int64_t>(kBlocks) * frames;
      while (kn::asio::OfflineFramesRendered() < target) std::this_thread::yield();
    }
    synth.StopAsio(false);
    synth.m_pInstAsioOut = nullptr;
    state.counters["per_block"] =
        benchmark::Counter(kBlocks, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  }
  kn::SetAudioDrivers(nullptr);
  kn::AsioSetDriverList(nullptr);
}
BENCHMARK(BM_AsioBlockEmptySection)->Arg(64)->Arg(256)->UseRealTime()->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
