/*
 * Builds the assembly text of three table-driven functions and compiles it in each constructor.
 * The input is scaled to an index into the sine table, and the shared lookup then replaces the
 * index by the table value in place.
 */
#include "stream/stream_trig.h"

#include "stream/stream_templates.h"
#include "modules/inst_custom.h"

namespace {

// sine[round(min(x, 0.997) * 65536 * 0.25 + offset) AND 65535] every fourth
// frame; `offset` 16384 gives the cosine.
CString QuarterTurnText(bool cosine) {
  CString text = "float max=0.997;\r\nfloat mult=65536.0;\r\nfloat four=0.25;\r\n";
  if (cosine) text += "float add=16384.0;\r\n";
  // The skip comes before the first write to out0, so the frames between keep the last result.
  kn::AppendEveryFourthFrame(text);
  // An input of 0.5 gives index 8192, an eighth of a turn. The cap at 0.997 stops the index near
  // 16335, just short of the quarter turn at 16384.
  text += "movaps xmm0,in0;\r\nminps xmm0,max;\r\nmulps xmm0,mult;\r\nmulps xmm0,four;\r\n";
  if (cosine) text += "addps xmm0,add;\r\n";
  text += "movaps out0,xmm0;\r\n";
  kn::AppendLookup(text, "out0", "sine", 65535);
  text += "end:\r\n";
  return text;
}

}  // namespace

CInstDynMathSine::CInstDynMathSine(CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x, BYTE y)
    : CInstDynBase2(synth, parent, symbol, x, y) {
  m_sCode = QuarterTurnText(false);
  Recompile();
}
CString CInstDynMathSine::GetName() { return "Poly Sine"; }

CInstDynMathCosine::CInstDynMathCosine(CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x, BYTE y)
    : CInstDynBase2(synth, parent, symbol, x, y) {
  m_sCode = QuarterTurnText(true);
  Recompile();
}
CString CInstDynMathCosine::GetName() { return "Poly Cosine"; }

CInstDynMathTan::CInstDynMathTan(CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x, BYTE y)
    : CInstDynBase2(synth, parent, symbol, x, y) {
  // tan(2 pi x) = sine[i] / sine[i + 16384] with i = round(x * 65536), held
  // inside +-kTangentLimit where the table's cosine is zero.
  CString text = "float mult=65536.0;\r\nfloat add=16384.0;\r\nfloat cos=0.0;\r\n";
  text += FormatString("float hi=%.3f;\r\nfloat lo=-%.3f;\r\n", static_cast<double>(kn::kTangentLimit),
                       static_cast<double>(kn::kTangentLimit));
  // Both indices are stored before either lookup overwrites its cell. For x = 0.125 they are 8192
  // and 24576, whose sines are equal, so the quotient is 1.
  text += "movaps xmm0,in0;\r\nmulps xmm0,mult;\r\nmovaps out0,xmm0;\r\naddps xmm0,add;\r\nmovaps cos,xmm0;\r\n";
  kn::AppendLookup(text, "out0", "sine", 65535);
  kn::AppendLookup(text, "cos", "sine", 65535);
  text += "movaps xmm0,out0;\r\ndivps xmm0,cos;\r\nminps xmm0,hi;\r\nmaxps xmm0,lo;\r\nmovaps out0,xmm0;\r\n";
  m_sCode = text;
  Recompile();
}
CString CInstDynMathTan::GetName() { return "Poly Tangent"; }
