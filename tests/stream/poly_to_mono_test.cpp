// Poly to Mono: the summing loop over the voice blocks, the block table and
// the section's code limits.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <utility>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#endif

#include "core/tables.h"
#include "platform/low_arena.h"
#include "stream/poly_section.h"
#include "tests/stream/poly_fixture.h"

namespace {

using PolyToMonoTest = PolyFixture;

// Whether AddressSanitizer knows some of the 16 bytes at a 32-bit address as
// freed (the low arena poisons what it takes back); false without it.
bool Poisoned(std::uint32_t address) {
#if defined(__SANITIZE_ADDRESS__)
  return __asan_region_is_poisoned(kn::FromAddr32<void>(address), 16) != nullptr;
#else
  (void)address;
  return false;
#endif
}

TEST_F(PolyToMonoTest, WithoutVoicesTheMonoOutputIsZeroInEveryLane) {
  PitchSection();
  EXPECT_EQ(Run(8), 0.0f);
  for (int lane = 0; lane < 4; ++lane) EXPECT_EQ(m_runner.OutputValue(m_polyToMono, 0, lane), 0.0f);
}

TEST_F(PolyToMonoTest, OneVoiceGivesItsValueInAllLanesAndFreeLanesAddNothing) {
  PitchSection();
  On(60);
  ASSERT_EQ(m_midi->BlockCount(), 1);
  CSoundProcess* block = m_midi->Block(0);
  // The free lanes compute a value too (their note is not 0), but are masked.
  EXPECT_EQ(Run(4), 60.0f);
  for (int lane = 0; lane < 4; ++lane) EXPECT_EQ(m_runner.OutputValue(m_polyToMono, 0, lane), 60.0f);
  const float* pitch = reinterpret_cast<const float*>(block->m_pData + m_midi->R2L_GetOffset(1));
  EXPECT_NE(pitch[1], 0.0f);
  // The gate output repeats the lane's gate word.
  const auto* gate = reinterpret_cast<const std::int32_t*>(block->m_pData + m_midi->R2L_GetOffset(3));
  EXPECT_EQ(gate[0], -1);
  EXPECT_EQ(gate[1], 0);
}

// Notes started at once: the blocks, their lane words and the mono sum.
struct NoteCountCase {
  int notes;
  int blocks;
  int lanesInLastBlock;
};

class NoteCountTest : public PolyFixture, public ::testing::WithParamInterface<NoteCountCase> {};

TEST_P(NoteCountTest, NotesFillBlocksOfFourLanes) {
  PitchSection();
  const NoteCountCase c = GetParam();
  float expected = 0.0f;
  for (int i = 0; i < c.notes; ++i) {
    On(static_cast<short>(30 + i));
    expected += static_cast<float>(30 + i);
  }
  ASSERT_EQ(m_midi->BlockCount(), c.blocks);
  EXPECT_EQ(m_polyToMono->BlockCount(), c.blocks);
  for (int b = 0; b < c.blocks; ++b) {
    CSoundProcess* block = m_midi->Block(b);
    const int lanes = b + 1 == c.blocks ? c.lanesInLastBlock : 4;
    for (int lane = 0; lane < 4; ++lane) {
      const bool used = lane < lanes;
      EXPECT_EQ(block->GateMask()[lane], used ? -1 : 0) << b << "/" << lane;
      EXPECT_EQ(block->TriggerCounter()[lane], used ? 1.0f : 0.0f) << b << "/" << lane;
      EXPECT_EQ(block->VoiceAlive()[lane], used ? -1 : 0) << b << "/" << lane;
    }
  }
  EXPECT_FLOAT_EQ(Run(2), expected);
}

INSTANTIATE_TEST_SUITE_P(Counts, NoteCountTest,
                         ::testing::Values(NoteCountCase{1, 1, 1}, NoteCountCase{4, 1, 4}, NoteCountCase{5, 2, 1},
                                           NoteCountCase{64, 16, 4}));

TEST_F(PolyToMonoTest, VoiceBlocksDoNotAllShareOneOffsetModulo4K) {
  PitchSection();
  for (short note = 30; note < 94; ++note) On(note);
  ASSERT_EQ(m_midi->BlockCount(), 16);
  std::set<std::uintptr_t> offsets;
  for (int b = 0; b < 16; ++b) offsets.insert(reinterpret_cast<std::uintptr_t>(m_midi->Block(b)->m_pData) % 4096);
  EXPECT_GE(offsets.size(), 8u);
}

TEST_F(PolyToMonoTest, VoiceValuesFollowTheNoteTableAndVelocity) {
  TextPrim* freq = m_runner.Add<TextPrim>(m_oneIn, polytexts::kCopy);
  TextPrim* vel = m_runner.Add<TextPrim>(m_oneIn, polytexts::kCopy);
  TextPrim* product = m_runner.Add<TextPrim>(m_twoIn, polytexts::kMultiply);
  m_runner.Link(m_midi, 0, freq, 0);
  m_runner.Link(m_midi, 2, vel, 0);
  m_runner.Link(freq, 0, product, 0);
  m_runner.Link(vel, 0, product, 1);
  m_runner.Link(product, 0, m_polyToMono, 0);
  ASSERT_TRUE(m_runner.Compile());
  On(69, 127);
  const float nyquistShare = static_cast<float>(g_noteFreq[69] / (m_runner.Synth().GetSampleRate() / 2.0));
  EXPECT_FLOAT_EQ(Run(1), nyquistShare);
  // A second voice in the same block gets its own values (only its lane is
  // re-initialised).
  On(81, 127);
  const float second = static_cast<float>(g_noteFreq[81] / (m_runner.Synth().GetSampleRate() / 2.0));
  EXPECT_FLOAT_EQ(Run(1), nyquistShare + second);
}

TEST_F(PolyToMonoTest, NoVoicesWithoutASectionThatReachesAnOutput) {
  TextPrim* prim = m_runner.Add<TextPrim>(m_oneIn, polytexts::kCopy);
  m_runner.Link(m_midi, 1, prim, 0);  // ends nowhere
  ASSERT_TRUE(m_runner.Compile());
  for (short note = 60; note < 65; ++note) On(note);
  EXPECT_EQ(m_midi->BlockCount(), 0);
  EXPECT_TRUE(m_midi->Targets().IsEmpty());
}

TEST_F(PolyToMonoTest, TheBlockTableRefusesBlocksPastItsEnd) {
  std::vector<std::unique_ptr<CSoundProcess>> blocks;
  for (int i = 0; i <= CInstPolyToMono::kMaxBlocks; ++i) {
    blocks.push_back(std::make_unique<CSoundProcess>(nullptr, CSoundProcess::kFirstComponentData));
    m_polyToMono->AddSoundProcess(blocks.back().get());
  }
  EXPECT_EQ(m_polyToMono->BlockCount(), CInstPolyToMono::kMaxBlocks);
  ASSERT_EQ(m_boxes.Asked().size(), 1u);
  EXPECT_STREQ(m_boxes.Asked()[0].text.GetString(), CInstPolyToMono::kTableFull);
  // A released block makes room again.
  m_polyToMono->SoundProcessReleased(blocks.front().get());
  m_polyToMono->AddSoundProcess(blocks.back().get());
  EXPECT_EQ(m_polyToMono->BlockCount(), CInstPolyToMono::kMaxBlocks);
  for (auto& b : blocks) m_polyToMono->SoundProcessReleased(b.get());
  EXPECT_EQ(m_polyToMono->BlockCount(), 0);
}

TEST_F(PolyToMonoTest, APolySectionPastTheLimitIsRefusedWithItsMessage) {
  std::string text;
  for (int i = 0; i < 13000; ++i) text += "movaps xmm0,in0;\n";  // 7 bytes each: 91,000 bytes
  text += "movaps out0,xmm0;\n";
  TextPrim* big = m_runner.Add<TextPrim>(m_oneIn, text.c_str());
  m_runner.Link(m_midi, 1, big, 0);
  m_runner.Link(big, 0, m_polyToMono, 0);
  m_runner.Compile();
  bool shown = false;
  for (const auto& box : m_boxes.Asked()) shown |= box.text == CInstPolyToMono::kCodeExceeded;
  EXPECT_TRUE(shown);
  // Nothing was installed: voices play the empty routine and add nothing.
  On(60);
  EXPECT_EQ(Run(2), 0.0f);
}

// The mono section's frame routine runs a copy of the voice-block loop in
// place of its call, and the copy follows every rebuild of the loop, so
// that it plays what the call per frame plays (a block without the
// channel runs so; the mono cell then holds its sum):
// - a poly relink, which rebuilds the loop without a mono compile, is heard
//   from the next block;
// - in a full compile the poly section compiles after the mono section's
//   frame routine is built: a poly section refused for its size plays as
//   the call plays it, never the copy of the loop before it.
TEST_F(PolyToMonoTest, TheFrameRoutinesCopyOfTheLoopFollowsEveryRebuild) {
  auto calledThenCopied = [&] {
    float* none[] = {nullptr};
    m_runner.Driver().RunBlock(4, none, 1);
    const float called = m_runner.OutputValue(m_polyToMono, 0);
    return std::pair{called, Run(4)};
  };
  using Pair = std::pair<float, float>;
  TextPrim* prim = m_runner.Add<TextPrim>(m_twoIn, polytexts::kCopy);
  m_runner.Link(m_midi, 1, prim, 0);
  m_runner.Link(m_midi, 3, prim, 1);
  CLink* out = m_runner.Link(prim, 0, m_polyToMono, 0);
  ASSERT_TRUE(m_runner.Compile());
  ASSERT_TRUE(m_polyToMono->LoopIsGenerated());
  EXPECT_EQ(m_runner.Driver().FrameRoutineCopies(), 1);
  EXPECT_EQ(calledThenCopied(), (Pair{0.0f, 0.0f}));
  On(60);
  On(64);
  EXPECT_EQ(calledThenCopied(), (Pair{124.0f, 124.0f}));

  // Input 0 of the voice takes output 2 of MIDI to Poly (the velocity).
  m_runner.Unlink(prim->InputAt(0)->GetLink(0));
  m_runner.Link(m_midi, 2, prim, 0);
  prim->L2R_OffsetChange(0, 0);
  m_polyToMono->L2R_ReLink(m_polyToMono->NewEventId(), 0);
  EXPECT_EQ(m_runner.Driver().FrameRoutineCopies(), 1);
  const float velocities = 2.0f * (100.0f / 127.0f);
  EXPECT_EQ(calledThenCopied(), (Pair{velocities, velocities}));

  std::string text;
  for (int i = 0; i < 13000; ++i) text += "movaps xmm0,in0;\n";  // 91,000 bytes: past the limit
  text += "movaps out0,xmm0;\n";
  TextPrim* big = m_runner.Add<TextPrim>(m_oneIn, text.c_str());
  m_runner.Unlink(out);
  m_runner.Link(m_midi, 1, big, 0);
  m_runner.Link(big, 0, m_polyToMono, 0);
  m_runner.Compile();
  EXPECT_EQ(m_runner.Driver().FrameRoutineCopies(), 1);
  On(67);
  const auto [called, copied] = calledThenCopied();
  EXPECT_EQ(copied, called);
}

// The mono section may refuse a full compile whose code is beyond its
// limit (here 300 bytes): it then sounds nothing on the compile's new block
// until a compile fits.
class PolyToMonoRefusedTest : public PolyFixture {
 protected:
  PolyToMonoRefusedTest() : PolyFixture(1, Limited()) {}
  static kn::SectionDriverConfig Limited() {
    kn::SectionDriverConfig config;
    config.codeLimit = 300;
    return config;
  }
  // Puts a mono primitive of some 400 bytes of code between the section and
  // channel 0, so that the mono section no longer fits its limit.
  void PadTheMonoSection() {
    std::string text;
    for (int i = 0; i < 100; ++i) text += "fld1;\nfstp st(0);\n";
    text += "movaps xmm0,in0;\nmovaps out0,xmm0;\n";
    m_pad = m_runner.Add<TextPrim>(m_oneIn, text.c_str());
    m_runner.Unlink(m_runner.Output()->InputAt(0)->GetLink(0));
    m_runner.Link(m_polyToMono, 0, m_pad, 0);
    m_runner.LinkToChannel(m_pad, 0, 0);
  }
  void UnpadTheMonoSection() {
    m_runner.Unlink(m_runner.Output()->InputAt(0)->GetLink(0));
    m_runner.Unlink(m_pad->InputAt(0)->GetLink(0));
    m_runner.LinkToChannel(m_polyToMono, 0, 0);
  }
  bool Refused() {
    const auto& messages = m_runner.Driver().GetLastMessages();
    return messages.size() == 1 && messages[0] == kn::SectionDriverConfig().messages.mainTooLarge;
  }
  TextPrim* m_pad = nullptr;
};

// The summing loop, which the refused code pass rebuilt for the new block,
// writes into that block, which the section keeps (silent): never into a
// freed one. Once the section fits, the loop follows its next block.
TEST_F(PolyToMonoRefusedTest, ARefusedSectionKeepsTheBlockItsLoopWritesInto) {
  PitchSection();
  On(60);
  EXPECT_EQ(Run(4), 60.0f);
  const BYTE* running = m_runner.Data();
  ASSERT_EQ(m_polyToMono->MonoBase(), kn::Addr32(running));

  PadTheMonoSection();
  EXPECT_FALSE(m_runner.Compile());
  EXPECT_TRUE(Refused());
  EXPECT_EQ(m_polyToMono->MonoBase(), kn::Addr32(m_runner.Data()));
  EXPECT_FALSE(Poisoned(m_polyToMono->MonoBase() + static_cast<std::uint32_t>(m_polyToMono->R2L_GetOffset(0))));
  On(67);
  EXPECT_EQ(Run(4), 0.0f);
  // A relink into that block is refused too.
  EXPECT_FALSE(m_runner.Relink());
  EXPECT_EQ(m_polyToMono->MonoBase(), kn::Addr32(m_runner.Data()));
  EXPECT_EQ(Run(4), 0.0f);

  UnpadTheMonoSection();
  ASSERT_TRUE(m_runner.Compile());
  EXPECT_EQ(m_polyToMono->MonoBase(), kn::Addr32(m_runner.Data()));
  EXPECT_FALSE(Poisoned(m_polyToMono->MonoBase() + static_cast<std::uint32_t>(m_polyToMono->R2L_GetOffset(0))));
  // The compile ended the notes struck before it, as the program's does.
  On(72);
  On(74);
  EXPECT_EQ(Run(4), 146.0f);
}

// Refused before any mono code ran: the loop writes into the block the
// section keeps, and the next compile that fits sounds.
TEST_F(PolyToMonoRefusedTest, AFirstCompileRefusedLeavesNoLoopAimedAtAFreedBlock) {
  PadTheMonoSection();
  TextPrim* prim = m_runner.Add<TextPrim>(m_oneIn, polytexts::kCopy);
  m_runner.Link(m_midi, 1, prim, 0);
  m_runner.Link(prim, 0, m_polyToMono, 0);
  EXPECT_FALSE(m_runner.Compile());
  EXPECT_TRUE(Refused());
  EXPECT_EQ(m_polyToMono->MonoBase(), kn::Addr32(m_runner.Data()));
  EXPECT_FALSE(Poisoned(m_polyToMono->MonoBase() + static_cast<std::uint32_t>(m_polyToMono->R2L_GetOffset(0))));

  UnpadTheMonoSection();
  ASSERT_TRUE(m_runner.Compile());
  EXPECT_EQ(m_polyToMono->MonoBase(), kn::Addr32(m_runner.Data()));
  On(60);
  EXPECT_EQ(Run(4), 60.0f);
}

TEST_F(PolyToMonoTest, TwoSectionsAreLaidOutOneAfterTheOther) {
  kn::OfflineRunner& r = m_runner;
  CInstPolyToMono* second = r.Add<CInstPolyToMono>(m_polyToMonoType);
  // The runner has one channel: the second section feeds it through a sum.
  TextPrim* a = r.Add<TextPrim>(m_oneIn, polytexts::kCopy);
  TextPrim* b = r.Add<TextPrim>(m_oneIn, polytexts::kCopy);
  r.Link(m_midi, 1, a, 0);
  r.Link(m_midi, 1, b, 0);
  r.Link(a, 0, m_polyToMono, 0);
  r.Link(b, 0, second, 0);
  r.LinkToChannel(second, 0, 0);  // two links into channel 0 are summed
  ASSERT_TRUE(r.Compile());
  EXPECT_GT(second->DataSize(), m_polyToMono->DataSize());
  EXPECT_GE(b->R2L_GetOffset(0), m_polyToMono->DataSize());
  On(50);
  EXPECT_EQ(Run(1), 100.0f);
}

TEST_F(PolyToMonoTest, TheReportShowsBothRoutines) {
  PitchSection();
  const CString report = m_polyToMono->R2L_GetString(0, 1, nullptr);
  EXPECT_EQ(report.Find("Data Size="), 0);
  EXPECT_GT(report.Find("***** Init ***** \r\n"), 0);
  EXPECT_GT(report.Find("***** Sample Rate ***** \r\n"), report.Find("***** Init"));
}

}  // namespace
