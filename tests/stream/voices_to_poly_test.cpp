// Voices to Poly: voices placed in the lanes of voice blocks, the seven
// outputs, lane changes, voice ends told to the allocator on the
// user-interface thread, the relink, and the status report.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <deque>
#include <mutex>
#include <thread>

#include "core/tables.h"
#include "core/ui_services.h"
#include "stream/voices_to_poly.h"
#include "tests/stream/poly_fixture.h"

namespace {

// Stands for a voice allocator: the source named in the voice events,
// recording the voices it is told have finished and on which thread.
class AllocatorStandIn : public CInst {
 public:
  AllocatorStandIn(CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x, BYTE y)
      : CInst(synth, parent, symbol, x, y) {}
  void VoiceFinished(void* voice) override {
    finished.push_back(static_cast<int>(reinterpret_cast<std::intptr_t>(voice)));
    threads.push_back(std::this_thread::get_id());
  }
  std::vector<int> finished;
  std::vector<std::thread::id> threads;
};

class VoicesToPolyTest : public ::testing::Test {
 protected:
  VoicesToPolyTest() : m_runner(1) {
    m_voicesType = m_runner.MakeSymbol({kKindVoices}, {kKindPoly, kKindPoly, kKindPoly, kKindPolyBoolean,
                                                        kKindPoly, kKindPoly, kKindPoly});
    m_voices = m_runner.Add<CInstVoicesToPoly>(m_voicesType);
    m_allocator = m_runner.Add<AllocatorStandIn>(m_runner.MakeSymbol({}, {kKindVoices}));
    m_polyToMono = m_runner.Add<CInstPolyToMono>(m_runner.MakeSymbol({kKindPoly}, {kKindMono, kKindString}));
    m_twoIn = m_runner.MakeSymbol({kKindStream, kKindStream}, {kKindStream});
    m_runner.LinkToChannel(m_polyToMono, 0, 0);
  }

  // The section: output `output` of Voices to Poly copied to Poly to Mono
  // (the gate read as well, so its copy is compiled).
  void Section(int output) {
    TextPrim* prim = m_runner.Add<TextPrim>(m_twoIn, polytexts::kCopy);
    m_runner.Link(m_voices, output, prim, 0);
    m_runner.Link(m_voices, CInstVoicesToPoly::kGateOutput, prim, 1);
    m_runner.Link(prim, 0, m_polyToMono, 0);
    ASSERT_TRUE(m_runner.Compile());
  }

  void New(int voiceId, int note, int velocity = 127, int tag = 0) {
    m_voices->L2R_VoiceNew(m_voices->NewEventId(), voiceId, note, velocity, tag, m_allocator, 0);
  }
  void Release(int voiceId, int note = 0) {
    m_voices->L2R_VoiceRelease(m_voices->NewEventId(), voiceId, note, 0, 0, 0);
  }
  float Run(int frames = 1) {
    m_runner.Run(frames, 64);
    return m_runner.Channel(0).back();
  }
  int LaneOf(int block, int voiceId) const {
    const CSoundProcess* b = m_voices->Block(block);
    for (int lane = 0; lane < CSoundProcess::kLanes; ++lane) {
      if (!b->IsLaneFree(lane) && b->m_voiceId[lane] == voiceId) return lane;
    }
    return -1;
  }

  kn::ScriptedMessageBoxes m_boxes;
  kn::OfflineRunner m_runner;
  CSymbol* m_voicesType;
  CSymbol* m_twoIn;
  CInstVoicesToPoly* m_voices;
  AllocatorStandIn* m_allocator;
  CInstPolyToMono* m_polyToMono;
};

TEST_F(VoicesToPolyTest, TheFifthVoiceMakesASecondBlockAndAFreedLaneIsReused) {
  Section(1);  // pitch
  for (int v = 1; v <= 5; ++v) New(v, 40 + v);
  ASSERT_EQ(m_voices->BlockCount(), 2);
  EXPECT_EQ(m_polyToMono->BlockCount(), 2);
  EXPECT_EQ(LaneOf(0, 4), 3);
  EXPECT_EQ(LaneOf(1, 5), 0);
  EXPECT_EQ(Run(), 41.0f + 42 + 43 + 44 + 45);

  // Voice 2 ends (no envelope holds it): the allocator hears of it, and
  // the next voice takes its lane in the first block.
  Release(2, 42);
  Run();  // the lane ends after this block
  EXPECT_EQ(Run(), 41.0f + 43 + 44 + 45);
  EXPECT_EQ(m_allocator->finished, std::vector<int>{2});
  New(6, 60);
  EXPECT_EQ(m_voices->BlockCount(), 2);
  EXPECT_EQ(LaneOf(0, 6), 1);
  EXPECT_EQ(Run(), 41.0f + 43 + 44 + 45 + 60);
}

TEST_F(VoicesToPolyTest, WithoutASectionVoicesAreIgnored) {
  New(1, 60);
  m_voices->L2R_VoiceAttack(m_voices->NewEventId(), 1, 61, 100, 0, 0);
  Release(1);
  EXPECT_EQ(m_voices->BlockCount(), 0);
  EXPECT_TRUE(m_boxes.Asked().empty());
}

TEST_F(VoicesToPolyTest, UnknownVoiceIdsAreIgnored) {
  Section(1);
  New(1, 60);
  Release(7);
  m_voices->L2R_VoiceAttack(m_voices->NewEventId(), 8, 61, 100, 0, 0);
  EXPECT_EQ(Run(), 60.0f);
  EXPECT_TRUE(m_voices->Block(0)->IsLaneActive(0));
}

// Each output as the section sees it, for note 69, velocity 127, tag 5.
struct OutputCase {
  int output;
  float expected;
};

class VoicesToPolyOutputTest : public VoicesToPolyTest, public ::testing::WithParamInterface<OutputCase> {};

TEST_P(VoicesToPolyOutputTest, TheLaneCarriesTheVoiceValues) {
  Section(GetParam().output);
  New(1, 69, 127, 5);
  EXPECT_FLOAT_EQ(Run(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Outputs, VoicesToPolyOutputTest,
    ::testing::Values(OutputCase{0, static_cast<float>(440.0 / 22050.0)}, OutputCase{1, 69.0f},
                      OutputCase{2, 1.0f}, OutputCase{4, 1.0f} /* trigger counter of a new voice */,
                      OutputCase{5, 5.0f}));

TEST_F(VoicesToPolyTest, OffsetsOfTheOutputs) {
  // The trigger counter is a lane word of every block, known before any
  // allocation; another output has no offset yet.
  EXPECT_EQ(m_voices->R2L_GetOffset(4), CSoundProcess::kTriggerCounter);
  EXPECT_EQ(m_voices->R2L_GetOffset(0), -1);
  ASSERT_EQ(m_boxes.Asked().size(), 1u);
  EXPECT_EQ(m_boxes.Asked()[0].text, CString("CInstMidiToPoly::R2L_GetOffset> m_outOffsets.GetSize()=0 outIndex=0"));
  int offset = 5000;
  m_voices->R2L_AllocateOffsets(m_voices->NewEventId(), &offset, 0);
  EXPECT_EQ(offset, 5000 + 7 * 16);
  EXPECT_EQ(m_voices->R2L_GetOffset(6), 5000 + 6 * 16);
  EXPECT_EQ(m_voices->R2L_GetOffset(4), CSoundProcess::kTriggerCounter);
}

TEST_F(VoicesToPolyTest, TheGateOutputCopiesTheGateWords) {
  int offset = 4176;
  m_voices->R2L_AllocateOffsets(1, &offset, 0);
  CString buffer;
  int position = 0;
  m_voices->R2L_Compile(2, nullptr, 1, &buffer, &position, CInstVoicesToPoly::kGateOutput);
  m_voices->R2L_Compile(2, nullptr, 1, &buffer, &position, CInstVoicesToPoly::kGateOutput);  // once per pass
  m_voices->R2L_Compile(2, nullptr, 0, &buffer, &position, CInstVoicesToPoly::kGateOutput);  // stage 0: nothing
  m_voices->R2L_Compile(2, nullptr, 1, &buffer, &position, 0);                               // other output: nothing
  ASSERT_EQ(position, 14);
  const auto* b = reinterpret_cast<const unsigned char*>(buffer.GetString());
  const std::vector<unsigned char> bytes(b, b + 14);
  // movaps xmm0,[ebp+4112]; movaps [ebp+4176+48],xmm0
  EXPECT_EQ(bytes, (std::vector<unsigned char>{0x0F, 0x28, 0x85, 0x10, 0x10, 0, 0, 0x0F, 0x29, 0x85, 0x80, 0x10, 0, 0}));
}

TEST_F(VoicesToPolyTest, AttackUpdateAndReleaseChangeTheLane) {
  Section(1);
  New(1, 60);
  New(2, 62);
  CSoundProcess* block = m_voices->Block(0);
  m_voices->L2R_VoiceAttack(m_voices->NewEventId(), 2, 64, 90, 3, 0);
  EXPECT_EQ(block->m_note[1], 64);
  EXPECT_EQ(block->TriggerCounter()[1], 2.0f);
  EXPECT_EQ(Run(), 124.0f);  // the lane's values written anew
  m_voices->L2R_VoiceUpdate(m_voices->NewEventId(), 1, 65, 80, 0, 0);
  EXPECT_EQ(Run(), 129.0f);
  EXPECT_EQ(block->TriggerCounter()[0], 1.0f);  // an update does not restart
  // Velocity 0 asks for a fast release and leaves the values alone.
  m_voices->L2R_VoiceUpdate(m_voices->NewEventId(), 1, 70, 0, 0, 0);
  EXPECT_EQ(block->m_note[0], 65);
  m_voices->L2R_VoiceReleaseById(m_voices->NewEventId(), 1, 0);
  EXPECT_TRUE(block->IsLaneReleasing(0));
  EXPECT_EQ(block->GateMask()[0], 0);
  Run();  // the lane ends after this block
  EXPECT_EQ(Run(), 64.0f);
  EXPECT_EQ(m_allocator->finished, std::vector<int>{1});
}

TEST_F(VoicesToPolyTest, AVoiceByIdCarriesItsPitchSecondValueAndTag) {
  Section(CInstVoicesToPoly::kPanOutput);
  m_voices->L2R_VoiceNewById(m_voices->NewEventId(), 9, std::bit_cast<int>(61.5f), std::bit_cast<int>(0.25f), 4,
                             m_allocator, 100, 0);
  CSoundProcess* block = m_voices->Block(0);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(block->m_fValue1[0], 61.5f);
  EXPECT_EQ(block->m_fValue3[0], 4.0f);
  EXPECT_EQ(block->m_velocity[0], 100);
  EXPECT_EQ(Run(), 0.25f);
}

TEST_F(VoicesToPolyTest, VoiceEndsReachTheAllocatorOnTheUserInterfaceThread) {
  Section(1);
  kn::SetUiThread();
  std::mutex mutex;
  std::deque<kn::UiTask> queue;
  kn::SetUiPoster([&](kn::UiTask task) {
    std::lock_guard lock(mutex);
    queue.push_back(std::move(task));
  });
  New(1, 60);
  New(2, 61);
  Release(1);
  Release(2);
  // The audio side runs on a thread of its own and only queues the news.
  std::thread([&] { m_runner.Run(64, 64); }).join();
  EXPECT_TRUE(m_allocator->finished.empty());
  ASSERT_EQ(queue.size(), 2u);
  for (auto& task : queue) task();
  kn::SetUiPoster(nullptr);
  EXPECT_EQ(m_allocator->finished, (std::vector<int>{1, 2}));
  EXPECT_EQ(m_allocator->threads[0], std::this_thread::get_id());
}

TEST_F(VoicesToPolyTest, AVoiceEndQueuedForAnAllocatorThatWentIsDropped) {
  Section(1);
  kn::SetUiThread();
  std::deque<kn::UiTask> queue;
  kn::SetUiPoster([&](kn::UiTask task) { queue.push_back(std::move(task)); });
  auto* doomed = m_runner.Add<AllocatorStandIn>(m_runner.MakeSymbol({}, {kKindVoices}));
  m_voices->L2R_VoiceNew(m_voices->NewEventId(), 3, 60, 100, 0, doomed, 0);
  Release(3);
  std::thread([&] { m_runner.Run(64, 64); }).join();
  ASSERT_EQ(queue.size(), 1u);
  auto& children = m_runner.Root()->m_pContents->m_children;
  for (int i = 0; i < children.GetSize(); ++i) {
    if (children[i] == doomed) children.SetAt(i, nullptr);
  }
  delete doomed;
  queue.front()();  // must not reach the deleted component
  kn::SetUiPoster(nullptr);
}

TEST_F(VoicesToPolyTest, StatusReport) {
  EXPECT_EQ(m_voices->R2L_GetString(0, 0, nullptr), CString("No Sound Processes"));
  Section(1);
  New(1, 60, 127, 2);
  New(2, 64);
  const CString text = m_voices->R2L_GetString(0, 0, nullptr);
  EXPECT_EQ(text.Find("Sound Processes = 1\n\n***** Process 1 : Notes = 2 ****\n\n"), 0);
  EXPECT_GE(text.Find("Channel 1 midi=60 note=On tag=2.000000 channel=Used releases=0\n"), 0);
  EXPECT_GE(text.Find("Channel 2 midi=64 note=On tag=0.000000 channel=Used releases=0\n"), 0);
  EXPECT_GE(text.Find("Channel 3 midi=1 note=Off tag=0.000000 channel=Free releases=0\n"), 0);
}

TEST_F(VoicesToPolyTest, ARelinkRecompilesInPlaceAndVoicesPlayOn) {
  Section(1);
  New(1, 60);
  New(2, 50);
  EXPECT_EQ(Run(), 110.0f);
  ASSERT_TRUE(m_runner.Relink());
  EXPECT_EQ(m_voices->BlockCount(), 1);
  EXPECT_EQ(Run(), 110.0f);
}

TEST_F(VoicesToPolyTest, LeavingTheEngineEndsEveryVoice) {
  Section(1);
  for (int v = 1; v <= 6; ++v) New(v, 60);
  ASSERT_EQ(m_voices->BlockCount(), 2);
  m_voices->UnregisterFromSynth();
  EXPECT_EQ(m_voices->BlockCount(), 0);
  EXPECT_EQ(m_polyToMono->BlockCount(), 0);
  EXPECT_EQ(Run(), 0.0f);
}

TEST_F(VoicesToPolyTest, AFullBlockTableDropsTheVoiceWithOneMessage) {
  Section(1);
  for (int v = 1; v <= 4 * CInstPolyToMono::kMaxBlocks; ++v) New(v, 1);
  ASSERT_EQ(m_polyToMono->BlockCount(), CInstPolyToMono::kMaxBlocks);
  EXPECT_TRUE(m_boxes.Asked().empty());
  New(5000, 1);
  EXPECT_EQ(m_voices->BlockCount(), CInstPolyToMono::kMaxBlocks);
  ASSERT_EQ(m_boxes.Asked().size(), 1u);
  EXPECT_EQ(m_boxes.Asked()[0].text, CString(CInstPolyToMono::kTableFull));
}

}  // namespace
