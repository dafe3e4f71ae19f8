/*
 * Builds the assembler text of five stream components and has it compiled. In the four periodic
 * ones var holds the phase between passes: it is advanced by the frequency input, wrapped and
 * stored back. Sine and Ramp work from the phase before the advance, while the two LFOs run every
 * fourth frame and output the phase after it. Sine shares one compiled code among its instances;
 * the others recompile their own.
 */
#include "stream/basic_oscillators.h"

#include "asm/code.h"
#include "core/audio_lock.h"
#include "core/connectors.h"
#include "core/synth.h"
#include "core/tables.h"
#include "platform/low_arena.h"
#include "stream/stream_templates.h"
#include "modules/inst_custom.h"

namespace kn {

CString SineText(bool sse2, std::uint32_t sineAddress) {
  CString text = "float var=0.0;\r\nfloat one=1.0;\r\nfloat mult=65536.0;\r\nfloat half=0.5;\r\nfloat prev=0.0;\r\n";
  if (sse2) text += FormatString("int mask=65535;\r\nint psine=%d;\r\n", static_cast<int>(sineAddress));
  AppendSyncPhase(text, "in2");
  // x = round((p + Phase) * 65536) AND 65535; out0 = sine[x].
  text += "movaps xmm0,xmm1;\r\naddps xmm0,in1;\r\nmulps xmm0,mult;\r\n";
  if (sse2) {
    // Phase 1.25 gives 81920, and the AND leaves 16384, the same entry as phase 0.25; the shift by
    // 2 turns that into the byte offset 65536 of a 4-byte float.
    text += "cvtps2dq xmm2,xmm0;\r\npand xmm2,mask;\r\npslld xmm2,2;\r\npaddd xmm2,psine;\r\n";
    // The four lanes can point to unrelated entries, so each is loaded by itself. Shuffle 57 is
    // binary 00111001, which rotates the next lane into position 0.
    for (int lane = 0; lane < 4; ++lane) {
      text += FormatString("movd eax,xmm2;\r\nfld [eax];\r\nfstp out0[%d];\r\nshufps xmm2,xmm2,57;\r\n", lane);
    }
  } else {
    text += "movaps out0,xmm0;\r\n";
    AppendLookup(text, "out0", "sine", 65535);
  }
  // xmm1 must still hold the phase here. The input is relative to half the sample rate, hence the
  // half: 0.02 adds 0.01 per frame, a cycle of 100 frames.
  text += "movaps xmm0,in0;\r\nmulps xmm0,half;\r\naddps xmm0,xmm1;\r\n";
  AppendWrapOnce(text, 0, 3);
  text += "movaps var,xmm0;\r\n";
  return text;
}

}  // namespace kn

// ---------------------------------------------------------------------------

CInstDynSine::CInstDynSine(CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x, BYTE y)
    : CInstDynBase2(synth, parent, symbol, x, y) {
  // The text depends only on the processor flag and the table address, not on the instance, so one
  // compiled code can serve them all.
  m_sCode = kn::SineText(g_bHasSSE2 != 0, g_sineTable ? kn::Addr32(g_sineTable) : 0);
  UseSharedCode(&s_pSharedCode);
}
CString CInstDynSine::GetName() { return "Sine"; }
CString CInstDynSine::GetHelpText() { return "Basic Sine wave oscillator"; }
void CInstDynSine::FreeSharedCode() {
  kn::AudioLock lock;
  delete s_pSharedCode;
  s_pSharedCode = nullptr;
}

CInstDynRamp::CInstDynRamp(CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x, BYTE y)
    : CInstDynBase2(synth, parent, symbol, x, y) {
  CString text = "float var=0.0;\r\nfloat one=1.0;\r\nfloat half=0.5;\r\nfloat prev=0.0;\r\n";
  kn::AppendSyncPhase(text, "in1");
  text += "movaps out0,xmm1;\r\nmovaps xmm0,in0;\r\nmulps xmm0,half;\r\naddps xmm0,xmm1;\r\n";
  kn::AppendWrapOnce(text, 0, 3);
  text += "movaps var,xmm0;\r\n";
  m_sCode = text;
  Recompile();
}
CString CInstDynRamp::GetName() { return "Ramp"; }
CString CInstDynRamp::GetHelpText() { return "Non-bandlimited ramp wave running between zero and one"; }

CInstPolySSine::CInstPolySSine(CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x, BYTE y)
    : CInstDynBase2(synth, parent, symbol, x, y) {
  CString text = "float var=0.0;\r\nfloat one=1.0;\r\nfloat four=4.0;\r\nfloat mult=65536.0;\r\n";
  kn::AppendEveryFourthFrame(text);
  // Each pass adds 4 * in0: 0.001 adds 0.004, so a cycle takes 250 passes. in1 is added after var
  // is stored and so shifts the output without building up.
  text += "movaps xmm0,in0;\r\nmulps xmm0,four;\r\naddps xmm0,var;\r\n";
  kn::AppendWrapOnce(text, 0, 1);
  text += "movaps var,xmm0;\r\naddps xmm0,in1;\r\nmulps xmm0,mult;\r\nmovaps out0,xmm0;\r\n";
  kn::AppendLookup(text, "out0", "sine", 65535);
  text += "end:\r\n";
  m_sCode = text;
  Recompile();
}
CString CInstPolySSine::GetName() { return "Sine LFO"; }
CString CInstPolySSine::GetHelpText() { return "Low frequency Sine wave oscillator"; }

CInstPolySRamp::CInstPolySRamp(CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x, BYTE y)
    : CInstDynBase2(synth, parent, symbol, x, y) {
  CString text = "float var=0.0;\r\nfloat one=1.0;\r\n";
  kn::AppendEveryFourthFrame(text);
  text += "movaps xmm0,var;\r\naddps xmm0,in0;\r\n";
  kn::AppendWrapOnce(text, 0, 1);
  text += "movaps var,xmm0;\r\nmovaps out0,xmm0;\r\nend:\r\n";
  m_sCode = text;
  Recompile();
}
CString CInstPolySRamp::GetName() { return "Ramp LFO"; }

CInstDynImpulse::CInstDynImpulse(CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x, BYTE y)
    : CInstDynBase2(synth, parent, symbol, x, y) {
  if (synth) synth->AddVoiceSource(this);
  // freq is output and then zeroed, so the first frame gives 1 and the later ones 0.
  m_sCode =
      "float freq=1.0;\r\nfloat zero=0.0;\r\nmovaps xmm0,freq;\r\nmovaps out0,xmm0;\r\nmovaps xmm0,zero;\r\n"
      "movaps freq,xmm0;\r\n";
  Recompile();
}
CInstDynImpulse::~CInstDynImpulse() {
  if (GetSynth()) GetSynth()->RemoveVoiceSource(this);
}
CString CInstDynImpulse::GetName() { return "Impulse"; }
CString CInstDynImpulse::GetHelpText() {
  return "Generates an impulse signal. This has a value of one as the first sample and zero for all others";
}
void CInstDynImpulse::vCompile(int id, int) {
  // Emptied first, so that components found by an earlier compile do not stay in the list.
  m_compileInsts.RemoveAll();
  for (int k = 0; k < GetOutputCount(); ++k) OutputAt(k)->L2R_GetCompileInsts(id, &m_compileInsts, k);
}
