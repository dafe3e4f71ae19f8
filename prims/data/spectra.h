// Spectra of float arrays, conversions between real/imaginary and
// magnitude/phase forms, and the frequency and phase responses of a biquad
// filter as arrays to draw. The transforms are those of stream/fft.h.
//
// Fields: the result arrays are ArrayValues (array_value.h), shared by the
// threads that ask and change them; the ids belong to whichever thread
// delivers the triggers (see event_rate.h).
#pragma once

#include "prims/data/array_value.h"
#include "prims/data/event_rate.h"
#include "prims/data/float_array_maths.h"

namespace kn::data {

// Two result arrays, answered by outputs 0 and 1.
class CInstArrayPair : public CInstDataFlow {
 public:
  using CInstDataFlow::CInstDataFlow;

  kn::FloatVector* R2L_GetFloatArray(int id, int k) override;

  ArrayValue<float> m_aOut0;
  ArrayValue<float> m_aOut1;
};

// Magnitudes (output 0) and phases in degrees (output 1) of the spectrum
// of input 0's first n values, n the largest power of two up to 16,384.
class CInstGraphFFT final : public CInstArrayPair {
 public:
  using CInstArrayPair::CInstArrayPair;

  void L2R_TriggerId(int id, int k) override;
  void InitAfterLoad() override { Compute(); }

  static constexpr int kMaxPoints = 16384;

 private:
  void Compute();
};

// A pair of arrays computed element by element from the two input arrays
// (the shorter padded with zeros) on every trigger, and stored.
class CInstStoredPair : public CInstArrayPair {
 public:
  using CInstArrayPair::CInstArrayPair;

  void SaveData(CArchive& ar) override;
  void LoadData(CArchive& ar, short version) override;

 protected:
  // Both results from the inputs element by element, fn(x, y, &out0,
  // &out1) with x and y in double precision; then the id goes out of
  // output 0 and output 1.
  template <typename Fn>
  void ConvertElements(int id, Fn fn);
};

// The complex transform of real (input 0) and imaginary (input 1) parts:
// forward and scaled by 1/n (FFT), or backward and unscaled (iFFT), over the
// largest power of two of the longer input. Each output fires only when its
// array changed.
class CInstGraphFFTRI : public CInstStoredPair {
 public:
  using CInstStoredPair::CInstStoredPair;

  void L2R_TriggerId(int id, int k) override;

 protected:
  virtual short Direction() const { return 1; }
};

class CInstGraphIFFTRI final : public CInstGraphFFTRI {
 public:
  using CInstGraphFFTRI::CInstGraphFFTRI;

 protected:
  short Direction() const override { return -1; }
};

// Magnitudes and phases (0 to 2 pi) of real and imaginary parts.
class CInstRItoMagPhase final : public CInstStoredPair {
 public:
  using CInstStoredPair::CInstStoredPair;

  void L2R_TriggerId(int id, int k) override;
};

// Real and imaginary parts of magnitudes and phases (radians).
class CInstMagPhaseToRI final : public CInstStoredPair {
 public:
  using CInstStoredPair::CInstStoredPair;

  void L2R_TriggerId(int id, int k) override;
};

// The coefficients, range and options of a biquad response, read in input
// order.
struct BiquadInputs {
  double a0, a1, a2, b0, b1, b2;
  float start, end;
  int n;
  float sampleRate;
  bool logAmplitude;
  bool logFrequency;
};

// A response of H(z) = (a0 + a1 z^-1 + a2 z^-2) / (b0 + b1 z^-1 + b2 z^-2)
// at n frequencies from "start" towards "end" (the end itself is never
// reached), spaced evenly or, with "logF", logarithmically. Cached as Float
// Power caches its value; linking an input sends nothing.
class CInstBiquadResponse : public CInstArrayCaching {
 public:
  using CInstArrayCaching::CInstArrayCaching;
  bool TriggerOnConnect(int) override { return false; }

  CapNotice m_capNotice;

 protected:
  // The inputs read with the id; "logA" only where the component has it.
  BiquadInputs Read(int id, bool hasLogAmplitude);
  // The angle of point i in radians per sample.
  static double Angle(const BiquadInputs& in, int i);
};

// |H|^2, or the gain in decibels with "logA". Rebuilt under the audio lock.
class CInstBiquadFreq final : public CInstBiquadResponse {
 public:
  using CInstBiquadResponse::CInstBiquadResponse;

 protected:
  void Compute(int id, kn::FloatVector& out) override;
};

// The phase lag in radians, -pi to pi.
class CInstBiquadPhase final : public CInstBiquadResponse {
 public:
  using CInstBiquadResponse::CInstBiquadResponse;

 protected:
  void Compute(int id, kn::FloatVector& out) override;
};

}  // namespace kn::data
