#include "platform/wave_samples.h"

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

bool ConvertWaveSamples(const WaveSampleFormat& format, const BYTE* bytes, std::size_t count, float* out) {
  if (!CanConvertWaveSamples(format)) return false;
  if (format.kind == WaveSampleFormat::kFloat) {
    if (format.bits == 32) {
      std::memcpy(out, bytes, count * 4);
    } else {
      for (std::size_t i = 0; i < count; ++i) {
        double d;
        std::memcpy(&d, bytes + 8 * i, 8);
        out[i] = static_cast<float>(d);
      }
    }
    return true;
  }
  switch (format.bits) {
    case 8:
      for (std::size_t i = 0; i < count; ++i) out[i] = static_cast<float>(bytes[i] - 128) * (1.0f / 128.0f);
      break;
    case 16:
      for (std::size_t i = 0; i < count; ++i) {
        const auto s = static_cast<std::int16_t>(bytes[2 * i] | bytes[2 * i + 1] << 8);
        out[i] = static_cast<float>(s) / 32767.0f;
      }
      break;
    case 24:
      for (std::size_t i = 0; i < count; ++i) {
        const BYTE* p = bytes + 3 * i;
        const auto s = static_cast<std::int32_t>(static_cast<std::uint32_t>(p[0]) << 8 |
                                                 static_cast<std::uint32_t>(p[1]) << 16 |
                                                 static_cast<std::uint32_t>(p[2]) << 24);
        out[i] = static_cast<float>(s) * (1.0f / 2147483648.0f);
      }
      break;
    default:
      for (std::size_t i = 0; i < count; ++i) {
        std::int32_t s;
        std::memcpy(&s, bytes + 4 * i, 4);
        out[i] = static_cast<float>(s) * (1.0f / 2147483648.0f);
      }
      break;
  }
  return true;
}

}  // namespace kn
