// Base behaviours that derived classes must not be able to bend by
// overriding a neighbouring operation, the whole-int index of GetInput, ids
// handed out by two threads at once and the counted label of the record.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

#include "tests/core/core_fixture.h"

namespace {

// Counts the virtual operations that the base bodies must not call.
class OverridingInst : public TestInst {
 public:
  using TestInst::TestInst;
  // Counts and then passes on to the base, so the component still behaves as usual and only the
  // detour through the override shows.
  void MoveBy(int dx, int dy, float zoom) override {
    ++m_nMoveByCalls;
    TestInst::MoveBy(dx, dy, zoom);
  }
  void DrawConnectors(Gdiplus::Graphics* g, float zoom) override {
    ++m_nDrawConnectorsCalls;
    TestInst::DrawConnectors(g, zoom);
  }
  int m_nMoveByCalls = 0;
  int m_nDrawConnectorsCalls = 0;
};

}  // namespace

using InstBaseTest = CoreFixture;

TEST_F(InstBaseTest, MoveByZoomedAddsItselfAndOnlyCallsSetPos) {
  CSymbol* s = MakeSymbol(90, {}, {});
  OverridingInst inst(nullptr, nullptr, s, 250, 3);
  // The position wraps at a byte: 250 + 10 = 260 becomes 4, and 3 - 4 = -1 becomes 255. The zoom
  // of 8 does not scale the distances.
  inst.MoveByZoomed(10, -4, 8.0f);
  EXPECT_EQ(inst.m_nMoveByCalls, 0);
  EXPECT_EQ(inst.m_nSetPosCalls, 1);
  EXPECT_EQ(inst.GetX(), 4);
  EXPECT_EQ(inst.GetY(), 255);
}

TEST_F(InstBaseTest, DrawDrawsTheConnectorsItself) {
  CSymbol* s = MakeSymbol(91, {kKindFloat}, {kKindFloat});
  OverridingInst inst(nullptr, nullptr, s, 2, 2);
  inst.Draw(nullptr, 8.0f, 0, 0);
  // Draw must not go through the virtual DrawConnectors, or a class overriding that would change
  // what Draw does.
  EXPECT_EQ(inst.m_nDrawConnectorsCalls, 0);
}

TEST_F(InstBaseTest, GetInputTakesTheWholeIntGrowingFormsTheLowSixteenBits) {
  CSymbol* s = MakeSymbol(92, {kKindFloat, kKindInt}, {kKindFloat});
  TestInst inst(nullptr, nullptr, s, 0, 0);
  struct Case {
    int k;
    CInstInput* get;
    // Only the low 16 bits count here: 65536 becomes 0 and 0x10001 becomes 1, while GetInput finds
    // nothing at either. An index past the end, such as 2, gives null, so this component adds no
    // input.
    CInstInput* getOrAdd;
  };
  const Case cases[] = {
      {0, inst.InputAt(0), inst.InputAt(0)},
      {1, inst.InputAt(1), inst.InputAt(1)},
      {2, nullptr, nullptr},
      {-1, nullptr, nullptr},
      {65536, nullptr, inst.InputAt(0)},
      {0x10001, nullptr, inst.InputAt(1)},
      {0xFFFF, nullptr, nullptr},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(inst.GetInput(c.k), c.get) << c.k;
    EXPECT_EQ(inst.GetOrAddInput(c.k), c.getOrAdd) << c.k;
  }
  EXPECT_EQ(inst.GetOrAddOutput(65536), inst.OutputAt(0));
}

TEST_F(InstBaseTest, TwoThreadsNeverShareAnId) {
  constexpr int kPerThread = 20000;
  TestInst a(nullptr, nullptr, nullptr, 0, 0);
  TestInst b(nullptr, nullptr, nullptr, 0, 0);
  std::vector<int> idsA(kPerThread);
  std::vector<int> idsB(kPerThread);
  // Read before the threads start, as the lowest id that either can get.
  const int first = g_nNextEventId.load();
  std::thread ta([&] {
    for (int& id : idsA) id = a.NewEventId();
  });
  std::thread tb([&] {
    for (int& id : idsB) id = b.NewEventId();
  });
  // Both threads must have ended before their vectors are read; until then each thread writes only
  // its own.
  ta.join();
  tb.join();
  std::vector<int> all = idsA;
  all.insert(all.end(), idsB.begin(), idsB.end());
  std::sort(all.begin(), all.end());
  // In sorted order a shared id would stand next to its twin. The checks on both ends and on the
  // counter then prove that no id was skipped: 40000 ids run from first to first + 39999.
  EXPECT_EQ(std::adjacent_find(all.begin(), all.end()), all.end());
  EXPECT_EQ(all.front(), first);
  EXPECT_EQ(all.back(), first + 2 * kPerThread - 1);
  EXPECT_EQ(g_nNextEventId.load(), first + 2 * kPerThread);
}

TEST_F(InstBaseTest, LongLabelsUseTheCountedStringForm) {
  struct Case {
    int length;
    std::vector<BYTE> prefix;  // after the type, x and y
  };
  // A length up to 254 takes one byte. From 255 on, 0xFF announces a 16-bit length, low byte
  // first: 300 is 0x012C, so 2C 01. 70000 does not fit in 16 bits, so FF FF FF announces a 32-bit
  // length: 0x00011170 is 70 11 01 00.
  const Case cases[] = {
      {254, {254}},
      {255, {0xFF, 0xFF, 0x00}},
      {300, {0xFF, 0x2C, 0x01}},
      {70000, {0xFF, 0xFF, 0xFF, 0x70, 0x11, 0x01, 0x00}},
  };
  CSymbol* s = MakeSymbol(93, {}, {});
  for (const Case& c : cases) {
    TestInst inst(nullptr, nullptr, s, 1, 2);
    inst.m_sLabel = CString(std::string(static_cast<size_t>(c.length), 'L').c_str());
    CMemFile file;
    {
      CArchive ar(&file, CArchive::store);
      inst.SaveBin(ar);
      // Closing writes out what the archive still buffers, so it must come before the file's bytes
      // are looked at.
      ar.Close();
    }
    const BYTE* data = file.Data();
    std::vector<BYTE> head(data, data + 4 + c.prefix.size());
    // Type 93 as 16 bits, low byte first, then x and y as one byte each.
    std::vector<BYTE> expected = {93, 0, 1, 2};
    expected.insert(expected.end(), c.prefix.begin(), c.prefix.end());
    EXPECT_EQ(head, expected) << c.length;
    // Label bytes, then the class data (a 32-bit 0).
    EXPECT_EQ(file.GetLength(), 4 + c.prefix.size() + c.length + 4) << c.length;

    // Storing left the file position at the end.
    file.SeekToBegin();
    CArchive load(&file, CArchive::load);
    WORD type = 0;
    // LoadBin starts at x, so the caller has to take the type off first.
    load >> type;
    // Starts at (0, 0) without a label, so the values checked below can only come from the record.
    TestInst copy(nullptr, nullptr, s, 0, 0);
    copy.LoadBin(load, 100);
    EXPECT_EQ(copy.m_sLabel.GetLength(), c.length);
    EXPECT_EQ(copy.m_x, 1);
    EXPECT_EQ(copy.m_y, 2);
  }
}
