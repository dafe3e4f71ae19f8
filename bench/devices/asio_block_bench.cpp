// The ASIO block path through the offline driver: from the driver's buffer
// switch through input conversion, the ASIO gate, the audio lock and the
// engine's block to the converted output and the driver's next switch. The
// driver runs free, so the time per block is the path's own. Two sections:
// an empty one, and the 64-voice reference patch played by the engine.
// "per_block" is switch to switch; "callback" is the engine callback alone
// (the output component's block, timed inside it).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

#include "bench/voices/reference_patch.h"

#include "core/audio_lock.h"
#include "core/synth.h"
#include "devices/asio_host.h"
#include "devices/device_drivers.h"
#include "devices/runner_asio_out.h"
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

// Opens the offline driver alone, free-running at `frames` per block.
void UseOfflineDriver(int frames) {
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
}

// Runs `frames`-frame blocks through the driver for every iteration.
void MeasureBlocks(benchmark::State& state, CSynth& synth, int frames, const std::atomic<std::int64_t>& callbackNs,
                   const std::atomic<std::int64_t>& callbacks) {
  constexpr int kBlocks = 256;
  std::int64_t ns = 0;
  std::int64_t count = 0;
  for (auto _ : state) {
    const std::int64_t ns0 = callbackNs.load(), count0 = callbacks.load();
    const std::int64_t target = kn::asio::OfflineFramesRendered() + static_cast<std::int64_t>(kBlocks) * frames;
    while (kn::asio::OfflineFramesRendered() < target) std::this_thread::yield();
    ns += callbackNs.load() - ns0;
    count += callbacks.load() - count0;
  }
  synth.StopAsio(false);
  state.counters["per_block"] =
      benchmark::Counter(kBlocks, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  state.counters["callback_us"] = count > 0 ? static_cast<double>(ns) / static_cast<double>(count) / 1000.0 : 0.0;
}

// Times the engine callback of the wrapped output component.
template <class Out>
class TimedOut : public Out {
 public:
  using Out::Out;
  void ProcessBuffer(float** inputs, float** outputs, int inputCount, int outputCount, int frames,
                     int position) override {
    const auto start = std::chrono::steady_clock::now();
    Out::ProcessBuffer(inputs, outputs, inputCount, outputCount, frames, position);
    m_ns.fetch_add(std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - start)
                       .count());
    m_count.fetch_add(1);
  }
  std::atomic<std::int64_t> m_ns{0};     // audio thread writes, the benchmark reads
  std::atomic<std::int64_t> m_count{0};  // likewise
};

void BM_AsioBlockEmptySection(benchmark::State& state) {
  const int frames = static_cast<int>(state.range(0));
  UseOfflineDriver(frames);
  kn::DeviceDrivers drivers;
  kn::SetAudioDrivers(&drivers);
  {
    CSynth synth;
    TimedOut<EmptySectionOut> out(&synth);
    synth.m_pInstAsioOut = &out;
    synth.StartAsio(false);
    MeasureBlocks(state, synth, frames, out.m_ns, out.m_count);
    synth.m_pInstAsioOut = nullptr;
  }
  kn::SetAudioDrivers(nullptr);
  kn::AsioSetDriverList(nullptr);
}
BENCHMARK(BM_AsioBlockEmptySection)->Arg(64)->Arg(256)->UseRealTime()->Unit(benchmark::kMicrosecond);

void BM_AsioBlockReferencePatch(benchmark::State& state) {
  const int frames = static_cast<int>(state.range(0));
  UseOfflineDriver(frames);
  kn::DeviceDrivers drivers;
  kn::SetAudioDrivers(&drivers);
  {
    kn::bench::SystemPatch patch;
    TimedOut<kn::RunnerAsioOut> out(*patch.runner);
    patch.runner->Synth().m_pInstAsioOut = &out;
    patch.runner->Compile();
    patch.runner->Synth().StartAsio(false);
    patch.StartVoices();
    if (patch.midi->BlockCount() != kn::bench::kVoices / 4) {
      patch.runner->Synth().StopAsio(false);
      state.SkipWithError("the voices did not start");
    } else {
      MeasureBlocks(state, patch.runner->Synth(), frames, out.m_ns, out.m_count);
    }
    AsioReleaseSynth(&patch.runner->Synth());
    patch.runner->Synth().m_pInstAsioOut = nullptr;
  }
  kn::SetAudioDrivers(nullptr);
  kn::AsioSetDriverList(nullptr);
}
BENCHMARK(BM_AsioBlockReferencePatch)->Arg(64)->Arg(256)->UseRealTime()->Unit(benchmark::kMicrosecond);

}  // namespace
