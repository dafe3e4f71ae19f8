// The bound on work queued for later: places taken and given back, the drop
// of what does not fit, refusing until the queue has emptied, and the
// design's one message.
#include <gtest/gtest.h>

#include <string>

#include "core/queue_bound.h"
#include "platform/msgbox.h"
#include "tests/core/links_fixture.h"

namespace {

class QueueBoundTest : public LinksFixture {
 protected:
  kn::ScriptedMessageBoxes m_boxes;
};

TEST_F(QueueBoundTest, WorkThatFitsIsTakenAndWhatDoesNotIsDroppedUntilTheQueueEmpties) {
  Kinds({}, {});
  Probe* owner = Add();
  ASSERT_NE(owner, nullptr);
  owner->m_sLabel = "Pending";
  kn::QueueBound bound(4, "test queue");
  EXPECT_TRUE(bound.Take(owner, 3));
  EXPECT_FALSE(bound.Take(owner, 2)) << "two places do not fit into one";
  EXPECT_TRUE(bound.Refusing());
  EXPECT_FALSE(bound.Take(owner, 1)) << "one would fit, but the bound refuses until empty";
  bound.Release(2);
  EXPECT_FALSE(bound.Take(owner));
  EXPECT_EQ(bound.Queued(), 1);
  bound.Release(1);
  EXPECT_FALSE(bound.Refusing());
  EXPECT_TRUE(bound.Take(owner, 4)) << "the whole bound fits";
  EXPECT_FALSE(bound.Take(owner));
  bound.Release(4);
  EXPECT_EQ(bound.Peak(), 4);
  EXPECT_EQ(bound.Dropped(), 4);
  EXPECT_EQ(bound.Queued(), 0);

  ASSERT_EQ(m_boxes.Asked().size(), 1u) << "said once for the design";
  const std::string text = m_boxes.Asked()[0].text.GetString();
  EXPECT_NE(text.find("test queue"), std::string::npos) << text;
  EXPECT_NE(text.find("\"Pending\""), std::string::npos) << text;
  EXPECT_NE(text.find("dropped"), std::string::npos) << text;
}

}  // namespace
