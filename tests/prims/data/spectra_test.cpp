// Spectra against a direct DFT, the complex conversions, and the biquad
// responses against H(z) evaluated with complex numbers.
#include <cmath>
#include <complex>
#include <numbers>

#include "prims/data/spectra.h"
#include "tests/prims/data/array_fixture.h"

namespace kn::test {
namespace {

using Complex = std::complex<double>;

// X[j] = scale x sum z[k] e^(sign 2 pi i j k / n), in long double.
std::vector<Complex> DirectDft(const std::vector<Complex>& z, int sign, double scale) {
  const size_t n = z.size();
  std::vector<Complex> out(n);
  for (size_t j = 0; j < n; ++j) {
    std::complex<long double> sum = 0;
    for (size_t k = 0; k < n; ++k) {
      // Reducing j * k modulo n drops whole turns and leaves the angle the same, so the argument
      // stays below 2 pi and large indices lose no precision. With n = 8, j = 3 and k = 5 the
      // product 15 becomes 7, which is 7/8 of a turn.
      const long double angle = sign * 2.0L * std::numbers::pi_v<long double> * static_cast<long double>(j * k % n) / n;
      sum += std::complex<long double>(z[k].real(), z[k].imag()) * std::polar(1.0L, angle);
    }
    out[j] = Complex(static_cast<double>(sum.real()), static_cast<double>(sum.imag())) * scale;
  }
  return out;
}

// A test signal of n values.
Floats Signal(size_t n) {
  Floats v(n);
  for (size_t i = 0; i < n; ++i) v[i] = static_cast<float>(std::sin(0.3 * i) + 0.5 * std::cos(1.7 * i) + (i % 3) * 0.1);
  return v;
}

::testing::AssertionResult Near(double expected, float actual, double tolerance) {
  // A NaN makes the comparison false, so it is reported as a failure and cannot slip through.
  if (std::fabs(expected - actual) <= tolerance) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "expected " << expected << ", got " << actual;
}

class Spectra : public ArrayTest {};

TEST_F(Spectra, GraphFftMatchesADirectDft) {
  for (size_t count : {1u, 2u, 3u, 8u, 1000u}) {
    CInst* fft = Make(178);
    const Floats signal = Signal(count);
    FloatsInto(fft, 0, signal);
    Trigger(fft, 0);
    // The expected length is the largest power of two not above count: 1, 2 and 8 stay, 3 becomes
    // 2 and 1000 becomes 512. Later values are dropped, so the reference transform gets only the
    // first n.
    const size_t n = count == 1000 ? 512 : count == 3 ? 2 : count;
    std::vector<Complex> z(signal.begin(), signal.begin() + static_cast<std::ptrdiff_t>(n));
    // For real input the sign of the exponent leaves the magnitudes alone and negates the phases,
    // so it is the phase check below that pins the +1.
    const std::vector<Complex> x = DirectDft(z, +1, 1.0);
    const std::optional<Floats> magnitudes = FloatsOf(fft, 0);
    const std::optional<Floats> phases = FloatsOf(fft, 1);
    ASSERT_EQ(magnitudes->size(), n) << count;
    ASSERT_EQ(phases->size(), n);
    for (size_t j = 0; j < n; ++j) {
      EXPECT_TRUE(Near(std::abs(x[j]), (*magnitudes)[j], 1e-4 * (1 + std::abs(x[j])))) << count << " bin " << j;
      // A bin close to zero has no meaningful phase, since rounding alone decides its angle.
      if (std::abs(x[j]) > 1e-3) {
        const double degrees = std::arg(x[j]) * 180.0 / std::numbers::pi;
        // The two angles may sit on either side of the 180 degree seam. 179.999 and -179.999
        // differ by 359.998, which is within 0.002 of a full turn and so counts as equal.
        const double diff = std::fabs(degrees - (*phases)[j]);
        EXPECT_TRUE(diff < 1e-2 || std::fabs(diff - 360.0) < 1e-2) << count << " bin " << j;
      }
    }
  }
}

TEST_F(Spectra, GraphFftCases) {
  CInst* fft = Make(178);
  // A single impulse holds every frequency equally, hence magnitude 1 and phase 0 in all four
  // bins.
  ArrayProbe* in = FloatsInto(fft, 0, {1, 0, 0, 0});
  EXPECT_EQ(FloatsOf(fft, 0), (Floats{1, 1, 1, 1}));
  EXPECT_EQ(FloatsOf(fft, 1), (Floats{0, 0, 0, 0}));
  // The probe holds only a pointer, so the new array is kept in m_floats. One value is its own
  // transform: -2 has magnitude 2 and phase 180 degrees.
  in->m_pFloats = &m_floats.emplace_back(Floats{-2});
  Trigger(fft, 0);
  EXPECT_EQ(FloatsOf(fft, 0), Floats{2});
  EXPECT_EQ(FloatsOf(fft, 1), Floats{180});
  // 16384 is the largest power of two that fits in 20000 values; the next one, 32768, would need
  // more than there are.
  in->m_pFloats = &m_floats.emplace_back(Floats(20000, 1.0f));
  Trigger(fft, 0);
  EXPECT_EQ(FloatsOf(fft, 0)->size(), 16384u);

  // The listeners are attached only now, so the triggers sent above are not in their counts.
  Probe* out0 = Listen(fft, 0);
  Probe* out1 = Listen(fft, 1);
  in->m_pFloats = &m_floats.emplace_back();
  Trigger(fft, 0);
  EXPECT_EQ(FloatsOf(fft, 0), Floats{});
  EXPECT_EQ(out0->m_triggers.size(), 1u) << "an empty array fires";
  // A null array differs from an empty one: the single trigger counted on output 1 is still the
  // one from the empty array.
  in->m_pFloats = nullptr;
  Trigger(fft, 0);
  EXPECT_EQ(out1->m_triggers.size(), 1u) << "no array sends nothing";
}

TEST_F(Spectra, CosinePeaksAtItsBinAndTheMirror) {
  const int n = 64, k = 5;
  Floats cosine(n);
  for (int i = 0; i < n; ++i) cosine[static_cast<size_t>(i)] = static_cast<float>(std::cos(2 * std::numbers::pi * k * i / n));
  CInst* fft = Make(178);
  FloatsInto(fft, 0, cosine);
  const Floats m = *FloatsOf(fft, 0);
  for (int j = 0; j < n; ++j) {
    // A real cosine is two opposite rotations of half its amplitude. Five whole cycles in 64
    // values therefore put 64 / 2 = 32 into bin 5 and into bin 64 - 5 = 59, and nothing but
    // rounding elsewhere.
    EXPECT_TRUE(Near(j == k || j == n - k ? n / 2.0 : 0.0, m[static_cast<size_t>(j)], 1e-3)) << j;
  }
}

TEST_F(Spectra, FftAndIfftAgainstADirectDftAndEachOther) {
  const Floats re = Signal(16);
  Floats im = Signal(13);
  CInst* fft = Make(479);
  FloatsInto(fft, 0, re);
  FloatsInto(fft, 1, im);
  // The node was given 13 imaginary values against 16 real ones. Padding the reference with three
  // zeros states the rule under test: the shorter input counts as zero beyond its end.
  im.resize(16);
  std::vector<Complex> z(16);
  for (size_t i = 0; i < 16; ++i) z[i] = Complex(re[i], im[i]);
  // Here the forward transform uses the negative exponent and carries the whole factor 1/n, so the
  // inverse below must not scale again.
  const std::vector<Complex> x = DirectDft(z, -1, 1.0 / 16);
  const Floats real = *FloatsOf(fft, 0);
  const Floats imag = *FloatsOf(fft, 1);
  for (size_t j = 0; j < 16; ++j) {
    EXPECT_TRUE(Near(x[j].real(), real[j], 1e-6));
    EXPECT_TRUE(Near(x[j].imag(), imag[j], 1e-6));
  }

  CInst* ifft = Make(480);
  FloatsInto(ifft, 0, real);
  FloatsInto(ifft, 1, imag);
  const Floats backRe = *FloatsOf(ifft, 0);
  const Floats backIm = *FloatsOf(ifft, 1);
  for (size_t j = 0; j < 16; ++j) {
    // The tolerance is wider than above because the rounding of both transforms adds up here.
    EXPECT_TRUE(Near(re[j], backRe[j], 1e-5));
    EXPECT_TRUE(Near(im[j], backIm[j], 1e-5));
  }
}

TEST_F(Spectra, FftCasesAndUnchangedResultsSendNothing) {
  CInst* fft = Make(479);
  FloatsInto(fft, 0, {1, 0, 0, 0});
  // The impulse gives 1 in each bin before scaling, and 1/4 after it. The unlinked imaginary input
  // counts as zeros.
  EXPECT_EQ(FloatsOf(fft, 0), (Floats{0.25f, 0.25f, 0.25f, 0.25f}));
  EXPECT_EQ(FloatsOf(fft, 1), (Floats{0, 0, 0, 0}));
  CInst* ifft = Make(480);
  FloatsInto(ifft, 0, {0.25f, 0.25f, 0.25f, 0.25f});
  EXPECT_EQ(FloatsOf(ifft, 0), (Floats{1, 0, 0, 0}));

  CInst* three = Make(479);
  FloatsInto(three, 0, {1, 2, 3});
  Probe* out0 = Listen(three, 0);
  Probe* out1 = Listen(three, 1);
  // Linking {1, 2, 3} has already produced the result, so trigger 61 arrives with nothing changed
  // and neither output passes it on.
  Trigger(three, 0, 61);
  EXPECT_EQ(FloatsOf(three, 0)->size(), 2u) << "three values use two";
  EXPECT_TRUE(out0->m_triggers.empty()) << "the same result again sends nothing";
  EXPECT_TRUE(out1->m_triggers.empty());

  CInst* empty = Make(479);
  Probe* silent = Listen(empty, 0);
  Trigger(empty, 0);
  EXPECT_TRUE(silent->m_triggers.empty());
}

TEST_F(Spectra, ComplexConversions) {
  // Phases are in radians and run from 0 towards 2 pi, unlike the signed result of atan2: r = 0, i
  // = -1 gives 4.712389, three quarters of a turn, not -1.570796. A missing imaginary part counts
  // as zero, and the zero vector has phase 0.
  const struct {
    Floats r, i;
    Floats magnitude, phase;
  } cases[] = {
      {{-1}, {0}, {1}, {3.1415925f}},
      {{0}, {-1}, {1}, {4.712389f}},
      {{0}, {1}, {1}, {1.5707964f}},
      {{3}, {4}, {5}, {0.92729521f}},
      {{1, 2}, {}, {1, 2}, {0, 0}},
      {{0}, {0}, {0}, {0}},
  };
  for (const auto& c : cases) {
    CInst* toPolar = Make(503);
    FloatsInto(toPolar, 0, c.r);
    FloatsInto(toPolar, 1, c.i);
    EXPECT_TRUE(SameFloats(c.magnitude, FloatsOf(toPolar, 0)));
    const std::optional<Floats> phase = FloatsOf(toPolar, 1);
    ASSERT_EQ(phase->size(), c.phase.size());
    for (size_t j = 0; j < c.phase.size(); ++j) EXPECT_TRUE(NearFloat(c.phase[j], (*phase)[j]));
  }
  CInst* toRect = Make(504);
  FloatsInto(toRect, 0, {2, 2});
  // One phase is given for two magnitudes. The output keeps the length of input 0, and the second
  // element is expected at angle 0 as well.
  FloatsInto(toRect, 1, {0});
  EXPECT_EQ(FloatsOf(toRect, 0), (Floats{2, 2}));
  EXPECT_EQ(FloatsOf(toRect, 1), (Floats{0, 0}));
}

TEST_F(Spectra, ConvertersStoreBothArrays) {
  for (short type : {479, 480, 503, 504}) {
    CInst* c = Make(type);
    FloatsInto(c, 0, {3, 1});
    FloatsInto(c, 1, {4});
    // This instance gets no links, so whatever it answers has to come from the loaded bytes.
    CInst* loaded = Make(type);
    Load(loaded, Saved(c), 1);
    EXPECT_EQ(FloatsOf(loaded, 0), FloatsOf(c, 0)) << type;
    EXPECT_EQ(FloatsOf(loaded, 1), FloatsOf(c, 1)) << type;
  }
}

class Biquads : public Spectra {
 protected:
  // A response with its inputs linked: coefficients, range, points, rate.
  CInst* Response(short type, std::vector<float> coefficients, float start, float end, int n, float rate,
                  bool logA = false, bool logF = false) {
    CInst* c = Make(type);
    // Inputs 0 to 2 are the numerator coefficients and 3 to 5 the denominator, each in rising
    // powers of 1/z. The vector must hold at least six values.
    for (int k = 0; k < 6; ++k) FloatInto(c, k, coefficients[static_cast<size_t>(k)]);
    FloatInto(c, 6, start);
    FloatInto(c, 7, end);
    IntInto(c, 8, n);
    FloatInto(c, 9, rate);
    // Only type 356 has the logA input, which moves logF from input 10 to 11. For type 357 the
    // logA argument has no effect.
    if (type == 356) BoolInto(c, 10, logA);
    BoolInto(c, type == 356 ? 11 : 10, logF);
    return c;
  }
};

TEST_F(Biquads, UnityFilterAndItsPoints) {
  // With numerator and denominator both 1, H is 1 everywhere: power 1, level 0 dB and phase 0.
  // Zero points give an empty array, not a missing one.
  EXPECT_EQ(FloatsOf(Response(356, {1, 0, 0, 1, 0, 0}, 0, 1000, 3, 1000)), (Floats{1, 1, 1}));
  EXPECT_EQ(FloatsOf(Response(356, {1, 0, 0, 1, 0, 0}, 0, 1000, 3, 1000, true)), (Floats{0, 0, 0}));
  EXPECT_EQ(FloatsOf(Response(357, {1, 0, 0, 1, 0, 0}, 0, 1000, 3, 1000)), (Floats{0, 0, 0}));
  EXPECT_EQ(FloatsOf(Response(356, {1, 0, 0, 1, 0, 0}, 0, 1000, 0, 1000)), Floats{});
  // A one-sample delay shows where the points lie: its phase lag is w.
  const Floats lag = *FloatsOf(Response(357, {0, 1, 0, 1, 0, 0}, 0, 1000, 4, 1000));
  // Four points over 0 to 1000 Hz lie at 0, 250, 500 and 750 Hz, so the end is excluded and
  // neighbours are a quarter turn apart at a rate of 1000. The expected lags are 0, pi/2, pi and
  // then 3 pi/2 wrapped to -pi/2.
  const double step = 2 * std::numbers::pi / 4;
  ASSERT_EQ(lag.size(), 4u);
  for (size_t i = 0; i < 3; ++i) EXPECT_TRUE(Near(i * step, lag[i], 1e-6)) << i;
  EXPECT_TRUE(Near(-step, lag[3], 1e-6)) << "750 Hz of 1000 wraps to minus a quarter turn";
}

TEST_F(Biquads, AgainstHOfZ) {
  const std::vector<float> c = {0.2f, 0.4f, 0.2f, 1.0f, -0.5f, 0.25f};
  for (bool logF : {false, true}) {
    const Floats power = *FloatsOf(Response(356, c, 20, 20000, 50, 44100, false, logF));
    const Floats db = *FloatsOf(Response(356, c, 20, 20000, 50, 44100, true, logF));
    const Floats phase = *FloatsOf(Response(357, c, 20, 20000, 50, 44100, false, logF));
    ASSERT_EQ(power.size(), 50u);
    for (int i = 0; i < 50; ++i) {
      // The end frequency is not reached in either spacing. Point 25 lies at 20 + 25 * 399.6 =
      // 10010 Hz on the linear scale and at 20 * sqrt(1000), about 632 Hz, on the logarithmic one.
      const double f = logF ? 20.0 * std::pow(1000.0, i / 50.0) : 20.0 + i * (19980.0 / 50);
      const double w = f * 2 * std::numbers::pi / 44100;
      const Complex z1 = std::polar(1.0, -w), z2 = std::polar(1.0, -2 * w);
      const Complex h = (Complex(c[0]) + double(c[1]) * z1 + double(c[2]) * z2) /
                        (Complex(c[3]) + double(c[4]) * z1 + double(c[5]) * z2);
      const size_t k = static_cast<size_t>(i);
      EXPECT_TRUE(Near(std::norm(h), power[k], 1e-4 * (1 + std::norm(h)))) << i;
      // std::norm is the squared magnitude, so the factor is 10 and not 20.
      EXPECT_TRUE(Near(10 * std::log10(std::norm(h)), db[k], 1e-3)) << i;
      // The output is a lag, hence the opposite sign to the argument of H.
      EXPECT_TRUE(Near(-std::arg(h), phase[k], 1e-4)) << i;
    }
  }
}

TEST_F(Biquads, CachedAndQuietOnConnect) {
  CInst* response = Make(356);
  Probe* out = Listen(response);
  Probe* n = IntInto(response, 8, 2);
  EXPECT_TRUE(out->m_triggers.empty()) << "linking sends nothing";
  FloatInto(response, 0, 1.0f);
  FloatInto(response, 3, 1.0f);
  FloatInto(response, 9, 100.0f);
  EXPECT_EQ(FloatsOf(response)->size(), 2u) << "the first request computes";
  // Changing the probe alone is not noticed: the cached two points are returned until a trigger
  // marks the response as out of date.
  n->m_int = 5;
  EXPECT_EQ(FloatsOf(response)->size(), 2u);
  Trigger(response, 8, 70);
  // The same id on a second input is dropped, so the listener sees 70 once.
  Trigger(response, 0, 70);
  EXPECT_EQ(FloatsOf(response)->size(), 5u);
  EXPECT_EQ(out->m_triggers, std::vector<int>{70});
}

}  // namespace
}  // namespace kn::test
