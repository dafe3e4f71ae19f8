// The Poly Display compiled into a section and run by the offline runner:
// what the record holds after a reset and many frames, the graph published
// when the section's block goes (also from another thread), the live trace,
// and copies of the record that never hold part of an audio block.
#include "prims/panel/poly_display.h"

#include <QImage>

#include <atomic>
#include <deque>
#include <thread>

#include "catalogue/catalogue_build.h"
#include "core/audio_lock.h"
#include "core/helpers.h"
#include "core/inst_container.h"
#include "core/sound_process.h"
#include "modules/inst_custom.h"
#include "core/symbol.h"
#include "core/synth.h"
#include "core/ui_services.h"
#include "platform/msgbox.h"
#include "platform/draw/gdiplus.h"
#include "prims/panel/panel_classes.h"
#include "tests/stream/stream_fixture.h"

namespace kn::test {
namespace {

constexpr short kPolyDisplay = 21;
// Lane 0 = the frame counter + 1 (never 0), lanes 1 to 3 = 0.
constexpr const char* kFrames =
    "int c=0;\nfloat one=1.0;\nmov eax,ecx;\nmov c[0],eax;\nfild c[0];\nfld one[0];\nfadd;\nfstp out0[0];\n";

// Counts the triggers that reach its input.
class TriggerCount : public CInst {
 public:
  using CInst::CInst;
  void L2R_TriggerId(int, int) override { ++m_nTriggers; }
  bool TriggerOnConnect(int) override { return false; }
  int m_nTriggers = 0;
};

class PolyDisplayTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    BuildCatalogue();
    RegisterPanelClasses();
  }
  PolyDisplayTest() {
    m_source = m_runner.Add<TextPrim>(m_runner.MakeSymbol({}, {kKindStream}), kFrames);
    m_display = m_runner.Add<CInstPolyDisplay>(GetSymbolByType(kPolyDisplay));
    m_sink = m_runner.Add<TriggerCount>(m_runner.MakeSymbol({kKindGraph}, {}));
    m_runner.Link(m_source, 0, m_display, 0);
    m_runner.Link(m_display, 1, m_sink, 0);
    m_runner.LinkToChannel(m_display, 0, 0);
  }
  float Slot(int slot) const { return m_display->m_pRecord[4 * slot]; }

  kn::ScriptedMessageBoxes m_boxes;
  kn::OfflineRunner m_runner{1};
  TextPrim* m_source = nullptr;
  CInstPolyDisplay* m_display = nullptr;
  TriggerCount* m_sink = nullptr;
};

TEST_F(PolyDisplayTest, RecordsTheFirst512FramesThenOverwritesSlot512) {
  EXPECT_EQ(m_display->R2L_GetGraph(0, 1), nullptr);
  ASSERT_TRUE(m_runner.Compile());
  m_runner.Run(600, 64);
  const std::vector<float>& played = m_runner.Channel(0);
  ASSERT_EQ(played.size(), 600u);
  EXPECT_NE(played[0], 0.0f);  // the input passes through
  for (int slot = 0; slot < 512; ++slot) ASSERT_EQ(Slot(slot), played[slot]) << slot;
  EXPECT_EQ(Slot(512), played[599]);
  for (int slot = 513; slot < CInstPolyDisplay::kSlots; ++slot) ASSERT_EQ(Slot(slot), 0.0f) << slot;
  EXPECT_EQ(m_display->m_nRecordPos, 2048);
}

TEST_F(PolyDisplayTest, ReleasedBlockPublishesTheFirstLanesAsTheGraph) {
  ASSERT_TRUE(m_runner.Compile());
  m_runner.Run(100, 32);
  const std::vector<float> played = m_runner.Channel(0);
  CSoundProcess* block = m_runner.Driver().GetSoundProcess();
  ASSERT_NE(block, nullptr);
  block->Clear(nullptr);
  const CFloatBuffer* graph = m_display->R2L_GetGraph(0, 1);
  ASSERT_NE(graph, nullptr);
  ASSERT_EQ(graph->count, 2048);
  for (int j = 0; j < 100; ++j) ASSERT_EQ(graph->data[j], played[j]) << j;
  for (int j = 100; j < 2048; ++j) ASSERT_EQ(graph->data[j], 0.0f) << j;
  EXPECT_EQ(m_sink->m_nTriggers, 1);
  EXPECT_EQ(m_display->m_nRecordPos, 0);  // rewound
}

TEST_F(PolyDisplayTest, ReleaseOnAnotherThreadPublishesOnTheUserInterfaceThread) {
  ASSERT_TRUE(m_runner.Compile());
  m_runner.Run(10, 10);
  CSoundProcess* block = m_runner.Driver().GetSoundProcess();
  kn::SetUiThread();
  std::deque<kn::UiTask> queue;
  kn::SetUiPoster([&](kn::UiTask task) { queue.push_back(std::move(task)); });
  std::thread([&] { block->Clear(nullptr); }).join();
  EXPECT_EQ(m_display->R2L_GetGraph(0, 1), nullptr);  // not yet: the news waits for the loop
  EXPECT_EQ(m_sink->m_nTriggers, 0);
  ASSERT_EQ(queue.size(), 1u);
  queue.front()();
  queue.clear();
  ASSERT_NE(m_display->R2L_GetGraph(0, 1), nullptr);
  EXPECT_EQ(m_display->R2L_GetGraph(0, 1)->data[9], m_runner.Channel(0)[9]);
  EXPECT_EQ(m_sink->m_nTriggers, 1);

  // A display that has gone by the time the news arrives is left alone.
  {
    AudioLock lock;
    m_display->R2L_InitData(555, block, 0, 0);
  }
  std::thread([&] { block->Clear(nullptr); }).join();
  ASSERT_EQ(queue.size(), 1u);
  m_runner.Root()->m_pContents->RemoveChild(m_display);
  delete m_display;
  m_display = nullptr;
  queue.front()();
  kn::SetUiPoster(nullptr);
  EXPECT_EQ(m_sink->m_nTriggers, 1);
}

TEST_F(PolyDisplayTest, TraceShowsTheFirstHundredSlots) {
  ASSERT_TRUE(m_runner.Compile());
  m_runner.Run(200, 50);
  // Scale the record to -1 .. 1 by hand: slot k holds k/50 - 1 for the drawing.
  {
    AudioLock lock;
    for (int k = 0; k < 100; ++k) m_display->m_pRecord[4 * k] = k < 50 ? 0.5f : -0.5f;
  }
  QImage image(140, 60, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::white);
  {
    Gdiplus::Graphics g(&image);
    m_display->Draw(&g, 1.0f, 0, 0);
  }
  // Grid position (0, 0) at zoom 1: x from 2, y = 22 - 20 v.
  EXPECT_NE(image.pixel(20, 12), 0xFFFFFFFFu);
  EXPECT_NE(image.pixel(80, 32), 0xFFFFFFFFu);
  EXPECT_EQ(image.pixel(110, 32), image.pixel(130, 32));  // the trace ends at x 101
}

// The audio thread plays blocks of 1,024 frames while the user-interface
// thread resets the record and copies the trace again and again: each copy
// holds no frame since the reset or a whole block's worth (the trace's 100
// slots filled), never part of a block.
TEST_F(PolyDisplayTest, CopiesNeverHoldPartOfABlock) {
  ASSERT_TRUE(m_runner.Compile());
  CSoundProcess* block = m_runner.Driver().GetSoundProcess();
  std::atomic<bool> stop{false};
  std::atomic<int> blocks{0};
  std::thread audio([&] {
    while (!stop.load()) {
      m_runner.Run(1024, 1024);
      ++blocks;
    }
  });
  while (blocks.load() == 0) std::this_thread::yield();  // the audio runs
  for (int round = 0; round < 200; ++round) {
    {
      AudioLock lock;  // as a compile resets it
      m_display->R2L_InitData(1000 + round, block, 0, 0);
    }
    for (int copy = 0; copy < 50; ++copy) {
      float lanes[CInstPolyDisplay::kTracePoints];
      m_display->CopyFirstLanes(lanes, CInstPolyDisplay::kTracePoints);
      int filled = 0;
      while (filled < CInstPolyDisplay::kTracePoints && lanes[filled] != 0.0f) ++filled;
      ASSERT_TRUE(filled == 0 || filled == CInstPolyDisplay::kTracePoints) << round << " " << filled;
      for (int k = 1; k < filled; ++k) ASSERT_EQ(lanes[k], lanes[k - 1] + 1.0f) << round;
    }
  }
  stop = true;
  audio.join();
}

}  // namespace
}  // namespace kn::test
