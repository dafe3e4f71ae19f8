// The voice allocators "Midi to Voices" and "Midi to Multi Voice" playing a
// real "Voices to Poly" section in the offline runner: notes become voices
// in the lanes of voice blocks, the mono output sums what the voices play,
// note-offs end the voices (the allocator hears of each end) and the voice
// limit steals and gives back voices.
#include <gtest/gtest.h>

#include <atomic>
#include <numeric>
#include <thread>
#include <vector>

#include "stream/midi_to_voices.h"
#include "stream/voices_to_poly.h"
#include "tests/stream/poly_fixture.h"

namespace {

class VoiceAllocationTest : public ::testing::Test {
 protected:
  VoiceAllocationTest() : m_runner(1) {
    m_voices = m_runner.Add<CInstVoicesToPoly>(m_runner.MakeSymbol(
        {kKindVoices}, {kKindPoly, kKindPoly, kKindPoly, kKindPolyBoolean, kKindPoly, kKindPoly, kKindPoly}));
    m_polyToMono = m_runner.Add<CInstPolyToMono>(m_runner.MakeSymbol({kKindPoly}, {kKindMono, kKindString}));
    m_runner.LinkToChannel(m_polyToMono, 0, 0);
  }

  // The allocator with Max (unlinked when `max` is negative), Hold and
  // R-new from fixed values, Multi Voice's layers from `layers`; the
  // section sums output `output` of Voices to Poly (its gate read too).
  template <class T>
  void Build(int max, bool hold, bool retrigger, std::vector<kn::IntVector> layers = {}, int output = 1) {
    const bool multi = !layers.empty();
    CSymbol* type = multi ? m_runner.MakeSymbol({kKindMidi, kKindInt, kKindBoolean, kKindBoolean, kKindBoolean,
                                                 kKindIntArray, kKindIntArray, kKindIntArray, kKindIntArray},
                                                {kKindVoices})
                          : m_runner.MakeSymbol({kKindMidi, kKindInt, kKindBoolean, kKindBoolean, kKindBoolean,
                                                 kKindBoolean},
                                                {kKindVoices});
    m_allocator = m_runner.Add<T>(type);
    auto* controls = m_runner.Add<ControlValues>(
        m_runner.MakeSymbol({}, {kKindInt, kKindBoolean, kKindBoolean, kKindIntArray, kKindIntArray, kKindIntArray,
                                 kKindIntArray}),
        std::vector<float>{static_cast<float>(max), hold ? 1.0f : 0.0f, retrigger ? 1.0f : 0.0f}, layers);
    if (max >= 0) m_runner.Link(controls, 0, m_allocator, CInstVoiceAllocator::kMaxInput);
    m_runner.Link(controls, 1, m_allocator, CInstVoiceAllocator::kHoldInput);
    m_runner.Link(controls, 2, m_allocator, CInstVoiceAllocator::kRetriggerNewInput);
    for (std::size_t i = 0; i < layers.size(); ++i) {
      m_runner.Link(controls, 3 + static_cast<int>(i), m_allocator, 5 + static_cast<int>(i));
    }
    m_runner.Link(m_allocator, 0, m_voices, 0);
    TextPrim* prim = m_runner.Add<TextPrim>(m_runner.MakeSymbol({kKindStream, kKindStream}, {kKindStream}),
                                            polytexts::kCopy);
    m_runner.Link(m_voices, output, prim, 0);
    m_runner.Link(m_voices, CInstVoicesToPoly::kGateOutput, prim, 1);
    m_runner.Link(prim, 0, m_polyToMono, 0);
    ASSERT_TRUE(m_runner.Compile());
    m_allocator->InitAfterLoad();
  }

  void Send(short status, short note, short velocity) {
    MidiMessage msg(status, 1, note, velocity, nullptr, 0, MidiMessage::kEngineTag);
    m_allocator->L2R_MidiEvent(m_allocator->NewEventId(), &msg, 0);
  }
  void On(short note) { Send(MidiMessage::kNoteOn, note, 100); }
  void Off(short note) { Send(MidiMessage::kNoteOff, note, 0); }
  float Run(int frames = 64) {
    m_runner.Run(frames, 64);
    return m_runner.Channel(0).back();
  }
  int LanesInUse() const {
    int used = 0;
    for (int b = 0; b < m_voices->BlockCount(); ++b) {
      for (int lane = 0; lane < CSoundProcess::kLanes; ++lane) used += m_voices->Block(b)->IsLaneFree(lane) ? 0 : 1;
    }
    return used;
  }
  static float Sum(std::initializer_list<int> notes) { return static_cast<float>(std::accumulate(notes.begin(), notes.end(), 0)); }

  kn::ScriptedMessageBoxes m_boxes;
  kn::OfflineRunner m_runner;
  CInstVoicesToPoly* m_voices;
  CInstPolyToMono* m_polyToMono;
  CInstVoiceAllocator* m_allocator = nullptr;
};

TEST_F(VoiceAllocationTest, AKeyboardOfNotesPlaysAndEveryVoiceEnds) {
  Build<CInstMidiToVoices>(-1, false, false);
  float expected = 0.0f;
  for (short note = 30; note < 94; ++note) {
    On(note);
    expected += static_cast<float>(note);
  }
  EXPECT_EQ(m_allocator->VoiceCount(), 64);
  ASSERT_EQ(m_voices->BlockCount(), 16);
  EXPECT_EQ(m_polyToMono->BlockCount(), 16);
  EXPECT_EQ(Run(), expected);
  for (short note = 30; note < 94; note += 2) {
    Off(note);
    expected -= static_cast<float>(note);
  }
  Run();  // the released lanes end after this block
  EXPECT_EQ(Run(), expected);
  EXPECT_EQ(m_allocator->VoiceCount(), 32);
  EXPECT_EQ(LanesInUse(), 32);
  for (short note = 31; note < 94; note += 2) Off(note);
  Run();
  EXPECT_EQ(Run(), 0.0f);
  EXPECT_EQ(m_allocator->VoiceCount(), 0);
  // Blocks whose four lanes ended are gone from the source and the section.
  EXPECT_EQ(m_voices->BlockCount(), 0);
  EXPECT_EQ(m_polyToMono->BlockCount(), 0);
}

TEST_F(VoiceAllocationTest, AtTheMaximumTheOldestVoiceIsStolenAndItsHeldNoteComesBack) {
  Build<CInstMidiToVoices>(4, true, false);
  for (short note : {60, 62, 64, 65}) On(note);
  EXPECT_EQ(Run(), Sum({60, 62, 64, 65}));
  On(67);  // takes 60's lane: no fifth voice, no second block
  EXPECT_EQ(m_voices->BlockCount(), 1);
  EXPECT_EQ(LanesInUse(), 4);
  EXPECT_EQ(m_voices->Block(0)->TriggerCounter()[0], 1.0f);  // updated, not retriggered
  EXPECT_EQ(Run(), Sum({67, 62, 64, 65}));
  Off(67);  // 60 is still held: its voice takes it back
  EXPECT_EQ(Run(), Sum({60, 62, 64, 65}));
  EXPECT_EQ(m_allocator->VoiceCount(), 4);
  for (short note : {60, 62, 64, 65}) Off(note);
  Run();
  EXPECT_EQ(Run(), 0.0f);
  EXPECT_EQ(m_allocator->VoiceCount(), 0);
}

TEST_F(VoiceAllocationTest, StealingWithRetriggerRestartsTheLaneAndAReleasedKeyIsNotGivenBack) {
  Build<CInstMidiToVoices>(2, true, true);
  On(50);
  On(52);
  Off(50);   // released before it is stolen: not held for return
  On(55);    // steals 50's voice (the oldest) and retriggers it
  EXPECT_EQ(m_voices->Block(0)->TriggerCounter()[0], 2.0f);
  EXPECT_TRUE(m_voices->Block(0)->IsLaneActive(0));
  EXPECT_EQ(Run(), Sum({55, 52}));
  Off(55);
  Run();
  EXPECT_EQ(Run(), 52.0f);
  EXPECT_EQ(m_allocator->VoiceCount(), 1);
}

TEST_F(VoiceAllocationTest, MultiVoiceStartsOneVoicePerLayerWithItsTag) {
  // Two overlapping key layers: note 60 is in both, note 90 only in the second.
  Build<CInstMidiToMultiVoice>(-1, false, false, {{0, 40}, {70, 127}, {}, {}}, CInstVoicesToPoly::kTagOutput);
  On(60);
  EXPECT_EQ(m_allocator->VoiceCount(), 2);
  EXPECT_EQ(Run(), 0.0f + 1.0f);
  On(90);
  EXPECT_EQ(m_allocator->VoiceCount(), 3);
  EXPECT_EQ(Run(), 0.0f + 1.0f + 1.0f);
  Off(60);
  Run();
  EXPECT_EQ(Run(), 1.0f);
  EXPECT_EQ(m_allocator->VoiceCount(), 1);
}

TEST_F(VoiceAllocationTest, NotesFromAnotherThreadWhileRenderingAllEnd) {
  Build<CInstMidiToVoices>(12, true, true);
  std::atomic<bool> done{false};
  std::thread midi([&] {
    for (int round = 0; round < 200; ++round) {
      On(static_cast<short>(30 + round % 40));
      if (round >= 16) Off(static_cast<short>(30 + (round - 16) % 40));
    }
    for (short note = 30; note < 70; ++note) Off(note);
    done = true;
  });
  for (int i = 0; i < 2000 && !done; ++i) m_runner.Run(16, 16);
  midi.join();
  Run();
  EXPECT_EQ(Run(), 0.0f);
  EXPECT_EQ(m_allocator->VoiceCount(), 0);
  EXPECT_TRUE(m_allocator->Stolen().empty());
  EXPECT_EQ(m_voices->BlockCount(), 0);
}

}  // namespace
