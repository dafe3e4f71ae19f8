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
// and reports the ratio of their times per repetition.
//
// Before anything is timed, the design's 10 s of samples are checked against
// the fused loop's: they are the same voices summed in another order, so
// they must agree within the rounding of a 64-term float sum. A design that
// plays anything else fails the run (exit status 1, and its benchmark skips
// with the error).
#include <benchmark/benchmark.h>
#include <xmmintrin.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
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

void RenderFused(FusedState& s, float* out, int frames) {
  const __m128 one = _mm_set1_ps(1.0f), two = _mm_set1_ps(2.0f);
  const __m128 fb1 = _mm_set1_ps(kFb1), fb2 = _mm_set1_ps(kFb2);
  const __m128 ff1 = _mm_set1_ps(kFf1), ff2 = _mm_set1_ps(kFf2), ff3 = _mm_set1_ps(kFf3);
  const __m128 scale = _mm_set1_ps(kScale);
  for (int i = 0; i < frames; ++i) {
    __m128 sum = _mm_setzero_ps();
    for (int g = 0; g < kVoices; g += 16) {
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

// Plays the design with the given voice template, block by block as the
// audio driver runs it.
void PlaySystem(benchmark::State& state, const CString& voiceTemplate) {
  SystemPatch patch(voiceTemplate);
  if (const char* failure = patch.Start()) {
    state.SkipWithError(failure);
    return;
  }
  float buffer[kBlock];
  float* channels[] = {buffer};
  for (auto _ : state) {
    for (int b = 0; b < kBlocksPer10s; ++b) {
      patch.runner->Driver().RunBlock(kBlock, channels, 1);
      patch.runner->Synth().CheckVoiceEnds(kBlock);
    }
    benchmark::DoNotOptimize(buffer[kBlock - 1]);
  }
  state.counters["ns_per_voice_sample"] = benchmark::Counter(
      static_cast<double>(state.iterations()) * kBlocksPer10s * kBlock * kVoices,
      benchmark::Counter::kIsRate | benchmark::Counter::kInvert, benchmark::Counter::kIs1000);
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

// The design and the fused loop in alternation, 16 blocks of each in turn,
// timed apart: on a shared, loaded machine both see the same load, so the
// ratio of the two times holds better than that of two benchmarks run one
// after the other.
void BM_ReferencePatchPaired(benchmark::State& state) {
  if (!g_check.ok) {
    state.SkipWithError(g_check.failure ? g_check.failure : "the samples were not checked");
    return;
  }
  SystemPatch patch;
  if (const char* failure = patch.Start()) {
    state.SkipWithError(failure);
    return;
  }
  FusedState fused = StartedFused();
  float buffer[kBlock];
  float* channels[] = {buffer};
  std::vector<float> out(kBlock);
  constexpr int kTurn = 16;
  using Clock = std::chrono::steady_clock;
  Clock::duration system{}, reference{};
  for (auto _ : state) {
    for (int b = 0; b < kBlocksPer10s; b += kTurn) {
      const int n = std::min(kTurn, kBlocksPer10s - b);
      const Clock::time_point start = Clock::now();
      for (int i = 0; i < n; ++i) {
        patch.runner->Driver().RunBlock(kBlock, channels, 1);
        patch.runner->Synth().CheckVoiceEnds(kBlock);
      }
      const Clock::time_point middle = Clock::now();
      for (int i = 0; i < n; ++i) RenderFused(fused, out.data(), kBlock);
      benchmark::DoNotOptimize(out.data());
      benchmark::ClobberMemory();
      system += middle - start;
      reference += Clock::now() - middle;
    }
  }
  const double samples = static_cast<double>(state.iterations()) * kBlocksPer10s * kBlock * kVoices;
  state.counters["system_ns"] = std::chrono::duration<double, std::nano>(system).count() / samples;
  state.counters["fused_ns"] = std::chrono::duration<double, std::nano>(reference).count() / samples;
  state.counters["ratio"] = std::chrono::duration<double>(system) / std::chrono::duration<double>(reference);
}
BENCHMARK(BM_ReferencePatchPaired)->Unit(benchmark::kMillisecond);

// The console report, and last the ratio of the two benchmarks' mean time
// per voice-sample.
class RatioReporter : public kn::bench::SpreadReporter {
 public:
  void ReportRuns(const std::vector<Run>& reports) override {
    kn::bench::SpreadReporter::ReportRuns(reports);
    for (const Run& run : reports) {
      if (const auto ratio = run.counters.find("ratio");
          run.run_type == Run::RT_Iteration && !run.error_occurred && ratio != run.counters.end()) {
        m_paired.push_back(ratio->second.value);
      }
      const auto counter = run.counters.find("ns_per_voice_sample");
      if (run.run_type != Run::RT_Iteration || run.error_occurred || counter == run.counters.end()) continue;
      Mean& mean = m_means[run.run_name.function_name];
      mean.sum += counter->second.value;
      ++mean.count;
    }
  }
  void Finalize() override {
    benchmark::ConsoleReporter::Finalize();
    const auto system = m_means.find("BM_ReferencePatchSystem");
    const auto fused = m_means.find("BM_ReferencePatchFused");
    if (system == m_means.end() || fused == m_means.end()) return;
    const double systemSeconds = system->second.sum / system->second.count;
    const double fusedSeconds = fused->second.sum / fused->second.count;
    std::printf("Reference patch: system %.3f ns, fused loop %.3f ns per voice-sample; ratio %.2f\n",
                systemSeconds * 1e9, fusedSeconds * 1e9, systemSeconds / fusedSeconds);
    if (!m_paired.empty()) {
      std::vector<double> sorted = m_paired;
      std::sort(sorted.begin(), sorted.end());
      std::printf("Reference patch in alternation with the fused loop: ratio min %.2f, median %.2f, max %.2f "
                  "over %zu repetitions\n",
                  sorted.front(), sorted[sorted.size() / 2], sorted.back(), sorted.size());
    }
    const auto loop = m_means.find("BM_VoiceLoopAlone");
    if (loop == m_means.end()) return;
    const double loopSeconds = loop->second.sum / loop->second.count;
    std::printf("Voice-block loop with an empty voice: %.3f ns per voice-sample, %.2f of the fused loop\n",
                loopSeconds * 1e9, loopSeconds / fusedSeconds);
  }

 private:
  struct Mean {
    double sum = 0.0;
    int count = 0;
  };
  std::map<std::string, Mean> m_means;
  std::vector<double> m_paired;  // the ratio of each repetition of the paired benchmark
};

}  // namespace

int main(int argc, char** argv) {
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
