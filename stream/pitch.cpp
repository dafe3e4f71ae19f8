/*
 * Generates assembly text that computes an exponential by a power series and scales it by a rate
 * vector the component owns. The constructor fills that vector before it compiles the text; later
 * rate changes only rewrite the vector, as long as the component is registered with the synth.
 */
#include "stream/pitch.h"

#include <cstdint>

#include "core/synth.h"
#include "platform/low_arena.h"
#include "modules/inst_custom.h"

namespace kn {

CString PitchToFreqText(std::uint32_t rateCell) {
  // x = (n - 57) / 12 * ln 2 is brought into [-0.52, 0.5] for notes 0 to 127
  // by taking an eighth of it; the series of e^(x/8) to the twelfth power is
  // then exact to float precision, and three squarings give e^x.
  CString text = "float twelve=12.0;\r\n";
  text += FormatString("float over12=%.10f;\r\n", static_cast<double>(1.0f / 12.0f));
  text += FormatString("float ln2=%.10f;\r\n", static_cast<double>(0.693147180559945f));
  text += "float minus=-57.0;\r\nfloat one=1.0;\r\nfloat eighth=0.125;\r\n";
  static const char* const kNames[] = {"over2",  "over6",  "over24",  "over120", "overf6",
                                       "overf7", "overf8", "overf9", "overf10", "overf11", "overf12"};
  double factorial = 1.0;
  for (int n = 2; n <= 12; ++n) {
    factorial *= n;
    text += FormatString("float %s=%.10f;\r\n", kNames[n - 2], static_cast<double>(static_cast<float>(1.0 / factorial)));
  }
  text +=
      "movaps xmm0,in0;\r\naddps xmm0,minus;\r\nmulps xmm0,over12;\r\nmulps xmm0,ln2;\r\nmulps xmm0,eighth;\r\n"
      "movaps xmm1,one;\r\naddps xmm1,xmm0;\r\nmovaps xmm2,xmm0;\r\n";
  // xmm1 already holds 1 + x and xmm2 holds x. Each pass raises the power by one before it scales,
  // so kNames must stay in factorial order, starting with 1/2!.
  for (const char* name : kNames) {
    text += FormatString("mulps xmm2,xmm0;\r\nmovaps xmm3,xmm2;\r\nmulps xmm3,%s;\r\naddps xmm1,xmm3;\r\n", name);
  }
  text += "mulps xmm1,xmm1;\r\nmulps xmm1,xmm1;\r\nmulps xmm1,xmm1;\r\n";
  // Two loads: the first fetches the cell, the second the vector's address stored in it.
  text += FormatString("mov eax,%d;\r\nmov eax,[eax];\r\nmovaps xmm4,[eax];\r\n", static_cast<int>(rateCell));
  // The series counts from note 57, which is 220 Hz, while the vector stands for 440 Hz, hence the
  // half. Note 69 at 44.1 kHz: e^(ln 2) = 2, times 440/22050, times 0.5, gives 440/22050.
  text += "mulps xmm1,xmm4;\r\nmulps xmm1,over2;\r\nmovaps out0,xmm1;\r\n";
  return text;
}

}  // namespace kn

CInstPitchToFreq::CInstPitchToFreq(CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x, BYTE y)
    : CInstDynBase2(synth, parent, symbol, x, y) {
  m_pRateBlock = kn::LowAllocZeroed(32);
  m_pRateVector = kn::Addr32(m_pRateBlock);  // the arena aligns to 16 bytes
  // This writes through m_pRateVector, so it has to follow the allocation.
  SampleRateChanged();
  if (synth) {
    synth->AddSampleRateInst(this);
    RegisterWithParent();
  }
  m_sCode = kn::PitchToFreqText(kn::Addr32(&m_pRateVector));
  Recompile();
}

CInstPitchToFreq::~CInstPitchToFreq() {
  // Leaving the synth's list before the block is freed keeps a rate change from writing into freed
  // memory.
  if (GetSynth()) GetSynth()->RemoveSampleRateInst(this);
  UnregisterFromParent();
  kn::LowFree(m_pRateBlock);
}

CString CInstPitchToFreq::GetName() { return "Pitch to Freq"; }
CString CInstPitchToFreq::GetHelpText() { return "Converts from pitch to frequency"; }

void CInstPitchToFreq::SampleRateChanged() {
  // Without a synth the rate is taken as 44100 Hz.
  const double halfRate = GetSynth() ? GetSynth()->GetSampleRate() * 0.5 : 22050.0;
  const float rate = static_cast<float>(440.0 / halfRate);
  float* lanes = kn::FromAddr32<float>(m_pRateVector);
  for (int lane = 0; lane < 4; ++lane) lanes[lane] = rate;
}

void CInstPitchToFreq::RegisterWithSynth() {
  if (!GetSynth()) return;
  GetSynth()->AddSampleRateInst(this);
  // The rate may have changed while the component was off the list, so the vector is refreshed.
  SampleRateChanged();
}

void CInstPitchToFreq::UnregisterFromSynth() {
  if (GetSynth()) GetSynth()->RemoveSampleRateInst(this);
}

void CInstPitchToFreq::Activate() {
  CInst::Activate();
  RegisterWithSynth();
  RegisterWithParent();
}

void CInstPitchToFreq::Deactivate() {
  CInst::Deactivate();
  UnregisterFromSynth();
  UnregisterFromParent();
}
