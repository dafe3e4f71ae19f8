// Rendering real stream primitives through the offline runner and measuring
// what they render: a direct DFT, level and pitch helpers, and sources whose
// value a test changes between blocks.
#pragma once

#include <bit>
#include <cmath>
#include <complex>
#include <numbers>
#include <vector>

#include "catalogue/catalogue_build.h"
#include "core/synth.h"
#include "modules/inst_custom.h"
#include "stream/stream_classes.h"
#include "tests/stream/stream_fixture.h"

namespace kn::test {

// Amplitude of the component at `cyclesPerSample` in x[start, start + n)
// (rectangular window: exact for components that fit whole cycles into n).
inline double Amplitude(const std::vector<float>& x, std::size_t start, std::size_t n, double cyclesPerSample) {
  std::complex<double> sum = 0.0;
  for (std::size_t i = 0; i < n; ++i) {
    sum += static_cast<double>(x[start + i]) * std::polar(1.0, -2.0 * std::numbers::pi * cyclesPerSample * double(i));
  }
  return 2.0 * std::abs(sum) / static_cast<double>(n);
}

// Amplitudes of bins 0 to n/2 of x[start, start + n).
inline std::vector<double> Spectrum(const std::vector<float>& x, std::size_t start, std::size_t n) {
  std::vector<std::complex<double>> twiddle(n);
  for (std::size_t i = 0; i < n; ++i) twiddle[i] = std::polar(1.0, -2.0 * std::numbers::pi * double(i) / double(n));
  std::vector<double> bins(n / 2 + 1);
  for (std::size_t b = 0; b < bins.size(); ++b) {
    std::complex<double> sum = 0.0;
    std::size_t k = 0;
    for (std::size_t i = 0; i < n; ++i, k = (k + b) % n) sum += static_cast<double>(x[start + i]) * twiddle[k];
    bins[b] = 2.0 * std::abs(sum) / static_cast<double>(n);
  }
  return bins;
}

inline double Decibels(double ratio) { return 20.0 * std::log10(ratio); }
inline double Cents(double ratio) { return 1200.0 * std::log2(ratio); }

constexpr double kSampleRate = 44100.0;

// A stream whose value (per lane) the test sets between blocks.
inline CString KnobText(float value) {
  return FormatString("float v=%.9g;\nmovaps xmm0,v;\nmovaps out0,xmm0;\n", static_cast<double>(value));
}

class AudioFixture : public StreamFixture {
 protected:
  static void SetUpTestSuite() {
    BuildCatalogue();
    RegisterStreamClasses();
  }

  // A component of catalogue type `type`, built through the factory.
  CInst* Make(short type) {
    CInst* inst = m_runner.Root()->CreateInst(&m_runner.Synth(), m_runner.Root(), type, 0, 0);
    EXPECT_NE(inst, nullptr) << type;
    if (inst) m_runner.Adopt(inst);
    return inst;
  }
  TextPrim* Knob(float value) { return Source(KnobText(value)); }
  // Sets the knob's lanes (all four when lane is -1); after a compile.
  void Set(TextPrim* knob, float value, int lane = -1) {
    auto* cell = reinterpret_cast<float*>(m_runner.Data() + knob->Var("v")->m_nAddress);
    for (int k = 0; k < 4; ++k) {
      if (lane < 0 || lane == k) cell[k] = value;
    }
  }
  void SetBool(TextPrim* knob, bool on, int lane = -1) { Set(knob, on ? std::bit_cast<float>(-1) : 0.0f, lane); }

  // Links `source` to every listed input of `inst`.
  void Feed(CInst* inst, std::initializer_list<std::pair<int, CInst*>> inputs) {
    for (auto [input, source] : inputs) m_runner.Link(source, 0, inst, input);
  }
  // Compiles with output `output` of `inst` on channel 0 and renders `frames`.
  const std::vector<float>& Render(CInst* inst, int frames, int output = 0) {
    m_runner.LinkToChannel(inst, output, 0);
    EXPECT_TRUE(m_runner.Compile());
    m_runner.Run(frames, 256);
    return m_runner.Channel(0);
  }
};

// Renders a shared-code primitive of class T (catalogue type `type`) with
// constants on its inputs, once in the SSE2 form of its text and once in the
// x87 form, and answers both renders.
template <class T>
std::pair<std::vector<float>, std::vector<float>> RenderBothForms(short type, std::vector<float> inputs, int frames) {
  const BYTE saved = g_bHasSSE2;
  std::vector<float> renders[2];
  for (BYTE sse2 : {BYTE{1}, BYTE{0}}) {
    OfflineRunner runner(1);
    g_bHasSSE2 = sse2;
    delete T::s_pSharedCode;  // the class text is built again in this form
    T::s_pSharedCode = nullptr;
    T* prim = runner.Add<T>(GetSymbolByType(type));
    CSymbol* source = runner.MakeSymbol({}, {kKindStream});
    for (std::size_t i = 0; i < inputs.size(); ++i) {
      runner.Link(runner.Add<TextPrim>(source, KnobText(inputs[i]).GetString()), 0, prim, static_cast<int>(i));
    }
    runner.LinkToChannel(prim, 0, 0);
    EXPECT_TRUE(runner.Compile());
    runner.Run(frames, 100);
    renders[sse2] = runner.Channel(0);
    prim->FreeSharedCode();
  }
  g_bHasSSE2 = saved;
  return {renders[1], renders[0]};
}

template <class Param>
class AudioParamFixture : public AudioFixture, public ::testing::WithParamInterface<Param> {};

}  // namespace kn::test
