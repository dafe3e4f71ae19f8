// The frame base: ProcessFrame every 256 sample frames through the out-call,
// the frame buffers and their lane pointers, across blocks of any size.
#include "core/sound_process.h"
#include "platform/low_arena.h"
#include "stream/frame_base.h"
#include "tests/stream/stream_fixture.h"
#include "modules/inst_custom.h"

namespace {

// Records the sample frame it was called in (its stream input carries the
// frame's counter) and fills lane 0 of its output frame with 1000 + index.
class CountingFrame : public CInstFrameBase {
 public:
  CountingFrame(CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x, BYTE y)
      : CInstFrameBase(synth, parent, symbol, x, y) {}

  void ProcessFrame() override {
    // The input's lane 0 cell is read as raw integer bits, so the counter must reach it as an int
    // and not as a float.
    const BYTE* data = kn::FromAddr32<BYTE>(FrameDataBase());
    std::int32_t counter;
    std::memcpy(&counter, data + InputAt(0)->R2L_GetOffset(0), 4);
    m_calls.push_back(counter);
    // Lane 0 alone is written; the other three lanes' buffers stay as they were.
    float* out = OutputFrame(0, 0);
    for (int i = 0; i < kFrameLength; ++i) out[i] = 1000.0f + static_cast<float>(i);
  }
  // Claims four 4-byte cells, one for each lane, by moving the running offset on 16 bytes;
  // whatever is laid out next starts after them.
  void AllocateFrameData(int* offset) override {
    m_nStateOffset = *offset;
    *offset += 16;
  }
  // Each lane stores its own number in its own cell, lane 3 at bytes 12 to 15 of the state, so a
  // lane set up at the wrong place shows up in the data.
  void InitFrameData(BYTE* data, int lane) override {
    std::memcpy(data + m_nStateOffset + 4 * lane, &lane, 4);
    m_initLanes.push_back(lane);
  }

  std::vector<std::int32_t> m_calls;
  std::vector<int> m_initLanes;
  // Stays -1 until AllocateFrameData has run.
  int m_nStateOffset = -1;
};

// Reads index (counter & 255) of lane 0's buffer of its frame input.
constexpr const char* kFrameReader =
    "mov eax,ecx;\nand eax,255;\nshl eax,2;\nadd eax,in0[0];\nfld [eax];\nfstp out0[0];\n";

class FrameBaseTest : public StreamFixture {
 protected:
  FrameBaseTest() : StreamFixture(2) {}

  // Channel 0 plays the counter through the frame and its reader, channel 1 the bare counter. The
  // tests that check offsets depend on this exact graph.
  void Build() {
    CSymbol* frameType = m_runner.MakeSymbol({kKindStream}, {kKindFrame});
    CSymbol* readerType = m_runner.MakeSymbol({kKindFrame}, {kKindStream});
    m_counter = Source(texts::kCounter);
    m_frame = m_runner.Add<CountingFrame>(frameType);
    m_reader = Prim(kFrameReader, readerType);
    m_runner.Link(m_counter, 0, m_frame, 0);
    m_runner.Link(m_frame, 0, m_reader, 0);
    m_runner.LinkToChannel(m_reader, 0, 0);
    m_runner.LinkToChannel(m_counter, 0, 1);
    ASSERT_TRUE(m_runner.Compile());
  }

  TextPrim* m_counter = nullptr;
  CountingFrame* m_frame = nullptr;
  TextPrim* m_reader = nullptr;
};

TEST_F(FrameBaseTest, ProcessFrameRunsAtEveryMultipleOf256WhateverTheBlockSize) {
  // 64 and 256 put each boundary at a block's start, while with 100 the one at 256 falls 56 frames
  // into the third block.
  for (int block : {64, 100, 256, 1}) {
    SCOPED_TRACE(block);
    kn::OfflineRunner runner(1);
    CSymbol* frameType = runner.MakeSymbol({kKindStream}, {kKindFrame});
    auto* counter = runner.Add<TextPrim>(runner.MakeSymbol({}, {kKindStream}), texts::kCounter);
    auto* frame = runner.Add<CountingFrame>(frameType);
    runner.Link(counter, 0, frame, 0);
    runner.LinkToChannel(frame, 0, 0);
    ASSERT_TRUE(runner.Compile());
    // 1025 frames are the fewest that include the boundary at 1024, hence five calls.
    runner.Run(1025, block);
    EXPECT_EQ(frame->m_calls, (std::vector<std::int32_t>{0, 256, 512, 768, 1024}));
  }
}

TEST_F(FrameBaseTest, DownstreamReadsTheFrameComputedAtTheBoundary) {
  Build();
  m_runner.Run(260, 100);
  // Sample 0 already reads 1000, so the frame is filled before the reader runs within the same
  // sample.
  const auto& read = m_runner.Channel(0);
  EXPECT_EQ(read[0], 1000.0f);
  EXPECT_EQ(read[2], 1002.0f);
  EXPECT_EQ(read[255], 1255.0f);
  EXPECT_EQ(read[258], 1002.0f);  // two frames after the second boundary
  // Each call writes the same ramp, so the samples alone could not tell a second call from a stale
  // buffer; the recorded counters can.
  EXPECT_EQ(m_frame->m_calls, (std::vector<std::int32_t>{0, 256}));
}

TEST_F(FrameBaseTest, OutputsTakeAFrameEachAndEveryLaneGetsItsPointerAndState) {
  Build();
  const int out = m_frame->R2L_GetOffset(0);
  // The reader comes first with a 16-byte output, then the frame with its state, and the counter
  // last.
  EXPECT_EQ(m_reader->R2L_GetOffset(0), 4176);
  EXPECT_EQ(out, 4192);
  EXPECT_EQ(m_frame->m_nStateOffset, out + CInstFrameBase::kFrameBytes);
  EXPECT_EQ(m_counter->R2L_GetOffset(0), out + CInstFrameBase::kFrameBytes + 16);
  // One init for each lane, in order; a repeated pass would append further entries.
  EXPECT_EQ(m_frame->m_initLanes, (std::vector<int>{0, 1, 2, 3}));
  const BYTE* data = m_runner.Data();
  // The output opens with four 32-bit addresses, 16 bytes in all, followed by the lane buffers of
  // 256 floats (1024 bytes) each: lane 2's starts at out + 16 + 2048.
  for (int lane = 0; lane < 4; ++lane) {
    EXPECT_EQ(static_cast<std::uint32_t>(m_runner.CellInt(out, lane)),
              kn::Addr32(data + out + 16 + 1024 * lane));
    EXPECT_EQ(m_runner.CellInt(m_frame->m_nStateOffset, lane), lane);
  }
  // An init pass that brings only lane 2 still sets lane 0's pointer.
  CSoundProcess block(&m_runner.Synth(), m_runner.Driver().GetDataSize());
  m_frame->R2L_InitData(-5, &block, 2, 0);
  // Puts the 32-bit address together from its bytes, lowest first. It must point into this block's
  // own memory, not the runner's.
  EXPECT_EQ(static_cast<std::uint32_t>(block.m_pData[out] | block.m_pData[out + 1] << 8 |
                                       block.m_pData[out + 2] << 16 | block.m_pData[out + 3] << 24),
            kn::Addr32(block.m_pData + out + 16));
}

TEST_F(FrameBaseTest, ClearedPointerCellsAreSetAgainBeforeTheNextFrameUsesThem) {
  Build();
  m_runner.Run(3, 3);
  // What a voice start does to the cells of its lane.
  const int out = m_frame->R2L_GetOffset(0);
  // Wipes all four lanes' pointers. The next run starts at counter 3, far from a boundary, so they
  // have to return without waiting for a new frame, and the buffer filled at 0 must still be there
  // to give 1003 to 1005.
  std::memset(m_runner.Data() + out, 0, 16);
  m_runner.Run(3, 3);
  EXPECT_EQ(m_runner.Channel(0), (std::vector<float>{1000, 1001, 1002, 1003, 1004, 1005}));
}

TEST_F(FrameBaseTest, UnlinkedFrameInputIsTheZeroFrame) {
  CSymbol* frameType = m_runner.MakeSymbol({kKindFrame}, {kKindFrame});
  struct Reader : CInstFrameBase {
    using CInstFrameBase::CInstFrameBase;
    void ProcessFrame() override {
      const float* in = InputFrame(0, 3);
      for (int i = 0; i < kFrameLength; ++i) m_sum += in[i];
      ++m_calls;
    }
    float m_sum = 0.0f;
    int m_calls = 0;
  };
  auto* reader = m_runner.Add<Reader>(frameType);
  m_runner.LinkToChannel(reader, 0, 0);
  ASSERT_TRUE(m_runner.Compile());
  m_runner.Run(1, 1);
  // Shows that the zero sum comes from a frame really read, not from a ProcessFrame that never
  // ran; a single sample is enough, as counter 0 is a boundary.
  EXPECT_EQ(reader->m_calls, 1);
  EXPECT_EQ(reader->m_sum, 0.0f);
}

}  // namespace
