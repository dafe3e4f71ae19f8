// A walk asks for the components the last walk reached a few steps further
// on, and two and three times as far through what those noted in turn. A
// component deleted since is never read: after one leaves the middle of a
// chain, the next compile walks the shorter chain (AddressSanitizer stops a
// read of the freed component).
#include <vector>

#include "core/link.h"
#include "modules/inst_custom.h"
#include "tests/stream/stream_fixture.h"

namespace {

constexpr const char* kStep = "float g=0.5;\nmovaps xmm0,in0;\nmulps xmm0,g;\nmovaps out0,xmm0;\n";

class WalkAheadTest : public StreamFixture {};

TEST_F(WalkAheadTest, AComponentDeletedFromTheChainIsNotReadByTheNextWalks) {
  std::vector<PlainTextPrim*> chain;
  CInst* from = m_runner.Add<PlainTextPrim>(m_source, ConstText(2.0f).GetString());
  for (int i = 0; i < 40; ++i) {
    auto* prim = m_runner.Add<PlainTextPrim>(m_oneInOneOut, kStep);
    m_runner.Link(from, 0, prim, 0);
    chain.push_back(prim);
    from = prim;
  }
  m_runner.LinkToChannel(from, 0, 0);
  ASSERT_TRUE(m_runner.Compile());
  ASSERT_TRUE(m_runner.Compile());

  // Component 20 leaves: 19 feeds 21.
  PlainTextPrim* gone = chain[20];
  m_runner.Unlink(gone->InputAt(0)->GetLink(0));
  m_runner.Unlink(chain[21]->InputAt(0)->GetLink(0));
  m_runner.Link(chain[19], 0, chain[21], 0);
  ASSERT_TRUE(m_runner.Root()->m_pContents->RemoveChild(gone));
  delete gone;

  ASSERT_TRUE(m_runner.Compile());
  ASSERT_TRUE(m_runner.Compile());
  m_runner.Run(4, 4);
  // 2 x 0.5^39 in every lane, after the shorter chain.
  float expected = 2.0f;
  for (int i = 0; i < 39; ++i) expected *= 0.5f;
  EXPECT_EQ(m_runner.Channel(0).back(), expected);
}

}  // namespace
