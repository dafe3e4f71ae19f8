// "DS Out": the conversion to 16-bit samples (clipped) and the rendering of
// its two inputs into interleaved blocks of any length.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "audio_design_fixture.h"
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

class DsOutTest : public AudioDesignFixture {
 protected:
  CInstDirectSoundOut* Make(float left, float right) {
    auto* ds = Add<CInstDirectSoundOut>(169);
    EXPECT_EQ(ds->GetInputCount(), 2);
    Link(Source(Constant(left)), 0, ds, 0);
    Link(Source(Constant(right)), 0, ds, 1);
    ds->Compile();
    ++m_synth->m_nNextId;
    return ds;
  }
};

TEST_F(DsOutTest, OddCountConvertsWholeFramesOnly) {
  CInstDirectSoundOut* ds = Make(0.5f, -2.0f);
  std::vector<short> samples(7, 99);
  ds->ProcessBuffer(7, samples.data());
  EXPECT_EQ(samples, (std::vector<short>{16383, -32768, 16383, -32768, 16383, -32768, 0}));
}

TEST_F(DsOutTest, BlocksLongerThanOneStepAreRenderedWhole) {
  CInstDirectSoundOut* ds = Make(-0.25f, 0.75f);
  const int frames = CInstDirectSoundOut::kChunkFrames * 2 + 5;
  std::vector<short> samples(2 * frames, 99);
  ds->ProcessBuffer(2 * frames, samples.data());
  for (int f : {0, CInstDirectSoundOut::kChunkFrames, frames - 1}) {
    EXPECT_EQ(samples[2 * f], -8191) << f;
    EXPECT_EQ(samples[2 * f + 1], 24575) << f;
  }
}

TEST_F(DsOutTest, UncompiledOutputIsSilent) {
  auto* ds = Add<CInstDirectSoundOut>(169);
  std::vector<short> samples(8, 99);
  ds->ProcessBuffer(8, samples.data());
  EXPECT_EQ(samples, std::vector<short>(8, 0));
}

}  // namespace
}  // namespace kn::test
