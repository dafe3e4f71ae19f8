// Bus forms at connectors: sums, sum slots by bus name and the sum code.
#include <gtest/gtest.h>

#include "core/bus.h"
#include "tests/core/links_fixture.h"

// Two sources feed one sink through bus connectors. They are linked in the order of m_src, which
// is also the order in which the input combines them.
class BusTest : public LinksFixture {
 protected:
  void SetUp() override {
    LinksFixture::SetUp();
    Kinds({kKindBus}, {kKindBus});
    m_sink = Add();
    for (int i = 0; i < 2; ++i) {
      m_src.push_back(Add());
      Link(m_src.back(), m_sink);
    }
  }
  CInstInput* In() { return m_sink->InputAt(0); }

  Probe* m_sink = nullptr;
  std::vector<Probe*> m_src;
};

TEST_F(BusTest, IntegersAddAs32BitIntegers) {
  // 16777217 has no exact float value, so a sum taken through float would come out as 16777216.
  m_src[0]->m_int = (1 << 24) + 1;
  m_src[1]->m_int = 0;
  EXPECT_EQ(In()->R2L_BusGetInt("x", 1, 0), (1 << 24) + 1);
  m_src[0]->m_int = 3;
  m_src[1]->m_int = -1;
  EXPECT_EQ(In()->R2L_BusGetInt("x", 1, 0), 2);
  m_src[0]->m_float = 0.1f;
  m_src[1]->m_float = 0.2f;
  // Written as the input adds, from 0.0f in link order, because the comparison is exact.
  EXPECT_EQ(In()->R2L_BusGetFloat("x", 1, 0), 0.0f + 0.1f + 0.2f);
}

TEST_F(BusTest, SumSlotsInNameOrderCaseSensitive) {
  m_src[0]->m_busNames = {"A"};
  m_src[1]->m_busNames = {"B"};
  int running = 100;
  // One call gives every bus name found at the sources its own 16-byte slot: A at 100, B at 116,
  // and the running offset ends at 132. A name without a slot, such as "a", reads as 0.
  In()->R2L_BusAllocateOffsets("A", 5, &running, 0);
  EXPECT_EQ(In()->R2L_BusGetOffset("A", 0), 100);
  EXPECT_EQ(In()->R2L_BusGetOffset("B", 0), 116);
  EXPECT_EQ(In()->R2L_BusGetOffset("a", 0), 0);
  EXPECT_EQ(running, 132);
  In()->R2L_BusAllocateOffsets("A", 5, &running, 0);  // same pass: nothing
  EXPECT_EQ(running, 132);
}

TEST_F(BusTest, CompileAndInitSoundOncePerPassAndName) {
  m_src[0]->m_busNames = {"x"};
  int running = 4176;
  In()->R2L_BusAllocateOffsets("x", 1, &running, 0);
  // The offsets are replaced after the allocation, so the code must use these values for the
  // sources and 4176 for the sum.
  m_src[0]->m_nOffset = 4200;
  m_src[1]->m_nOffset = 4300;
  CString code;
  int position = 0;
  In()->R2L_BusCompile("x", 2, nullptr, 1, &code, &position, 0);
  In()->R2L_BusCompile("x", 2, nullptr, 1, &code, &position, 0);  // reached again: nothing
  // One 7-byte instruction for each of the two sources and one to store the sum: 3 * 7 = 21.
  ASSERT_EQ(position, 21);
  const BYTE expected[21] = {0x0F, 0x28, 0x85, 0x68, 0x10, 0, 0, 0x0F, 0x58, 0x85, 0xCC,
                             0x10, 0,    0,    0x0F, 0x29, 0x85, 0x50, 0x10, 0,    0};
  for (int i = 0; i < 21; ++i) EXPECT_EQ(static_cast<BYTE>(code[i]), expected[i]) << i;
  In()->R2L_BusCompile("y", 2, nullptr, 1, &code, &position, 0);  // another bus: its own sum
  EXPECT_EQ(position, 42);
  In()->R2L_BusInitSound("x", 3, nullptr, 0);
  In()->R2L_BusInitSound("x", 3, nullptr, 0);
  // The two compile entries come from x and y, one each; the repeated calls for x added none.
  EXPECT_EQ(m_src[0]->m_log,
            (std::vector<std::string>{"bus compile 1", "bus compile 1", "bus init"}));
}

TEST_F(BusTest, BusTriggerLeavesTheFanOutCounterAlone) {
  Probe* src = Add();
  for (int i = 0; i < 3; ++i) Link(src, Add());
  // Over three links L2R_TriggerId would raise the counter; it is read here after the bus trigger
  // has returned.
  src->OutputAt(0)->L2R_BusTriggerId("x", 1, 0);
  EXPECT_EQ(m_synth.m_nFanOutCount.load(), 0);
}

TEST_F(BusTest, CompileInstancesOnlyOverBusOutputs) {
  CObArray list;
  m_src[0]->OutputAt(0)->R2L_BusGetCompileInsts("x", 1, &list, 0);
  EXPECT_EQ(list.GetSize(), 2);  // the owner, then over the link the sink's owner
  m_src[0]->OutputAt(0)->SetType(kKindFloat);
  // The new pass id 2 rules out the once-per-pass check as the reason why nothing is added; the
  // output's kind, now float, is what stops it.
  m_src[0]->OutputAt(0)->R2L_BusGetCompileInsts("x", 2, &list, 0);
  EXPECT_EQ(list.GetSize(), 2);
}
