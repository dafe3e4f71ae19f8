// Memory buffers: the record's users, "Mem Create" and its change order, the
// array converters, "Mem to Integer", "ReadB", "WriteB" and "Mem to Float
// Array Min/Max".
#include <atomic>
#include <thread>

#include "stream/mem_buffers.h"
#include "stream/wave_readers.h"
#include "tests/stream/wave_fixture.h"

namespace kn::test {
namespace {

using MemBuffers = WaveFixture;

TEST(MemBufferRecord, DestructionReleasesEveryUserInJoiningOrder) {
  RecordingUser a, b;
  auto* record = new CMemBuffer(nullptr, 0, 0);
  record->AddUser(&a);
  record->AddUser(&b);
  record->AddUser(&a);
  record->RemoveUser(&a);  // every occurrence
  record->AddUser(&a);
  delete record;
  EXPECT_EQ(a.m_released.size(), 1u);
  EXPECT_EQ(b.m_released.size(), 1u);
}

TEST_F(MemBuffers, CreateDeleteAndTheChangeOrder) {
  auto* create = MakeAs<CInstMemCreate>(344);
  Values* size = ValueOf(kKindInt);
  m_runner.Link(size, 0, create, 0);
  auto* reader = MakeAs<CInstPolyWaveRead2>(451);
  Wire(create, 0, reader, 0);
  Listener* out = Listen(create, 0);

  size->m_nValue = 64;
  Trigger(create, 1);
  CMemBuffer* first = create->m_mem.m_pBuffer;
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->m_nSize, 64);
  EXPECT_EQ(first->m_nChannels, 0);
  EXPECT_EQ(reader->m_pMem, first);

  // A second Create, same size: a new record; the reader rebinds on the
  // trigger and is not released by the old record's destruction.
  Trigger(create, 1);
  CMemBuffer* second = create->m_mem.m_pBuffer;
  EXPECT_NE(second, first);
  EXPECT_EQ(reader->m_pMem, second);
  EXPECT_EQ(reader->m_nSize, 64);
  ASSERT_EQ(second->m_users.size(), 1u);

  // Size 0 or negative: no buffer, the output still triggers, readers fall
  // back to none.
  for (int bad : {0, -5}) {
    size->m_nValue = 64;
    Trigger(create, 1);
    const std::size_t sent = out->m_ids.size();
    size->m_nValue = bad;
    Trigger(create, 1);
    EXPECT_EQ(create->m_mem.m_pBuffer, nullptr);
    EXPECT_EQ(out->m_ids.size(), sent + 1);
    EXPECT_EQ(reader->m_pMem, nullptr);
    EXPECT_EQ(reader->m_pData, 0u);
  }
  size->m_nValue = 8;
  Trigger(create, 1);
  Trigger(create, 2);  // Delete
  EXPECT_EQ(create->m_mem.m_pBuffer, nullptr);
  EXPECT_EQ(reader->m_pMem, nullptr);
}

// The change order with a section playing the buffer on another thread:
// every replacement installs, rebinds the reader under the audio lock and
// only then frees the old bytes. The buffers are large enough that the
// arena gives freed ones back to the system, so a frame reading freed bytes
// would fault.
TEST_F(MemBuffers, BufferReplacedWhileASectionPlaysIt) {
  auto* create = MakeAs<CInstMemCreate>(344);
  Values* size = ValueOf(kKindInt);
  size->m_nValue = 1 << 18;
  m_runner.Link(size, 0, create, 0);
  Trigger(create, 1);
  auto* reader = MakeAs<CInstPolyWaveRead2>(451);
  TextPrim* index = Source(kLaneSource);
  Wire(create, 0, reader, 0);
  m_runner.Link(index, 0, reader, 1);
  m_runner.LinkToChannel(reader, 0, 0);
  ASSERT_TRUE(m_runner.Compile());
  SetLanes(m_runner, index, std::array<float, 4>{0, 1000, 40000, 1e9f});
  std::atomic<bool> stop{false};
  std::atomic<int> blocks{0};
  std::thread audio([&] {
    while (!stop) {
      m_runner.Run(64, 64);
      ++blocks;
    }
  });
  for (int i = 0; i < 300; ++i) {
    size->m_nValue = (1 << 18) + 4096 * (i % 3);
    Trigger(create, i % 7 == 6 ? 2 : 1);
  }
  while (blocks < 10) std::this_thread::yield();
  stop = true;
  audio.join();
  EXPECT_EQ(reader->m_pMem, create->m_mem.m_pBuffer);
}

// A size beyond what a buffer may hold is refused with a message and keeps
// the buffer held.
TEST_F(MemBuffers, CreateRefusesSizesBeyondTheBound) {
  auto* create = MakeAs<CInstMemCreate>(344);
  Values* size = ValueOf(kKindInt);
  m_runner.Link(size, 0, create, 0);
  size->m_nValue = 16;
  Trigger(create, 1);
  CMemBuffer* held = create->m_mem.m_pBuffer;
  size->m_nValue = 0x7FFFFFFF;
  Trigger(create, 1);
  EXPECT_EQ(create->m_mem.m_pBuffer, held);
  ASSERT_EQ(m_boxes.Asked().size(), 1u);
  EXPECT_NE(m_boxes.Asked()[0].text.Find("Mem Create"), -1);
}

TEST_F(MemBuffers, CreateStoresItsBytes) {
  auto* create = MakeAs<CInstMemCreate>(344);
  EXPECT_EQ(SavedData(create), (std::vector<BYTE>{0, 0, 0, 0}));
  Values* size = ValueOf(kKindInt);
  m_runner.Link(size, 0, create, 0);
  size->m_nValue = 12;
  Trigger(create, 1);
  for (int i = 0; i < 12; ++i) create->m_mem.m_pBuffer->m_pData[i] = static_cast<BYTE>(i + 1);
  const std::vector<BYTE> saved = SavedData(create);
  EXPECT_EQ(saved, (std::vector<BYTE>{12, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));

  auto* loaded = MakeAs<CInstMemCreate>(344);
  Listener* out = Listen(loaded, 0);
  LoadSavedData(loaded, saved, CSynth::GetSchematicVersion());
  ASSERT_NE(loaded->m_mem.m_pBuffer, nullptr);
  EXPECT_EQ(loaded->m_mem.m_pBuffer->m_nSize, 12);
  EXPECT_EQ(loaded->m_mem.m_pBuffer->m_pData[11], 12);
  EXPECT_TRUE(out->m_ids.empty());  // loading sends nothing

  // A size beyond the stream is the stream's end: nothing is allocated.
  auto* damaged = MakeAs<CInstMemCreate>(344);
  EXPECT_THROW(LoadSavedData(damaged, {0xFF, 0xFF, 0xFF, 0x0F, 1, 2}, CSynth::GetSchematicVersion()),
               CArchiveException);
  EXPECT_EQ(damaged->m_mem.m_pBuffer, nullptr);
}

TEST_F(MemBuffers, ArrayConverters) {
  kn::IntVector ints = {3, -1, 7};
  Values* source = ValueOf(kKindIntArray);
  source->m_pInts = &ints;
  auto* toFloats = MakeAs<CInstFloatArrayToMem>(458);
  auto* toInts = MakeAs<CInstIntArrayToMem>(490);
  m_runner.Link(source, 0, toFloats, 0);
  m_runner.Link(source, 0, toInts, 0);
  Listener* sent = Listen(toFloats, 0);
  Trigger(toFloats, 0);
  Trigger(toInts, 0);
  ASSERT_NE(toFloats->m_mem.m_pBuffer, nullptr);
  EXPECT_EQ(FloatsOf(toFloats->m_mem.m_pBuffer), (std::vector<float>{3.0f, -1.0f, 7.0f}));
  EXPECT_EQ(toFloats->m_mem.m_pBuffer->m_nChannels, 1);
  ASSERT_NE(toInts->m_mem.m_pBuffer, nullptr);
  EXPECT_EQ(std::memcmp(toInts->m_mem.m_pBuffer->m_pData, ints.data(), 12), 0);
  EXPECT_EQ(toInts->m_mem.m_pBuffer->m_nSize, 12);
  EXPECT_EQ(toFloats->GetName(), "Int Array to Mem");
  EXPECT_EQ(sent->m_ids.size(), 1u);

  // An empty array leaves the buffer and sends nothing.
  CMemBuffer* held = toFloats->m_mem.m_pBuffer;
  ints.clear();
  Trigger(toFloats, 0);
  EXPECT_EQ(toFloats->m_mem.m_pBuffer, held);
  EXPECT_EQ(sent->m_ids.size(), 1u);

  kn::FloatVector floats = {0.25f, -2.5f};
  Values* fs = ValueOf(kKindFloatArray);
  fs->m_pFloats = &floats;
  auto* fromFloats = MakeAs<CInstFloatArrayToMem>(457);
  m_runner.Link(fs, 0, fromFloats, 0);
  fromFloats->InitAfterLoad();
  ASSERT_NE(fromFloats->m_mem.m_pBuffer, nullptr);
  EXPECT_EQ(FloatsOf(fromFloats->m_mem.m_pBuffer), floats);
  EXPECT_EQ(fromFloats->GetName(), "Float Array to Mem");
}

TEST_F(MemBuffers, MemToIntegerReadBAndWriteB) {
  FloatBuffer buffer({0.0f}, 0);
  std::memcpy(buffer.get()->m_pData, "\x01\x02\xFE\x7F", 4);
  Values* mem = MemSource(buffer.get());
  Values* index = ValueOf(kKindInt);
  Values* value = ValueOf(kKindInt);

  auto* toInt = MakeAs<CInstMemToInt>(341);
  m_runner.Link(mem, 0, toInt, 0);
  Listener* sizeSent = Listen(toInt, 1);
  Trigger(toInt, 0);
  EXPECT_EQ(static_cast<std::uint32_t>(AskInt(toInt, 0)), kn::Addr32(buffer.get()->m_pData));
  EXPECT_EQ(AskInt(toInt, 1), 4);
  EXPECT_EQ(sizeSent->m_ids.size(), 1u);
  mem->m_pMem = nullptr;  // losing the buffer keeps the last values
  Trigger(toInt, 0);
  EXPECT_EQ(AskInt(toInt, 1), 4);
  mem->m_pMem = buffer.get();

  auto* readB = MakeAs<CInstMemReadByte>(378);
  m_runner.Link(mem, 0, readB, 0);
  m_runner.Link(index, 0, readB, 1);
  const struct {
    int index, result;
  } reads[] = {{0, 1}, {2, 0xFE}, {3, 0x7F}, {4, 9999}, {-1, 9999}};
  for (const auto& r : reads) {
    index->m_nValue = r.index;
    EXPECT_EQ(AskInt(readB, 0), r.result) << r.index;
  }
  EXPECT_EQ(readB->R2L_GetInt(NewId(), 1), -9999);
  mem->m_pMem = nullptr;
  EXPECT_EQ(AskInt(readB, 0), -9999);
  mem->m_pMem = buffer.get();

  auto* writeB = MakeAs<CInstMemWriteByte>(380);
  m_runner.Link(mem, 0, writeB, 0);
  m_runner.Link(index, 0, writeB, 1);
  m_runner.Link(value, 0, writeB, 2);
  index->m_nValue = 1;
  value->m_nValue = 0x1AB;
  Trigger(writeB, 2);  // only input 3 writes
  EXPECT_EQ(buffer.get()->m_pData[1], 2);
  Trigger(writeB, 3);
  EXPECT_EQ(buffer.get()->m_pData[1], 0xAB);
  for (int outside : {4, -1}) {
    index->m_nValue = outside;
    Trigger(writeB, 3);
  }
  EXPECT_EQ(std::memcmp(buffer.get()->m_pData, "\x01\xAB\xFE\x7F", 4), 0);
}

TEST_F(MemBuffers, MinMaxOverGroupsOfFrames) {
  FloatBuffer mono({5, -1, 2, 3, 0, 7, -4, 1, 9, -9}, 1);
  Values* mem = MemSource(mono.get());
  Values* step = ValueOf(kKindInt);
  auto* minMax = MakeAs<CInstMemStereoToFloatArray>(347);
  m_runner.Link(mem, 0, minMax, 0);
  m_runner.Link(step, 0, minMax, 1);
  Listener* points = Listen(minMax, 4);

  step->m_nValue = 4;
  Trigger(minMax, 1);
  EXPECT_EQ(minMax->m_leftMin, (kn::FloatVector{-1, -4, -9}));
  EXPECT_EQ(minMax->m_leftMax, (kn::FloatVector{5, 7, 9}));
  EXPECT_EQ(minMax->m_rightMin, minMax->m_leftMin);
  EXPECT_EQ(minMax->m_rightMax, minMax->m_leftMax);
  EXPECT_EQ(AskInt(minMax, 4), 3);
  EXPECT_EQ(points->m_ids.size(), 1u);

  step->m_nValue = 20;  // becomes the 10 frames
  Trigger(minMax, 0);
  EXPECT_EQ(minMax->m_leftMin, (kn::FloatVector{-9}));
  EXPECT_EQ(minMax->m_leftMax, (kn::FloatVector{9}));

  // Channel count 0 counts as stereo: 16 bytes are two frames.
  FloatBuffer unknown({1, -2, 3, -4}, 0);
  mem->m_pMem = unknown.get();
  step->m_nValue = 1;
  Trigger(minMax, 0);
  EXPECT_EQ(minMax->m_leftMin, (kn::FloatVector{1, 3}));
  EXPECT_EQ(minMax->m_rightMax, (kn::FloatVector{-2, -4}));

  // No buffer, or a step below 1: empty arrays, and every output still sent.
  step->m_nValue = 0;
  Trigger(minMax, 0);
  EXPECT_TRUE(minMax->m_leftMin.empty());
  EXPECT_EQ(AskInt(minMax, 4), 0);
  EXPECT_EQ(points->m_ids.size(), 4u);
  Trigger(minMax, 2);  // other inputs do nothing
  EXPECT_EQ(points->m_ids.size(), 4u);
}

}  // namespace
}  // namespace kn::test
