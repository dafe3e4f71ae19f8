// The two transforms against a direct DFT in long double for every power of
// two from 1 to 65,536, their refusals, and the spectrum helpers and scans.
#include "stream/fft.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <limits>
#include <random>
#include <vector>

namespace {

using Complex = std::complex<long double>;

// The points of one transform and the direct DFT to compare them with.
struct Signal {
  explicit Signal(int n) : re(n), im(n) {
    std::mt19937 random(static_cast<unsigned>(n) * 7919u + 1u);
    std::uniform_real_distribution<double> value(-1.0, 1.0);
    for (int i = 0; i < n; ++i) {
      re[i] = value(random);
      im[i] = value(random);
    }
  }
  std::vector<double> re, im;
};

// Sum over t of x[t] e^(sign 2 pi i k t / n), with the exponent reduced
// modulo n exactly and the twiddles taken from a long double table.
class DirectDft {
 public:
  explicit DirectDft(int n) : m_n(n), m_twiddle(static_cast<std::size_t>(n)) {
    const long double pi = 3.141592653589793238462643383279502884L;
    for (int j = 0; j < n; ++j) {
      const long double angle = 2.0L * pi * j / n;
      m_twiddle[static_cast<std::size_t>(j)] = Complex(std::cos(angle), std::sin(angle));
    }
  }
  Complex Bin(const Signal& x, int k, int sign) const {
    Complex sum = 0.0L;
    for (int t = 0; t < m_n; ++t) {
      const auto j = static_cast<std::size_t>((static_cast<long long>(k) * t) % m_n);
      const Complex w = sign > 0 ? m_twiddle[j] : std::conj(m_twiddle[j]);
      sum += Complex(x.re[static_cast<std::size_t>(t)], x.im[static_cast<std::size_t>(t)]) * w;
    }
    return sum;
  }

 private:
  int m_n;
  std::vector<Complex> m_twiddle;
};

// Every bin up to 4,096 points; above, 64 bins spread over the spectrum
// (the ends, the middle and the rest at random), each still summed directly.
std::vector<int> BinsToCheck(int n) {
  std::vector<int> bins;
  if (n <= 4096) {
    for (int k = 0; k < n; ++k) bins.push_back(k);
    return bins;
  }
  bins = {0, 1, 2, n / 2 - 1, n / 2, n / 2 + 1, n - 2, n - 1};
  std::mt19937 random(static_cast<unsigned>(n));
  std::uniform_int_distribution<int> bin(0, n - 1);
  while (bins.size() < 64) bins.push_back(bin(random));
  return bins;
}

// The largest error over the bins checked, relative to the root mean
// square of the exact bins; `scale` multiplies the exact sums.
template <typename Got>
double WorstError(const Signal& x, int n, int sign, long double scale, Got got) {
  const DirectDft dft(n);
  long double worst = 0.0L, power = 0.0L;
  const std::vector<int> bins = BinsToCheck(n);
  for (int k : bins) {
    const Complex exact = dft.Bin(x, k, sign) * scale;
    worst = std::max(worst, std::abs(exact - got(k)));
    power += std::norm(exact);
  }
  return static_cast<double>(worst / std::sqrt(power / static_cast<long double>(bins.size())));
}

// A few units of rounding per level of the transform, relative to the
// size of the bins.
double Tolerance(int m) { return 16.0 * std::numeric_limits<double>::epsilon() * (m + 1); }

TEST(Fft, ComplexFftMatchesTheDirectDftBothWaysForEveryPowerOfTwo) {
  for (int m = 0; m <= 16; ++m) {
    const int n = 1 << m;
    SCOPED_TRACE(n);
    const Signal x(n);
    Signal forward = x;
    ASSERT_TRUE(ComplexFFT(1, m, forward.re.data(), forward.im.data()));
    EXPECT_LT(WorstError(x, n, -1, 1.0L / n, [&](int k) { return Complex(forward.re[k], forward.im[k]); }),
              Tolerance(m));
    Signal inverse = x;
    ASSERT_TRUE(ComplexFFT(-1, m, inverse.re.data(), inverse.im.data()));
    EXPECT_LT(WorstError(x, n, +1, 1.0L, [&](int k) { return Complex(inverse.re[k], inverse.im[k]); }),
              Tolerance(m));
  }
}

TEST(Fft, Fft1dMatchesTheDirectDftForEveryPowerOfTwo) {
  for (int m = 0; m <= 16; ++m) {
    const int n = 1 << m;
    SCOPED_TRACE(n);
    const Signal x(n);
    Signal in = x;
    std::vector<double> outRe(n), outIm(n);
    ASSERT_TRUE(fft_1d(n, in.re.data(), in.im.data(), outRe.data(), outIm.data()));
    EXPECT_EQ(in.re, x.re);  // the input is left alone
    EXPECT_LT(WorstError(x, n, +1, 1.0L / n, [&](int k) { return Complex(outRe[k], outIm[k]); }),
              Tolerance(m));
  }
}

TEST(Fft, ComplexFftImpulseAndRoundTrip) {
  std::vector<double> re(64, 0.0), im(64, 0.0);
  re[0] = 1.0;
  ASSERT_TRUE(ComplexFFT(1, 6, re.data(), im.data()));
  for (int k = 0; k < 64; ++k) {
    EXPECT_DOUBLE_EQ(re[k], 1.0 / 64) << k;
    EXPECT_EQ(im[k], 0.0) << k;
  }
  ASSERT_TRUE(ComplexFFT(-1, 6, re.data(), im.data()));
  for (int t = 0; t < 64; ++t) EXPECT_NEAR(re[t], t == 0 ? 1.0 : 0.0, 1e-15) << t;

  const Signal x(1024);
  Signal y = x;
  ASSERT_TRUE(ComplexFFT(1, 10, y.re.data(), y.im.data()));
  ASSERT_TRUE(ComplexFFT(0, 10, y.re.data(), y.im.data()));  // any direction but 1 is the inverse
  for (int t = 0; t < 1024; ++t) {
    EXPECT_NEAR(y.re[t], x.re[t], 5e-14);
    EXPECT_NEAR(y.im[t], x.im[t], 5e-14);
  }
}

TEST(Fft, RefusalsWriteNothing) {
  std::vector<double> re(16, 3.0), im(16, 3.0), outRe(16, 7.0), outIm(16, 7.0);
  // Sizes that are no power of two, none at all, or a missing array.
  for (int n : {12, 0, -4, 3, 1000}) {
    SCOPED_TRACE(n);
    EXPECT_FALSE(fft_1d(n, re.data(), im.data(), outRe.data(), outIm.data()));
  }
  EXPECT_FALSE(fft_1d(16, nullptr, im.data(), outRe.data(), outIm.data()));
  EXPECT_FALSE(fft_1d(16, re.data(), nullptr, outRe.data(), outIm.data()));
  EXPECT_FALSE(fft_1d(16, re.data(), im.data(), nullptr, outIm.data()));
  EXPECT_FALSE(fft_1d(16, re.data(), im.data(), outRe.data(), nullptr));
  EXPECT_EQ(outRe, std::vector<double>(16, 7.0));
  EXPECT_EQ(outIm, std::vector<double>(16, 7.0));
  // ComplexFFT: an exponent no int-sized transform has, or a missing array.
  for (int m : {-1, 31, 64}) EXPECT_FALSE(ComplexFFT(1, m, re.data(), im.data())) << m;
  EXPECT_FALSE(ComplexFFT(1, 2, nullptr, im.data()));
  EXPECT_EQ(re, std::vector<double>(16, 3.0));
  // One point is copied.
  double r = 0.25, i = -0.5, outR = 0.0, outI = 0.0;
  ASSERT_TRUE(fft_1d(1, &r, &i, &outR, &outI));
  EXPECT_EQ(outR, 0.25);
  EXPECT_EQ(outI, -0.5);
}

TEST(Fft, MagnitudeSpectrumOfAConstantIsAllInBinZero) {
  std::vector<float> values(256, 1.0f);
  FloatArrayMagnitudeSpectrum(values.data(), 256);
  EXPECT_FLOAT_EQ(values[0], 256.0f);
  for (int k = 1; k < 256; ++k) EXPECT_NEAR(values[k], 0.0f, 1e-4f) << k;
  // A refused size leaves the values as they were.
  std::vector<float> twelve(12, 2.0f);
  FloatArrayMagnitudeSpectrum(twelve.data(), 12);
  EXPECT_EQ(twelve, std::vector<float>(12, 2.0f));
}

TEST(Fft, MagnitudePhaseOfCosineSineAndNegativeBins) {
  constexpr int n = 64;
  const double pi = 3.14159265358979323846;
  struct Case {
    const char* what;
    double (*wave)(double);
    float phase1, phaseLast;  // bins 1 and n - 1
  };
  const Case cases[] = {
      {"cosine", [](double a) { return std::cos(a); }, 0.0f, 0.0f},
      // fft_1d's positive exponent puts a sine at +90 in bin 1.
      {"sine", [](double a) { return std::sin(a); }, 90.0f, -90.0f},
      {"negated cosine", [](double a) { return -std::cos(a); }, 180.0f, 180.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<float> values(n), phases(n, 99.0f);
    for (int t = 0; t < n; ++t) values[t] = static_cast<float>(c.wave(2.0 * pi * t / n));
    FloatArrayMagnitudePhase(values.data(), phases.data(), n);
    EXPECT_NEAR(values[1], n / 2.0f, 1e-4f);
    EXPECT_NEAR(values[n - 1], n / 2.0f, 1e-4f);
    EXPECT_NEAR(std::fabs(phases[1]), std::fabs(c.phase1), 1e-3f);
    if (std::fabs(c.phase1) != 180.0f) {
      EXPECT_NEAR(phases[1], c.phase1, 1e-3f);
      EXPECT_NEAR(phases[n - 1], c.phaseLast, 1e-3f);
    }
    EXPECT_NEAR(values[2], 0.0f, 1e-4f);
  }
  // A negative mean lies on the negative real axis: 180 degrees. Bins that
  // are (nearly) zero have phase 0.
  std::vector<float> values(8, -1.0f), phases(8, 99.0f);
  FloatArrayMagnitudePhase(values.data(), phases.data(), 8);
  EXPECT_FLOAT_EQ(values[0], 8.0f);
  EXPECT_EQ(phases[0], 180.0f);
  std::vector<float> zeros(8, 0.0f);
  FloatArrayMagnitudePhase(zeros.data(), phases.data(), 8);
  for (float p : phases) EXPECT_EQ(p, 0.0f);
  // Refused: neither array changes.
  std::vector<float> twelve(12, 2.0f), twelvePhases(12, 5.0f);
  FloatArrayMagnitudePhase(twelve.data(), twelvePhases.data(), 12);
  EXPECT_EQ(twelve, std::vector<float>(12, 2.0f));
  EXPECT_EQ(twelvePhases, std::vector<float>(12, 5.0f));
}

TEST(Fft, DecibelsAndScans) {
  std::vector<float> values = {1.0f, 10.0f, 0.5f, 0.0f, -1.0f};
  FloatArrayToDecibels(values.data(), 5);
  EXPECT_EQ(values[0], 0.0f);
  EXPECT_FLOAT_EQ(values[1], 20.0f);
  EXPECT_NEAR(values[2], -6.0206f, 1e-4f);
  EXPECT_TRUE(std::isinf(values[3]) && values[3] < 0.0f);
  EXPECT_TRUE(std::isnan(values[4]));
  FloatArrayToDecibels(nullptr, 5);

  const float tie[] = {3, 5, 5, 1};
  EXPECT_EQ(FloatArrayMaxIndex(tie, 4), 1);
  EXPECT_EQ(FloatArrayMax(tie, 4), 5.0f);
  EXPECT_EQ(FloatArrayMin(tie, 4), 1.0f);
  const float one[] = {-2.5f};
  EXPECT_EQ(FloatArrayMax(one, 1), -2.5f);
  EXPECT_EQ(FloatArrayMin(one, 1), -2.5f);
  EXPECT_EQ(FloatArrayMaxIndex(one, 1), 0);
  // An empty array reads nothing.
  EXPECT_EQ(FloatArrayMax(tie, 0), 0.0f);
  EXPECT_EQ(FloatArrayMaxIndex(nullptr, 4), 0);
}

}  // namespace
