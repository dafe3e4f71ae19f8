// The reference patch: 64 voices, voice v a naive sawtooth at 100 + 7v Hz
// through a two-pole biquad (direct form II), scaled by 1/64 and summed to
// mono; 44,100 Hz, 256-frame blocks, 10 s per iteration.
//
// BM_ReferencePatchSystem plays it as a design: MIDI to Poly → a code
// primitive (saw and biquad in one template on the stream base) → Poly to
// Mono → the offline output, compiled by the system and run block by block
// as the audio driver runs it. BM_ReferencePatchFused runs the same
// arithmetic as a fused SSE loop in C++ (four voices per register, four
// groups interleaved). Both report ns per voice-sample. BM_VoiceLoopAlone
// plays the same voices through a voice that does nothing, so the report
// shows how much of the system's time the voice-block loop takes by itself.
// BM_ReferencePatchPaired runs the design and the fused loop in alternation
// and reports the ratio of their times per repetition. BM_FrameCostPaired
// does the same with no voices on either side: the per-frame cost, what
// the frame routine, the section driver and the voice-block loop (or the
// fused loop) do once per frame whatever the voices. BM_WholeProcessPaired
// runs each as a process of its own that renders 60 s, less the same
// process rendering nothing (its start-up).
//
// Before anything is timed, the design's 10 s of samples are checked against
// the fused loop's: they are the same voices summed in another order, so
// they must agree within the rounding of a 64-term float sum. A design that
// plays anything else fails the run (exit status 1, and its benchmark skips
// with the error).
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xmmintrin.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <type_traits>
#include <vector>

#include "bench/common/spread.h"
#include "bench/voices/reference_patch.h"

namespace {

using namespace kn::bench;

// The same arithmetic in C++: state in arrays, four registers of four voices
// processed together per step.
struct alignas(16) FusedState {
  float phase[kVoices] = {};
  float step[kVoices] = {};
  float w1[kVoices] = {};
  float w2[kVoices] = {};
};

// The voice count of a frame and the sum it starts from: for the reference
// the compile-time constant and zero; otherwise a count and a zero that the
// compiler cannot know frame by frame, so that it does not turn the loop
// for no voices into a store of zeros (the four-lane sum of a known zero).
inline std::integral_constant<int, kVoices> FrameVoices(std::integral_constant<int, kVoices> voices, __m128&) {
  return voices;
}
inline int FrameVoices(int voices, __m128& sum) {
  asm volatile("" : "+r"(voices), "+x"(sum));
  return voices;
}

template <class VoiceCount>
inline void RenderFusedLoop(FusedState& s, float* out, int frames, VoiceCount voices) {
  const __m128 one = _mm_set1_ps(1.0f), two = _mm_set1_ps(2.0f);
  const __m128 fb1 = _mm_set1_ps(kFb1), fb2 = _mm_set1_ps(kFb2);
  const __m128 ff1 = _mm_set1_ps(kFf1), ff2 = _mm_set1_ps(kFf2), ff3 = _mm_set1_ps(kFf3);
  const __m128 scale = _mm_set1_ps(kScale);
  for (int i = 0; i < frames; ++i) {
    __m128 sum = _mm_setzero_ps();
    const auto frameVoices = FrameVoices(voices, sum);
    for (int g = 0; g < frameVoices; g += 16) {
      __m128 y[4];
      for (int j = 0; j < 4; ++j) {
        const int v = g + 4 * j;
        __m128 p = _mm_load_ps(s.phase + v);
        __m128 x = _mm_sub_ps(_mm_mul_ps(p, two), one);
        p = _mm_add_ps(p, _mm_load_ps(s.step + v));
        p = _mm_sub_ps(p, _mm_and_ps(_mm_cmpnlt_ps(p, one), one));
        _mm_store_ps(s.phase + v, p);
        const __m128 w1 = _mm_load_ps(s.w1 + v), w2 = _mm_load_ps(s.w2 + v);
        const __m128 w = _mm_add_ps(_mm_add_ps(x, _mm_mul_ps(w1, fb1)), _mm_mul_ps(w2, fb2));
        const __m128 out4 = _mm_add_ps(_mm_add_ps(_mm_mul_ps(w, ff1), _mm_mul_ps(w1, ff2)), _mm_mul_ps(w2, ff3));
        _mm_store_ps(s.w2 + v, w1);
        _mm_store_ps(s.w1 + v, w);
        y[j] = _mm_mul_ps(out4, scale);
      }
      sum = _mm_add_ps(sum, _mm_add_ps(_mm_add_ps(y[0], y[1]), _mm_add_ps(y[2], y[3])));
    }
    alignas(16) float lanes[4];
    _mm_store_ps(lanes, sum);
    out[i] = lanes[0] + lanes[1] + lanes[2] + lanes[3];
  }
}

void RenderFused(FusedState& s, float* out, int frames) {
  RenderFusedLoop(s, out, frames, std::integral_constant<int, kVoices>{});
}

// The fused loop for a number of voices (a multiple of 16) that the
// compiler does not know: with none, what the loop does once per frame
// whatever the voices (the sum zeroed, its four lanes added, the sample
// stored, the frame counted).
[[gnu::noinline]] void RenderFusedVoices(FusedState& s, float* out, int frames, int voices) {
  RenderFusedLoop(s, out, frames, voices);
}

FusedState StartedFused() {
  FusedState s;
  for (int v = 0; v < kVoices; ++v) s.step[v] = Step(v);
  return s;
}

// The fused loop's result differs from the design's only in the order of
// the sum over the voices (and the design's last four-lane sum runs at x87
// precision); the signal stays within about ±1.
constexpr float kSampleTolerance = 1e-5f;

// What the check found: the largest difference and where, or why the design
// could not be compared.
struct SampleCheck {
  bool ok = false;
  float maxDifference = 0.0f;
  long at = -1;
  float peak = 0.0f;
  const char* failure = nullptr;
};
SampleCheck g_check;

SampleCheck CheckSamples() {
  SampleCheck check;
  SystemPatch patch;
  check.failure = patch.Start();
  if (check.failure != nullptr) return check;
  FusedState fused = StartedFused();
  float system[kBlock];
  float* channels[] = {system};
  float reference[kBlock];
  for (int b = 0; b < kBlocksPer10s; ++b) {
    patch.runner->Driver().RunBlock(kBlock, channels, 1);
    patch.runner->Synth().CheckVoiceEnds(kBlock);
    RenderFused(fused, reference, kBlock);
    for (int i = 0; i < kBlock; ++i) {
      const float difference = std::fabs(system[i] - reference[i]);
      check.peak = std::max(check.peak, std::fabs(reference[i]));
      // A NaN never compares greater: it is a difference of its own.
      if (!(difference <= check.maxDifference)) {
        check.maxDifference = std::isnan(difference) ? INFINITY : difference;
        check.at = static_cast<long>(b) * kBlock + i;
      }
    }
  }
  check.ok = check.maxDifference <= kSampleTolerance;
  if (!check.ok) check.failure = "the design does not play the fused loop's samples";
  return check;
}

// The design with the given voice template, compiled, its voices started
// or not; null and the benchmark skipped when it does not start.
std::unique_ptr<SystemPatch> StartedPatch(benchmark::State& state, const CString& voiceTemplate, bool voices) {
  auto patch = std::make_unique<SystemPatch>(voiceTemplate);
  const char* failure = voices ? patch->Start() : (patch->runner->Compile() ? nullptr : "the design does not compile");
  if (failure == nullptr) return patch;
  state.SkipWithError(failure);
  return nullptr;
}

// One block of the design as the audio driver runs it.
void PlayBlock(SystemPatch& patch, float* const* channels) {
  patch.runner->Driver().RunBlock(kBlock, channels, 1);
  patch.runner->Synth().CheckVoiceEnds(kBlock);
}

// Plays the design with the given voice template, block by block as the
// audio driver runs it.
void PlaySystem(benchmark::State& state, const CString& voiceTemplate) {
  const auto patch = StartedPatch(state, voiceTemplate, true);
  if (!patch) return;
  float buffer[kBlock];
  float* channels[] = {buffer};
  for (auto _ : state) {
    for (int b = 0; b < kBlocksPer10s; ++b) PlayBlock(*patch, channels);
    benchmark::DoNotOptimize(buffer[kBlock - 1]);
  }
  state.counters["ns_per_voice_sample"] = benchmark::Counter(
      static_cast<double>(state.iterations()) * kBlocksPer10s * kBlock * kVoices,
      benchmark::Counter::kIsRate | benchmark::Counter::kInvert, benchmark::Counter::kIs1000);
}

// Runs `system` and `fused` (each plays n blocks) in alternation, 16 blocks
// of each in turn, timed apart, for 10 s of frames an iteration: on a
// shared, loaded machine both see the same load, so the ratio of the two
// times holds better than that of two benchmarks run one after the other.
// Sets the counters system_ns and fused_ns (per `unit` frames) and ratio.
template <class System, class Fused>
void Alternate(benchmark::State& state, double unit, System&& system, Fused&& fused) {
  constexpr int kTurn = 16;
  using Clock = std::chrono::steady_clock;
  Clock::duration systemTime{}, fusedTime{};
  for (auto _ : state) {
    for (int b = 0; b < kBlocksPer10s; b += kTurn) {
      const int n = std::min(kTurn, kBlocksPer10s - b);
      const Clock::time_point start = Clock::now();
      system(n);
      const Clock::time_point middle = Clock::now();
      fused(n);
      benchmark::ClobberMemory();
      systemTime += middle - start;
      fusedTime += Clock::now() - middle;
    }
  }
  const double units = static_cast<double>(state.iterations()) * kBlocksPer10s * kBlock * unit;
  state.counters["system_ns"] = std::chrono::duration<double, std::nano>(systemTime).count() / units;
  state.counters["fused_ns"] = std::chrono::duration<double, std::nano>(fusedTime).count() / units;
  state.counters["ratio"] = std::chrono::duration<double>(systemTime) / std::chrono::duration<double>(fusedTime);
}

void BM_ReferencePatchSystem(benchmark::State& state) {
  if (!g_check.ok) {
    state.SkipWithError(g_check.failure ? g_check.failure : "the samples were not checked");
    return;
  }
  PlaySystem(state, SawBiquadTemplate());
}
BENCHMARK(BM_ReferencePatchSystem)->Unit(benchmark::kMillisecond);

// The same 64 voices through a voice that does nothing: the voice-block
// loop's own share of the system's time.
void BM_VoiceLoopAlone(benchmark::State& state) { PlaySystem(state, kEmptyVoiceTemplate); }
BENCHMARK(BM_VoiceLoopAlone)->Unit(benchmark::kMillisecond);

void BM_ReferencePatchFused(benchmark::State& state) {
  FusedState s = StartedFused();
  std::vector<float> out(kBlock);
  for (auto _ : state) {
    for (int b = 0; b < kBlocksPer10s; ++b) RenderFused(s, out.data(), kBlock);
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  state.counters["ns_per_voice_sample"] = benchmark::Counter(
      static_cast<double>(state.iterations()) * kBlocksPer10s * kBlock * kVoices,
      benchmark::Counter::kIsRate | benchmark::Counter::kInvert, benchmark::Counter::kIs1000);
}
BENCHMARK(BM_ReferencePatchFused)->Unit(benchmark::kMillisecond);

// The design and the fused loop in alternation (see Alternate); the times
// are per voice-sample.
void BM_ReferencePatchPaired(benchmark::State& state) {
  if (!g_check.ok) {
    state.SkipWithError(g_check.failure ? g_check.failure : "the samples were not checked");
    return;
  }
  const auto patch = StartedPatch(state, SawBiquadTemplate(), true);
  if (!patch) return;
  FusedState fused = StartedFused();
  float buffer[kBlock];
  float* channels[] = {buffer};
  std::vector<float> out(kBlock);
  Alternate(
      state, kVoices,
      [&](int n) {
        for (int i = 0; i < n; ++i) PlayBlock(*patch, channels);
      },
      [&](int n) {
        for (int i = 0; i < n; ++i) RenderFused(fused, out.data(), kBlock);
        benchmark::DoNotOptimize(out.data());
      });
}
BENCHMARK(BM_ReferencePatchPaired)->Unit(benchmark::kMillisecond);

// The per-frame cost: the same design with no voice started, against the
// fused loop with none (see RenderFusedVoices), in alternation; the times
// are per frame. What the frame routine, the section driver and the
// voice-block loop do once per frame, whatever the voices.
void BM_FrameCostPaired(benchmark::State& state) {
  const auto patch = StartedPatch(state, SawBiquadTemplate(), false);
  if (!patch) return;
  FusedState fused = StartedFused();
  float buffer[kBlock];
  float* channels[] = {buffer};
  std::vector<float> out(kBlock);
  int voices = 0;
  Alternate(
      state, 1.0,
      [&](int n) {
        for (int i = 0; i < n; ++i) PlayBlock(*patch, channels);
      },
      [&](int n) {
        benchmark::DoNotOptimize(voices);
        for (int i = 0; i < n; ++i) RenderFusedVoices(fused, out.data(), kBlock, voices);
        benchmark::DoNotOptimize(out.data());
      });
}
BENCHMARK(BM_FrameCostPaired)->Unit(benchmark::kMillisecond);

// --- The whole process -------------------------------------------------------------

// A process of its own renders the design or the fused loop for `seconds`
// (0: only what it does before and after, its start-up) and ends.
int RenderProcess(const std::string& what, int seconds) {
  const int blocks = seconds * kRate / kBlock;
  float buffer[kBlock];
  if (what == "system") {
    SystemPatch patch;
    if (patch.Start() != nullptr) return 1;
    float* channels[] = {buffer};
    for (int b = 0; b < blocks; ++b) PlayBlock(patch, channels);
  } else if (what == "fused") {
    FusedState fused = StartedFused();
    for (int b = 0; b < blocks; ++b) RenderFused(fused, buffer, kBlock);
  } else {
    return 1;
  }
  benchmark::DoNotOptimize(buffer[kBlock - 1]);
  return 0;
}

constexpr const char* kRenderOption = "--render=";

// The processor time (user and system) of this program run with
// --render=<what> for `seconds`, in seconds; negative when it failed.
double ProcessSeconds(const char* what, int seconds) {
  const std::string render = std::string(kRenderOption) + what, length = std::to_string(seconds);
  char* argv[] = {const_cast<char*>("bench_voices"), const_cast<char*>(render.c_str()),
                  const_cast<char*>(length.c_str()), nullptr};
  pid_t pid = 0;
  if (posix_spawn(&pid, "/proc/self/exe", nullptr, nullptr, argv, environ) != 0) return -1.0;
  int status = 0;
  rusage usage{};
  if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1.0;
  auto seconds_of = [](const timeval& t) { return static_cast<double>(t.tv_sec) + 1e-6 * static_cast<double>(t.tv_usec); };
  return seconds_of(usage.ru_utime) + seconds_of(usage.ru_stime);
}

// The design and the fused loop each as a whole process rendering 60 s,
// with only its start-up (the same program rendering nothing) subtracted:
// what each costs per voice-sample with everything a process does once per
// block and per frame. The four processes of an iteration run in turn.
void BM_WholeProcessPaired(benchmark::State& state) {
  constexpr int kSeconds = 60;
  double system = 0.0, fused = 0.0;
  for (auto _ : state) {
    const double system60 = ProcessSeconds("system", kSeconds), fused60 = ProcessSeconds("fused", kSeconds);
    const double system0 = ProcessSeconds("system", 0), fused0 = ProcessSeconds("fused", 0);
    if (system60 < 0 || fused60 < 0 || system0 < 0 || fused0 < 0) {
      state.SkipWithError("a rendering process failed");
      return;
    }
    system += system60 - system0;
    fused += fused60 - fused0;
  }
  const double samples =
      static_cast<double>(state.iterations()) * (kSeconds * kRate / kBlock) * static_cast<double>(kBlock) * kVoices;
  state.counters["system_ns"] = 1e9 * system / samples;
  state.counters["fused_ns"] = 1e9 * fused / samples;
  state.counters["ratio"] = system / fused;
}
BENCHMARK(BM_WholeProcessPaired)->Unit(benchmark::kMillisecond)->Iterations(8);

// The console report, then the ratio of the two benchmarks' mean time per
// voice-sample, and for each paired benchmark the spread of its ratio over
// the repetitions with the median times: the reference patch per
// voice-sample, and next to it the per-frame cost.
class RatioReporter : public kn::bench::SpreadReporter {
 public:
  void ReportRuns(const std::vector<Run>& reports) override {
    kn::bench::SpreadReporter::ReportRuns(reports);
    for (const Run& run : reports) {
      if (run.run_type != Run::RT_Iteration || run.error_occurred) continue;
      if (const auto ratio = run.counters.find("ratio"); ratio != run.counters.end()) {
        Paired& paired = m_paired[run.run_name.function_name];
        paired.ratio.push_back(ratio->second.value);
        paired.system.push_back(run.counters.at("system_ns").value);
        paired.fused.push_back(run.counters.at("fused_ns").value);
      }
      const auto counter = run.counters.find("ns_per_voice_sample");
      if (counter == run.counters.end()) continue;
      Mean& mean = m_means[run.run_name.function_name];
      mean.sum += counter->second.value;
      ++mean.count;
    }
  }
  void Finalize() override {
    benchmark::ConsoleReporter::Finalize();
    const auto system = m_means.find("BM_ReferencePatchSystem");
    const auto fused = m_means.find("BM_ReferencePatchFused");
    if (system != m_means.end() && fused != m_means.end()) {
      const double systemSeconds = system->second.sum / system->second.count;
      const double fusedSeconds = fused->second.sum / fused->second.count;
      std::printf("Reference patch: system %.3f ns, fused loop %.3f ns per voice-sample; ratio %.2f\n",
                  systemSeconds * 1e9, fusedSeconds * 1e9, systemSeconds / fusedSeconds);
      if (const auto loop = m_means.find("BM_VoiceLoopAlone"); loop != m_means.end()) {
        const double loopSeconds = loop->second.sum / loop->second.count;
        std::printf("Voice-block loop with an empty voice: %.3f ns per voice-sample, %.2f of the fused loop\n",
                    loopSeconds * 1e9, loopSeconds / fusedSeconds);
      }
    }
    PrintPaired("BM_ReferencePatchPaired", "Reference patch in alternation with the fused loop", "voice-sample");
    PrintPaired("BM_FrameCostPaired", "Per-frame cost (the design with no voices, against the fused loop with none)",
                "frame");
    PrintPaired("BM_WholeProcessPaired", "Whole process rendering 60 s, start-up subtracted (processor time)",
                "voice-sample");
  }

 private:
  struct Mean {
    double sum = 0.0;
    int count = 0;
  };
  // Each repetition's ratio and times of a paired benchmark.
  struct Paired {
    std::vector<double> ratio, system, fused;
  };
  static double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
  }
  void PrintPaired(const char* name, const char* title, const char* unit) const {
    const auto paired = m_paired.find(name);
    if (paired == m_paired.end()) return;
    const std::vector<double>& ratio = paired->second.ratio;
    std::printf("%s: system %.3f ns, fused loop %.3f ns per %s (medians); ratio min %.2f, median %.2f, max %.2f "
                "over %zu repetitions\n",
                title, Median(paired->second.system), Median(paired->second.fused), unit,
                *std::min_element(ratio.begin(), ratio.end()), Median(ratio),
                *std::max_element(ratio.begin(), ratio.end()), ratio.size());
  }
  std::map<std::string, Mean> m_means;
  std::map<std::string, Paired> m_paired;
};

}  // namespace

int main(int argc, char** argv) {
  // A rendering process of BM_WholeProcessPaired.
  if (argc == 3 && std::strncmp(argv[1], kRenderOption, std::strlen(kRenderOption)) == 0) {
    return RenderProcess(argv[1] + std::strlen(kRenderOption), std::atoi(argv[2]));
  }
  kn::bench::Initialize(&argc, argv);
  g_check = CheckSamples();
  std::printf("Reference patch check: %s; largest difference %.3g (sample %ld), peak %.3g, %d samples\n",
              g_check.ok ? "the design plays the fused loop's samples" : g_check.failure,
              static_cast<double>(g_check.maxDifference), g_check.at, static_cast<double>(g_check.peak),
              kBlocksPer10s * kBlock);
  std::fflush(stdout);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return g_check.ok ? 0 : 1;
}
