// Fourier transforms and spectrum helpers on plain arrays, shared by the
// custom wavetables, the wavetable mipmaps, the FFT displays and the graph
// FFT primitives. They keep no state and take no locks.
//
// Two radix-2 transforms with their own conventions:
// - ComplexFFT(1, m, re, im) is the forward transform scaled by 1/n,
//   X[k] = (1/n) sum x[t] e^(-2 pi i k t / n); any other direction is the
//   unscaled inverse, x[t] = sum X[k] e^(+2 pi i k t / n).
// - fft_1d computes X[k] = (1/n) sum x[t] e^(+2 pi i k t / n) into separate
//   output arrays; the spectrum helpers are built on it.
// Twiddle factors come from recurrences, never from tables.
#pragma once

// In-place transform of n = 2^m complex points (m from 0 to 30) held in two
// arrays. False, with nothing touched, for an m outside that range or a
// missing array; true otherwise.
bool ComplexFFT(short direction, int m, double* re, double* im);

// Transform of n complex points into separate output arrays, scaled by 1/n.
// Refuses (false, nothing written) when an array is missing, n < 1, n is no
// power of two, or the work array cannot be had.
bool fft_1d(int n, double* inRe, double* inIm, double* outRe, double* outIm);

// Replaces values[k] by n |X[k]| of the real input (fft_1d's transform); the
// array stays as it was when fft_1d refuses.
void FloatArrayMagnitudeSpectrum(float* values, int n);
// As above, and writes the phase of each bin in degrees (-180 to 180) into
// phases; both arrays stay as they were when fft_1d refuses.
void FloatArrayMagnitudePhase(float* values, float* phases, int n);
// Replaces each value v by 20 log10(v): minus infinity for 0, NaN below.
// Nothing when values is null.
void FloatArrayToDecibels(float* values, int n);

// Scans of n >= 1 values (0 for an empty or missing array).
float FloatArrayMax(const float* values, int n);
int FloatArrayMaxIndex(const float* values, int n);  // the first largest
float FloatArrayMin(const float* values, int n);
