// The allocation and init passes of a full compile lay out and fill a
// section's data block in one fixed order: variables drawn with rand() take
// their values in the order the init pass reaches them, lane by lane. The
// design below reaches every way a component takes part in those passes
// (long chains of templates, a two-input primitive joining two chains, a
// multi-link input, a feedback link, a fan-out, a double-precision pair and
// a primitive that compiles its input by stages), each template with a
// random array of its own. The block's bytes were recorded with the passes
// as they stood when the test was written; any change to the order of
// either pass changes them.
#include <cstdint>
#include <vector>

#include "asm/code_var.h"
#include "core/sound_process.h"
#include "stream/stream_double.h"
#include "stream/stream_taps.h"
#include "tests/stream/stream_fixture.h"

namespace {

constexpr const char* kNoisySource = "float r[2]=rand(0,10);\nfloat c=1.0;\nmovaps xmm0,c;\nmovaps out0,xmm0;\n";
constexpr const char* kNoisyStep =
    "float r[3]=rand(-1,1);\nfloat g=0.5;\nmovaps xmm0,in0;\nmulps xmm0,g;\nmovaps out0,xmm0;\n";
constexpr const char* kNoisySum =
    "float r[5]=rand(-2,2);\nmovaps xmm0,in0;\naddps xmm0,in1;\nmovaps out0,xmm0;\n";

// FNV-1a over the bytes.
std::uint64_t Fingerprint(const BYTE* bytes, int size) {
  std::uint64_t hash = 14695981039346656037ull;
  for (int i = 0; i < size; ++i) hash = (hash ^ bytes[i]) * 1099511628211ull;
  return hash;
}

struct Block {
  int size;
  std::uint64_t fingerprint;
  std::vector<int> channelOffsets;
  bool operator==(const Block&) const = default;
};

void PrintTo(const Block& b, std::ostream* os) {
  *os << "{" << b.size << ", 0x" << std::hex << b.fingerprint << std::dec << "ull, {";
  for (int offset : b.channelOffsets) *os << offset << ",";
  *os << "}}";
}

class InitDataBytesTest : public StreamFixture {
 protected:
  InitDataBytesTest() : StreamFixture(3) {
    m_twoIn = m_runner.MakeSymbol({kKindStream, kKindStream}, {kKindStream});
    CInst* a = Chain(Source(kNoisySource), 40, m_chainA);
    CInst* b = Chain(Source(kNoisySource), 30, m_chainB);
    // The two chains joined, and a loop whose second input takes its own
    // output through one more primitive (feedback).
    TextPrim* join = Prim(kNoisySum, m_twoIn);
    m_runner.Link(a, 0, join, 0);
    m_runner.Link(b, 0, join, 1);
    TextPrim* loop = Prim(kNoisySum, m_twoIn);
    m_runner.Link(m_chainA[5], 0, loop, 0);
    TextPrim* afterLoop = Prim(kNoisyStep);
    m_runner.Link(loop, 0, afterLoop, 0);
    m_runner.Link(afterLoop, 0, loop, 1);  // feedback
    // A multi-link input fed from both chains and the feedback loop.
    TextPrim* multi = Prim(kNoisyStep);
    m_runner.Link(m_chainA[10], 0, multi, 0);
    m_runner.Link(m_chainB[5], 0, multi, 0);
    m_runner.Link(afterLoop, 0, multi, 0);
    // Through double precision and a loop over its input, then a chain.
    auto* toDouble = m_runner.Add<CInstS2D>(m_oneInOneOut);
    auto* toFloat = m_runner.Add<CInstD2S>(m_oneInOneOut);
    auto* down = m_runner.Add<CInstOSdown>(m_oneInOneOut);
    m_runner.Link(multi, 0, toDouble, 0);
    m_runner.Link(toDouble, 0, toFloat, 0);
    m_runner.Link(toFloat, 0, down, 0);
    std::vector<CInst*> tail;
    CInst* end = Chain(down, 12, tail);
    m_runner.LinkToChannel(join, 0, 0);
    m_runner.LinkToChannel(end, 0, 1);
    m_runner.LinkToChannel(m_chainB[20], 0, 2);  // a fan-out reached again
  }

  CInst* Chain(CInst* from, int length, std::vector<CInst*>& chain) {
    for (int i = 0; i < length; ++i) {
      TextPrim* prim = Prim(kNoisyStep);
      m_runner.Link(from, 0, prim, 0);
      chain.push_back(prim);
      from = prim;
    }
    return from;
  }

  Block Installed() {
    kn::SectionDriver& driver = m_runner.Driver();
    Block block{driver.GetDataSize(), Fingerprint(driver.GetData(), driver.GetDataSize()), {}};
    for (int c = 0; c < 3; ++c) {
      const float* value = driver.GetValueAddress(c);
      block.channelOffsets.push_back(value ? static_cast<int>(reinterpret_cast<const BYTE*>(value) - driver.GetData())
                                           : -1);
    }
    return block;
  }

  CSymbol* m_twoIn;
  std::vector<CInst*> m_chainA, m_chainB;
};

// Two full compiles (the second draws the next random numbers) and a relink
// in between (which keeps the block and draws none).
TEST_F(InitDataBytesTest, FullCompilesLayOutAndFillTheBlockAsRecorded) {
  kn::SeedVarRandom(20240601);
  ASSERT_TRUE(m_runner.Compile());
  const Block first = Installed();
  ASSERT_TRUE(m_runner.Relink());
  EXPECT_EQ(Installed(), first);
  ASSERT_TRUE(m_runner.Compile());
  const Block second = Installed();
  EXPECT_EQ(first, (Block{11296, 0x441c4611a7c68ce8ull, {4176, 10000, 7600}}));
  EXPECT_EQ(second, (Block{11296, 0x5116518151e39068ull, {4176, 10000, 7600}}));
}

}  // namespace
