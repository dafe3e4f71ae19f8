/*
 * Checks the two conversions between driver sample memory and floats, first value by value and
 * then over whole buffers. Small helpers build the bytes a driver would hold, so results can be
 * compared as memory. The two directions use different scales: reading divides a 16-bit sample by
 * 32768, while writing multiplies by 32767 and drops the fraction, which the round trip at the end
 * allows for.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "devices/asio_sample_convert.h"
#include "platform/audio/asio_driver.h"

namespace {

using namespace kn::asio;

std::vector<unsigned char> Int16(std::int16_t v) {
  std::vector<unsigned char> b(2);
  std::memcpy(b.data(), &v, 2);
  return b;
}
// Takes the low three bytes, lowest first, so -1 becomes FF FF FF and the reader has to extend the
// sign itself.
std::vector<unsigned char> Int24(std::int32_t v) {
  return {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8), static_cast<unsigned char>(v >> 16)};
}
std::vector<unsigned char> Int32(std::int32_t v) {
  std::vector<unsigned char> b(4);
  std::memcpy(b.data(), &v, 4);
  return b;
}
std::vector<unsigned char> Float32(float v) {
  std::vector<unsigned char> b(4);
  std::memcpy(b.data(), &v, 4);
  return b;
}

struct ToFloatCase {
  int type;
  std::vector<unsigned char> sample;
  float expected;
};

TEST(AsioSampleConvert, DriverSamplesBecomeFloats) {
  const ToFloatCase cases[] = {
      {kInt16LSB, Int16(-32768), -1.0f},
      {kInt16LSB, Int16(16384), 0.5f},
      {kInt16LSB, Int16(32767), 32767.0f / 32768.0f},
      {kInt24LSB, Int24(-8388608), -1.0f},
      {kInt24LSB, Int24(4194304), 0.5f},
      {kInt24LSB, Int24(-1), -1.0f / 8388608.0f},
      {kInt32LSB, Int32(std::numeric_limits<std::int32_t>::min()), -1.0f},
      {kInt32LSB, Int32(1 << 30), 0.5f},
      {kFloat32LSB, Float32(1.75f), 1.75f},
      // Formats the host does not convert read as silence.
      {kInt16MSB, Int16(12345), 0.0f},
      {kFloat64LSB, {1, 2, 3, 4, 5, 6, 7, 8}, 0.0f},
      {kInt32LSB24, Int32(0x123456), 0.0f},
      {99, Int32(77), 0.0f},
  };
  for (const auto& c : cases) {
    // Starts at a value no case expects, so a format read as silence must really write its 0.
    float out = 123.0f;
    kn::AsioSamplesToFloats(c.type, c.sample.data(), &out, 1);
    EXPECT_EQ(out, c.expected) << "type " << c.type;
  }
}

struct FromFloatCase {
  int type;
  float value;
  std::vector<unsigned char> expected;
};

// Products are cut towards zero: 0.5 * 32767 = 16383.5 gives 16383, and -0.25 * 8388607 =
// -2097151.75 gives -2097151. Values beyond full scale stop at the same magnitude on both sides,
// so -7 gives -32767 and not -32768, and NaN becomes 0.
TEST(AsioSampleConvert, FloatsBecomeDriverSamplesClippedToTheirRange) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const FromFloatCase cases[] = {
      {kInt16LSB, 1.0f, Int16(32767)},
      {kInt16LSB, -1.0f, Int16(-32767)},
      {kInt16LSB, 0.5f, Int16(16383)},
      {kInt16LSB, 1.5f, Int16(32767)},
      {kInt16LSB, -7.0f, Int16(-32767)},
      {kInt16LSB, nan, Int16(0)},
      {kInt24LSB, 1.0f, Int24(8388607)},
      {kInt24LSB, -0.25f, Int24(-2097151)},
      {kInt24LSB, 2.0f, Int24(8388607)},
      {kInt24LSB, -2.0f, Int24(-8388607)},
      {kInt32LSB, 1.0f, Int32(2147483647)},
      {kInt32LSB, 3.0f, Int32(2147483647)},
      {kInt32LSB, -3.0f, Int32(-2147483647)},
      {kInt32LSB, 0.5f, Int32(1073741823)},
      {kFloat32LSB, 1.5f, Float32(1.5f)},
  };
  for (const auto& c : cases) {
    std::vector<unsigned char> out(c.expected.size(), 0xAA);
    kn::AsioFloatsToSamples(c.type, &c.value, out.data(), 1);
    EXPECT_EQ(out, c.expected) << "type " << c.type << " value " << c.value;
  }
}

TEST(AsioSampleConvert, FormatsNotConvertedAreZeroFilledByTheirSampleSize) {
  const struct {
    int type;
    int bytes;
  } cases[] = {{kInt16MSB, 2}, {kInt24MSB, 3}, {kInt32MSB, 4}, {kFloat32MSB, 4}, {kFloat64MSB, 8},
               {kInt32MSB16, 4}, {kInt32MSB24, 4}, {kFloat64LSB, 8}, {kInt32LSB16, 4}, {kInt32LSB24, 4},
               {5, 0}, {12, 0}, {21, 0}, {28, 0}};
  const float in[3] = {0.5f, -0.5f, 1.0f};
  for (const auto& c : cases) {
    // Three samples of at most 8 bytes use 24 of the 32, so the rest catches writes past the end.
    // Types with 0 bytes must leave all 32 untouched.
    std::vector<unsigned char> out(32, 0xAA);
    kn::AsioFloatsToSamples(c.type, in, out.data(), 3);
    for (int i = 0; i < 32; ++i) {
      EXPECT_EQ(out[i], i < 3 * c.bytes ? 0 : 0xAA) << "type " << c.type << " byte " << i;
    }
  }
}

TEST(AsioSampleConvert, WholeBuffersRoundTripEveryConvertedFormat) {
  std::vector<float> in(1027);
  for (std::size_t i = 0; i < in.size(); ++i) in[i] = std::sin(0.01f * static_cast<float>(i)) * 0.9f;
  // Two steps of tolerance cover the dropped fraction and the 32767 against 32768 scales, each
  // worth less than one step. Floats pass through unchanged, so theirs is 0.
  const struct {
    int type;
    float tolerance;
  } cases[] = {{kInt16LSB, 2.0f / 32767}, {kInt24LSB, 2.0f / 8388607}, {kInt32LSB, 1e-7f}, {kFloat32LSB, 0.0f}};
  for (const auto& c : cases) {
    std::vector<unsigned char> samples(in.size() * 4);
    std::vector<float> back(in.size());
    kn::AsioFloatsToSamples(c.type, in.data(), samples.data(), static_cast<int>(in.size()));
    kn::AsioSamplesToFloats(c.type, samples.data(), back.data(), static_cast<int>(in.size()));
    for (std::size_t i = 0; i < in.size(); ++i) {
      ASSERT_NEAR(back[i], in[i], c.tolerance) << "type " << c.type << " sample " << i;
    }
  }
}

}  // namespace
