// The init pass of a full compile gives each input's four lanes in one walk
// where it can (CInstDynBase2::InitLanes): the data block must come out as
// four walks of one lane each leave it, rand()-drawn arrays included (their
// draws in the same order), and the walk falls back to lane by lane where a
// component does not take the base's pass.
#include <cstring>
#include <vector>

#include "asm/code_var.h"
#include "core/sound_process.h"
#include "stream/stream_double.h"
#include "tests/stream/stream_fixture.h"

namespace {

constexpr const char* kNoisySource = "float r[2]=rand(0,10);\nfloat c=1.0;\nmovaps xmm0,c;\nmovaps out0,xmm0;\n";
constexpr const char* kNoisyStep =
    "float r[3]=rand(-1,1);\nfloat g=0.5;\nmovaps xmm0,in0;\nmulps xmm0,g;\nmovaps out0,xmm0;\n";
constexpr const char* kPlainStep = "float g=0.25;\nint n=7;\nfloat a[3]=0.5;\n"
                                   "movaps xmm0,in0;\nmulps xmm0,g;\nmovaps out0,xmm0;\n";
constexpr const char* kSum = "float s=3.0;\nmovaps xmm0,in0;\naddps xmm0,in1;\nmovaps out0,xmm0;\n";

class FourLaneInitTest : public StreamFixture {
 protected:
  FourLaneInitTest() : StreamFixture(3) {
    m_twoIn = m_runner.MakeSymbol({kKindStream, kKindStream}, {kKindStream});
    // Chains mixing primitives that draw with rand() and ones that do not.
    CInst* a = Chain(Plain(kNoisySource, m_source), 12, m_chainA);
    CInst* b = Chain(Plain(kNoisySource, m_source), 9, m_chainB);
    CInst* join = Plain(kSum, m_twoIn);
    m_runner.Link(a, 0, join, 0);
    m_runner.Link(b, 0, join, 1);
    // A loop whose second input takes its own output back (feedback), fed
    // from chain A: reached from two channels.
    CInst* loop = Plain(kSum, m_twoIn);
    m_runner.Link(m_chainA[4], 0, loop, 0);
    CInst* afterLoop = Plain(kNoisyStep);
    m_runner.Link(loop, 0, afterLoop, 0);
    m_runner.Link(afterLoop, 0, loop, 1);
    CInst* second = Plain(kSum, m_twoIn);
    m_runner.Link(afterLoop, 0, second, 0);
    m_runner.Link(m_chainB[6], 0, second, 1);  // a fan-out reached again
    m_runner.LinkToChannel(join, 0, 0);
    m_runner.LinkToChannel(second, 0, 1);
    // Through double precision: a component of another pass in the chain.
    auto* toDouble = m_runner.Add<CInstS2D>(m_oneInOneOut);
    auto* toFloat = m_runner.Add<CInstD2S>(m_oneInOneOut);
    m_runner.Link(m_chainB[3], 0, toDouble, 0);
    m_runner.Link(toDouble, 0, toFloat, 0);
    std::vector<CInst*> tail;
    m_runner.LinkToChannel(Chain(toFloat, 3, tail), 0, 2);
  }

  PlainTextPrim* Plain(const char* text, CSymbol* symbol = nullptr) {
    return m_runner.Add<PlainTextPrim>(symbol ? symbol : m_oneInOneOut, text);
  }
  CInst* Chain(CInst* from, int length, std::vector<CInst*>& chain) {
    for (int i = 0; i < length; ++i) {
      CInst* prim = Plain(i % 3 == 1 ? kNoisyStep : kPlainStep);
      m_runner.Link(from, 0, prim, 0);
      chain.push_back(prim);
      from = prim;
    }
    return from;
  }

  // The block after an init pass over every channel, from the same seed and
  // a block filled with one byte; `lanes` gives the four lanes of an input.
  template <class Lanes>
  std::vector<BYTE> InitBlock(int id, Lanes&& lanes) {
    kn::SectionDriver& driver = m_runner.Driver();
    BYTE* data = driver.GetData();
    const int size = driver.GetDataSize();
    std::memset(data + CSoundProcess::kFirstComponentData, 0xA5,
                static_cast<std::size_t>(size - CSoundProcess::kFirstComponentData));
    kn::SeedVarRandom(4242);
    for (int i = 0; i < m_runner.Output()->GetInputCount(); ++i) lanes(m_runner.Output()->InputAt(i), id);
    return std::vector<BYTE>(data, data + size);
  }

  CSymbol* m_twoIn;
  std::vector<CInst*> m_chainA, m_chainB;
};

TEST_F(FourLaneInitTest, OneWalkFillsTheBlockAsFourLaneWalks) {
  // The first compile learns which components take the base's passes.
  ASSERT_TRUE(m_runner.Compile());
  CSoundProcess* process = m_runner.Driver().GetSoundProcess();
  const std::uint64_t walks = CInstDynBase2::FourLaneWalks();
  const std::vector<BYTE> together = InitBlock(
      1'000'001, [&](CInstInput* in, int id) { CInstDynBase2::InitLanes(in, id, process); });
  // Channels 0 and 1 in one walk each; channel 2 reaches the double pair.
  EXPECT_EQ(CInstDynBase2::FourLaneWalks() - walks, 2u);
  const std::vector<BYTE> laneByLane = InitBlock(1'000'002, [&](CInstInput* in, int id) {
    for (int lane = 0; lane < CSoundProcess::kLanes; ++lane) in->R2L_InitData(id, process, lane, 0);
  });
  EXPECT_TRUE(together == laneByLane);
  // Every random array drew (no lane left as the fill).
  const CVar* r = static_cast<PlainTextPrim*>(m_chainA[1])->GetCode()->FindVar("r");
  ASSERT_NE(r, nullptr);
  EXPECT_NE(std::memcmp(&together[static_cast<std::size_t>(r->m_nAddress)], "\xA5\xA5\xA5\xA5", 4), 0);

  // A full compile takes the same path.
  ASSERT_TRUE(m_runner.Compile());
  EXPECT_EQ(CInstDynBase2::FourLaneWalks() - walks, 4u);
}

}  // namespace
