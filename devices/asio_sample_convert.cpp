/*
 * Converts whole sample buffers between a driver's memory layout and floats, one switch case per
 * format. Only the little-endian 16, 24 and 32-bit integers and 32-bit float are converted. Other
 * formats read as silence and are written as zero bytes, with AsioSampleBytes giving the size to
 * clear. Nothing is kept between calls.
 */
#include "devices/asio_sample_convert.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "platform/audio/asio_driver.h"

namespace kn {

namespace {

using namespace kn::asio;

// x limited to -1..1, NaN to 0.
inline double Clip(float x) {
  if (x > 1.0f) return 1.0;
  if (x >= -1.0f) return x;
  // NaN fails both comparisons above and this one, so it ends up as 0.0.
  return x < -1.0f ? -1.0 : 0.0;
}

}  // namespace

int AsioSampleBytes(int sampleType) {
  switch (sampleType) {
    case kInt16MSB:
    case kInt16LSB: return 2;
    case kInt24MSB:
    case kInt24LSB: return 3;
    case kInt32MSB:
    case kFloat32MSB:
    case kInt32MSB16:
    case kInt32MSB18:
    case kInt32MSB20:
    case kInt32MSB24:
    case kInt32LSB:
    case kFloat32LSB:
    case kInt32LSB16:
    case kInt32LSB18:
    case kInt32LSB20:
    case kInt32LSB24: return 4;
    case kFloat64MSB:
    case kFloat64LSB: return 8;
    default: return 0;
  }
}

void AsioSamplesToFloats(int sampleType, const void* source, float* target, int frames) {
  // A negative count would become a huge size in the memcpy calls below.
  if (frames <= 0) return;
  const auto* bytes = static_cast<const unsigned char*>(source);
  switch (sampleType) {
    case kInt16LSB:
      for (int i = 0; i < frames; ++i) {
        std::int16_t s;
        std::memcpy(&s, bytes + 2 * i, 2);
        target[i] = static_cast<float>(s) / 32768.0f;
      }
      break;
    case kInt24LSB:
      for (int i = 0; i < frames; ++i) {
        const unsigned char* p = bytes + 3 * i;
        // The three bytes fill the top of the word so that the sample's sign bit becomes the
        // word's. Bytes 00 00 80 give -2147483648, which the two factors scale to -1.0.
        const auto word = static_cast<std::int32_t>(static_cast<std::uint32_t>(p[0]) << 8 |
                                                    static_cast<std::uint32_t>(p[1]) << 16 |
                                                    static_cast<std::uint32_t>(p[2]) << 24);
        target[i] = static_cast<float>(word) * (1.0f / 256.0f) * (1.0f / 8388608.0f);
      }
      break;
    case kInt32LSB:
      for (int i = 0; i < frames; ++i) {
        std::int32_t s;
        std::memcpy(&s, bytes + 4 * i, 4);
        target[i] = static_cast<float>(static_cast<double>(s) / 2147483648.0);
      }
      break;
    case kFloat32LSB:
      std::memcpy(target, source, static_cast<std::size_t>(frames) * 4);
      break;
    default:
      std::fill_n(target, frames, 0.0f);
      break;
  }
}

void AsioFloatsToSamples(int sampleType, const float* source, void* target, int frames) {
  if (frames <= 0) return;
  auto* bytes = static_cast<unsigned char*>(target);
  switch (sampleType) {
    case kInt16LSB:
      for (int i = 0; i < frames; ++i) {
        // The cast truncates toward zero: 1.0 gives 32767, -1.0 gives -32767, and -32768 is not
        // produced.
        const auto s = static_cast<std::int16_t>(Clip(source[i]) * 32767.49999);
        std::memcpy(bytes + 2 * i, &s, 2);
      }
      break;
    case kInt24LSB:
      for (int i = 0; i < frames; ++i) {
        const auto s = static_cast<std::uint32_t>(static_cast<std::int32_t>(Clip(source[i]) * 8388607.0));
        bytes[3 * i] = static_cast<unsigned char>(s);
        bytes[3 * i + 1] = static_cast<unsigned char>(s >> 8);
        bytes[3 * i + 2] = static_cast<unsigned char>(s >> 16);
      }
      break;
    case kInt32LSB:
      for (int i = 0; i < frames; ++i) {
        // The product must stay a double: as a float the factor would round up to 2147483648,
        // which overflows the cast at full scale.
        const auto s = static_cast<std::int32_t>(Clip(source[i]) * 2147483647.49999);
        std::memcpy(bytes + 4 * i, &s, 4);
      }
      break;
    case kFloat32LSB:
      std::memcpy(target, source, static_cast<std::size_t>(frames) * 4);
      break;
    default:
      // An unknown format has size 0, so the target is left untouched.
      if (const int size = AsioSampleBytes(sampleType)) {
        std::memset(target, 0, static_cast<std::size_t>(frames) * size);
      }
      break;
  }
}

}  // namespace kn
