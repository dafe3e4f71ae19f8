/*
 * Computes spectra and filter responses as float arrays. The components with two outputs do their
 * work when a trigger arrives, publish both result arrays and send triggers on; a later request
 * for an array only answers what was last published. CInstGraphFFT also computes once after
 * loading, while the stored pairs get their arrays back from the archive. The biquad responses
 * instead fill the array handed to Compute, taking their parameters from Read and the angle of
 * each point from Angle.
 */
#include "prims/data/spectra.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/audio_lock.h"
#include "stream/fft.h"

namespace kn::data {

namespace {

// The largest power of two not above n (n >= 1), and its exponent.
int PowerOfTwoBelow(size_t n, int* exponent) {
  // Doubles until the next power would exceed n: for 1000, m stops at 9, since 1024 is too large,
  // and 512 is returned. The limit of 30 keeps the shift within a positive int.
  int m = 0;
  while ((size_t{2} << m) <= n && m < 30) ++m;
  *exponent = m;
  return 1 << m;
}

// Input arrays as element-wise pairs: a missing array counts as empty and
// the shorter is padded with zeros.
struct PaddedPair {
  std::vector<float> a, b;
};
PaddedPair Padded(const kn::FloatVector* a, const kn::FloatVector* b) {
  PaddedPair p;
  // Works on copies, so the padding never resizes an array that belongs to an upstream component.
  if (a) p.a = *a;
  if (b) p.b = *b;
  const size_t n = std::max(p.a.size(), p.b.size());
  p.a.resize(n);
  p.b.resize(n);
  return p;
}

}  // namespace

kn::FloatVector* CInstArrayPair::R2L_GetFloatArray(int, int k) {
  switch (kn::ConnIndex(k)) {
    case 0: return m_aOut0.Answer();
    case 1: return m_aOut1.Answer();
    default: return nullptr;
  }
}

// --- Graph FFT --------------------------------------------------------------------

void CInstGraphFFT::Compute() {
  const kn::FloatVector* in = FloatArrayIn(*this, 0, NewEventId());
  kn::FloatVector magnitudes = m_aOut0.TakeSpare();
  kn::FloatVector phases = m_aOut1.TakeSpare();
  if (in == nullptr) {
    // Without an input array the results are published but no trigger goes out, whereas an empty
    // array skips only the transform and still sends both.
    m_aOut0.Publish(std::move(magnitudes));
    m_aOut1.Publish(std::move(phases));
    return;
  }
  if (!in->empty()) {
    int m = 0;
    // Both operands are powers of two, so the smaller one is as well: 40,000 values give 32768,
    // cut to 16384.
    const int n = std::min(PowerOfTwoBelow(in->size(), &m), kMaxPoints);
    magnitudes.assign(in->begin(), in->begin() + n);
    phases.assign(static_cast<size_t>(n), 0.0f);
    FloatArrayMagnitudePhase(magnitudes.data(), phases.data(), n);
  }
  m_aOut0.Publish(std::move(magnitudes));
  m_aOut1.Publish(std::move(phases));
  // Both arrays are in place before the first trigger, so a receiver that asks for both outputs at
  // once gets a matching pair.
  Send(NewEventId(), 0);
  Send(NewEventId(), 1);
}

void CInstGraphFFT::L2R_TriggerId(int, int) { Compute(); }

// --- Stored pairs --------------------------------------------------------------------

void CInstStoredPair::SaveData(CArchive& ar) {
  SaveFloats(ar, m_aOut0.Snapshot());
  SaveFloats(ar, m_aOut1.Snapshot());
}

// Reads the arrays in the order SaveData wrote them; swapping either side would exchange the
// outputs of saved files. Nothing is sent here.
void CInstStoredPair::LoadData(CArchive& ar, short) {
  m_aOut0.Publish(LoadFloats(ar, "CInstStoredPair"));
  m_aOut1.Publish(LoadFloats(ar, "CInstStoredPair"));
}

void CInstGraphFFTRI::L2R_TriggerId(int id, int) {
  const PaddedPair in = Padded(FloatArrayIn(*this, 0, id), FloatArrayIn(*this, 1, id));
  // Padding made both arrays equally long, so testing one covers both. Two empty inputs leave the
  // stored results as they are and send nothing.
  if (in.a.empty()) return;
  int m = 0;
  // Inputs of 3 and 5 values are padded to 5, and the first 4 are transformed.
  const size_t n = static_cast<size_t>(PowerOfTwoBelow(in.a.size(), &m));
  std::vector<double> re(in.a.begin(), in.a.begin() + static_cast<std::ptrdiff_t>(n));
  std::vector<double> im(in.b.begin(), in.b.begin() + static_cast<std::ptrdiff_t>(n));
  ComplexFFT(Direction(), m, re.data(), im.data());
  const kn::FloatVector real(re.begin(), re.end());
  const kn::FloatVector imag(im.begin(), im.end());
  // Each output fires only when its array changed.
  if (m_aOut0.Read([&](const kn::FloatVector& v) { return v != real; })) {
    // The comparison is with the stored array, which may come from LoadData, so a first trigger
    // that reproduces the loaded result stays silent. A NaN is unequal even to itself and
    // therefore counts as a change.
    m_aOut0.Publish(kn::FloatVector(real));
    Send(id, 0);
  }
  if (m_aOut1.Read([&](const kn::FloatVector& v) { return v != imag; })) {
    m_aOut1.Publish(kn::FloatVector(imag));
    Send(id, 1);
  }
}

// The body is visible only in this source file, so classes that call this template need their
// calling methods here too.
template <typename Fn>
void CInstStoredPair::ConvertElements(int id, Fn fn) {
  const PaddedPair in = Padded(FloatArrayIn(*this, 0, id), FloatArrayIn(*this, 1, id));
  kn::FloatVector out0 = m_aOut0.TakeBuffer();
  kn::FloatVector out1 = m_aOut1.TakeBuffer();
  out0.resize(in.a.size());
  out1.resize(in.a.size());
  for (size_t j = 0; j < in.a.size(); ++j) fn(in.a[j], in.b[j], &out0[j], &out1[j]);
  m_aOut0.Publish(std::move(out0));
  m_aOut1.Publish(std::move(out1));
  Send(id, 0);
  Send(id, 1);
}

void CInstRItoMagPhase::L2R_TriggerId(int id, int) {
  ConvertElements(id, [](double r, double i, float* magnitude, float* phase) {
    *magnitude = static_cast<float>(std::sqrt(i * i + r * r));
    // 0 to 2 pi; a zero point has no direction and gets 0.
    double p = r == 0.0 && i == 0.0 ? 0.0 : std::atan(i / r);
    // atan covers only -pi/2 to pi/2 and can't tell opposite points apart, so the signs pick the
    // quadrant. For r = -1, i = 1 it gives -0.785, and adding pi makes 2.356.
    if (r < 0.0) {
      p += 3.1415926;
    } else if (i < 0.0) {
      // Lifts the fourth quadrant above zero: r = 1, i = -1 goes from -0.785 to 5.498.
      p += 6.283185307;
    }
    *phase = static_cast<float>(p);
  });
}

void CInstMagPhaseToRI::L2R_TriggerId(int id, int) {
  ConvertElements(id, [](double magnitude, double phase, float* real, float* imag) {
    *real = static_cast<float>(std::cos(phase) * magnitude);
    *imag = static_cast<float>(std::sin(phase) * magnitude);
  });
}

// --- Biquad responses ------------------------------------------------------------------

BiquadInputs CInstBiquadResponse::Read(int id, bool hasLogAmplitude) {
  BiquadInputs in{};
  in.a0 = InFloat(0, id);
  in.a1 = InFloat(1, id);
  in.a2 = InFloat(2, id);
  in.b0 = InFloat(3, id);
  in.b1 = InFloat(4, id);
  in.b2 = InFloat(5, id);
  in.start = InFloat(6, id);
  in.end = InFloat(7, id);
  in.n = CapCount(InInt(8, id), kMaxArrayElements, m_capNotice, "CInstBiquadResponse::Compute", "n");
  in.sampleRate = InFloat(9, id);
  int k = 10;
  // The short circuit matters: without a "logA" input k stays 10 and "logF" is read there; with
  // one, "logF" is input 11.
  in.logAmplitude = hasLogAmplitude && InBool(k++, id);
  in.logFrequency = InBool(k, id);
  return in;
}

double CInstBiquadResponse::Angle(const BiquadInputs& in, int i) {
  double f = 0.0;
  if (in.logFrequency) {
    // Both ends must be above zero here, as log10 has no finite value otherwise. From 10 to 1000
    // with n = 2 the exponents are 1 and 2, giving 10 and 100.
    const float logStart = static_cast<float>(std::log10(static_cast<double>(in.start)));
    const float logEnd = static_cast<float>(std::log10(static_cast<double>(in.end)));
    f = std::pow(10.0, i * (static_cast<double>(logEnd) - logStart) / in.n + logStart);
  } else {
    f = in.start + i * (static_cast<double>(in.end) - in.start) / in.n;
  }
  // At a sample rate of 44100, a frequency of 11025 becomes pi/2.
  return f * 6.283185307179586 / in.sampleRate;
}

void CInstBiquadFreq::Compute(int id, kn::FloatVector& out) {
  const BiquadInputs in = Read(id, true);
  // Taken after the inputs are read, so upstream work doesn't lengthen the time the lock is held.
  kn::AudioLock lock;
  out.clear();
  if (in.n <= 0) return;
  // The squared magnitude of a0 + a1 z^-1 + a2 z^-2 on the unit circle is A0 + A1 cos w + A2 cos
  // 2w. With a0 = a1 = 1 and a2 = 0 it is 2 + 2 = 4 at w = 0, the square of 1 + 1.
  const double A0 = in.a0 * in.a0 + in.a1 * in.a1 + in.a2 * in.a2;
  const double A1 = 2.0 * (in.a0 * in.a1 + in.a1 * in.a2);
  const double A2 = 2.0 * in.a0 * in.a2;
  const double B0 = in.b0 * in.b0 + in.b1 * in.b1 + in.b2 * in.b2;
  const double B1 = 2.0 * (in.b0 * in.b1 + in.b1 * in.b2);
  const double B2 = 2.0 * in.b0 * in.b2;
  out.reserve(static_cast<size_t>(in.n));
  for (int i = 0; i < in.n; ++i) {
    const double w = Angle(in, i);
    const double c1 = std::cos(w);
    const double c2 = std::cos(2.0 * w);
    const double power = (A0 + A1 * c1 + A2 * c2) / (B0 + B1 * c1 + B2 * c2);
    // The value is already squared, hence 10 and not 20 as the factor: 0.25 gives about -6 dB.
    out.push_back(static_cast<float>(in.logAmplitude ? 10.0 * std::log10(power) : power));
  }
}

void CInstBiquadPhase::Compute(int id, kn::FloatVector& out) {
  const BiquadInputs in = Read(id, false);
  out.clear();
  if (in.n <= 0) return;
  const double a0 = in.a0, a1 = in.a1, a2 = in.a2, b0 = in.b0, b1 = in.b1, b2 = in.b2;
  const double B0 = b0 * b0 + b1 * b1 + b2 * b2;
  out.reserve(static_cast<size_t>(in.n));
  for (int i = 0; i < in.n; ++i) {
    const double w = Angle(in, i);
    const double c1 = std::cos(w);
    const double c2 = std::cos(2.0 * w);
    // The squared magnitude of the denominator, by which r and s are both divided.
    const double d = B0 + 2.0 * (b0 * b1 + b1 * b2) * c1 + 2.0 * b0 * b2 * c2;
    // Multiplying H by the conjugate of its denominator gives r as the real part and s as the
    // negated imaginary part, so a lag comes out positive. A pure one-sample delay (a1 = b0 = 1,
    // the rest 0) has r = cos w and s = sin w, a lag of w.
    const double r = (a0 * b0 + a1 * b1 + a2 * b2 + (a0 * b1 + a1 * (b0 + b2) + a2 * b1) * c1 + (a0 * b2 + a2 * b0) * c2) / d;
    const double s = std::sin(w) * (a1 * b0 - a0 * b1 + a2 * b1 - a1 * b2 + 2.0 * (a2 * b0 - a0 * b2) * c1) / d;
    out.push_back(static_cast<float>(std::atan2(s, r)));
  }
}

}  // namespace kn::data
