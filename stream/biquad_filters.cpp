/*
 * Builds the assembler text of the biquad filters from two shared pieces, one that computes
 * low-pass coefficients and one that runs a filter section. CInstFilterLP joins both in one text,
 * while the other two components split the work: the outputs of CInstDynFilterCoefs, in the order
 * a0, a1, a2, b1, b2, match the inputs in1 to in5 of CInstDynFilter2P2Z. The caller of each piece
 * must declare the constants and state variables it uses.
 */
#include "stream/biquad_filters.h"

#include "stream/stream_templates.h"
#include "modules/inst_custom.h"

namespace kn {

// For c = 0.5 the table indices are 8192 and 24576, where sine and cosine are both about 0.7071,
// so K = 1. With Q = 1, q is 1 and n is 1/3, which gives a0 = a2 = 1/3, a1 = 2/3, b1 = 0 and b2 =
// 1/3. The gain at DC is then (4/3) / (1 + 0 + 1/3) = 1. This piece declares qmin and qmax and
// ends with the label end, so a text can hold it only once.
CString LowPassCoefficientText(const char* cutoff, const char* resonance, const char* names[5]) {
  CString text = FormatString("float qmin=%.6f;\r\nfloat qmax=%.1f;\r\n", static_cast<double>(kMinResonance),
                              static_cast<double>(kMaxResonance));
  AppendEveryFourthFrame(text);
  // c clamped (a NaN cutoff becomes vmin); the sine and cosine of pi*c/2
  // from the table.
  text += FormatString(
      "movaps xmm0,%s;\r\nmaxps xmm0,vmin;\r\nminps xmm0,vmax;\r\nmulps xmm0,mult;\r\nmulps xmm0,four;\r\n"
      "movaps sin,xmm0;\r\naddps xmm0,add;\r\nmovaps cos,xmm0;\r\n",
      cutoff);
  AppendLookup(text, "sin", "sine", 65535);
  AppendLookup(text, "cos", "sine", 65535);
  // K = s / k; q = K / Q; n = 1 / (1 + K^2 + q), the estimate refined by one
  // Newton step so that the coefficients keep unity gain at DC and the poles
  // inside the unit circle at the lowest cutoffs.
  text += FormatString(
      "movaps xmm1,cos;\r\nrcpps xmm1,xmm1;\r\nmulps xmm1,sin;\r\n"
      "movaps xmm2,%s;\r\nmaxps xmm2,qmin;\r\nminps xmm2,qmax;\r\nrcpps xmm2,xmm2;\r\nmulps xmm2,xmm1;\r\n"
      "movaps xmm3,xmm1;\r\nmulps xmm3,xmm1;\r\n"
      "movaps xmm4,one;\r\naddps xmm4,xmm3;\r\nmovaps xmm5,xmm4;\r\naddps xmm5,xmm2;\r\n"
      "rcpps xmm6,xmm5;\r\nmulps xmm5,xmm6;\r\nmovaps xmm7,two;\r\nsubps xmm7,xmm5;\r\nmulps xmm6,xmm7;\r\n",
      resonance);
  // a0 = a2 = K^2 n; a1 = 2 K^2 n; b1 = 2 (K^2 - 1) n; b2 = (1 + K^2 - q) n.
  text += FormatString(
      "movaps xmm0,xmm3;\r\nmulps xmm0,xmm6;\r\nmovaps %s,xmm0;\r\nmovaps %s,xmm0;\r\naddps xmm0,xmm0;\r\n"
      "movaps %s,xmm0;\r\n"
      "movaps xmm0,xmm3;\r\nsubps xmm0,one;\r\naddps xmm0,xmm0;\r\nmulps xmm0,xmm6;\r\nmovaps %s,xmm0;\r\n"
      "subps xmm4,xmm2;\r\nmulps xmm4,xmm6;\r\nmovaps %s,xmm4;\r\nend:\r\n",
      names[0], names[2], names[1], names[3], names[4]);
  return text;
}

// The order of the steps matters: y uses both old states, d2 takes d1 before d1 takes w, and out
// is written last, so in and out may be the same name. The text relies on aa and ss being 1e-18
// and -1e-18. A state of 1e-30 is lost in the sum and comes back as 0, while 0.5 passes unchanged.
CString BiquadSectionText(const char* in, const char* out, const char* a0, const char* a1, const char* a2,
                          const char* b1, const char* b2, const char* d1, const char* d2, const char* minusOne) {
  // w = x + (-b1) d1 + (-b2) d2; y = a0 w + a2 d2 + a1 d1;
  // d2 = (d1 + 1e-18) - 1e-18 (flushes what would become denormal); d1 = w.
  return FormatString(
      "movaps xmm0,%s;\r\nmulps xmm0,%s;\r\nmulps xmm0,%s;\r\naddps xmm0,%s;\r\n"
      "movaps xmm1,%s;\r\nmulps xmm1,%s;\r\nmulps xmm1,%s;\r\naddps xmm0,xmm1;\r\n"
      "movaps xmm2,%s;\r\nmulps xmm2,xmm0;\r\nmovaps xmm3,%s;\r\nmulps xmm3,%s;\r\naddps xmm2,xmm3;\r\n"
      "movaps xmm3,%s;\r\nmulps xmm3,%s;\r\naddps xmm2,xmm3;\r\n"
      "movaps xmm4,%s;\r\naddps xmm4,aa;\r\naddps xmm4,ss;\r\nmovaps %s,xmm4;\r\nmovaps %s,xmm0;\r\n"
      "movaps %s,xmm2;\r\n",
      b1, minusOne, d1, in, b2, minusOne, d2, a0, a2, d2, a1, d1, d1, d2, d1, out);
}

}  // namespace kn

namespace {

// The constant four holds 0.25: 65536 * 0.25 = 16384 entries are a quarter turn, so c = 1 means 90
// degrees, and add moves the sine index a quarter turn on to read the cosine.
constexpr const char* kLowPassConstants =
    "float one=1.0;\r\nfloat mone=-1.0;\r\nfloat two=2.0;\r\nfloat sin=0.0;\r\nfloat cos=0.0;\r\n"
    "float four=0.25;\r\nfloat mult=65536.0;\r\nfloat add=16384.0;\r\n";

}  // namespace

CInstFilterLP::CInstFilterLP(CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x, BYTE y)
    : CInstDynBase2(synth, parent, symbol, x, y) {
  // vmax stays below 1 because the cosine falls to 0 there and K = s / k would grow without limit.
  CString text =
      "float aa=1e-18;\r\nfloat ss=-1e-18;\r\nfloat vmax=0.99;\r\nfloat vmin=0.005;\r\n"
      "float a0=0.0;\r\nfloat a1=0.0;\r\nfloat a2=0.0;\r\nfloat b1=0.0;\r\nfloat b2=0.0;\r\n"
      "float d1=0.0;\r\nfloat d2=0.0;\r\nfloat e1=0.0;\r\nfloat e2=0.0;\r\n";
  text += kLowPassConstants;
  const char* names[5] = {"a0", "a1", "a2", "b1", "b2"};
  text += kn::LowPassCoefficientText("in1", "in2", names);
  text += kn::BiquadSectionText("in0", "out0", "a0", "a1", "a2", "b1", "b2", "d1", "d2", "mone");
  // The second section runs in series with the same coefficients but needs e1 and e2 as its own
  // history. Both sections follow the label end, so they run on each frame while the coefficients
  // are renewed every fourth.
  text += kn::BiquadSectionText("out0", "out0", "a0", "a1", "a2", "b1", "b2", "e1", "e2", "mone");
  m_sCode = text;
  Recompile();
}
CString CInstFilterLP::GetName() { return "Biquad Filter"; }
CString CInstFilterLP::GetHelpText() {
  return "A low pass biquad IIR filter using 2 poles, 2 zeros and 12dB per octave";
}

CInstDynFilterCoefs::CInstDynFilterCoefs(CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x, BYTE y)
    : CInstDynBase2(synth, parent, symbol, x, y) {
  CString text = "float vmax=0.997;\r\nfloat vmin=0.01;\r\n";
  text += kLowPassConstants;
  const char* names[5] = {"out0", "out1", "out2", "out3", "out4"};
  text += kn::LowPassCoefficientText("in0", "in1", names);
  m_sCode = text;
  Recompile();
}
CString CInstDynFilterCoefs::GetName() { return "Filter Coefficients"; }
CString CInstDynFilterCoefs::GetHelpText() {
  return "Calculates the coefficients used for a biquad IIR filter using 2 poles, 2 zeros and 12dB per octave";
}

CInstDynFilter2P2Z::CInstDynFilter2P2Z(CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x, BYTE y)
    : CInstDynBase2(synth, parent, symbol, x, y) {
  // minus1 is needed because the section negates b1 and b2 itself; the inputs in4 and in5
  // therefore take them with the signs that CInstDynFilterCoefs gives.
  CString text = "float aa=1e-18;\r\nfloat ss=-1e-18;\r\nfloat d1=0.0;\r\nfloat d2=0.0;\r\nfloat minus1=-1.0;\r\n";
  text += kn::BiquadSectionText("in0", "out0", "in1", "in2", "in3", "in4", "in5", "d1", "d2", "minus1");
  m_sCode = text;
  Recompile();
}
CString CInstDynFilter2P2Z::GetName() { return "Biquad Filter Coeff"; }
CString CInstDynFilter2P2Z::GetHelpText() {
  return "A coefficient controlled biquad filter using 2 poles, 2 zeros and 12dB per octave. The coefficients for "
         "this filter are taken as inputs";
}
