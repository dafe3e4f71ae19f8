// The FFT displays: transform sizes, the peak of a sine at its bin, the
// logged display's peak frequency and grid, floored levels, and the trace
// and level lines drawn off-screen and checked at chosen pixels.
#include "prims/panel/fft_displays.h"

#include <QColor>

#include <algorithm>
#include <cmath>

#include "tests/prims/panel/graph_fixture.h"

namespace kn::test {
namespace {

constexpr short kFFT = 26, kFFTLog = 48;

std::vector<float> Sine(int periods, int n) {
  std::vector<float> v(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) v[i] = static_cast<float>(std::sin(2.0 * M_PI * periods * i / n));
  return v;
}

using FftDisplaysTest = GraphTest;

TEST_F(FftDisplaysTest, TransformOfTheLargestPowerOfTwoShowsHalfItsBins) {
  struct Case {
    short type;
    int length, points, buffer;
  };
  for (const Case& c : {Case{kFFT, 1000, 256, 512}, Case{kFFT, 1024, 512, 1024}, Case{kFFTLog, 1000, 256, 512},
                        Case{kFFT, 2, 1, 2}, Case{kFFT, 1, 1024, 2048}, Case{kFFTLog, 1, 256, 512}}) {
    auto* fft = Make<CInstDispFFT>(c.type);
    ArrayInto(fft, 0, Sine(3, c.length));
    fft->L2R_TriggerId(NewId(), 0);
    EXPECT_EQ(fft->m_nPoints, c.points) << c.type << " " << c.length;
    EXPECT_EQ(fft->m_values.size(), static_cast<std::size_t>(c.buffer)) << c.type << " " << c.length;
    for (int k = 0; k < fft->m_nPoints; ++k) {
      ASSERT_TRUE(fft->m_values[k] >= 0.0f && fft->m_values[k] <= 1.0f) << c.type << " bin " << k;
    }
  }
}

TEST_F(FftDisplaysTest, SineOfEightPeriodsPeaksAtBinEight) {
  auto* fft = Make<CInstDispFFT>(kFFT);
  ArrayInto(fft, 0, Sine(8, 1024));
  fft->L2R_TriggerId(NewId(), 0);
  ASSERT_EQ(fft->m_nPoints, 512);
  EXPECT_EQ(fft->m_values[8], 1.0f);
  for (int k = 0; k < 512; ++k) {
    if (k != 8) {
      EXPECT_LT(fft->m_values[k], 0.9f) << k;
    }
  }
  EXPECT_NEAR(fft->m_fMax, 20.0f * std::log10(0.5f), 1e-3f);  // half the amplitude in each of two bins
  // Drawn at zoom 4 the peak is at the top of the plot at f = 8/511.
  const QImage img = DrawnAlone(fft, 4.0f, 170, 90);
  const int x = static_cast<int>(std::lround(20 + 124 * 8.0 / 511.0));
  bool peak = false;
  for (int dx = -1; dx <= 1; ++dx) {
    const QColor c(img.pixel(x + dx, 4));
    peak = peak || c.blue() > c.red() + 40 || (c.red() > 150 && c.green() > 150);
  }
  EXPECT_TRUE(peak);

  auto* logged = Make<CInstDispFFTLog2>(kFFTLog);
  ArrayInto(logged, 0, Sine(8, 1024));
  logged->L2R_TriggerId(NewId(), 0);
  EXPECT_EQ(logged->m_fPeakFreq, 344.53125f);  // 8/512 of 22,050 Hz
  EXPECT_EQ(logged->m_values[8], 1.0f);
}

TEST_F(FftDisplaysTest, LoggedGridLinesAndLabels) {
  auto* logged = Make<CInstDispFFTLog2>(kFFTLog);
  EXPECT_NEAR(logged->FrequencyFraction(55.0f), 0.135f, 0.001f);
  EXPECT_NEAR(logged->FrequencyFraction(14080.0f), 0.935f, 0.001f);
  for (float fr = 55.0f; fr < 14080.0f; fr *= 2.0f) {
    EXPECT_NEAR(logged->FrequencyFraction(2.0f * fr) - logged->FrequencyFraction(fr), 0.1f, 1e-5f);
  }
  struct Label {
    float frequency;
    bool highlight;
    const char* text;
  };
  for (const Label& l : {Label{344.53125f, true, "344.531"}, Label{55.0f, false, "55"},
                         Label{14080.0f, false, "14.1K"}, Label{1000.0f, false, "1.0K"},
                         Label{880.0f, false, "880"}}) {
    EXPECT_STREQ(CInstDispFFTLog2::FrequencyLabel(l.frequency, l.highlight).GetString(), l.text);
  }
}

TEST_F(FftDisplaysTest, LevelLineOnlyWhenTheLevelsSpanIt) {
  // Levels from -6 to 0 dB: the -3 dB line lies half way down the plot
  // (zoom 4: rows 4 to 72, so row 38); from -2 to 0 there is none.
  for (const float low : {-6.0f, -2.0f}) {
    auto* logged = Make<CInstDispFFTLog2>(kFFTLog);
    std::fill(logged->m_values.begin(), logged->m_values.end(), 0.0f);
    logged->m_fMax = 0.0f;
    logged->m_fMin = low;
    logged->m_fPeakFreq = 0.0f;  // 0 Hz: no position, no line
    const QImage img = DrawnAlone(logged, 4.0f, 170, 90);
    EXPECT_EQ(img.pixel(141, 38) != 0xFF000000u, low == -6.0f) << low;
  }
}

TEST_F(FftDisplaysTest, SilenceIsFlooredAndLiesOnTheBottomLine) {
  for (short type : {kFFT, kFFTLog}) {
    auto* fft = Make<CInstDispFFT>(type);
    std::vector<float> silence(256, 0.0f);
    silence[5] = NAN;  // not a number sits at the floor too
    ArrayInto(fft, 0, silence);
    fft->L2R_TriggerId(NewId(), 0);
    EXPECT_EQ(fft->m_fMax, CInstDispFFT::kLevelFloor) << type;
    EXPECT_EQ(fft->m_fMin, CInstDispFFT::kLevelFloor) << type;
    for (int k = 0; k < fft->m_nPoints; ++k) ASSERT_EQ(fft->m_values[k], 0.0f) << type << " " << k;
  }
}

TEST_F(FftDisplaysTest, PreviewsAreNormalisedSpectra) {
  auto* fft = Make<CInstDispFFT>(kFFT);
  auto* logged = Make<CInstDispFFTLog2>(kFFTLog);
  EXPECT_EQ(fft->m_nPoints, 1024);
  EXPECT_EQ(logged->m_nPoints, 256);
  EXPECT_TRUE(logged->m_bLogX);
  EXPECT_EQ(logged->m_fBottomMargin, 1.0f);
  EXPECT_EQ(logged->m_fPeakFreq, 22050.0f / 256.0f);  // one period in 512 samples: bin 1
  for (CInstDispFFT* d : {fft, static_cast<CInstDispFFT*>(logged)}) {
    EXPECT_LT(d->m_fMin, d->m_fMax);
    EXPECT_EQ(*std::max_element(d->m_values.begin(), d->m_values.begin() + d->m_nPoints), 1.0f);
    EXPECT_EQ(*std::min_element(d->m_values.begin(), d->m_values.begin() + d->m_nPoints), 0.0f);
  }
}

}  // namespace
}  // namespace kn::test
