// Memory arrays: "Mem to MemArray" pieces and their lifetime, "GetAt" and
// "Mem Get At".
#include "stream/mem_arrays.h"
#include "stream/wave_readers.h"
#include "tests/stream/wave_fixture.h"

namespace kn::test {
namespace {

using MemArrays = WaveFixture;

TEST_F(MemArrays, SplitIntoPiecesOfTheSource) {
  FloatBuffer source(std::vector<float>(10, 0.0f), 2);
  Values* mem = MemSource(source.get());
  Values* size = ValueOf(kKindInt);
  auto* split = MakeAs<CInstMemToMemArray>(362);
  m_runner.Link(mem, 0, split, 0);
  m_runner.Link(size, 0, split, 1);
  Listener* sent = Listen(split, 0);

  size->m_nValue = 3;
  Trigger(split, 1);
  kn::MemBufferVector* array = split->OutputAt(0)->R2L_GetMemArray(NewId(), 0);
  ASSERT_NE(array, nullptr);
  ASSERT_EQ(array->size(), 3u);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ((*array)[i]->m_pData, source.get()->m_pData + 12 * i);
    EXPECT_EQ((*array)[i]->m_nSize, 12);
    EXPECT_EQ((*array)[i]->m_nChannels, 0);
  }
  EXPECT_EQ(split->R2L_GetString(NewId(), 0, nullptr),
            "n waves=3\r\nindex\tsize in bytes\r\n0\t\t12\t\r\n1\t\t12\t\r\n2\t\t12\t\r\n");
  EXPECT_EQ(sent->m_ids.size(), 1u);

  // Size 0: an empty array, answered as null, and still a trigger; "GetAt"
  // then answers null.
  auto* getAt = MakeAs<CInstMemArrayGetAt>(361);
  m_runner.Link(split, 0, getAt, 0);
  size->m_nValue = 0;
  Trigger(split, 1);
  EXPECT_EQ(split->OutputAt(0)->R2L_GetMemArray(NewId(), 0), nullptr);
  EXPECT_EQ(getAt->OutputAt(0)->R2L_GetMem(NewId(), 0), nullptr);
  EXPECT_EQ(sent->m_ids.size(), 2u);
  size->m_nValue = 0x40000001;  // 4 × n wraps to 4 bytes
  Trigger(split, 1);
  EXPECT_EQ(split->m_subBuffers.size(), 10u);
}

// Two splits give two sets of records: a reader of a piece rebinds on the
// trigger and is not released when the first set goes. Destroying the
// source empties the array at once, releases the readers of the pieces and
// sends nothing.
TEST_F(MemArrays, PiecesLiveAsLongAsTheSource) {
  FloatBuffer source(std::vector<float>(16, 0.0f), 0);
  Values* mem = MemSource(source.get());
  auto* split = MakeAs<CInstMemToMemArray>(362);
  Values* size = ValueOf(kKindInt);
  size->m_nValue = 4;
  m_runner.Link(mem, 0, split, 0);
  m_runner.Link(size, 0, split, 1);
  auto* getAt = MakeAs<CInstMemArrayGetAt>(361);
  Values* index = ValueOf(kKindInt);
  index->m_nValue = 2;
  m_runner.Link(split, 0, getAt, 0);
  m_runner.Link(index, 0, getAt, 1);
  auto* reader = MakeAs<CInstPolyWaveReadMono>(349);
  Wire(getAt, 0, reader, 0);
  Listener* sent = Listen(split, 0);

  Trigger(split, 1);
  CMemBuffer* piece = reader->m_pMem;
  ASSERT_NE(piece, nullptr);
  EXPECT_EQ(piece->m_pData, source.get()->m_pData + 32);
  Trigger(split, 1);
  EXPECT_NE(reader->m_pMem, nullptr);
  EXPECT_NE(reader->m_pMem, piece);
  EXPECT_EQ(reader->m_nSize, 16);

  const std::size_t triggers = sent->m_ids.size();
  source.Destroy();
  EXPECT_TRUE(split->m_subBuffers.empty());
  EXPECT_EQ(split->m_pSource, nullptr);
  EXPECT_EQ(reader->m_pMem, nullptr);
  EXPECT_EQ(reader->m_pData, 0u);
  EXPECT_EQ(sent->m_ids.size(), triggers);
}

TEST_F(MemArrays, MemGetAtCachesAndForgetsADestroyedPiece) {
  FloatBuffer a({1}, 1), b({2, 3}, 1);
  kn::MemBufferVector array = {a.get(), nullptr, b.get()};
  Values* arr = ArraySource(&array);
  Values* index = ValueOf(kKindInt);
  auto* getAt = MakeAs<CInstMemGetAt>(346);
  m_runner.Link(arr, 0, getAt, 0);
  m_runner.Link(index, 0, getAt, 1);
  Listener* mem = Listen(getAt, 0);
  Listener* done = Listen(getAt, 1);

  index->m_nValue = 2;
  Trigger(getAt, 1);  // the index input alone does nothing
  EXPECT_EQ(getAt->m_pCached, nullptr);
  EXPECT_TRUE(done->m_ids.empty());
  Trigger(getAt, 2);
  EXPECT_EQ(getAt->OutputAt(0)->R2L_GetMem(NewId(), 0), b.get());
  EXPECT_EQ(mem->m_ids.size(), 1u);
  EXPECT_EQ(done->m_ids.size(), 1u);

  // The cached buffer destroyed without a trigger is not handed out.
  b.Destroy();
  EXPECT_EQ(getAt->OutputAt(0)->R2L_GetMem(NewId(), 0), nullptr);

  index->m_nValue = 3;  // past the end: null, and both triggers
  Trigger(getAt, 0);
  EXPECT_EQ(getAt->m_pCached, nullptr);
  EXPECT_EQ(done->m_ids.size(), 2u);
  index->m_nValue = 0;
  Trigger(getAt, 0);
  EXPECT_EQ(getAt->m_pCached, a.get());
  ASSERT_EQ(a.get()->m_users.size(), 1u);
}

}  // namespace
}  // namespace kn::test
