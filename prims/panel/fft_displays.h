// The FFT displays: "FFT Display" (26, linear frequency axis) and "FFT
// Display (logged)" (48, ten octaves below half the sample rate, with
// frequency and level lines and the peak marked). A trigger at input 0
// transforms the largest power of two of the array's values (no window)
// and shows the levels of the lower half of the bins in dB, normalised so
// that the weakest bin lies at the bottom and the strongest at the top.
//
// Levels are floored at kLevelFloor dB, so a bin of magnitude 0 (or a
// sample that is not a number) sits at the floor rather than at minus
// infinity; a spectrum whose levels are all equal lies on the bottom line.
//
// Fields: user-interface thread only.
#pragma once

#include "prims/panel/displays.h"

class CInstDispFFT : public CInstDispBase {
 public:
  static constexpr float kLevelFloor = -400.0f;

  CInstDispFFT(CSynth* synth, CInstContainer* parent, CSymbol* symbol, BYTE x, BYTE y);
  void L2R_TriggerId(int id, int k) override;
  void DrawGrid(Gdiplus::Graphics* g, float zoom) override;
  CString GetName() override { return "FFT Display"; }
  CString GetHelpText() override { return "Displays the FFT for an array of values"; }

  float m_fMax = 0.0f;  // the largest level of the last spectrum, dB
  float m_fMin = 0.0f;  // the smallest level, dB

 protected:
  CInstDispFFT(CSynth* synth, CInstContainer* parent, CSymbol* symbol, BYTE x, BYTE y, bool logged);
  // Floors, measures and normalises the first m_nPoints values, which hold
  // magnitudes; afterwards m_fMax and m_fMin hold the levels' range.
  void MagnitudesToLevels();
  // Half the engine's sample rate (22,050 Hz without an engine).
  float Nyquist();
  // Called with the levels in dB before they are normalised.
  virtual void OnLevels() {}

 private:
  bool m_bLogged;
};

class CInstDispFFTLog2 final : public CInstDispFFT {
 public:
  CInstDispFFTLog2(CSynth* synth, CInstContainer* parent, CSymbol* symbol, BYTE x, BYTE y);
  void DrawGrid(Gdiplus::Graphics* g, float zoom) override;
  CString GetName() override { return "FFT Display (logged)"; }
  CString GetHelpText() override { return "Displays the logged FFT for a signal"; }

  void DrawFrequencyLine(Gdiplus::Graphics* g, float zoom, float frequency, bool highlight);
  void DrawLevelLine(Gdiplus::Graphics* g, float zoom, float level);
  // Where a frequency lies across the plot (1 at half the sample rate, ten
  // octaves per width), and its label: three decimals when highlighted,
  // else "14.1K" from 1,000 Hz up and whole hertz below.
  float FrequencyFraction(float frequency);
  static CString FrequencyLabel(float frequency, bool highlight);

  float m_fPeakFreq = 0.0f;  // the strongest bin's frequency, Hz

 protected:
  void OnLevels() override;
};
