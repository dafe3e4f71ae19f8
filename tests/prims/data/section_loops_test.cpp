// Stream sections with loops: a component fed by its own output, two fed by
// each other, a module whose stream input is fed by its own output, a
// Down-sample and a Clock Cycles in loops. Each compiles, in well under the
// limit, and plays (a loop reads the previous frame).
#include <chrono>
#include <string>

#include "catalogue/component_factory.h"
#include "modules/module_io.h"
#include "stream/stream_classes.h"
#include "tests/prims/data/section_fixture.h"
#include "tests/support/time_limits.h"

namespace kn::test {
namespace {

constexpr short kModule = 1, kMonoIn = 75, kMonoOut = 76, kPolyIn = 23, kPolyOut = 24;
constexpr short kPolyToMono = 8, kDownSample = 368, kClockCycles = 284;

// The first connector of the list that carries a stream, or -1.
template <typename Connector>
int FirstStream(CInst* inst, int count, Connector* (CInst::*at)(int) const) {
  for (int i = 0; i < count; ++i) {
    Connector* c = (inst->*at)(i);
    if (c && IsStreamKind(c->GetType())) return i;
  }
  return -1;
}

class SectionLoops : public SectionTest {
 protected:
  static void SetUpTestSuite() {
    SectionTest::SetUpTestSuite();
    RegisterStreamClasses();
    RegisterModuleClasses();
  }

  CInst* Make(OfflineRunner& runner, short type) {
    CInst* inst = CreateComponentOfType(&runner.Synth(), runner.Root(), type, 0, 0);
    if (inst) runner.Adopt(inst);
    return inst;
  }
  static CLink* LinkIn(OfflineRunner& runner, CInst* from, int out, CInst* to, int in) {
    return Notified(runner.Link(from, out, to, in));
  }
  // Plays the output on the channel, through a Poly to Mono for a poly one.
  void ToChannelOf(OfflineRunner& runner, CInst* from, int out) {
    if (from->OutputAt(out)->GetType() == kKindPoly) {
      CInst* mono = Make(runner, kPolyToMono);
      ASSERT_NE(mono, nullptr);
      LinkIn(runner, from, out, mono, 0);
      from = mono;
      out = 0;
    }
    Notified(runner.LinkToChannel(from, out, 0));
  }
  // Compiles and plays a few frames, within a limit that only a walk that
  // never ends exceeds.
  static void CompileAndPlay(OfflineRunner& runner) {
    const auto start = std::chrono::steady_clock::now();
    runner.Compile();
    runner.Relink();
    runner.Run(8, 4);
    EXPECT_LT(std::chrono::steady_clock::now() - start, ScaledLimit(std::chrono::seconds(5)));
  }

  // A module whose input component (inType) feeds its output component
  // (outType) inside; its output is linked back to its input.
  CInst* LoopedModule(OfflineRunner& runner, short inType, short outType) {
    auto* m = static_cast<CInstCustom*>(Make(runner, kModule));
    CInst* in = CreateComponentOfType(&runner.Synth(), m, inType, 0, 0);
    m->m_pContents->AddChild(in);
    CInst* out = CreateComponentOfType(&runner.Synth(), m, outType, 10, 0);
    m->m_pContents->AddChild(out);
    Notified(m->CreateLink(in, out, 0, 0));
    LinkIn(runner, m, 0, m, 0);
    return m;
  }
};

TEST_F(SectionLoops, ModuleWhoseStreamOutputFeedsItsOwnInputLoads) {
  for (auto [in, out] : {std::pair{kMonoIn, kMonoOut}, std::pair{kPolyIn, kPolyOut}}) {
    SCOPED_TRACE(in);
    OfflineRunner runner(1);
    CInst* m = LoopedModule(runner, in, out);
    ToChannelOf(runner, m, 0);
    CompileAndPlay(runner);
    EXPECT_EQ(runner.Channel(0).back(), 0.0f) << "nothing feeds the loop";
  }
}

TEST_F(SectionLoops, DownSampleFedByItsOwnOutputOrARingOfThemLoads) {
  for (int ring : {1, 2, 3}) {
    SCOPED_TRACE(ring);
    OfflineRunner runner(1);
    std::vector<CInst*> parts;
    for (int i = 0; i < ring; ++i) parts.push_back(Make(runner, kDownSample));
    for (int i = 0; i < ring; ++i) LinkIn(runner, parts[i], 0, parts[(i + 1) % ring], 0);
    ToChannelOf(runner, parts.back(), 0);
    CompileAndPlay(runner);
  }
}

TEST_F(SectionLoops, ClockCyclesFedByItsOwnPolyOutputLoads) {
  OfflineRunner runner(1);
  CInst* clock = Make(runner, kClockCycles);
  ASSERT_NE(clock, nullptr);
  LinkIn(runner, clock, 0, clock, 0);
  CInst* mono = Make(runner, kPolyToMono);
  LinkIn(runner, clock, 0, mono, 0);
  Notified(runner.LinkToChannel(mono, 0, 0));
  CompileAndPlay(runner);
  EXPECT_EQ(clock->R2L_GetOffset(0), 0) << "nothing feeds the loop: the zero cell";
}

// Every type the factory makes with a stream input and a stream output: fed
// by its own output, and two of it fed by each other.
TEST_F(SectionLoops, EveryStreamTypeInASelfLoopAndATwoRingCompiles) {
  int tried = 0;
  for (int type : CreatableTypes()) {
    OfflineRunner probe(1);
    CInst* sample = Make(probe, static_cast<short>(type));
    if (sample == nullptr || sample->IsModule()) continue;
    const int out = FirstStream<CInstOutput>(sample, sample->GetOutputCount(), &CInst::OutputAt);
    const int in = FirstStream<CInstInput>(sample, sample->GetInputCount(), &CInst::InputAt);
    if (out < 0 || in < 0) continue;
    ++tried;
    for (int ring : {1, 2}) {
      SCOPED_TRACE(std::to_string(type) + " ring " + std::to_string(ring));
      OfflineRunner runner(1);
      std::vector<CInst*> parts;
      for (int i = 0; i < ring; ++i) parts.push_back(Make(runner, static_cast<short>(type)));
      for (int i = 0; i < ring; ++i) LinkIn(runner, parts[i], out, parts[(i + 1) % ring], in);
      ToChannelOf(runner, parts.back(), out);
      CompileAndPlay(runner);
    }
  }
  EXPECT_GT(tried, 40);
}

}  // namespace
}  // namespace kn::test
