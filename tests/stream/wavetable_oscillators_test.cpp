// The band-limited wavetable oscillators, measured on what they render.
#include <algorithm>
#include <cmath>

#include "asm/code.h"
#include "core/synth.h"
#include "core/tables.h"
#include "stream/wavetable_oscillators.h"
#include "tests/stream/audio_fixture.h"

namespace kn::test {
namespace {

constexpr short kSaw = 27, kSawHB = 157, kSawDB = 196, kTriangle = 165, kSawNI = 72;
constexpr int kSettle = 256;
constexpr std::size_t kWindow = 4410;  // 10 Hz bins at 44.1 kHz

float Relative(double hz) { return static_cast<float>(hz / (kSampleRate / 2)); }

int TableOf(CInst* osc, OfflineRunner& runner, int lane = 0) {
  CVar* var = dynamic_cast<CInstDynBase2*>(osc)->GetCode()->FindVar("waveIndex");
  return runner.CellInt(var->m_nAddress, lane) / 8192;
}

// Amplitudes of harmonics 0 to 1,024 of table k of a bank.
std::vector<double> TableHarmonics(const float* bank, int k) {
  std::vector<float> cycle(bank + k * kWaveTableLength, bank + (k + 1) * kWaveTableLength);
  return Spectrum(cycle, 0, cycle.size());
}

struct SpectrumCase {
  short type;
  double hz;
  int table;  // the table the frequency selects
};

using OscillatorSpectrumTest = AudioParamFixture<SpectrumCase>;

// The rendered spectrum is the selected table's, each harmonic at its folded
// frequency: the saw tables stop below Nyquist, so nothing folds; the
// triangle's table k reaches harmonic 2k - 1, and what folds is what the
// table holds. Every other bin (interpolation images, partials the table does
// not hold) stays 70 dB below the fundamental.
TEST_P(OscillatorSpectrumTest, RendersTheSelectedTablesHarmonicsAtTheirFoldedFrequencies) {
  const SpectrumCase c = GetParam();
  CInst* osc = Make(c.type);
  Feed(osc, {{0, Knob(Relative(c.hz))}});
  const std::vector<float>& out = Render(osc, kSettle + kWindow);
  EXPECT_EQ(TableOf(osc, m_runner), c.table);

  const std::vector<double> bins = Spectrum(out, kSettle, kWindow);
  const std::vector<double> table = TableHarmonics(c.type == kTriangle ? g_triTable : g_sawTable, c.table);
  const double fundamental = table[1];
  std::vector<double> expected(bins.size(), 0.0);
  std::vector<int> partials(bins.size(), 0);
  const std::size_t step = static_cast<std::size_t>(c.hz / 10), wrap = static_cast<std::size_t>(kSampleRate / 10);
  for (std::size_t h = 1; h < table.size(); ++h) {
    if (table[h] < 1e-5 * fundamental) continue;
    std::size_t bin = h * step % wrap;
    if (bin > wrap / 2) bin = wrap - bin;
    expected[bin] += table[h];
    ++partials[bin];
  }
  for (std::size_t b = 0; b < bins.size(); ++b) {
    if (partials[b] == 0) {
      EXPECT_LT(Decibels(bins[b] / fundamental), -70.0) << b * 10 << " Hz";
    } else if (partials[b] == 1 && expected[b] > 1e-3 * fundamental) {
      EXPECT_NEAR(Decibels(bins[b] / expected[b]), 0.0, 0.25) << b * 10 << " Hz";
    }
  }
}

INSTANTIATE_TEST_SUITE_P(BandLimits, OscillatorSpectrumTest,
                         testing::Values(SpectrumCase{kSaw, 50, 254}, SpectrumCase{kSaw, 1000, 22},
                                         SpectrumCase{kSaw, 5000, 4}, SpectrumCase{kSaw, 15000, 1},
                                         SpectrumCase{kTriangle, 50, 254}, SpectrumCase{kTriangle, 1000, 22},
                                         SpectrumCase{kTriangle, 5000, 4}, SpectrumCase{kTriangle, 15000, 1},
                                         SpectrumCase{kSawHB, 5000, 2}, SpectrumCase{kSawDB, 5000, 8}));

using WavetableOscillatorTest = AudioFixture;

TEST_F(WavetableOscillatorTest, TableChoiceFollowsTheReciprocalOfTheFrequency) {
  struct Case {
    short type;
    float freq;
    int table;
  };
  const Case cases[] = {
      {kSaw, 1 / 100.3f, 100}, {kSawHB, 1 / 100.3f, 50}, {kSawDB, 1 / 100.3f, 200}, {kTriangle, 1 / 100.3f, 100},
      {kSaw, 1 / 300.0f, 254}, {kSaw, 0.0f, 254},        {kSaw, 0.999f, 1},          {kSawDB, 1 / 100.0f, 200},
  };
  std::vector<CInst*> oscs;
  for (const Case& c : cases) {
    oscs.push_back(Make(c.type));
    Feed(oscs.back(), {{0, Knob(c.freq)}});
    m_runner.LinkToChannel(oscs.back(), 0, 0);
  }
  ASSERT_TRUE(m_runner.Compile());
  m_runner.Run(1, 1);
  for (std::size_t i = 0; i < oscs.size(); ++i) EXPECT_EQ(TableOf(oscs[i], m_runner), cases[i].table) << i;
}

TEST_F(WavetableOscillatorTest, RisingSyncRestartsThePhaseOfItsLaneInThatFrame) {
  CInst* osc = Make(kSaw);
  TextPrim* sync = Knob(0);
  Feed(osc, {{0, Knob(Relative(1000))}, {2, sync}});
  const std::vector<float>& out = Render(osc, 100);
  std::vector<float> lane2;
  SetBool(sync, true, 2);
  for (int i = 0; i < 50; ++i) {  // held true: no second restart
    m_runner.Run(1, 1);
    lane2.push_back(m_runner.OutputValue(osc, 0, 2));
  }
  for (int i = 0; i < 50; ++i) EXPECT_EQ(lane2[i], out[i]) << i;
  for (int i = 1; i < 50; ++i) EXPECT_NE(out[100 + i], out[i]) << i;  // lane 0 runs on
}

TEST_F(WavetableOscillatorTest, PhaseInputOffsetsTheReadPositionModuloOneCycle) {
  CInst* quarter = Make(kSaw);
  CInst* wrapped = Make(kSaw);
  TextPrim* freq = Knob(Relative(440));
  Feed(quarter, {{0, freq}, {1, Knob(0.25f)}});
  Feed(wrapped, {{0, freq}, {1, Knob(1.25f)}});
  m_runner.LinkToChannel(quarter, 0, 0);
  Render(wrapped, 0);
  for (int i = 0; i < 200; ++i) {
    m_runner.Run(1, 1);
    ASSERT_NEAR(m_runner.OutputValue(quarter, 0), m_runner.OutputValue(wrapped, 0), 1e-3) << i;
  }
}

TEST_F(WavetableOscillatorTest, NoInterpolationVariantReadsTableSamplesAfterTheStep) {
  CInst* osc = Make(kSawNI);
  const float freq = 1.0f / 64;  // table 32, 32 table samples a frame
  Feed(osc, {{0, Knob(freq)}});
  const std::vector<float>& out = Render(osc, 200);
  const float* chosen = g_sawTable + TableOf(osc, m_runner) * kWaveTableLength;
  for (int i = 0; i < 200; ++i) {
    const int index = static_cast<int>(std::lround((i + 1) * 32.0)) & 2047;
    ASSERT_EQ(out[i], chosen[index]) << i;
  }
}

// Both forms of the text (SSE2 integer steps, or x87 lane by lane) render the
// same samples.
TEST_F(WavetableOscillatorTest, X87FormRendersAsTheSse2Form) {
  const auto [sse2, x87] = RenderBothForms<CInstPolySaw>(kSaw, {Relative(3000), 0.3f}, 500);
  EXPECT_EQ(sse2, x87);
}

}  // namespace
}  // namespace kn::test
