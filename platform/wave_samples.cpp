/*
 * Turns packed wave samples into floats, either into a separate buffer or within the block that
 * already holds them. Both converters ask CanConvertWaveSamples first, and the switch over bit
 * widths relies on its answer. The in-place form works in pieces and hands each to
 * ConvertWaveSamples with input and output kept apart, as the __restrict loops need.
 */
#include "platform/wave_samples.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace kn {

bool CanConvertWaveSamples(const WaveSampleFormat& format) {
  switch (format.kind) {
    case WaveSampleFormat::kPcm: return format.bits == 8 || format.bits == 16 || format.bits == 24 || format.bits == 32;
    case WaveSampleFormat::kFloat: return format.bits == 32 || format.bits == 64;
    default: return false;
  }
}

namespace {

// The loops, over blocks that do not overlap.
void FromPcm8(const BYTE* __restrict in, std::size_t n, float* __restrict out) {
  for (std::size_t i = 0; i < n; ++i) out[i] = static_cast<float>(in[i] - 128) * (1.0f / 128.0f);
}
void FromPcm16(const BYTE* __restrict in, std::size_t n, float* __restrict out) {
  for (std::size_t i = 0; i < n; ++i) {
    // The low byte comes first, and the cast brings back the sign: bytes 00 80 become -32768,
    // which reads slightly below -1.
    const auto s = static_cast<std::int16_t>(in[2 * i] | in[2 * i + 1] << 8);
    out[i] = static_cast<float>(s) / 32767.0f;
  }
}
void FromPcm24(const BYTE* __restrict in, std::size_t n, float* __restrict out) {
  for (std::size_t i = 0; i < n; ++i) {
    const BYTE* p = in + 3 * i;
    // The bytes fill bits 8 to 31, so the sample's sign bit lands on the int's own: 00 00 80
    // becomes -2^31 and reads -1.0.
    const auto s = static_cast<std::int32_t>(static_cast<std::uint32_t>(p[0]) << 8 |
                                             static_cast<std::uint32_t>(p[1]) << 16 |
                                             static_cast<std::uint32_t>(p[2]) << 24);
    out[i] = static_cast<float>(s) * (1.0f / 2147483648.0f);
  }
}
void FromPcm32(const BYTE* __restrict in, std::size_t n, float* __restrict out) {
  for (std::size_t i = 0; i < n; ++i) {
    std::int32_t s;
    std::memcpy(&s, in + 4 * i, 4);
    out[i] = static_cast<float>(s) * (1.0f / 2147483648.0f);
  }
}
void FromFloat64(const BYTE* __restrict in, std::size_t n, float* __restrict out) {
  for (std::size_t i = 0; i < n; ++i) {
    double d;
    std::memcpy(&d, in + 8 * i, 8);
    out[i] = static_cast<float>(d);
  }
}

}  // namespace

bool ConvertWaveSamples(const WaveSampleFormat& format, const BYTE* bytes, std::size_t count, float* out) {
  if (!CanConvertWaveSamples(format)) return false;
  if (format.kind == WaveSampleFormat::kFloat) {
    if (format.bits == 32) {
      if (count > 0) std::memmove(out, bytes, count * 4);  // no block needed for no samples
    } else {
      FromFloat64(bytes, count, out);
    }
    return true;
  }
  switch (format.bits) {
    case 8: FromPcm8(bytes, count, out); break;
    case 16: FromPcm16(bytes, count, out); break;
    case 24: FromPcm24(bytes, count, out); break;
    default: FromPcm32(bytes, count, out); break;
  }
  return true;
}

bool ConvertWaveSamplesInPlace(const WaveSampleFormat& format, BYTE* block, std::size_t count) {
  // Eight-byte samples would not fit in room for count floats, and the unsigned 4 - width below
  // would wrap around.
  if (!CanConvertWaveSamples(format) || format.bits > 32) return false;
  const std::size_t width = static_cast<std::size_t>(format.bits) / 8;
  const BYTE* raw = block + count * (4 - width);
  auto* out = reinterpret_cast<float*>(block);
  // While the floats written stay clear of the samples a piece reads (far
  // from the end) the piece converts where it lies; near the end each piece
  // is copied out first. Either way no float overwrites a sample not yet read.
  constexpr std::size_t kPiece = 4096;
  BYTE piece[kPiece * 4];
  for (std::size_t at = 0; at < count; at += kPiece) {
    const std::size_t n = std::min(kPiece, count - at);
    const BYTE* samples = raw + at * width;
    // The left side is the distance in bytes from this piece's first float to its first sample.
    // With 10000 16-bit samples the first piece has 20000 bytes for 16384 bytes of floats and
    // converts directly; the second has 11808 and is copied. At 32 bits the distance is 0, so each
    // piece is copied.
    if ((count - at) * (4 - width) < n * 4) {
      std::memcpy(piece, samples, n * width);
      samples = piece;
    }
    ConvertWaveSamples(format, samples, n, out + at);
  }
  return true;
}

}  // namespace kn
