// How array results are handed out: a thread keeps the array it was
// answered until its own next request or change, while another thread
// changes or rebuilds the component's array; the stored forms and their
// bounds.
#include <atomic>
#include <thread>

#include "platform/msgbox.h"
#include "prims/data/array_stores.h"
#include "prims/data/array_value.h"
#include "tests/prims/data/array_fixture.h"

namespace kn::test {
namespace {

using data::ArrayValue;
using data::kMaxArrayElements;

TEST(ArrayValue, ChangesInPlaceWhileNoOtherThreadHoldsTheArray) {
  ArrayValue<float> value;
  value.Publish({1, 2});
  std::vector<float>* mine = value.Answer();
  value.Modify([](std::vector<float>& v) { v[0] = 5; });
  EXPECT_EQ(value.Answer(), mine);
  EXPECT_EQ(*mine, (std::vector<float>{5, 2}));
  // A published buffer takes the place of the old one, whose capacity is
  // used for the next build.
  std::vector<float> next = value.TakeSpare();
  next = {7};
  value.Publish(std::move(next));
  EXPECT_EQ(*value.Answer(), std::vector<float>{7});
}

TEST(ArrayValue, AnotherThreadKeepsWhatItWasAnswered) {
  ArrayValue<float> value;
  value.Publish({1, 2, 3});
  std::vector<float>* theirs = nullptr;
  std::thread([&] { theirs = value.Answer(); }).join();
  value.Modify([](std::vector<float>& v) { v.assign(1000, 9.0f); });
  value.Publish({4});
  EXPECT_EQ(*theirs, (std::vector<float>{1, 2, 3})) << "the other thread's array is neither changed nor freed";
  EXPECT_EQ(value.Snapshot(), std::vector<float>{4});
}

// A rebuild writes over the published buffer while only the calling thread
// has been answered it, and builds in another buffer while a second thread
// holds it, whose array then stays as it was.
TEST(ArrayValue, RebuildsInPlaceUnlessAnotherThreadHoldsTheArray) {
  ArrayValue<float> value;
  value.Publish({1, 2});
  const float* buffer = value.Answer()->data();
  value.Rebuild([](std::vector<float>& v) {
    for (float& e : v) e *= 2;  // reads the published contents it writes over
  });
  EXPECT_EQ(value.Answer()->data(), buffer) << "nobody else holds it: one buffer";
  EXPECT_EQ(value.Snapshot(), (std::vector<float>{2, 4}));

  std::vector<float>* theirs = nullptr;
  std::thread([&] { theirs = value.Answer(); }).join();
  value.Rebuild([](std::vector<float>& v) { v.assign(3, 7.0f); });
  EXPECT_EQ(*theirs, (std::vector<float>{2, 4})) << "the other thread's array is neither changed nor freed";
  EXPECT_NE(value.Answer()->data(), theirs->data());
  EXPECT_EQ(value.Snapshot(), (std::vector<float>{7, 7, 7}));
}

class ArrayThreads : public ArrayTest {};

// One thread makes the component's array from arrays whose elements all
// equal their length while this one asks for it: every answer is whole. The
// array store assigns its input; the multiply (by 1) builds over its
// published result whenever this thread no longer holds that.
TEST_F(ArrayThreads, AReaderNeverSeesAHalfBuiltArray) {
  const struct {
    int type;
    int arrayIn;
  } cases[] = {{350, 4}, {358, 0}};
  std::vector<std::vector<float>> arrays;
  for (int n = 1; n <= 64; ++n) arrays.emplace_back(static_cast<size_t>(n), static_cast<float>(n));
  for (const auto& c : cases) {
    CInst* component = Make(c.type);
    ArrayProbe* source = ArraySource(kKindFloatArray);
    Link(source, 0, component, c.arrayIn);
    if (c.type == 358) FloatInto(component, 1, 1.0f);
    source->m_pFloats = &arrays[0];
    component->L2R_TriggerId(NewId(), c.arrayIn);
    std::atomic<bool> done{false};
    std::thread writer([&] {
      for (int round = 0; round < 300; ++round) {
        source->m_pFloats = &arrays[static_cast<size_t>(round % 64)];
        component->L2R_TriggerId(NewId(), c.arrayIn);
      }
      done = true;
    });
    int torn = 0;
    int reads = 0;
    while (!done || reads < 100) {
      const kn::FloatVector* v = component->OutputAt(0)->R2L_GetFloatArray(NewId(), 0);
      for (float e : *v) torn += e != static_cast<float>(v->size());
      ++reads;
    }
    writer.join();
    EXPECT_EQ(torn, 0) << c.type;
  }
}

TEST(StoredArrays, CountsBeyondTheLimitAreCutWithAMessage) {
  ClearMessageLog();
  CMemFile file(1 << 22);
  {
    CArchive ar(&file, CArchive::store);
    ar << static_cast<LONG>(kMaxArrayElements + 2);
    for (int i = 0; i < kMaxArrayElements + 2; ++i) ar << static_cast<float>(i);
    ar << static_cast<LONG>(77);
  }
  file.SeekToBegin();
  CArchive ar(&file, CArchive::load);
  const std::vector<float> values = data::LoadFloats(ar, "CInstTest");
  ASSERT_EQ(values.size(), static_cast<size_t>(kMaxArrayElements));
  EXPECT_EQ(values.back(), static_cast<float>(kMaxArrayElements - 1));
  LONG after = 0;
  ar >> after;
  EXPECT_EQ(after, 77) << "the dropped elements were read past";
  ASSERT_EQ(MessageLog().size(), 1u);
  EXPECT_NE(MessageLog()[0].text.Find("CInstTest::LoadData> count=1048578"), -1);
}

TEST(StoredArrays, StringCountsAreCheckedAgainstTheBytesLeft) {
  ClearMessageLog();
  std::vector<BYTE> bytes = {0x00, 0x00, 0x00, 0x40, 1, 'a'};
  CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
  CArchive ar(&file, CArchive::load);
  EXPECT_THROW(data::LoadStrings(ar, "CInstStringArray"), CArchiveException);
  EXPECT_EQ(MessageLog().size(), 1u);
}

}  // namespace
}  // namespace kn::test
