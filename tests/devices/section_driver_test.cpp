// The section compile driver: full compile, relink, code report, limits and
// the per-frame call, through the offline runner.
#include <gtest/gtest.h>

#include "devices/offline_runner.h"
#include "platform/code_buffer.h"

namespace {

TEST(SectionDriverTest, EmptySectionIsTheBareFrame) {
  kn::OfflineRunner runner(1);
  ASSERT_TRUE(runner.Compile());
  EXPECT_EQ(runner.Driver().GetDataSize(), 4176);
}

}  // namespace
