/*
 * Builds the assembly text of the table oscillators and gives it to their modules in m_sCode. The
 * helpers emit steps for four lanes: the reciprocal of the frequency picks a table, the phase in
 * var gives the read position, and x87 code fetches the samples lane by lane. The family classes
 * each share code through their own holder, while CInstPolySawNI recompiles for itself.
 */
#include "stream/wavetable_oscillators.h"

#include "asm/code.h"
#include "core/audio_lock.h"
#include "core/synth.h"
#include "core/tables.h"
#include "stream/stream_templates.h"
#include "modules/inst_custom.h"

namespace kn {
namespace {

constexpr const char* kSawVariables =
    "float var=0.0;\r\nfloat one=1.0;\r\nint waveIndex=0;\r\nfloat mult=2048.0;\r\nfloat half=-0.5;\r\n"
    "float h=0.5;\r\nfloat max=255.0;\r\nfloat two=2.0;\r\nint iLower=0;\r\nint iUpper=0;\r\n"
    "float fRest=0.0;\r\nfloat fUpper=0.0;\r\nfloat fLower=0.0;\r\nfloat prev=0.0;\r\n";

// t = the reciprocal that picks the table, in xmm0 from the frequency in0.
void AppendTableReciprocal(CString& text, BandLimit limit) {
  // Subtracting 0.5 makes the later rounding act as a floor. For in0 = 0.03, Full gives about
  // 33.33, then 32.83, so table 33; Half gives table 16 and Double table 66. The minimum holds in0
  // = 0, whose reciprocal is infinite, at 255.
  text += "movaps xmm0,in0;\r\n";
  if (limit == BandLimit::Half) text += "mulps xmm0,two;\r\n";
  text += "rcpps xmm0,xmm0;\r\n";
  if (limit == BandLimit::Double) text += "mulps xmm0,two;\r\n";
  text += "minps xmm0,max;\r\naddps xmm0,half;\r\n";
}

// waveIndex[lane] = (round(source[lane]) AND 255) * 8192, the byte offset of
// the table.
void AppendLaneTableOffset(CString& text, const char* source, int lane) {
  // A table is 2048 floats of 4 bytes, hence the shift by 13: table 33 starts at byte 270336. The
  // AND keeps the index within the 256 tables even for a negative frequency.
  text += FormatString(
      "fld %s[%d];\r\nfistp waveIndex[%d];\r\nmov eax,waveIndex[%d];\r\nand eax,255;\r\nshl eax,13;\r\n"
      "mov waveIndex[%d],eax;\r\n",
      source, lane, lane, lane, lane);
}

// Pushes sample (index[lane] AND 2047) of the lane's table of `bank`.
void AppendLaneTableRead(CString& text, const char* index, int lane, const char* bank) {
  // The AND makes the table circular: index 2048 reads sample 0 and -1 reads sample 2047, so the
  // upper neighbour of the last sample needs no special case. The sample stays on the x87 stack
  // for the caller to pop.
  text += FormatString(
      "mov eax,%s[%d];\r\nand eax,2047;\r\nshl eax,2;\r\nadd eax,waveIndex[%d];\r\nadd eax,%s;\r\nfld [eax];\r\n",
      index, lane, lane, bank);
}

}  // namespace

CString SawFamilyText(const char* table, BandLimit limit, bool sse2) {
  CString text = kSawVariables;
  if (sse2) text += "int tff=255;\r\nint iOne=1;\r\n";
  // Sync: p = var with the lanes of a rising edge cleared.
  AppendSyncPhase(text, "in2");
  text += "movaps var,xmm1;\r\n";
  // Table choice: waveIndex = (round(min(t, 255) - 0.5) AND 255) * 8192.
  AppendTableReciprocal(text, limit);
  // Both forms leave their results in waveIndex, iLower, iUpper and fRest, so one lane loop
  // further down serves either.
  if (sse2) {
    text += "cvtps2dq xmm0,xmm0;\r\npand xmm0,tff;\r\npslld xmm0,13;\r\nmovaps waveIndex,xmm0;\r\n";
  } else {
    text += "movaps fUpper,xmm0;\r\n";
    for (int lane = 0; lane < 4; ++lane) AppendLaneTableOffset(text, "fUpper", lane);
  }
  // Read position x = (p + Phase) * 2048; r = round(x); fRest = r - x.
  text += "movaps xmm1,var;\r\naddps xmm1,in1;\r\nmulps xmm1,mult;\r\nmovaps out0,xmm1;\r\n";
  if (sse2) {
    text +=
        "cvtps2dq xmm2,xmm1;\r\nmovaps iLower,xmm2;\r\npaddd xmm2,iOne;\r\nmovaps iUpper,xmm2;\r\n"
        "movaps xmm3,iLower;\r\ncvtdq2ps xmm3,xmm3;\r\nsubps xmm3,xmm1;\r\nmovaps fRest,xmm3;\r\n";
  } else {
    for (int lane = 0; lane < 4; ++lane) {
      text += FormatString(
          "fld out0[%d];\r\nfistp iLower[%d];\r\nmov eax,iLower[%d];\r\nadd eax,1;\r\nmov iUpper[%d],eax;\r\n"
          "fild iLower[%d];\r\nfld out0[%d];\r\nfsub;\r\nfstp fRest[%d];\r\n",
          lane, lane, lane, lane, lane, lane, lane);
    }
  }
  // out0 = L + (L - U) * fRest, per lane.
  for (int lane = 0; lane < 4; ++lane) {
    AppendLaneTableRead(text, "iLower", lane, table);
    // It is fst and not fstp because L must stay on the stack for the subtraction. At x = 10.25,
    // fRest is 10 - 10.25 = -0.25, and the result is L + 0.25 * (U - L).
    text += FormatString("fst fLower[%d];\r\n", lane);
    AppendLaneTableRead(text, "iUpper", lane, table);
    text += FormatString("fsub;\r\nfld fRest[%d];\r\nfmul;\r\nfld fLower[%d];\r\nfadd;\r\nfstp out0[%d];\r\n", lane,
                         lane, lane);
  }
  // Phase step: var = p + f * 0.5, less 1.0 once.
  text += "movaps xmm0,in0;\r\nmulps xmm0,h;\r\naddps xmm0,var;\r\n";
  // One subtraction is enough while p is below 1 and f is at most 1: 0.9 + 0.4 * 0.5 = 1.1 becomes
  // 0.1.
  AppendWrapOnce(text, 0, 1);
  text += "movaps var,xmm0;\r\n";
  return text;
}

CString SawNoInterpolationText() {
  CString text =
      "float var=0.0;\r\nfloat one=1.0;\r\nint waveIndex=0;\r\nfloat mult=2048.0;\r\nfloat half=-0.5;\r\n"
      "float max=255.0;\r\nfloat two=2.0;\r\n";
  // The phase below advances by all of in0, not by half of it, and the doubled frequency matches
  // that: in0 = 0.03 picks table 16, as Full does at 0.06, where the phase step is the same.
  AppendTableReciprocal(text, BandLimit::Half);
  text += "movaps waveIndex,xmm0;\r\n";
  text += "movaps xmm1,var;\r\naddps xmm1,in0;\r\n";
  AppendWrapOnce(text, 1, 2);
  // The phase is stored before in1 is added, so the offset shifts the reading without building up
  // from step to step.
  text += "movaps var,xmm1;\r\naddps xmm1,in1;\r\nmulps xmm1,mult;\r\nmovaps out0,xmm1;\r\n";
  for (int lane = 0; lane < 4; ++lane) {
    AppendLaneTableOffset(text, "waveIndex", lane);
    text += FormatString("fld out0[%d];\r\nfistp out0[%d];\r\n", lane, lane);
    AppendLaneTableRead(text, "out0", lane, "sawtooth");
    text += FormatString("fstp out0[%d];\r\n", lane);
  }
  return text;
}

}  // namespace kn

namespace kn {
const CInstPolySawFamily::Variant kSawVariant{
    false, BandLimit::Full, "Sawtooth",
    "Generates a bandlimited Sawtooth wave using a 256*2K sample wave table and linear interpolation"};
const CInstPolySawFamily::Variant kSawHalfVariant{
    false, BandLimit::Half, "Sawtooth HB",
    "Same as the Sawtooth but only using harmonics up to half of the available bandwidth"};
const CInstPolySawFamily::Variant kSawDoubleVariant{
    false, BandLimit::Double, "Sawtooth DB",
    "Same as the Sawtooth but uses harmonics up to double the available bandwidth.\n"
    "This is provided primarily for learning purposes."};
const CInstPolySawFamily::Variant kTriangleVariant{
    true, BandLimit::Full, "Triangle",
    "Generates a bandlimited Triangle wave using a 256*2K sample wave table and linear interpolation"};
}  // namespace kn

CInstPolySawFamily::CInstPolySawFamily(CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x, BYTE y,
                                       const Variant& variant, CCode** holder)
    : CInstDynBase2(synth, parent, symbol, x, y), m_variant(variant), m_ppHolder(holder) {
  if (synth) variant.triangle ? StartTriTable() : StartSawTable();
  m_sCode = kn::SawFamilyText(variant.triangle ? "triangle" : "sawtooth", variant.limit, g_bHasSSE2 != 0);
  UseSharedCode(holder);
}

CString CInstPolySawFamily::GetName() { return m_variant.name; }
CString CInstPolySawFamily::GetHelpText() { return m_variant.help; }

void CInstPolySawFamily::FreeSharedCode() {
  // Held to the end of the function, so code that takes this lock cannot see the holder between
  // the delete and the null.
  kn::AudioLock lock;
  delete *m_ppHolder;
  *m_ppHolder = nullptr;
}

CInstPolySawNI::CInstPolySawNI(CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x, BYTE y)
    : CInstDynBase2(synth, parent, symbol, x, y) {
  if (synth) StartSawTable();
  m_sCode = kn::SawNoInterpolationText();
  Recompile();
}
CString CInstPolySawNI::GetName() { return "Sawtooth NI"; }
