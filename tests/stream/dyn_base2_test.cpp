// The stream primitive base: allocation, compile, init and relink passes of
// small sections, compiled through the section driver and run for real.
#include <algorithm>

#include "core/sound_process.h"
#include "platform/code_buffer.h"
#include "stream/poly_section.h"
#include "tests/stream/stream_fixture.h"
#include "modules/inst_custom.h"

namespace {

using DynBase2Test = StreamFixture;

// Every component of this class shares one code object.
class SharedPrim : public CInstDynBase2 {
 public:
  // One pointer serves the whole class and outlives each component, so no destructor here frees
  // it; FreeSharedCode does.
  static inline CCode* s_pSharedCode = nullptr;

  SharedPrim(CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x, BYTE y)
      : CInstDynBase2(synth, parent, symbol, x, y) {
    // The output is the input plus 0.5. The variable g matters as well: it needs a cell per
    // component, which is what makes the patched copies differ.
    m_sCode = "float g=0.5;\nfld in0[0];\nfld g[0];\nfadd;\nfstp out0[0];\n";
    m_nUseResult = UseSharedCode(&s_pSharedCode);
  }
  void FreeSharedCode() override {
    delete s_pSharedCode;
    // Clearing the static pointer keeps it from dangling after the delete, since it lives on
    // beyond the test.
    s_pSharedCode = nullptr;
  }
  // Keeps what UseSharedCode returned: the test expects 1 with an engine and 0 when the synth is
  // null.
  int m_nUseResult;
};

TEST_F(DynBase2Test, ChainIsLaidOutOutputsThenUpstreamThenOwnVariables) {
  TextPrim* a = Source("float a=1.0;\nfld a[0];\nfstp out0[0];\n");
  TextPrim* b = Prim("float x=2.0;\nfloat index=7.0;\nfld in0[0];\nfld x[0];\nfadd;\nfstp out0[0];\n");
  m_runner.Link(a, 0, b, 0);
  m_runner.LinkToChannel(b, 0, 0);
  ASSERT_TRUE(m_runner.Compile());

  // Each variable takes 16 bytes, four lanes of 4. The consumer's output comes first at 4176, then
  // the upstream output and its variable a, then x and index, which ends the data at 4240 + 16 =
  // 4256.
  EXPECT_EQ(b->R2L_GetOffset(0), 4176);
  EXPECT_EQ(a->R2L_GetOffset(0), 4192);
  EXPECT_EQ(a->Var("a")->m_nAddress, 4208);
  EXPECT_EQ(b->Var("x")->m_nAddress, 4224);
  EXPECT_EQ(b->Var("index")->m_nAddress, 4240);  // a name beginning with "in" is no input
  // A linked input gets no cell of its own: in0 is simply the address of the upstream output.
  EXPECT_EQ(b->Var("in0")->m_nAddress, 4192);
  EXPECT_EQ(b->Var("out0")->m_nAddress, 4176);
  EXPECT_EQ(m_runner.Driver().GetDataSize(), 4256);

  m_runner.Run(3, 2);
  EXPECT_EQ(m_runner.Channel(0), (std::vector<float>{3, 3, 3}));
  // The start value must reach all four lanes, not just the one that sounds.
  for (int lane = 0; lane < 4; ++lane) EXPECT_EQ(m_runner.Cell(4240, lane), 7.0f) << lane;
}

// The walk from the channel meets a cycle and must stop at a component already visited. One reader
// in the loop then sees the cell left by the frame before: it starts at 0, so the first frame
// gives 0 + 1 = 1, the next 1 + 1 = 2, and so on.
TEST_F(DynBase2Test, FeedbackLoopCompilesOnceAndReadsThePreviousFrame) {
  TextPrim* a = Prim(texts::kAddOne);
  TextPrim* b = Prim(texts::kCopy);
  m_runner.Link(b, 0, a, 0);
  m_runner.Link(a, 0, b, 0);
  m_runner.LinkToChannel(b, 0, 0);
  ASSERT_TRUE(m_runner.Compile());
  const int body = a->GetCode()->GetStageLength(1) + b->GetCode()->GetStageLength(1);
  // A component emitted twice would add its stage length again, so the exact sum shows that each
  // body occurs once.
  EXPECT_EQ(m_runner.Driver().GetCodeLength(), 3 + body + 2);  // prologue, each once, epilogue
  m_runner.Run(5, 2);
  EXPECT_EQ(m_runner.Channel(0), (std::vector<float>{1, 2, 3, 4, 5}));
}

TEST_F(DynBase2Test, SourceFeedingBothInputsOccursOnce) {
  TextPrim* s = Source(ConstText(1.5f));
  CSymbol* twoIn = m_runner.MakeSymbol({kKindStream, kKindStream}, {kKindStream});
  TextPrim* sum = Prim("movaps xmm0,in0;\naddps xmm0,in1;\nmovaps out0,xmm0;\n", twoIn);
  m_runner.Link(s, 0, sum, 0);
  m_runner.Link(s, 0, sum, 1);
  m_runner.LinkToChannel(sum, 0, 0);
  ASSERT_TRUE(m_runner.Compile());
  // The source is reached through both inputs, yet its length is counted once. Both inputs read
  // the same cell, giving 1.5 + 1.5 = 3.
  EXPECT_EQ(m_runner.Driver().GetCodeLength(),
            3 + s->GetCode()->GetStageLength(1) + sum->GetCode()->GetStageLength(1) + 2);
  m_runner.Run(2, 2);
  EXPECT_EQ(m_runner.Channel(0), (std::vector<float>{3, 3}));
}

TEST_F(DynBase2Test, TwoLinksIntoOneInputSumIntoACellOfTheirOwn) {
  TextPrim* two = Source(ConstText(2.0f));
  TextPrim* three = Source(ConstText(3.0f));
  TextPrim* copy = Prim(texts::kCopy);
  m_runner.Link(two, 0, copy, 0);
  m_runner.Link(three, 0, copy, 0);
  m_runner.LinkToChannel(copy, 0, 0);
  ASSERT_TRUE(m_runner.Compile());

  const int sumCell = copy->InputAt(0)->R2L_GetOffset(0);
  // The consumer's output is at 4176, so the next 16-byte cell is 4192. With one link no such cell
  // is needed, because the input takes the address of its source.
  EXPECT_EQ(sumCell, 4192);  // right after the consumer's output
  EXPECT_EQ(copy->Var("in0")->m_nAddress, sumCell);
  // movaps xmm0,[first]; addps xmm0,[second]; movaps [sum],xmm0
  std::vector<BYTE> expected;
  for (auto [op, offset] : {std::pair{0x28, two->R2L_GetOffset(0)}, std::pair{0x58, three->R2L_GetOffset(0)},
                            std::pair{0x29, sumCell}}) {
    // 0x85 selects xmm0 and an address of ebp plus a 32-bit displacement, so each instruction is 3
    // bytes followed by a 4-byte offset, 21 bytes for the three.
    for (int b : {0x0F, op, 0x85}) expected.push_back(static_cast<BYTE>(b));
    // The offset is written low byte first: 4192 is 0x1060 and becomes 60 10 00 00.
    for (int i = 0; i < 4; ++i) expected.push_back(static_cast<BYTE>(offset >> (8 * i)));
  }
  const BYTE* code = m_runner.Driver().MainBuffer().Data();
  const BYTE* end = code + m_runner.Driver().GetCodeLength();
  // std::search returns end when the sequence is absent, so any other result means the three
  // instructions stand together in this order.
  EXPECT_NE(std::search(code, end, expected.begin(), expected.end()), end);

  m_runner.Run(2, 1);
  EXPECT_EQ(m_runner.Channel(0), (std::vector<float>{5, 5}));
  for (int lane = 0; lane < 4; ++lane) EXPECT_EQ(Bits(m_runner.Cell(sumCell, lane)), Bits(5.0f)) << lane;
}

TEST_F(DynBase2Test, UnlinkedInputReadsZeroAndTheZeroAreaStaysZero) {
  TextPrim* copy = Prim(texts::kCopy);
  TextPrim* bump = Prim(texts::kAddOne);
  m_runner.Link(copy, 0, bump, 0);
  m_runner.LinkToChannel(bump, 0, 0);
  ASSERT_TRUE(m_runner.Compile());
  // An unlinked input is given offset 0, the start of the data block, which holds zeros.
  EXPECT_EQ(copy->Var("in0")->m_nAddress, 0);
  m_runner.Run(4, 4);
  EXPECT_EQ(m_runner.Channel(0), (std::vector<float>{1, 1, 1, 1}));
  for (int lane = 0; lane < 4; ++lane) EXPECT_EQ(m_runner.Cell(copy->R2L_GetOffset(0), lane), 0.0f);
  const BYTE* data = m_runner.Data();
  // Unlinked inputs read this area, so a single stray write here would put a signal on them. It is
  // checked after the run, when the code has had its chance to write.
  EXPECT_TRUE(std::all_of(data, data + CSoundProcess::kGateMask, [](BYTE b) { return b == 0; }));
}

TEST_F(DynBase2Test, SharedCodeIsAssembledOncePerClassAndPatchedPerComponent) {
  TextPrim* one = Source(ConstText(1.0f));
  auto* first = m_runner.Add<SharedPrim>(m_oneInOneOut);
  CCode* shared = SharedPrim::s_pSharedCode;
  auto* second = m_runner.Add<SharedPrim>(m_oneInOneOut);
  ASSERT_NE(shared, nullptr);
  EXPECT_EQ(SharedPrim::s_pSharedCode, shared);
  EXPECT_EQ(first->m_nUseResult, 1);
  ASSERT_NE(first->GetCode(), nullptr);
  // Each component holds its own copy, because the addresses patched into the code differ between
  // them.
  EXPECT_NE(first->GetCode(), shared);
  EXPECT_NE(first->GetCode(), second->GetCode());

  m_runner.Link(one, 0, first, 0);
  m_runner.Link(first, 0, second, 0);
  m_runner.LinkToChannel(second, 0, 0);
  ASSERT_TRUE(m_runner.Compile());
  const int g1 = first->GetCode()->FindVar("g")->m_nAddress;
  const int g2 = second->GetCode()->FindVar("g")->m_nAddress;
  EXPECT_NE(g1, g2);
  // An address of -1 means none has been assigned, the state a new component's copy has to start
  // from.
  EXPECT_EQ(shared->FindVar("g")->m_nAddress, -1);  // the class's object is never patched
  const int length = first->GetCode()->GetStageLength(1);
  // Both copies come from one template and have the same length, so comparing over the first one's
  // length is enough; the bytes differ through the patched addresses.
  EXPECT_FALSE(std::equal(first->GetCode()->GetStage(1), first->GetCode()->GetStage(1) + length,
                          second->GetCode()->GetStage(1)));
  m_runner.Run(2, 2);
  // The source gives 1.0 and each of the two components adds 0.5, so the channel reads 2.
  EXPECT_EQ(m_runner.Channel(0), (std::vector<float>{2, 2}));

  // Without an engine nothing is compiled.
  auto* loose = new SharedPrim(nullptr, nullptr, m_oneInOneOut, 0, 0);
  // The class's shared object already exists at this point, so the null synth alone accounts for
  // the 0 and the missing code.
  EXPECT_EQ(loose->m_nUseResult, 0);
  EXPECT_EQ(loose->GetCode(), nullptr);
  delete loose;
  // The shared object belongs to the class and not to a component, so the test releases it
  // explicitly.
  first->FreeSharedCode();
}

TEST_F(DynBase2Test, InitRunsOncePerLaneAndWritesEveryLane) {
  TextPrim* a = Source("float a=1.25;\nint n=-3;\nfld a[0];\nfstp out0[0];\n");
  m_runner.LinkToChannel(a, 0, 0);
  ASSERT_TRUE(m_runner.Compile());
  // m_initLanes holds pairs of pass id and lane: one pass visits lanes 0 to 3 in order under the
  // same id.
  ASSERT_EQ(a->m_initLanes.size(), 4u);
  for (int lane = 0; lane < 4; ++lane) {
    EXPECT_EQ(a->m_initLanes[lane].second, lane);
    EXPECT_EQ(a->m_initLanes[lane].first, a->m_initLanes[0].first);
    EXPECT_EQ(m_runner.Cell(a->Var("a")->m_nAddress, lane), 1.25f);
    // The cell is read as an integer, since n is stored as an int and its bits would mean
    // something else as a float.
    EXPECT_EQ(m_runner.CellInt(a->Var("n")->m_nAddress, lane), -3);
  }
  // The value -1 has all 32 bits set, so it can serve as a mask for the lane.
  EXPECT_EQ(m_runner.CellInt(CSoundProcess::kVoiceAlive, 0), -1);
  // A repeated pass id and lane does nothing.
  a->R2L_InitData(a->m_initLanes[3].first, m_runner.Driver().GetSoundProcess(), 3, 0);
  // A fifth entry would mean the lane had been initialised again, which would reset variables
  // already in use.
  EXPECT_EQ(a->m_initLanes.size(), 4u);
}

TEST_F(DynBase2Test, RelinkKeepsTheBlockAndFollowsARebindInput) {
  TextPrim* two = Source(ConstText(2.0f));
  TextPrim* seven = Source(ConstText(7.0f));
  CSymbol* twoIn = m_runner.MakeSymbol({kKindStream, kKindStream}, {kKindStream});
  TextPrim* sum = Prim("movaps xmm0,in0;\naddps xmm0,in1;\nmovaps out0,xmm0;\n", twoIn);
  m_runner.Link(two, 0, sum, 0);
  CLink* link = m_runner.Link(seven, 0, sum, 1);
  m_runner.LinkToChannel(sum, 0, 0);
  ASSERT_TRUE(m_runner.Compile());
  CSoundProcess* block = m_runner.Driver().GetSoundProcess();
  const int size = m_runner.Driver().GetDataSize();
  m_runner.Run(2, 2);

  ASSERT_TRUE(m_runner.Relink());
  m_runner.Run(2, 2);
  // The recordings were not cleared, so two frames from before the relink and two after it make
  // four samples, each 2 + 7 = 9.
  EXPECT_EQ(m_runner.Channel(0), (std::vector<float>{9, 9, 9, 9}));

  m_runner.Unlink(link);
  m_runner.Link(two, 0, sum, 1);
  // The link has changed but the compiled code still holds the old source address. This call
  // reports the change, and the relink that follows takes the new address over.
  sum->L2R_OffsetChange(0, 1);
  ASSERT_TRUE(m_runner.Relink());
  // The same block and size show that the relink patched in place and did not allocate afresh.
  EXPECT_EQ(m_runner.Driver().GetSoundProcess(), block);
  EXPECT_EQ(m_runner.Driver().GetDataSize(), size);
  m_runner.ClearRecordings();
  m_runner.Run(2, 2);
  // Both inputs now read the source of 2.0, so the sum is 4; a stale address would still give 9.
  EXPECT_EQ(m_runner.Channel(0), (std::vector<float>{4, 4}));
}

TEST_F(DynBase2Test, OffsetOfAnUnallocatedOutputIsZeroWithAMessage) {
  TextPrim* a = Prim(texts::kCopy);
  a->m_sLabel = "Lonely";
  // Nothing has been compiled, so the output has no cell yet. The call answers 0 and raises one
  // message box.
  EXPECT_EQ(a->R2L_GetOffset(0), 0);
  const auto asked = m_boxes.Asked();
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].text, "CInstDynBase2::R2L_GetOffset> error: outIndex>=m_outOffsets.GetSize()\r\ncaption=Lonely");
}

TEST_F(DynBase2Test, TemplateThatDoesNotAssembleContributesNoCodeButKeepsItsCells) {
  TextPrim* bad = Prim("no such statement;\n");
  EXPECT_EQ(bad->GetCode(), nullptr);
  EXPECT_FALSE(bad->GetCodeError().IsEmpty());
  m_runner.LinkToChannel(bad, 0, 0);
  ASSERT_TRUE(m_runner.Compile());
  // The output still gets its usual first cell, so whatever reads it has a valid address even
  // without code to fill it.
  EXPECT_EQ(bad->R2L_GetOffset(0), 4176);
  // The 5 bytes are the 3 of the prologue and the 2 of the epilogue, with no body between them.
  EXPECT_EQ(m_runner.Driver().GetCodeLength(), 5);
}

TEST_F(DynBase2Test, InitSoundCollectsTheVariablesOnceExceptInputs) {
  TextPrim* src = Source(ConstText(1.0f));
  TextPrim* p = Prim("float a=1.0;\ndfld d[0];\ndfstp d[0];\nmovaps xmm0,in0;\nmovaps out0,xmm0;\n");
  m_runner.Link(src, 0, p, 0);
  CPolySection section;
  p->R2L_InitSound(77, &section, 0);
  // The second call repeats pass id 77 and must add nothing; without that check each name below
  // would appear twice as often.
  p->R2L_InitSound(77, &section, 0);
  std::vector<CString> vars, doubles;
  for (CObject* v : section.m_vars) vars.push_back(static_cast<CVar*>(v)->m_sName);
  for (CObject* v : section.m_doubleVars) doubles.push_back(static_cast<CVar*>(v)->m_sName);
  // Sorting takes the order of collection out of the comparison.
  std::sort(vars.begin(), vars.end(), [](const CString& x, const CString& y) { return x.Compare(y.GetString()) < 0; });
  // Here a and one out0 come from the component, c and the other out0 from its source. The linked
  // in0 is left out because its cell belongs to the source, and d goes to the list of doubles.
  EXPECT_EQ(vars, (std::vector<CString>{"a", "c", "out0", "out0"}));
  EXPECT_EQ(doubles, (std::vector<CString>{"d"}));
}

TEST(ConnectorVarNameTest, OnlyAPrefixAndANumber) {
  struct Case {
    const char* name;
    bool connector;
    bool input;
  };
  // The refused names each break one part of the rule: index, in and output have no number after
  // the prefix, in1x has text after the number, and gin0 does not start with the prefix.
  for (const Case& c : {Case{"in0", true, true}, Case{"in12", true, true}, Case{"out3", true, false},
                        Case{"index", false, false}, Case{"in", false, false}, Case{"output", false, false},
                        Case{"in1x", false, false}, Case{"gin0", false, false}}) {
    EXPECT_EQ(kn::IsConnectorVarName(c.name), c.connector) << c.name;
    EXPECT_EQ(kn::IsInputVarName(c.name), c.input) << c.name;
  }
}

}  // namespace
