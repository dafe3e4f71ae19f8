// Wave readers and writers in compiled sections: index clamping and
// rounding, the stereo and mono forms, binding without recompiling, the
// byte members at the very end of a buffer, and the writers' bounds.
#include <array>
#include <bit>
#include <limits>
#include <utility>

#include "stream/mem_buffers.h"
#include "stream/wave_readers.h"
#include "tests/stream/wave_fixture.h"

namespace kn::test {
namespace {

// Drives the wave readers and writers as compiled code: knobs set four index lanes, the runner
// runs once, and the output lanes or the buffer's bytes are compared with values worked out by
// hand. Reader and Writers build and compile the graph first; after that Index sets lanes and
// runs, and Out reads what that run left. Lanes set for other inputs must be in place before Index
// is called, because the run happens there. The buffer stays under the test's control through the
// source kept in m_pMem, so it can be swapped after compilation.
class WaveReaders : public WaveFixture {
 protected:
  // A reader of `type` on `buffer`, its index from a knob, output 0 on
  // channel 0, compiled.
  template <typename T>
  T* Reader(short type, CMemBuffer* buffer, TextPrim** index) {
    m_pMem = MemSource(buffer);
    T* reader = MakeAs<T>(type);
    EXPECT_NE(reader->GetCode(), nullptr) << reader->GetCodeError().GetString();
    *index = Source(kLaneSource);
    // Wire also calls OnLinksChanged on both ends, which plain Link leaves to the caller; the
    // index below needs only the link.
    Wire(m_pMem, 0, reader, 0);
    m_runner.Link(*index, 0, reader, 1);
    m_runner.LinkToChannel(reader, 0, 0);
    EXPECT_TRUE(m_runner.Compile());
    return reader;
  }
  template <typename V>
  void Index(TextPrim* index, std::array<V, 4> lanes) {
    SetLanes(m_runner, index, lanes);
    m_runner.Run(1, 1);
  }
  template <typename V>
  std::array<V, 4> Out(CInst* inst, int output = 0) {
    return Lanes<V>(m_runner, inst, output);
  }

  // Both writers compiled: "Wave Write" mono (355) on `mono` and stereo
  // (345) on `stereo`, their index and input values from two knobs.
  std::pair<CInstMonoWaveWrite1*, CInstMonoWaveWrite*> Writers(CMemBuffer* mono, CMemBuffer* stereo, TextPrim** index,
                                                               TextPrim** in) {
    auto* write1 = MakeAs<CInstMonoWaveWrite1>(355);
    auto* write2 = MakeAs<CInstMonoWaveWrite>(345);
    *index = Source(kLaneSource);
    *in = Source(kLaneSource);
    m_runner.Link(MemSource(mono), 0, write1, 0);
    m_runner.Link(MemSource(stereo), 0, write2, 0);
    for (CInst* w : {static_cast<CInst*>(write1), static_cast<CInst*>(write2)}) {
      m_runner.Link(*index, 0, w, 1);
      m_runner.Link(*in, 0, w, 2);
      w->InitAfterLoad();
    }
    // Only the stereo writer has this fourth input. Both of its channels take the same knob, so a
    // written frame holds the same value twice.
    m_runner.Link(*in, 0, write2, 3);
    m_runner.LinkToChannel(write1, 0, 0);
    m_runner.LinkToChannel(write2, 1, 0);
    EXPECT_TRUE(m_runner.Compile());
    return {write1, write2};
  }

  // Source of the buffer under test, null until Reader runs. A test changes the pointer it answers
  // and then calls Fire to tell the reader.
  Values* m_pMem = nullptr;
};

// Sample i holds i * scale, so with scale 1 the value read is the index that was used.
std::vector<float> Ramp(int n, float scale = 1.0f) {
  std::vector<float> v(n);
  for (int i = 0; i < n; ++i) v[i] = static_cast<float>(i) * scale;
  return v;
}

TEST_F(WaveReaders, ReadClampsAndRoundsTheIndex) {
  FloatBuffer mono(Ramp(1000), 1);
  TextPrim* index;
  auto* reader = Reader<CInstPolyWaveRead2>(451, mono.get(), &index);
  // On 1000 samples, 999.4 rounds to 999, 2000 is held at 999, -3 is held at 0 and 10.6 rounds up
  // to 11.
  Index<float>(index, {999.4f, 2000.0f, -3.0f, 10.6f});
  EXPECT_EQ(Out<float>(reader, 0), (std::array<float, 4>{999, 999, 0, 11}));
  EXPECT_EQ(Out<float>(reader, 1), (std::array<float, 4>{999, 999, 0, 11}));
  // NaN ends at the last sample, like a huge positive index, and 0.5 goes down to sample 0 rather
  // than up to 1.
  Index<float>(index, {std::numeric_limits<float>::quiet_NaN(), 1e30f, -1e30f, 0.5f});
  EXPECT_EQ(Out<float>(reader, 0), (std::array<float, 4>{999, 999, 0, 0}));
  // Asked directly, the reader answers 999, the largest index. The ramp makes that equal to the
  // last sample too; the int reader's test tells the two apart.
  EXPECT_EQ(reader->R2L_GetFloat(NewId(), 0), 999.0f);
  EXPECT_EQ(reader->R2L_GetFloat(NewId(), 1), 999.0f);
}

// A stereo buffer rebuilds the code in its stereo form once; another
// stereo buffer only rebinds.
TEST_F(WaveReaders, ReadTakesTheStereoFormFromTheBuffer) {
  FloatBuffer mono(Ramp(8), 1);
  FloatBuffer stereo({0, 100, 1, 101, 2, 102}, 2);
  FloatBuffer stereo2({5, 6, 7, 8}, 2);
  TextPrim* index;
  auto* reader = Reader<CInstPolyWaveRead2>(451, mono.get(), &index);
  // Shifting by 3 multiplies the index by 8, the bytes in a frame of two floats, so this text
  // marks the stereo form.
  EXPECT_EQ(reader->m_sCode.Find("shl eax,3;"), -1);
  m_pMem->m_pMem = stereo.get();
  m_pMem->Fire();
  EXPECT_EQ(reader->m_nChannels, 2);
  EXPECT_NE(reader->m_sCode.Find("shl eax,3;"), -1);
  // Six floats in two channels are three frames, so the largest index is 2 and not 5.
  EXPECT_EQ(reader->R2L_GetFloat(NewId(), 0), 2.0f);
  ASSERT_TRUE(m_runner.Compile());  // what the engine's recompile does for its own outputs
  // Index 7 is held at frame 2, which gives 2 on the left output and 102 on the right.
  Index<float>(index, {1, 2, 7, 0});
  EXPECT_EQ(Out<float>(reader, 0), (std::array<float, 4>{1, 2, 2, 0}));
  EXPECT_EQ(Out<float>(reader, 1), (std::array<float, 4>{101, 102, 102, 100}));

  CCode* code = reader->GetCode();
  m_pMem->m_pMem = stereo2.get();
  m_pMem->Fire();
  // The same code object shows that a buffer with the same channel count was taken up without a
  // rebuild.
  EXPECT_EQ(reader->GetCode(), code);
  // Frame 1 of 5, 6, 7, 8 is the pair 7, 8, so the right output gives 8.
  Index<float>(index, {1, 0, 0, 0});
  EXPECT_EQ(Out<float>(reader, 1)[0], 8.0f);
}

// Deleting the buffer freezes the outputs; a new one resumes without a
// recompilation.
TEST_F(WaveReaders, DeletedBufferFreezesAndANewOneResumes) {
  auto* create = MakeAs<CInstMemCreate>(344);
  Values* size = ValueOf(kKindInt);
  // Sixteen bytes, room for the four floats copied in below.
  size->m_nValue = 16;
  m_runner.Link(size, 0, create, 0);
  Trigger(create, 1);
  auto* reader = MakeAs<CInstPolyWaveReadMono>(349);
  TextPrim* index = Source(kLaneSource);
  Wire(create, 0, reader, 0);
  m_runner.Link(index, 0, reader, 1);
  m_runner.LinkToChannel(reader, 0, 0);
  ASSERT_TRUE(m_runner.Compile());
  std::memcpy(create->m_mem.m_pBuffer->m_pData, Ramp(4, 0.5f).data(), 16);
  Index<float>(index, {3, 2, 1, 0});
  EXPECT_EQ(Out<float>(reader), (std::array<float, 4>{1.5f, 1.0f, 0.5f, 0.0f}));

  CCode* code = reader->GetCode();
  // Trigger input 2 deletes the buffer and input 1 creates one. With index 0 in all lanes a live
  // reader would give four zeros, so the old values show that the outputs are frozen.
  Trigger(create, 2);
  Index<float>(index, {0, 0, 0, 0});
  EXPECT_EQ(Out<float>(reader), (std::array<float, 4>{1.5f, 1.0f, 0.5f, 0.0f}));
  Trigger(create, 1);
  // The data pointer is fetched again because the buffer is a new one. Index 3 then reads 3 * 2.0
  // = 6.
  std::memcpy(create->m_mem.m_pBuffer->m_pData, Ramp(4, 2.0f).data(), 16);
  Index<float>(index, {3, 3, 3, 3});
  EXPECT_EQ(Out<float>(reader), (std::array<float, 4>{6, 6, 6, 6}));
  EXPECT_EQ(reader->GetCode(), code);
}

TEST_F(WaveReaders, IntAndNibbleReaders) {
  FloatBuffer words({0, 0, 0, 0}, 1);
  const std::int32_t values[4] = {7, -8, 0x12345678, 99};
  std::memcpy(words.get()->m_pData, values, 16);
  TextPrim* index;
  auto* ints = Reader<CInstPolyWaveReadInt>(491, words.get(), &index);
  // Index 7 is held at 3 and gives 99; -2 is held at 0 and gives 7.
  Index<std::int32_t>(index, {1, 3, 7, -2});
  EXPECT_EQ(Out<std::int32_t>(ints), (std::array<std::int32_t, 4>{-8, 99, 99, 7}));
  // The answer is the largest index, 3, and not the last value, 99.
  EXPECT_EQ(ints->R2L_GetInt(NewId(), 0), 3);

  FloatBuffer bytes({0, 0}, 1);
  bytes.get()->m_pData[5] = 0xA7;
  bytes.get()->m_pData[7] = 0x3C;
  auto* nibbles = MakeAs<CInstPolyWaveReadNibbles>(482);
  Wire(MemSource(bytes.get()), 0, nibbles, 0);
  m_runner.Link(index, 0, nibbles, 1);
  m_runner.LinkToChannel(nibbles, 0, 0);
  ASSERT_TRUE(m_runner.Compile());
  // Byte 5 is 0xA7: the high half, 10, goes to output 0 and the low half, 7, to output 1. Index
  // 100 is held at byte 7, 0x3C, giving 3 and 12.
  Index<std::int32_t>(index, {5, 100, 0, -1});
  EXPECT_EQ(Out<std::int32_t>(nibbles, 0), (std::array<std::int32_t, 4>{10, 3, 0, 0}));
  EXPECT_EQ(Out<std::int32_t>(nibbles, 1), (std::array<std::int32_t, 4>{7, 12, 0, 0}));
}

// The byte members read and write the last byte of a buffer that ends
// right before an inaccessible page, without touching the page.
TEST_F(WaveReaders, ByteMembersStayInsideTheBuffer) {
  // With five bytes, a four-byte load at index 4 would run into the inaccessible page and stop the
  // test.
  GuardedBytes bytes(5);
  std::memcpy(bytes.Data(), "\x10\x21\x32\x43\xF4", 5);
  TextPrim* index;
  auto* byteReader = Reader<CInstPolyWaveReadByte>(379, bytes.get(), &index);
  // Index 400 is held at 4, so both lanes read 0xF4, which is 244; byte 3 is 0x43, or 67.
  Index<float>(index, {4, 400, 3, 0});
  EXPECT_EQ(Out<float>(byteReader), (std::array<float, 4>{244, 244, 67, 16}));

  auto* nibbles = MakeAs<CInstPolyWaveReadNibbles>(482);
  TextPrim* intIndex = Source(kLaneSource);
  Wire(m_pMem, 0, nibbles, 0);
  m_runner.Link(intIndex, 0, nibbles, 1);
  auto* writer = MakeAs<CInstMonoWaveWriteByte>(377);
  TextPrim* value = Source(kLaneSource);
  Wire(m_pMem, 0, writer, 0);
  m_runner.Link(intIndex, 0, writer, 1);
  m_runner.Link(value, 0, writer, 2);
  m_runner.LinkToChannel(nibbles, 0, 0);
  m_runner.LinkToChannel(writer, 0, 0);
  ASSERT_TRUE(m_runner.Compile());
  SetLanes(m_runner, value, std::array<std::int32_t, 4>{0x1FF, 1, 2, 3});
  // All four lanes point at the last byte. If the later lanes were written too, it would end as 3
  // and not 0xFF.
  Index<std::int32_t>(intIndex, {4, 4, 4, 4});
  // The high half is 0xF both before the write (0xF4) and after it (0xFF), so the check holds
  // whichever member runs first.
  EXPECT_EQ(Out<std::int32_t>(nibbles, 0)[0], 0xF);
  EXPECT_EQ(std::memcmp(bytes.Data(), "\x10\x21\x32\x43\xFF", 5), 0);
  EXPECT_EQ(Out<std::int32_t>(writer), (std::array<std::int32_t, 4>{0x1FF, 1, 2, 3}));
  EXPECT_EQ(writer->R2L_GetInt(NewId(), 0), 4);
}

// "Wave Write Byte" replaces one byte and leaves its neighbours alone.
TEST_F(WaveReaders, WriteByteChangesOneByte) {
  FloatBuffer buffer({0}, 0);
  std::memcpy(buffer.get()->m_pData, "\x01\x02\x03\x04", 4);
  auto* writer = MakeAs<CInstMonoWaveWriteByte>(377);
  TextPrim* index = Source(kLaneSource);
  TextPrim* value = Source(kLaneSource);
  Wire(MemSource(buffer.get()), 0, writer, 0);
  m_runner.Link(index, 0, writer, 1);
  m_runner.Link(value, 0, writer, 2);
  m_runner.LinkToChannel(writer, 0, 0);
  ASSERT_TRUE(m_runner.Compile());
  SetLanes(m_runner, value, std::array<std::int32_t, 4>{0x1FF, 0, 0, 0});
  // A store wider than one byte at index 2 would also change the 0x04 after it.
  Index<std::int32_t>(index, {2, 0, 0, 0});
  EXPECT_EQ(std::memcmp(buffer.get()->m_pData, "\x01\x02\xFF\x04", 4), 0);
}

// The writers pass their inputs through always and write lane 0 only, never
// above the largest index.
TEST_F(WaveReaders, WritersKeepTheirBounds) {
  FloatBuffer mono(std::vector<float>(8, 0.0f), 1);
  FloatBuffer stereo(std::vector<float>(4, 0.0f), 2);
  TextPrim *index, *in;
  auto [write1, write2] = Writers(mono.get(), stereo.get(), &index, &in);
  EXPECT_EQ(write1->InputAt(1)->GetType(), kKindMono);
  SetLanes(m_runner, in, std::array<float, 4>{0.5f, 2, 3, 4});
  // Index 10 is past both buffers. The other lanes hold index 0 with inputs 2, 3 and 4, so an
  // untouched element 0 also shows that they write nothing.
  Index<float>(index, {10, 0, 0, 0});
  EXPECT_EQ(FloatsOf(mono.get()), std::vector<float>(8, 0.0f));
  EXPECT_EQ(Out<float>(write1), (std::array<float, 4>{0.5f, 2, 3, 4}));
  Index<float>(index, {7, 0, 0, 0});
  EXPECT_EQ(mono.Floats()[7], 0.5f);
  // 1.4 rounds to frame 1, which is samples 2 and 3 of the stereo buffer.
  Index<float>(index, {1.4f, 0, 0, 0});
  EXPECT_EQ(stereo.Floats()[2], 0.5f);
  EXPECT_EQ(stereo.Floats()[3], 0.5f);
  Index<float>(index, {2, 0, 0, 0});  // beyond the 2 frames
  EXPECT_EQ(FloatsOf(stereo.get()), (std::vector<float>{0, 0, 0.5f, 0.5f}));
  // Four floats in two channels make two frames, so the largest index is 1.
  EXPECT_EQ(write2->R2L_GetFloat(NewId(), 0), 1.0f);
}

// An index too large for a 32-bit int (the conversion alone would give
// 0x80000000, which wraps to element 0) is above the largest index too: on
// a buffer of 32 bytes (8 samples, 4 frames) nothing is written, and the
// last element is still reached.
TEST_F(WaveReaders, WritersLeaveHugeIndexesUnwritten) {
  FloatBuffer mono(std::vector<float>(8, 0.0f), 1);
  FloatBuffer stereo(std::vector<float>(8, 0.0f), 2);
  TextPrim *index, *in;
  auto [write1, write2] = Writers(mono.get(), stereo.get(), &index, &in);
  SetLanes(m_runner, in, std::array<float, 4>{0.5f, 2, 3, 4});
  constexpr float kInf = std::numeric_limits<float>::infinity();
  // 2147483648 is the first value past the int range, and 4294967296 has 32 zero low bits, so a
  // wrapped index would land on element 0.
  for (float huge : {3e9f, kInf, 2147483648.0f, 4294967296.0f, 1e38f}) {
    SCOPED_TRACE(huge);
    Index<float>(index, {huge, 0, 0, 0});
    EXPECT_EQ(FloatsOf(mono.get()), std::vector<float>(8, 0.0f));
    EXPECT_EQ(FloatsOf(stereo.get()), std::vector<float>(8, 0.0f));
    EXPECT_EQ(Out<float>(write1), (std::array<float, 4>{0.5f, 2, 3, 4}));
    EXPECT_EQ(Out<float>(write2, 1), (std::array<float, 4>{0.5f, 2, 3, 4}));
  }
  // Index 3 is the last stereo frame, samples 6 and 7, but an inner sample of the mono buffer.
  Index<float>(index, {3, 0, 0, 0});
  EXPECT_EQ(mono.Floats()[3], 0.5f);
  EXPECT_EQ(FloatsOf(stereo.get()), (std::vector<float>{0, 0, 0, 0, 0, 0, 0.5f, 0.5f}));
  // 7 is the last mono sample and is beyond the four stereo frames, so only the mono buffer
  // changes.
  Index<float>(index, {7, 0, 0, 0});
  EXPECT_EQ(FloatsOf(mono.get()), (std::vector<float>{0, 0, 0, 0.5f, 0, 0, 0, 0.5f}));
  Index<float>(index, {-kInf, 0, 0, 0});  // below 0: element 0
  EXPECT_EQ(mono.Floats()[0], 0.5f);
  EXPECT_EQ(stereo.Floats()[0], 0.5f);
}

TEST_F(WaveReaders, NamesAndReleaseOnDeactivation) {
  const struct {
    short type;
    const char* name;
  } names[] = {{451, "Wave Read"}, {342, "Wave Read"}, {349, "Wave Read"}, {379, "Wave Read Byte"},
               {491, "Wave Read Int"}, {482, "Wave Read Nibbles"}, {345, "Wave Write"}, {355, "Wave Write"},
               {377, "Wave Write Byte"}};
  FloatBuffer buffer(Ramp(16), 2);
  Values* mem = MemSource(buffer.get());
  for (const auto& n : names) {
    SCOPED_TRACE(n.type);
    auto* member = MakeAs<CInstWaveMemBase>(n.type);
    EXPECT_EQ(member->GetName(), n.name);
    ASSERT_NE(member->GetCode(), nullptr) << member->GetCodeError().GetString();
    Wire(mem, 0, member, 0);
    member->InitAfterLoad();
    EXPECT_EQ(member->m_pMem, buffer.get());
    member->Deactivate();
    // Types 345 and 355 still hold the buffer after Deactivate. The byte writer, 377, lets it go
    // as the readers do, so it is not counted here.
    const bool writer = n.type == 345 || n.type == 355;
    EXPECT_EQ(member->m_pMem == nullptr, !writer);
  }
}

}  // namespace
}  // namespace kn::test
