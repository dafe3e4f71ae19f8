/*
 * Turns an array of samples into a curve of dB levels and draws its grid. A trigger pulls the
 * array, transforms it and hands the magnitudes to MagnitudesToLevels; the constructors send a
 * generated sine the same way, so a new component has a curve before its first trigger. m_values
 * is reworked in place from samples to magnitudes to dB to fractions, and only its first m_nPoints
 * entries count. The dB range survives in m_fMax and m_fMin.
 */
#include "prims/panel/fft_displays.h"

#include <cmath>
#include <vector>

#include "core/connectors.h"
#include "core/synth.h"
#include "stream/fft.h"

namespace {

// The exponent of the largest power of two not above n (n >= 1).
int FloorLog2(std::size_t n) {
  // For n = 1000, 1000 >> 9 is 1 and 1000 >> 10 is 0, so the loop stops at 9 and the transform
  // takes 512 samples.
  int m = 0;
  while ((n >> (m + 1)) != 0) ++m;
  return m;
}

constexpr float kPi = 3.14159f;

}  // namespace

CInstDispFFT::CInstDispFFT(CSynth* synth, CInstContainer* parent, CSymbol* symbol, BYTE x, BYTE y)
    : CInstDispFFT(synth, parent, symbol, x, y, false) {
  // Preview: one period of a sine, shifted and scaled, as a magnitude spectrum.
  m_values.resize(2048);
  for (int i = 0; i < 2048; ++i) m_values[i] = std::sin(2.0f * kPi * static_cast<float>(i) / 2048.0f);
  const float hi = FloatArrayMax(m_values.data(), 2048);
  const float lo = FloatArrayMin(m_values.data(), 2048);
  for (float& v : m_values) v = (v - lo) / (hi - lo) + lo;
  FloatArrayMagnitudeSpectrum(m_values.data(), 2048);
  MagnitudesToLevels();
}

CInstDispFFT::CInstDispFFT(CSynth* synth, CInstContainer* parent, CSymbol* symbol, BYTE x, BYTE y,
                           bool logged)
    : CInstDispBase(synth, parent, symbol, x, y), m_bLogged(logged) {
  m_nPoints = logged ? 256 : 1024;
  m_bCentred = false;
  m_bLogX = logged;
  m_fBottomMargin = logged ? 1.0f : 0.0f;
}

float CInstDispFFT::Nyquist() {
  CSynth* synth = GetSynth();
  return synth ? static_cast<float>(synth->GetSampleRate() / 2.0) : 22050.0f;
}

void CInstDispFFT::MagnitudesToLevels() {
  float* levels = m_values.data();
  const int n = m_nPoints;
  FloatArrayToDecibels(levels, n);
  for (int k = 0; k < n; ++k) {
    // Must run before the range is measured: the minus infinity of a zero magnitude would make the
    // span infinite.
    if (!std::isfinite(levels[k]) || levels[k] < kLevelFloor) levels[k] = kLevelFloor;
  }
  m_fMax = FloatArrayMax(levels, n);
  m_fMin = FloatArrayMin(levels, n);
  // The hook has to come before the normalising loop, which overwrites the dB values. Called from
  // a constructor, it reaches the override of the class whose constructor is running.
  OnLevels();
  const float span = m_fMax - m_fMin;
  // With a range of -60 to 0 dB, a level of -15 becomes 0.75.
  for (int k = 0; k < n; ++k) levels[k] = span > 0.0f ? (levels[k] - m_fMin) / span : 0.0f;
}

void CInstDispFFT::L2R_TriggerId(int id, int) {
  CInstInput* in = InputAt(0);
  const kn::FloatVector* array = in ? in->R2L_GetFloatArray(id, 0) : nullptr;
  if (array == nullptr || array->size() < 2) return;
  const int order = FloorLog2(array->size());
  const int m = 1 << order;
  // For real input the upper half of the bins mirrors the lower, so half of them are enough.
  m_nPoints = m / 2;
  m_values.assign(array->begin(), array->begin() + m);
  std::vector<double> re(m_values.begin(), m_values.end());
  std::vector<double> im(static_cast<std::size_t>(m), 0.0);
  ComplexFFT(1, order, re.data(), im.data());
  if (m_bLogged) {
    // The factor raises all levels above the floor by the same number of dB, so it moves m_fMax
    // and m_fMin, and with them the level lines, but not the shape of the curve.
    const double scale = m;
    for (int k = 0; k < m; ++k) m_values[k] = static_cast<float>(std::sqrt((scale * im[k]) * (scale * im[k]) + (scale * re[k]) * (scale * re[k])));
  } else {
    for (int k = 0; k < m_nPoints; ++k) m_values[k] = static_cast<float>(std::sqrt(re[k] * re[k] + im[k] * im[k]));
  }
  MagnitudesToLevels();
  RepaintIfShown();
}

void CInstDispFFT::DrawGrid(Gdiplus::Graphics* g, float z) { DrawVerticalGridLine(g, z, 0.5f, CString(), false); }

// --- FFT Display (logged) (48) ---------------------------------------------------

CInstDispFFTLog2::CInstDispFFTLog2(CSynth* synth, CInstContainer* parent, CSymbol* symbol, BYTE x, BYTE y)
    : CInstDispFFT(synth, parent, symbol, x, y, true) {
  m_values.resize(512);
  for (int i = 0; i < 512; ++i) m_values[i] = std::sin(2.0f * kPi * static_cast<float>(i) / 512.0f);
  FloatArrayMagnitudeSpectrum(m_values.data(), 512);
  MagnitudesToLevels();
}

void CInstDispFFTLog2::OnLevels() {
  const int peak = FloatArrayMaxIndex(m_values.data(), m_nPoints);
  // Bin k stands for k / m_nPoints of Nyquist: bin 10 of 256 at 44,100 Hz gives about 861.3 Hz.
  m_fPeakFreq = static_cast<float>(peak) / static_cast<float>(m_nPoints) * Nyquist();
}

void CInstDispFFTLog2::DrawGrid(Gdiplus::Graphics* g, float z) {
  for (float fr : {55.0f, 110.0f, 220.0f, 440.0f, 880.0f, 1760.0f, 3520.0f, 7040.0f, 14080.0f}) {
    DrawFrequencyLine(g, z, fr, false);
  }
  DrawFrequencyLine(g, z, m_fPeakFreq, true);
  for (float level : {0.0f, -3.0f, -12.0f, -24.0f, -36.0f, -48.0f, -60.0f, -72.0f, -84.0f, -96.0f, -108.0f, -120.0f}) {
    DrawLevelLine(g, z, level);
  }
  DrawHorizontalGridLine(g, z, 0.0f, FormatString("%.2f", m_fMax), false);
  DrawHorizontalGridLine(g, z, 1.0f, FormatString("%.2f", m_fMin), false);
}

float CInstDispFFTLog2::FrequencyFraction(float frequency) {
  // One octave is a tenth of the width: half of Nyquist gives 0.9, and Nyquist / 1024 gives 0.
  return 1.0f + std::log2(frequency / Nyquist()) / 10.0f;
}

CString CInstDispFFTLog2::FrequencyLabel(float frequency, bool highlight) {
  if (highlight) return FormatString("%.3f", frequency);
  if (frequency >= 1000.0f) return FormatString("%.1fK", frequency / 1000.0f);
  return FormatString("%.0f", frequency);
}

void CInstDispFFTLog2::DrawFrequencyLine(Gdiplus::Graphics* g, float z, float frequency, bool highlight) {
  const float f = FrequencyFraction(frequency);
  if (!std::isfinite(f)) return;  // 0 Hz (a peak in the first bin) lies at no position of the axis
  DrawVerticalGridLine(g, z, f, FrequencyLabel(frequency, highlight), highlight);
}

void CInstDispFFTLog2::DrawLevelLine(Gdiplus::Graphics* g, float z, float level) {
  const float span = m_fMax - m_fMin;
  if (level < m_fMin || level > m_fMax || !(span > 0.0f)) return;
  // With a range of -100 to 0 dB, the -24 line lies at 1 - 76 / 100 = 0.24, measured from the top.
  DrawHorizontalGridLine(g, z, 1.0f - (level - m_fMin) / span, FormatString("%.0f", level), false);
}
