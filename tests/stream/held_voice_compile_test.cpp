// A voice held through a full compile that lays the poly section out anew:
// its block was made for the old layout, so the compile ends it (as the
// engine ends every voice before a full compile), and no code of the new
// layout runs on it; a note struck afterwards reads its values at the new
// offsets.
#include <gtest/gtest.h>

#include "core/audio_lock.h"
#include "tests/stream/poly_fixture.h"

namespace {

// 9,600 bytes of voice data ahead of the voice source's cells.
constexpr const char* kLarge = "float big[600]=0.25;\nmovaps xmm0,big;\nmovaps out0,xmm0;\n";
// out0 = in1 (in0 only lays out what feeds it).
constexpr const char* kSecond = "movaps xmm0,in1;\nmovaps out0,xmm0;\n";

class HeldVoiceCompileTest : public PolyFixture {
 protected:
  // The velocity through a two-input copy whose first input is free until
  // the layout grows.
  void VelocitySection() {
    m_copy = m_runner.Add<TextPrim>(m_twoIn, kSecond);
    m_runner.Link(m_midi, 2, m_copy, 1);
    m_runner.Link(m_copy, 0, m_polyToMono, 0);
    ASSERT_TRUE(m_runner.Compile());
  }
  // The section laid out again with 9,600 bytes ahead of the velocity.
  void Grow() { m_runner.Link(m_runner.Add<TextPrim>(m_oneIn, kLarge), 0, m_copy, 0); }
  void ExpectBlocksHoldTheLayout() const {
    for (int b = 0; b < m_midi->BlockCount(); ++b) EXPECT_GE(m_midi->Block(b)->m_nDataSize, m_polyToMono->DataSize());
  }

  TextPrim* m_copy = nullptr;
  static constexpr float kVelocity = 100.0f / 127.0f;
};

TEST_F(HeldVoiceCompileTest, TheRunnersCompileEndsHeldVoicesAndNewNotesReadTheNewLayout) {
  VelocitySection();
  On(77, 100);
  EXPECT_FLOAT_EQ(Run(64), kVelocity);
  const int before = m_polyToMono->DataSize();

  Grow();
  ASSERT_TRUE(m_runner.Compile());
  EXPECT_GT(m_polyToMono->DataSize(), before + 9000);
  EXPECT_EQ(m_midi->BlockCount(), 0);
  EXPECT_EQ(m_polyToMono->BlockCount(), 0);
  EXPECT_EQ(Run(64), 0.0f);

  On(77, 100);
  ASSERT_EQ(m_midi->BlockCount(), 1);
  ExpectBlocksHoldTheLayout();
  EXPECT_FLOAT_EQ(Run(64), kVelocity);
}

// The engine's steps of a full compile without ending the voices first: the
// voice source's compile ends the blocks of the old layout itself.
TEST_F(HeldVoiceCompileTest, AFullCompileThatKeepsVoicesStillEndsTheirBlocks) {
  VelocitySection();
  On(77, 100);
  On(79, 100);
  EXPECT_FLOAT_EQ(Run(64), 2 * kVelocity);

  Grow();
  CSynth& synth = m_runner.Synth();
  {
    kn::AudioLock lock;
    const int id = synth.m_nNextId;
    synth.AllocatePolyToMonoOffsets(id);
    ASSERT_TRUE(m_runner.Driver().Compile());
    synth.CompileVoiceSources(id, m_runner.Driver().GetData());
  }
  ++synth.m_nNextId;
  EXPECT_EQ(m_midi->BlockCount(), 0);
  EXPECT_EQ(m_polyToMono->BlockCount(), 0);
  EXPECT_FALSE(Sounding(77));
  EXPECT_EQ(Run(64), 0.0f);

  On(79, 100);
  ExpectBlocksHoldTheLayout();
  EXPECT_FLOAT_EQ(Run(64), kVelocity);
}

}  // namespace
