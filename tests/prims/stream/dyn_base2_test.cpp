// The stream primitive base: allocation, compile, init and relink passes of
// small sections, compiled through the section driver and run for real.
#include "tests/prims/stream/stream_fixture.h"

namespace {

using DynBase2Test = StreamFixture;

TEST_F(DynBase2Test, FeedbackLoopCompilesOnceAndCountsUp) {
  TextPrim* a = Prim(texts::kAddOne);
  TextPrim* b = Prim(texts::kCopy);
  m_runner.Link(b, 0, a, 0);
  m_runner.Link(a, 0, b, 0);
  m_runner.LinkToChannel(b, 0, 0);
  ASSERT_TRUE(m_runner.Compile());
  m_runner.Run(5, 2);
  EXPECT_EQ(m_runner.Channel(0), (std::vector<float>{1, 2, 3, 4, 5}));
}

}  // namespace
