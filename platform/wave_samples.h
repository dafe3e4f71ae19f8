// Conversion of wave file samples to floats, one pass over the bytes.
//   8-bit unsigned   (b - 128) / 128
//   16-bit signed    s / 32767 (full scale 32767 reads 1.0)
//   24-bit signed    the three bytes as the top of a 32-bit int, times 2^-31
//   32-bit signed    s * 2^-31
//   32-bit float     as stored
//   64-bit float     rounded to float
#pragma once

#include <cstddef>

#include "platform/mmio_wave_file.h"

namespace kn {

// Whether ConvertWaveSamples reads the format.
bool CanConvertWaveSamples(const WaveSampleFormat& format);
// Converts `count` samples of `bytes` (count × bits / 8 bytes) into `out`;
// false, with nothing written, for a format it does not read.
bool ConvertWaveSamples(const WaveSampleFormat& format, const BYTE* bytes, std::size_t count, float* out);
// The same in place: `block` holds room for `count` floats, and the samples'
// bytes fill its end; they become the floats, in order. Widths of up to 32
// bits; false, with nothing changed, for others.
bool ConvertWaveSamplesInPlace(const WaveSampleFormat& format, BYTE* block, std::size_t count);

}  // namespace kn
