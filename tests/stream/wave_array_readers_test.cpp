// Wave array readers in compiled sections: wave and sample indexes per
// lane, the range mask of "Wave Array Read", its stereo form, the built-in
// waves of "Wave Array Mono Read", and buffers destroyed while bound.
#include <array>

#include "stream/wave_array_readers.h"
#include "tests/stream/wave_fixture.h"

namespace kn::test {
namespace {

class WaveArrayReaders : public WaveFixture {
 protected:
  WaveArrayReaders()
      : m_w0(Values(100, 0.0f), 1), m_w1(Values(200, 1000.0f), 1), m_w2(Values(50, 2000.0f), 1) {}

  static std::vector<float> Values(int n, float base) {
    std::vector<float> v(n);
    for (int i = 0; i < n; ++i) v[i] = base + static_cast<float>(i);
    return v;
  }

  template <typename T>
  T* Reader(short type, kn::MemBufferVector* array) {
    m_pArray = ArraySource(array);
    T* reader = MakeAs<T>(type);
    EXPECT_NE(reader->GetCode(), nullptr) << reader->GetCodeError().GetString();
    m_pWave = Source(kLaneSource);
    m_pSample = Source(kLaneSource);
    Wire(m_pArray, 0, reader, 0);
    m_runner.Link(m_pWave, 0, reader, 1);
    m_runner.Link(m_pSample, 0, reader, 2);
    m_runner.LinkToChannel(reader, 0, 0);
    EXPECT_TRUE(m_runner.Compile());
    return reader;
  }
  void Play(std::array<float, 4> wave, std::array<float, 4> sample) {
    SetLanes(m_runner, m_pWave, wave);
    SetLanes(m_runner, m_pSample, sample);
    m_runner.Run(1, 1);
  }
  std::array<float, 4> Out(CInst* inst, int output = 0) { return Lanes<float>(m_runner, inst, output); }

  FloatBuffer m_w0, m_w1, m_w2;
  kn::MemBufferVector m_three{m_w0.get(), m_w1.get(), m_w2.get()};
  kn::test::Values* m_pArray = nullptr;
  TextPrim* m_pWave = nullptr;
  TextPrim* m_pSample = nullptr;
};

TEST_F(WaveArrayReaders, MonoReadClampsBothIndexes) {
  auto* reader = Reader<CInstMemArrayToStream>(363, &m_three);
  Play({1.2f, 2, 7, -1}, {150, 150, 10, 3});
  EXPECT_EQ(Out(reader), (std::array<float, 4>{1150, 2049, 2010, 3}));
  EXPECT_EQ(reader->m_maxWave[0], 2.0f);
}

TEST_F(WaveArrayReaders, ReadMasksWavesOutsideTheArray) {
  auto* reader = Reader<CInstMemArrayToStream2>(452, &m_three);
  EXPECT_EQ(reader->m_nChannels, 1);  // the array's channel count
  ASSERT_TRUE(m_runner.Compile());
  Play({1.2f, 2, 7, -1}, {150, 150, 10, 3});
  EXPECT_EQ(Out(reader, 0), (std::array<float, 4>{1150, 2049, 0, 0}));
  EXPECT_EQ(Out(reader, 1), (std::array<float, 4>{1150, 2049, 0, 0}));
}

// Stereo waves rebuild the stereo form once; buffers of channel count 0
// (pieces) keep the form in place.
TEST_F(WaveArrayReaders, ReadTakesTheStereoForm) {
  FloatBuffer s0({1, -1, 2, -2}, 2), s1({5, -5, 6, -6, 7, -7}, 2);
  kn::MemBufferVector stereo{s0.get(), nullptr, s1.get()};
  auto* reader = Reader<CInstMemArrayToStream2>(452, &stereo);
  EXPECT_EQ(reader->m_nChannels, 2);
  EXPECT_NE(reader->m_sCode.Find("shl eax,3;"), -1);
  EXPECT_EQ(reader->m_pMaxTable[2], 2.0f);
  ASSERT_TRUE(m_runner.Compile());
  Play({0, 2, 2, 0}, {1, 5, 0, 0});
  EXPECT_EQ(Out(reader, 0), (std::array<float, 4>{2, 7, 5, 1}));
  EXPECT_EQ(Out(reader, 1), (std::array<float, 4>{-2, -7, -5, -1}));
  // The empty slot: the lane keeps its last value.
  Play({1, 2, 2, 0}, {0, 0, 0, 0});
  EXPECT_EQ(Out(reader, 0)[0], 2.0f);

  FloatBuffer piece({0, 0}, 0);
  kn::MemBufferVector pieces{piece.get()};
  m_pArray->m_pArray = &pieces;
  CCode* code = reader->GetCode();
  m_pArray->Fire();
  EXPECT_EQ(reader->m_nChannels, 2);
  EXPECT_EQ(reader->GetCode(), code);
}

// Until its first binding the mono reader plays its built-in ramp (largest
// index 255 of its 256 entries) and half sine.
TEST_F(WaveArrayReaders, MonoReadPlaysItsBuiltInWaves) {
  auto* reader = MakeAs<CInstMemArrayToStream>(363);
  m_pWave = Source(kLaneSource);
  m_pSample = Source(kLaneSource);
  m_runner.Link(m_pWave, 0, reader, 1);
  m_runner.Link(m_pSample, 0, reader, 2);
  m_runner.LinkToChannel(reader, 0, 0);
  ASSERT_TRUE(m_runner.Compile());
  Play({0, 0, 1, 1}, {255, 1000, 64, 1000});
  const std::array<float, 4> out = Out(reader);
  EXPECT_EQ(out[0], 255.0f / 256.0f);
  EXPECT_EQ(out[1], 255.0f / 256.0f);
  EXPECT_EQ(out[2], reader->m_halfSine[64]);
  EXPECT_EQ(out[3], reader->m_halfSine[128]);
  EXPECT_EQ(reader->m_pMaxTable[0], 255.0f);

  // Linked to nothing the tables go, and the code does nothing.
  reader->BindMemArray();
  EXPECT_EQ(reader->m_pBaseTable, nullptr);
  Play({0, 0, 0, 0}, {0, 0, 0, 0});
  EXPECT_EQ(Out(reader), out);
}

// A buffer destroyed while bound zeroes its entries at once: lanes playing
// it freeze, the others play on.
TEST_F(WaveArrayReaders, DestroyedWaveFreezesItsLanes) {
  auto* reader = Reader<CInstMemArrayToStream2>(452, &m_three);
  ASSERT_TRUE(m_runner.Compile());
  Play({0, 1, 2, 1}, {5, 5, 5, 6});
  EXPECT_EQ(Out(reader), (std::array<float, 4>{5, 1005, 2005, 1006}));
  m_w1.Destroy();
  m_three[1] = nullptr;  // as its producer would
  EXPECT_EQ(reader->m_arrayCopy[1], nullptr);
  EXPECT_EQ(reader->m_pBaseTable[1], 0u);
  Play({0, 1, 2, 1}, {7, 7, 7, 7});
  EXPECT_EQ(Out(reader), (std::array<float, 4>{7, 1005, 2007, 1006}));
  reader->Deactivate();
  EXPECT_EQ(reader->m_pArray, nullptr);
  EXPECT_TRUE(m_w0.get()->m_users.empty());
}

// A wave too short for one element is an empty slot, never read.
TEST_F(WaveArrayReaders, WavesShorterThanOneElementAreEmptySlots) {
  GuardedBytes tiny(3);
  kn::MemBufferVector array{tiny.get(), m_w0.get()};
  auto* reader = Reader<CInstMemArrayToStream>(363, &array);
  EXPECT_EQ(reader->m_pBaseTable[0], 0u);
  Play({1, 1, 1, 0}, {0, 1, 2, 0});
  EXPECT_EQ(Out(reader), (std::array<float, 4>{0, 1, 2, 0}));
}

TEST_F(WaveArrayReaders, Names) {
  EXPECT_EQ(Make(363)->GetName(), "Wave Array Mono Read");
  EXPECT_EQ(Make(363)->GetHelpText(), "Reads samples from an array of mono waves.");
  EXPECT_EQ(Make(452)->GetName(), "Wave Array Read");
}

}  // namespace
}  // namespace kn::test
