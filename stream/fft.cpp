#include "stream/fft.h"

#include <cmath>
#include <cstddef>
#include <memory>
#include <new>
#include <utility>

namespace {

constexpr int kLargestLog2 = 30;  // 2^30 is the largest power of two an int holds
constexpr double kTwoPi = 6.28318530717959;
constexpr double kTiny = 1e-18;

// An array of n doubles, or null when it cannot be had.
std::unique_ptr<double[]> Doubles(std::size_t n) { return std::unique_ptr<double[]>(new (std::nothrow) double[n]); }

// The Danielson-Lanczos transform of n complex points interleaved in
// data[0..2n) (real, imaginary, ...), in place, unscaled, with the exponent
// sign `sign`. Written with the 1-based indexes of its classic form:
// D(i) is data[i - 1].
void InterleavedFFT(double* data, std::size_t n, int sign) {
  const auto D = [data](std::size_t i) -> double& { return data[i - 1]; };
  const std::size_t size = n << 1;
  std::size_t j = 1;
  for (std::size_t i = 1; i < size; i += 2) {
    if (j > i) {
      std::swap(D(j), D(i));
      std::swap(D(j + 1), D(i + 1));
    }
    std::size_t m = n;
    while (m >= 2 && j > m) {
      j -= m;
      m >>= 1;
    }
    j += m;
  }
  for (std::size_t mmax = 2; size > mmax; mmax <<= 1) {
    const std::size_t step = mmax << 1;
    const double theta = sign * (kTwoPi / static_cast<double>(mmax));
    const double wtemp = std::sin(0.5 * theta);
    const double wpr = -2.0 * wtemp * wtemp;
    const double wpi = std::sin(theta);
    double wr = 1.0, wi = 0.0;
    for (std::size_t m = 1; m < mmax; m += 2) {
      for (std::size_t i = m; i <= size; i += step) {
        const std::size_t k = i + mmax;
        const double tr = wr * D(k) - wi * D(k + 1);
        const double ti = wr * D(k + 1) + wi * D(k);
        D(k) = D(i) - tr;
        D(k + 1) = D(i + 1) - ti;
        D(i) += tr;
        D(i + 1) += ti;
      }
      const double old = wr;
      wr = wr * wpr - wi * wpi + wr;
      wi = wi * wpr + old * wpi + wi;
    }
  }
}

// The transform of n real values as fft_1d gives it; false when it refuses.
bool RealSpectrum(const float* values, int n, std::unique_ptr<double[]>& re, std::unique_ptr<double[]>& im) {
  if (values == nullptr || n < 1) return false;
  const auto count = static_cast<std::size_t>(n);
  auto inRe = Doubles(count), inIm = Doubles(count);
  re = Doubles(count);
  im = Doubles(count);
  if (!inRe || !inIm || !re || !im) return false;
  for (std::size_t i = 0; i < count; ++i) {
    inRe[i] = values[i];
    inIm[i] = 0.0;
  }
  return fft_1d(n, inRe.get(), inIm.get(), re.get(), im.get());
}

void StoreMagnitudes(float* values, int n, const double* re, const double* im) {
  for (int k = 0; k < n; ++k) values[k] = static_cast<float>(n * std::sqrt(re[k] * re[k] + im[k] * im[k]));
}

// Degrees, with the bins that lie on the negative real axis at 180 or -180.
double PhaseDegrees(double re, double im) {
  if (std::fabs(re) < kTiny && std::fabs(im) < kTiny) return 0.0;
  double phase = std::atan(im / re) * 180.0 / 3.14159265358979323846;
  if (re < 0.0) {
    if (im == 0.0 || (im > 0.0 && im < kTiny)) {
      phase = 180.0;
    } else if (im < 0.0 && im > -kTiny) {
      phase = -180.0;
    } else if (im > 0.0) {
      phase += 180.0;
    } else {
      phase -= 180.0;
    }
  }
  return phase;
}

}  // namespace

bool ComplexFFT(short direction, int m, double* re, double* im) {
  if (m < 0 || m > kLargestLog2 || re == nullptr || im == nullptr) return false;
  const std::size_t n = std::size_t{1} << m;
  // Bit-reversal permutation.
  std::size_t j = 0;
  for (std::size_t i = 0; i + 1 < n; ++i) {
    if (i < j) {
      std::swap(re[i], re[j]);
      std::swap(im[i], im[j]);
    }
    std::size_t k = n >> 1;
    while (k <= j) {
      j -= k;
      k >>= 1;
    }
    j += k;
  }
  // Butterflies. Level by level the angle halves from pi; the twiddle u
  // turns by (c1, c2) = (cos, sin) of the level's angle after each group.
  // Written as u += u (c1 - 1, c2), with c1 - 1 and the half-angle sine
  // taken in forms without cancellation, so that the rounding stays near
  // the last digit at every size instead of growing with the small angles.
  double c1 = -1.0, c2 = 0.0, c1Less1 = -2.0;
  std::size_t span = 1;
  for (int level = 0; level < m; ++level) {
    const std::size_t half = span;
    span <<= 1;
    double u1 = 1.0, u2 = 0.0;
    for (std::size_t s = 0; s < half; ++s) {
      for (std::size_t i = s; i < n; i += span) {
        const std::size_t i1 = i + half;
        const double t1 = u1 * re[i1] - u2 * im[i1];
        const double t2 = u1 * im[i1] + u2 * re[i1];
        re[i1] = re[i] - t1;
        im[i1] = im[i] - t2;
        re[i] += t1;
        im[i] += t2;
      }
      const double d1 = u1 * c1Less1 - u2 * c2;
      u2 += u1 * c2 + u2 * c1Less1;
      u1 += d1;
    }
    // Half the angle: cos = sqrt((1 + c1) / 2), sin = sin(a) / (2 cos), and
    // cos - 1 = -sin^2 / (1 + cos). The first level's sine is 0 (the angle
    // is pi), so the next one's sign comes from the direction.
    const double c = std::sqrt((1.0 + c1) / 2.0);
    c2 = level == 0 ? (direction == 1 ? -1.0 : 1.0) : c2 / (2.0 * c);
    c1 = c;
    c1Less1 = -c2 * c2 / (1.0 + c);
  }
  if (direction == 1) {
    const double scale = static_cast<double>(n);
    for (std::size_t i = 0; i < n; ++i) {
      re[i] /= scale;
      im[i] /= scale;
    }
  }
  return true;
}

bool fft_1d(int n, double* inRe, double* inIm, double* outRe, double* outIm) {
  if (inRe == nullptr || inIm == nullptr || outRe == nullptr || outIm == nullptr || n < 1) return false;
  const int m = static_cast<int>(std::lround(std::log(static_cast<double>(n)) / std::log(2.0)));
  if (m < 0 || m > kLargestLog2 || n != (1 << m)) return false;
  const auto count = static_cast<std::size_t>(n);
  auto work = Doubles(2 * count);
  if (!work) return false;
  for (std::size_t i = 0; i < count; ++i) {
    work[2 * i] = inRe[i];
    work[2 * i + 1] = inIm[i];
  }
  InterleavedFFT(work.get(), count, 1);
  const double scale = static_cast<double>(n);
  for (std::size_t k = 0; k < count; ++k) {
    outRe[k] = work[2 * k] / scale;
    outIm[k] = work[2 * k + 1] / scale;
  }
  return true;
}

void FloatArrayMagnitudeSpectrum(float* values, int n) {
  std::unique_ptr<double[]> re, im;
  if (!RealSpectrum(values, n, re, im)) return;
  StoreMagnitudes(values, n, re.get(), im.get());
}

void FloatArrayMagnitudePhase(float* values, float* phases, int n) {
  if (phases == nullptr) return;
  std::unique_ptr<double[]> re, im;
  if (!RealSpectrum(values, n, re, im)) return;
  StoreMagnitudes(values, n, re.get(), im.get());
  for (int k = 0; k < n; ++k) phases[k] = static_cast<float>(PhaseDegrees(re[k], im[k]));
}

void FloatArrayToDecibels(float* values, int n) {
  if (values == nullptr) return;
  const double ln10 = std::log(10.0);
  for (int i = 0; i < n; ++i) values[i] = static_cast<float>(20.0 * std::log(static_cast<double>(values[i])) / ln10);
}

float FloatArrayMax(const float* values, int n) {
  if (values == nullptr || n < 1) return 0.0f;
  float best = values[0];
  for (int i = 1; i < n; ++i) {
    if (!(values[i] < best)) best = values[i];
  }
  return best;
}

int FloatArrayMaxIndex(const float* values, int n) {
  if (values == nullptr || n < 1) return 0;
  int best = 0;
  for (int i = 1; i < n; ++i) {
    if (values[i] > values[best]) best = i;
  }
  return best;
}

float FloatArrayMin(const float* values, int n) {
  if (values == nullptr || n < 1) return 0.0f;
  float best = values[0];
  for (int i = 1; i < n; ++i) {
    if (!(values[i] > best)) best = values[i];
  }
  return best;
}
