// MIDI to Poly: notes to voices, the sustain pedal, voice lifecycles and
// MIDI arriving from another thread while the audio side renders.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "stream/envelopes.h"
#include "tests/stream/poly_fixture.h"

namespace {

using MidiToPolyTest = PolyFixture;

TEST_F(MidiToPolyTest, ARepeatedNoteOnStartsNoSecondVoice) {
  PitchSection();
  On(60);
  On(60);
  EXPECT_EQ(UsedLanes(), 1);
  EXPECT_EQ(Run(1), 60.0f);
}

TEST_F(MidiToPolyTest, NoteOffOrZeroVelocityReleasesTheVoice) {
  PitchSection();
  On(60);
  On(62);
  Off(60);
  Send(MidiMessage::kNoteOn, 62, 0);
  EXPECT_FALSE(Sounding(60));
  EXPECT_FALSE(Sounding(62));
  // Without envelopes the lanes end after the next block and the empty
  // block is deleted.
  Run(4);
  EXPECT_EQ(m_midi->BlockCount(), 0);
  EXPECT_EQ(m_polyToMono->BlockCount(), 0);
  EXPECT_EQ(Run(1), 0.0f);
}

TEST_F(MidiToPolyTest, NoteZeroPlays) {
  PitchSection();
  On(0);
  EXPECT_TRUE(Sounding(0));
  On(5);
  EXPECT_EQ(Run(1), 5.0f);
}

// Pedal values: 64 and above press it, below 64 lift it.
struct PedalCase {
  short value;
  bool pressed;
};

class PedalValueTest : public PolyFixture, public ::testing::WithParamInterface<PedalCase> {};

TEST_P(PedalValueTest, PressesFromSixtyFour) {
  PitchSection();
  Pedal(GetParam().value);
  EXPECT_EQ(m_midi->SustainDown(), GetParam().pressed);
}

INSTANTIATE_TEST_SUITE_P(Values, PedalValueTest,
                         ::testing::Values(PedalCase{0, false}, PedalCase{63, false}, PedalCase{64, true},
                                           PedalCase{127, true}));

TEST_F(MidiToPolyTest, ThePedalHoldsNoteOffsUntilLiftedAndARepeatedPressKeepsItDown) {
  PitchSection();
  Pedal(127);
  On(60);
  On(64);
  Off(60);
  Off(64);
  Pedal(127);  // still down
  EXPECT_TRUE(m_midi->SustainDown());
  EXPECT_EQ(m_midi->HeldNoteOffCount(), 2);
  EXPECT_TRUE(Sounding(60));
  EXPECT_TRUE(Sounding(64));
  Pedal(63);
  EXPECT_EQ(m_midi->HeldNoteOffCount(), 0);
  EXPECT_FALSE(Sounding(60));
  EXPECT_FALSE(Sounding(64));
}

TEST_F(MidiToPolyTest, AHeldNoteOffReleasesItsNoteWhateverTheChannel) {
  PitchSection();
  Pedal(100);
  Send(MidiMessage::kNoteOn, 70, 90, 3);
  Send(MidiMessage::kNoteOff, 70, 0, 3);
  Pedal(0);
  EXPECT_FALSE(Sounding(70));
  Run(4);
  EXPECT_EQ(m_midi->BlockCount(), 0);
}

TEST_F(MidiToPolyTest, PressingAHeldKeyAgainRestartsItInANewLane) {
  PitchSection();
  On(50);  // keeps the block alive
  Pedal(127);
  On(60);
  Off(60);
  On(60);  // ends the held voice, starts a new one
  EXPECT_EQ(m_midi->HeldNoteOffCount(), 0);
  ASSERT_EQ(m_midi->BlockCount(), 1);
  CSoundProcess* block = m_midi->Block(0);
  EXPECT_TRUE(block->IsLaneReleasing(1));
  EXPECT_TRUE(block->IsLaneActive(2));
  EXPECT_EQ(block->m_note[2], 60);
}

TEST_F(MidiToPolyTest, AllNotesOffReleasesEveryLaneButKeepsHeldNoteOffs) {
  PitchSection();
  Pedal(127);
  On(60);
  Off(60);
  On(61);
  m_midi->L2R_MidiAllNotesOff(m_midi->NewEventId(), 0);
  EXPECT_EQ(UsedLanes(), 2);  // released, not yet ended
  EXPECT_FALSE(Sounding(61));
  EXPECT_EQ(m_midi->HeldNoteOffCount(), 1);
}

TEST_F(MidiToPolyTest, AFreedLaneIsReusedInItsBlock) {
  PitchSection();
  On(40);
  On(41);
  Off(41);
  Run(64);
  ASSERT_EQ(m_midi->BlockCount(), 1);
  CSoundProcess* block = m_midi->Block(0);
  EXPECT_TRUE(block->IsLaneFree(1));
  On(45);
  EXPECT_EQ(m_midi->Block(0), block);
  EXPECT_EQ(block->m_note[1], 45);
  EXPECT_EQ(Run(1), 85.0f);
}

TEST_F(MidiToPolyTest, TheReportListsBlocksAndLanes) {
  PitchSection();
  EXPECT_STREQ(m_midi->R2L_GetString(0, 0, nullptr).GetString(), "No Sound Processes");
  On(60);
  On(61);
  Off(61);
  const CString report = m_midi->R2L_GetString(0, 0, nullptr);
  EXPECT_EQ(report.Find("Sound Processes = 1"), 0);
  EXPECT_GE(report.Find("***** Process 1 : Notes = 2 ****"), 0);
  EXPECT_GE(report.Find("Channel 1 midi=60 note=On channel=Used releases=0\n"), 0);
  EXPECT_GE(report.Find("Channel 2 midi=0 note=Off channel=Used"), 0);
  EXPECT_GE(report.Find("Channel 3 midi=1 note=Off channel=Free"), 0);
}

TEST_F(MidiToPolyTest, AnOffsetPastTheOutputsIsReportedAsMinusOne) {
  PitchSection();
  EXPECT_EQ(m_midi->R2L_GetOffset(4), -1);
  ASSERT_FALSE(m_boxes.Asked().empty());
  EXPECT_STREQ(m_boxes.Asked().back().text.GetString(),
               "CInstMidiToPoly::R2L_GetOffset> m_outOffsets.GetSize()=4 outIndex=4");
}

TEST_F(MidiToPolyTest, ARelinkRecompilesTheSectionInPlaceAndVoicesKeepSounding) {
  PitchSection();
  On(60);
  On(62);
  EXPECT_EQ(Run(1), 122.0f);
  m_polyToMono->L2R_ReLink(m_polyToMono->NewEventId(), 0);
  EXPECT_EQ(m_midi->BlockCount(), 1);
  EXPECT_EQ(Run(1), 122.0f);
}

// Two sections of one source, both reading the gate (pitch AND gate), in
// either order of their loops in the frame: each routine copies the gate
// words itself, so neither depends on the other having run first.
class TwoGatedSectionsTest : public PolyFixture, public ::testing::WithParamInterface<bool> {};

TEST_P(TwoGatedSectionsTest, EverySectionCopiesTheGateForItself) {
  static constexpr const char* kGated = "movaps xmm0,in0;\nandps xmm0,in1;\nmovaps out0,xmm0;\n";
  kn::OfflineRunner& r = m_runner;
  CInstPolyToMono* sections[2] = {r.Add<CInstPolyToMono>(m_polyToMonoType),
                                  r.Add<CInstPolyToMono>(m_polyToMonoType)};
  for (CInstPolyToMono* section : sections) {
    TextPrim* gated = r.Add<TextPrim>(m_twoIn, kGated);
    r.Link(m_midi, 1, gated, 0);
    r.Link(m_midi, 3, gated, 1);
    r.Link(gated, 0, section, 0);
  }
  const bool secondFirst = GetParam();
  r.LinkToChannel(sections[secondFirst ? 1 : 0], 0, 0);  // two links into channel 0 are summed
  r.LinkToChannel(sections[secondFirst ? 0 : 1], 0, 0);
  ASSERT_TRUE(r.Compile());
  ASSERT_EQ(m_midi->Targets().GetSize(), 2);
  On(60);
  EXPECT_EQ(Run(1), 120.0f);  // both sections from the first frame
  On(62);                     // a new lane of the playing block
  EXPECT_EQ(Run(1), 244.0f);
  Off(60);
  EXPECT_EQ(Run(1), 124.0f);  // the released lane's gate is 0 in both at once
  // A relink compiles both sections again.
  sections[0]->L2R_ReLink(sections[0]->NewEventId(), 0);
  EXPECT_EQ(Run(1), 124.0f);
}

INSTANTIATE_TEST_SUITE_P(LoopOrders, TwoGatedSectionsTest, ::testing::Bool());

TEST_F(MidiToPolyTest, NotesFromAnotherThreadWhileRendering) {
  PitchSection();
  std::atomic<bool> done{false};
  std::thread midi([&] {
    for (int round = 0; round < 200; ++round) {
      const auto note = static_cast<short>(30 + round % 40);
      On(note);
      if (round >= 8) Off(static_cast<short>(30 + (round - 8) % 40));
    }
    for (short note = 30; note < 70; ++note) Off(note);
    done = true;
  });
  for (int i = 0; i < 2000 && !done; ++i) Run(16, 16);
  midi.join();
  Run(32);
  EXPECT_EQ(m_midi->BlockCount(), 0);
  EXPECT_EQ(Run(1), 0.0f);
}

}  // namespace
