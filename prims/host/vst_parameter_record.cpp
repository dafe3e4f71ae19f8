/*
 * Turns a plug-in's parameter values into a tagged byte record and back, and moves them between a
 * vector and the plug-in. Saving runs ReadVstParameters and then EncodeVstParameters; loading runs
 * DecodeVstParameters, whose kind tells whether there are values to hand to ApplyVstParameters.
 * The same limit on the count holds for reading, encoding and decoding.
 */
#include "prims/host/vst_parameter_record.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

namespace kn {

namespace {

void PutU32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  // Lowest byte first whatever the machine's own order: 258 is written as 2, 1, 0, 0.
  for (int b = 0; b < 4; ++b) out.push_back(static_cast<std::uint8_t>(v >> (8 * b)));
}

std::uint32_t GetU32(const std::uint8_t* p) {
  // Each byte is widened to unsigned 32 bits first; as a plain int, a high byte of 128 or more
  // would be shifted into the sign.
  return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 | std::uint32_t{p[3]} << 24;
}

}  // namespace

std::vector<std::uint8_t> EncodeVstParameters(const std::vector<float>& values) {
  // Capped as in the decoder, which would call a larger count damaged.
  const std::size_t count = std::min<std::size_t>(values.size(), kMaxStoredVstParameters);
  std::vector<std::uint8_t> out(std::begin(kVstParameterTag), std::end(kVstParameterTag));
  out.reserve(kVstParameterHeaderSize + 4 * count);
  PutU32(out, static_cast<std::uint32_t>(count));
  for (std::size_t i = 0; i < count; ++i) PutU32(out, std::bit_cast<std::uint32_t>(values[i]));
  return out;
}

StoredVstParameters DecodeVstParameters(const std::uint8_t* bytes, std::size_t size) {
  StoredVstParameters stored;
  if (bytes == nullptr || size < sizeof kVstParameterTag ||
      std::memcmp(bytes, kVstParameterTag, sizeof kVstParameterTag) != 0) {
    return stored;
  }
  // Tagged from here on, so every early return below reports damage.
  stored.kind = StoredVstParameters::kDamaged;
  if (size < kVstParameterHeaderSize) return stored;
  const std::uint32_t count = GetU32(bytes + sizeof kVstParameterTag);
  // Compared in 64 bits: 4 times any 32-bit count fits.
  if (count > kMaxStoredVstParameters || size - kVstParameterHeaderSize != std::uint64_t{count} * 4) return stored;
  stored.kind = StoredVstParameters::kValues;
  stored.values.resize(count);
  for (std::uint32_t i = 0; i < count; ++i) {
    stored.values[i] = std::bit_cast<float>(GetU32(bytes + kVstParameterHeaderSize + 4 * std::size_t{i}));
  }
  return stored;
}

bool HasProgramChunks(const AEffect& effect) { return (effect.flags & effFlagsProgramChunks) != 0; }

std::vector<float> ReadVstParameters(AEffect& effect) {
  std::vector<float> values;
  // Tested while still signed: -1 would turn into a huge unsigned count below.
  if (effect.getParameter == nullptr || effect.numParams <= 0) return values;
  const auto count = std::min<std::uint32_t>(static_cast<std::uint32_t>(effect.numParams), kMaxStoredVstParameters);
  values.reserve(count);
  for (std::uint32_t i = 0; i < count; ++i) values.push_back(effect.getParameter(&effect, static_cast<std::int32_t>(i)));
  return values;
}

void ApplyVstParameters(AEffect& effect, const std::vector<float>& values) {
  if (effect.setParameter == nullptr || effect.numParams <= 0) return;
  const std::size_t count = std::min(values.size(), static_cast<std::size_t>(effect.numParams));
  for (std::size_t i = 0; i < count; ++i) {
    // Skipped before the clamp, which would pass a NaN through unchanged.
    if (std::isnan(values[i])) continue;
    effect.setParameter(&effect, static_cast<std::int32_t>(i), std::clamp(values[i], 0.0f, 1.0f));
  }
}

}  // namespace kn
