// The older base (stage texts assembled per compile) and the
// double-precision base.
#include "core/sound_process.h"
#include "stream/dyn_base.h"
#include "stream/dyn_base2_double.h"
#include "tests/stream/stream_fixture.h"
#include "modules/inst_custom.h"

namespace {

class OldCopy : public CInstDynBase {
 public:
  OldCopy(CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x, BYTE y, const char* stage3)
      : CInstDynBase(synth, parent, symbol, x, y) {
    // Stage 1 copies all four lanes of in0 to out0. Stage 3 comes from the test: empty, or text
    // that cannot be assembled.
    m_sStage1 = "movaps xmm0,in0;\nmovaps out0,xmm0;\n";
    m_sStage3 = stage3;
  }
};

// A double-precision primitive given its template and mask; one whose
// outputs carry doubles reserves 32 bytes for each.
class DoublePrim : public CInstDynBase2Double {
 public:
  DoublePrim(CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x, BYTE y, BYTE mask, const char* text)
      : CInstDynBase2Double(synth, parent, symbol, x, y, mask) {
    m_sCode = text;
    // The base constructor runs before the template is known, so the text has to be set first and
    // assembled here.
    Recompile();
  }
  // A double takes 8 bytes in each of four lanes, so such an output needs 32 bytes instead of 16.
  // With a mask for double inputs alone the outputs are plain floats, and the single-precision
  // allocation applies.
  void R2L_AllocateOffsets(int id, int* offset, int k) override {
    if (HasDoubleOutputs()) {
      AllocateDoubleOffsets(id, offset);
    } else {
      CInstDynBase2::R2L_AllocateOffsets(id, offset, k);
    }
  }
};

using OlderBasesTest = StreamFixture;

TEST_F(OlderBasesTest, OlderBaseAssemblesItsStagesPerCompileAndNoInitCode) {
  TextPrim* src = Source(ConstText(4.0f));
  auto* old = m_runner.Add<OldCopy>(m_oneInOneOut, "");
  m_runner.Link(src, 0, old, 0);
  m_runner.LinkToChannel(old, 0, 0);
  ASSERT_TRUE(m_runner.Compile());
  // The instance nearer the channel gets its cell first; the source's follows 16 bytes on, one
  // float for each of four lanes.
  EXPECT_EQ(old->R2L_GetOffset(0), 4176);
  EXPECT_EQ(src->R2L_GetOffset(0), 4192);
  // The source's stage 0 is the one instance term in this sum; the older base adds nothing to it.
  EXPECT_EQ(m_runner.Driver().GetInitCodeLength(), 3 + src->GetCode()->GetStageLength(0) + 2);
  m_runner.Run(2, 2);
  EXPECT_EQ(m_runner.Channel(0), (std::vector<float>{4, 4}));
  // The symbol has a single output, so index 1 is past the end and gives 0.
  EXPECT_EQ(old->R2L_GetOffset(1), 0);

  // A relink with another source's offset is assembled afresh.
  TextPrim* other = Source(ConstText(6.0f));
  m_runner.Link(other, 0, old, 0);
  ASSERT_TRUE(m_runner.Compile());
  m_runner.ClearRecordings();
  m_runner.Run(1, 1);
  // The first link is still in place and the input adds both sources: 4 + 6 = 10.
  EXPECT_EQ(m_runner.Channel(0), (std::vector<float>{10}));
}

TEST_F(OlderBasesTest, OlderBaseStageTextThatDoesNotAssembleRefusesTheSection) {
  // Construction accepts the bad text; it is the compile that fails, leaving one message and a
  // driver that is not compiled.
  auto* old = m_runner.Add<OldCopy>(m_oneInOneOut, "not a statement;\n");
  m_runner.LinkToChannel(old, 0, 0);
  EXPECT_FALSE(m_runner.Compile());
  EXPECT_FALSE(m_runner.Driver().IsCompiled());
  ASSERT_EQ(m_runner.Driver().GetLastMessages().size(), 1u);
}

TEST_F(OlderBasesTest, DoubleChainKeepsDoublePrecisionInThirtyTwoByteCells) {
  CSymbol* source = m_runner.MakeSymbol({}, {kKindStreamDouble});
  CSymbol* toFloat = m_runner.MakeSymbol({kKindStreamDouble}, {kKindStream});
  // 2^24 + 1 is exact in double precision only; lanes 0 and 3.
  auto* d = m_runner.Add<DoublePrim>(source, CInstDynBase2Double::kDoubleOutputs,
                                     "float a=16777216.0;\nfloat b=1.0;\n"
                                     "fld a[0];\nfld b[0];\nfadd;\ndfstp out0[0];\n"
                                     "fld a[0];\nfld b[0];\nfadd;\ndfstp out0[6];\n");
  // Taking 2^24 away again leaves 1; a sum rounded to float on the way would leave 0. Double
  // indices count in 4-byte steps, so in0[6] is byte 24, lane 3, while the float output reaches
  // the same lane as out0[3].
  auto* f = m_runner.Add<DoublePrim>(toFloat, CInstDynBase2Double::kDoubleInputs,
                                     "float a=16777216.0;\n"
                                     "dfld in0[0];\nfld a[0];\nfsub;\nfstp out0[0];\n"
                                     "dfld in0[6];\nfld a[0];\nfsub;\nfstp out0[3];\n");
  // The symbols declare the double kind, but the connectors made from them report the plain stream
  // kind.
  EXPECT_EQ(d->OutputAt(0)->GetType(), kKindStream);
  EXPECT_EQ(f->InputAt(0)->GetType(), kKindStream);
  EXPECT_EQ(f->OutputAt(0)->GetType(), kKindStream);
  m_runner.Link(d, 0, f, 0);
  m_runner.LinkToChannel(f, 0, 0);
  ASSERT_TRUE(m_runner.Compile());
  EXPECT_EQ(f->R2L_GetOffset(0), 4176);
  EXPECT_EQ(d->R2L_GetOffset(0), 4192);
  EXPECT_EQ(d->GetCode()->FindVar("a")->m_nAddress, 4224);  // after the 32-byte output
  EXPECT_EQ(f->GetCode()->FindVar("a")->m_nAddress, 4256);
  // The cells in order: f's output at 4176, d's output at 4192, d's two variables at 4224 and
  // 4240, f's variable at 4256, end at 4272.
  EXPECT_EQ(m_runner.Driver().GetDataSize(), 4272);

  m_runner.Run(1, 1);
  EXPECT_EQ(m_runner.Channel(0), (std::vector<float>{1.0f}));
  for (int lane : {0, 3}) {
    double value = 0.0;
    std::memcpy(&value, m_runner.Data() + 4192 + 8 * lane, 8);
    EXPECT_EQ(value, 16777217.0) << lane;
    EXPECT_EQ(m_runner.Cell(4176, lane), 1.0f) << lane;
  }
}

}  // namespace
