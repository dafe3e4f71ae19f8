// Event-rate outputs (Float, Int, Boolean) feeding a poly section: they join
// the section's value outputs in its init-sound passes, once, and every
// voice block reads their value per lane, old or new.
#include <gtest/gtest.h>

#include <vector>

#include "core/value_record.h"
#include "stream/poly_section.h"
#include "tests/stream/poly_fixture.h"

namespace {

// An output of each mirrored kind, with the value it first answers, the
// value it is changed to and both as the stream reads them.
struct ValueKindCase {
  const char* name;
  int kind;
  float first;
  float firstRead;
  float second;
  float secondRead;
};

class PolyValueOutputTest : public PolyFixture {
 protected:
  explicit PolyValueOutputTest(int channels = 1) : PolyFixture(channels) {}
  // The section: the value of `from`'s output 0 times the voice's velocity
  // (127, so 1.0).
  void ValueSection(CInst* from, CInstPolyToMono* target) {
    TextPrim* product = m_runner.Add<TextPrim>(m_twoIn, polytexts::kMultiply);
    m_runner.Link(from, 0, product, 0);
    m_runner.Link(m_midi, 2, product, 1);
    m_runner.Link(product, 0, target, 0);
  }
  ControlValues* Control(int kind, float value) {
    return m_runner.Add<ControlValues>(m_runner.MakeSymbol({}, {kind}), std::vector<float>{value});
  }
  // A new value, told downstream as the component's own trigger does.
  void Change(ControlValues* control, float value) {
    control->m_values[0] = value;
    control->OutputAt(0)->L2R_TriggerId(control->NewEventId(), 0);
  }
  static int Joined(const CPolySection* section, const CInstOutput* output) {
    int count = 0;
    for (CObject* o : section->m_valueOutputs) count += o == output ? 1 : 0;
    return count;
  }
  // The value's word in a lane of a voice block.
  static float LaneValue(CSoundProcess* block, const CInstOutput* output, int lane) {
    const int offset = output->m_pValueRecord->GetDataOffset(SlotLayout::poly);
    return reinterpret_cast<const float*>(block->m_pData + offset)[lane];
  }
};

class PolyValueKindTest : public PolyValueOutputTest, public ::testing::WithParamInterface<ValueKindCase> {};

TEST_P(PolyValueKindTest, VoicesReadTheValueAndItsChanges) {
  const ValueKindCase c = GetParam();
  ControlValues* control = Control(c.kind, c.first);
  ValueSection(control, m_polyToMono);
  ASSERT_TRUE(m_runner.Compile());
  CInstOutput* out = control->OutputAt(0);
  EXPECT_EQ(Joined(m_polyToMono->Section(), out), 1);

  On(60, 127);
  EXPECT_FLOAT_EQ(Run(2), c.firstRead);
  // A playing voice follows the change at its next frame.
  Change(control, c.second);
  EXPECT_FLOAT_EQ(Run(2), c.secondRead);
  // A block made after the change starts with the new value in every lane,
  // and the first block's free lanes hold it too.
  for (short note = 61; note < 65; ++note) On(note, 127);
  ASSERT_EQ(m_midi->BlockCount(), 2);
  for (int b = 0; b < 2; ++b) {
    for (int lane = 0; lane < 4; ++lane) EXPECT_EQ(LaneValue(m_midi->Block(b), out, lane), c.secondRead) << b << lane;
  }
  EXPECT_FLOAT_EQ(Run(2), 5.0f * c.secondRead);
}

INSTANTIATE_TEST_SUITE_P(Kinds, PolyValueKindTest,
                         ::testing::Values(ValueKindCase{"Float", kKindFloat, 0.25f, 0.25f, -1.5f, -1.5f},
                                           ValueKindCase{"Int", kKindInt, 3.7f, 3.0f, 7.2f, 7.0f},
                                           ValueKindCase{"Boolean", kKindBoolean, 0.5f, 1.0f, 0.0f, 0.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PolyValueOutputTest, AnOutputJoinsOnceInTheEmptyingPassAndStaysOneThroughRecompiles) {
  ControlValues* control = Control(kKindFloat, 0.5f);
  ValueSection(control, m_polyToMono);
  CInstOutput* out = control->OutputAt(0);
  for (int compile = 0; compile < 3; ++compile) {
    ASSERT_TRUE(m_runner.Compile());
    const CPolySection* section = m_polyToMono->Section();
    EXPECT_EQ(Joined(section, out), 1) << compile;
  }
  On(60, 127);
  EXPECT_EQ(Run(1), 0.5f);
}

TEST_F(PolyValueOutputTest, AnOutputFeedingTwoSectionsJoinsEachOnce) {
  ControlValues* control = Control(kKindFloat, 0.5f);
  CInstPolyToMono* second = m_runner.Add<CInstPolyToMono>(m_polyToMonoType);
  ValueSection(control, m_polyToMono);
  ValueSection(control, second);
  m_runner.LinkToChannel(second, 0, 0);  // two links into channel 0 are summed
  ASSERT_TRUE(m_runner.Compile());
  CInstOutput* out = control->OutputAt(0);
  EXPECT_EQ(Joined(m_polyToMono->Section(), out), 1);
  EXPECT_EQ(Joined(second->Section(), out), 1);
  // A relink recompiles both sections in place, their passes taking turns
  // (both emptying passes, then both others): still once in each.
  m_polyToMono->L2R_ReLink(m_polyToMono->NewEventId(), 0);
  EXPECT_EQ(Joined(m_polyToMono->Section(), out), 1);
  EXPECT_EQ(Joined(second->Section(), out), 1);
  On(60, 127);
  EXPECT_FLOAT_EQ(Run(1), 1.0f);
  Change(control, 2.0f);
  EXPECT_FLOAT_EQ(Run(1), 4.0f);
}

// A poly section to channel 0 and a mono section to channel 1.
class PolyAndMonoValueTest : public PolyValueOutputTest {
 protected:
  PolyAndMonoValueTest() : PolyValueOutputTest(2) {}
};

TEST_F(PolyAndMonoValueTest, AnOutputFeedingAPolyAndAMonoSectionReadsItsOwnSlotInEach) {
  // The poly section: value × velocity. The mono section: value × a second
  // value that a copy passes on. Both are compiled in the same pass; in the
  // mono block the copy's output lies where the value lies in the voice
  // blocks, so a section reading the other's slot reads 2 instead.
  ControlValues* control = Control(kKindFloat, 0.5f);
  ValueSection(control, m_polyToMono);
  ControlValues* other = Control(kKindFloat, 2.0f);
  TextPrim* copy = m_runner.Add<TextPrim>(m_oneIn, polytexts::kCopy);
  TextPrim* product = m_runner.Add<TextPrim>(m_twoIn, polytexts::kMultiply);
  m_runner.Link(control, 0, product, 0);
  m_runner.Link(other, 0, copy, 0);
  m_runner.Link(copy, 0, product, 1);
  m_runner.LinkToChannel(product, 0, 1);
  CInstOutput* out = control->OutputAt(0);

  for (int compile = 0; compile < 2; ++compile) {
    ASSERT_TRUE(m_runner.Compile());
    EXPECT_EQ(Joined(m_polyToMono->Section(), out), 1) << compile;
    Change(control, 0.5f);
    On(60, 127);
    m_runner.Run(2, 64);
    EXPECT_FLOAT_EQ(m_runner.Channel(0).back(), 0.5f) << compile;
    EXPECT_FLOAT_EQ(m_runner.Channel(1).back(), 1.0f) << compile;

    Change(control, -1.5f);
    m_runner.Run(2, 64);
    EXPECT_FLOAT_EQ(m_runner.Channel(0).back(), -1.5f) << compile;
    EXPECT_FLOAT_EQ(m_runner.Channel(1).back(), -3.0f) << compile;
    EXPECT_EQ(LaneValue(m_midi->Block(0), out, 0), -1.5f) << compile;
    Off(60);
    m_runner.Run(20, 64);
  }
}

TEST_F(PolyValueOutputTest, AStreamOutputDoesNotJoin) {
  // A stream output upstream of the value is a primitive, not a value.
  ControlValues* control = Control(kKindFloat, 0.5f);
  TextPrim* copy = m_runner.Add<TextPrim>(m_oneIn, polytexts::kCopy);
  m_runner.Link(control, 0, copy, 0);
  ValueSection(copy, m_polyToMono);
  ASSERT_TRUE(m_runner.Compile());
  ASSERT_EQ(m_polyToMono->Section()->m_valueOutputs.GetSize(), 1);
  EXPECT_EQ(m_polyToMono->Section()->m_valueOutputs[0], control->OutputAt(0));
  On(60, 127);
  EXPECT_EQ(Run(1), 0.5f);
}

}  // namespace
