// A compile whose walk meets a bound (here the stack floor of the thread
// that compiles, a chain deeper than its stack holds) ends with what it
// found and says so once: handed to the window's thread and shown after the
// compile has returned, never from inside it.
#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

#include "platform/msgbox.h"
#include "stream/dyn_base.h"
#include "tests/stream/stream_fixture.h"
#include "tests/support/big_stack.h"
#include "tests/support/ui_task_queue.h"

namespace {

// A copy on the base that assembles its stage texts at each compile, whose
// compile walk recurses along the links (the newer base keeps a record of
// a chain and walks it in a loop).
class Copy : public CInstDynBase {
 public:
  Copy(CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x, BYTE y) : CInstDynBase(synth, parent, symbol, x, y) {
    m_sStage1 = "movaps xmm0,in0;\nmovaps out0,xmm0;\n";
  }
};

class CompileCutTest : public StreamFixture {
 protected:
  CompileCutTest() : StreamFixture(1, LargeCodeConfig()) {}
};

TEST_F(CompileCutTest, AChainDeeperThanTheStackIsSaidAfterTheCompile) {
  CInst* previous = Source(ConstText(1.0f));
  for (int i = 0; i < 6000; ++i) {
    Copy* copy = m_runner.Add<Copy>(m_oneInOneOut);
    m_runner.Link(previous, 0, copy, 0);
    previous = copy;
  }
  m_runner.LinkToChannel(previous, 0, 0);

  // The window's thread compiles, on a stack of 512 KiB (the floor keeps
  // half of it free).
  std::size_t shownDuringCompile = 0;
  std::vector<kn::MessageBoxRequest> shownAfter;
  kn::test::OnStackOf(std::size_t{512} << 10, [&] {
    kn::test::UiTaskQueue window;
    m_runner.Compile();
    shownDuringCompile = m_boxes.Asked().size();
    window.Run();
    shownAfter = m_boxes.Asked();
  });
  kn::SetUiThread();  // the test's own thread again

  EXPECT_EQ(shownDuringCompile, 0u);
  ASSERT_EQ(shownAfter.size(), 1u);
  const std::string text = shownAfter[0].text.GetString();
  EXPECT_NE(text.find("A walk was cut at"), std::string::npos) << text;
  EXPECT_NE(text.find("stack floor"), std::string::npos) << text;

  // The design plays what it compiled.
  m_runner.Run(64, 64);
  EXPECT_EQ(m_runner.Channel(0).size(), 64u);
}

}  // namespace
