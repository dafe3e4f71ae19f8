// The Mono Counter: frames counted outside the data block.
#include "stream/mono_counter.h"
#include "tests/stream/audio_fixture.h"

namespace kn::test {
namespace {

constexpr short kMonoCounter = 343;

using MonoCounterTest = AudioFixture;

TEST_F(MonoCounterTest, CountsFramesAcrossCompilesAndResetsOnATrigger) {
  auto* counter = static_cast<CInstMonoCounter*>(Make(kMonoCounter));
  // The result is a reference to the recording, so later runs append to it: frames 0 to 3 here, 4
  // and 5 after the second compile, 6 and 7 after the trigger.
  const std::vector<float>& out = Render(counter, 4);
  EXPECT_EQ(out, (std::vector<float>{0, 1, 2, 3}));
  ASSERT_TRUE(m_runner.Compile());
  m_runner.Run(2, 2);
  EXPECT_EQ(out[4], 4.0f);
  counter->L2R_TriggerId(1, 0);
  m_runner.Run(2, 2);
  EXPECT_EQ(out[6], 0.0f);
  EXPECT_EQ(out[7], 1.0f);
}

TEST_F(MonoCounterTest, KeepsCountingPastTheLastExactFloatAndWrapsToZero) {
  auto* counter = static_cast<CInstMonoCounter*>(Make(kMonoCounter));
  const std::vector<float>& out = Render(counter, 0);
  for (int lane = 0; lane < 4; ++lane) counter->m_pCount[lane] = (1 << 24) - 1;
  m_runner.Run(4, 4);
  EXPECT_EQ(counter->m_pCount[0], (1 << 24) + 3);
  // 2^24 + 1 has no float of its own and rounds to 2^24, so two frames read 16777216 while the
  // integer count moves on.
  EXPECT_EQ(out, (std::vector<float>{16777215.0f, 16777216.0f, 16777216.0f, 16777218.0f}));
  counter->m_pCount[0] = 0x7FFFFFFF;
  m_runner.Run(2, 2);
  EXPECT_EQ(counter->m_pCount[0], 1);
  // The first frame sends the largest int; the count then wraps to 0, which the second frame
  // sends.
  EXPECT_EQ(out.back(), 0.0f);
}

}  // namespace
}  // namespace kn::test
