// "DS Out": the conversion to 16-bit samples (clipped).
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "devices/ds_out.h"

namespace kn::test {
namespace {

TEST(DsOutSampleTest, ScalesTruncatesAndClips) {
  const std::vector<std::pair<float, short>> cases = {
      {0.0f, 0},          {0.5f, 16383},      {-0.5f, -16383},    {1.0f, 32767},
      {-1.0f, -32767},    {1.5f, 32767},      {-1.5f, -32768},    {1000.0f, 32767},
      {-1e30f, -32768},   {std::numeric_limits<float>::infinity(), 32767},
      {std::numeric_limits<float>::quiet_NaN(), 0},               {0.00002f, 0},
  };
  for (const auto& [value, sample] : cases) EXPECT_EQ(CInstDirectSoundOut::ToSample16(value), sample) << value;
}

}  // namespace
}  // namespace kn::test
