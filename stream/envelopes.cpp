/*
 * Builds the assembly text of the envelopes and feeds each voice lane the numbers that text works
 * on. A constructor assembles and compiles its text; R2L_InitSound enters the envelope and its
 * variables in the section, and the voice hooks write rates and register the stage cell. LaneCell
 * finds cells by variable name, so a name in the text and its string in the hooks must change
 * together. GetVariant steers the shared hooks: when they write and register, and how many frames
 * one run covers.
 */
#include "stream/envelopes.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "asm/code.h"
#include "asm/code_var.h"
#include "core/connectors.h"
#include "core/sound_process.h"
#include "stream/poly_section.h"
#include "modules/inst_custom.h"

namespace {

// The variables of the three ADSRs; `stage` and `fastReleaseAmt` differ
// between the automatic and the manual forms.
std::string AdsrVariables(const char* stage, const char* fastReleaseAmt) {
  // The stage limits lie halfway between whole stages, so two compares pick out one stage.
  // fastReleaseAmt is a step per run: -0.01 takes a full level to zero in about 100 runs, -0.001
  // in about 1000.
  return std::string(
             "float attack=0.0005;\nfloat decay=-0.0005;\nfloat sustain=0.5;\nfloat release=-0.0001;\n"
             "float relSamples=-500.0;\nfloat value=0.0;\nfloat valueOff=0.0;\nfloat stage=") +
         stage +
         ";\nfloat stageAttack=0.5;\nfloat stageDecay=1.5;\nfloat stageSustain=2.5;\n"
         "float stageRelease=3.5;\nfloat stageFree=4.5;\nfloat one=1.0;\nfloat zero=0.0;\nfloat half=0.5;\n"
         "float bcalculated=0.0;\nfloat fastReleaseAmt=" +
         fastReleaseAmt + ";\nfloat fastRelease=0.0;\n";
}

// The ADSR body on s = stage (xmm7) and v = value (xmm6); `afterClamp` runs
// on the clamped level before it is stored.
std::string AdsrBody(const char* afterClamp) {
  // Each stage's step is masked in, so lanes in different stages share one pass. out1 gets the
  // stage from before this run's advance. The stage gains 1 when attack reaches 1, decay meets
  // sustain or release reaches 0. While bcalculated is 0, a release run sets the slope to value /
  // relSamples: a level of 0.5 with relSamples = -500 then falls by 0.001 per run. That slope
  // applies from the next run, as this run's step is already added. A set fastRelease mask
  // replaces it with fastReleaseAmt.
  return std::string(
             "movaps xmm7,stage;\nmovaps out1,xmm7;\nmovaps xmm6,value;\n"
             // attack: 0.5 <= s <= 1.5 (xmm5)
             "movaps xmm5,stageAttack;\ncmpps xmm5,xmm7,2;\nmovaps xmm0,xmm7;\ncmpps xmm0,stageDecay,2;\n"
             "andps xmm5,xmm0;\nmovaps xmm0,attack;\nandps xmm0,xmm5;\naddps xmm6,xmm0;\n"
             // decay: 1.5 <= s <= 2.5 (xmm4); down to the sustain level at most
             "movaps xmm4,stageDecay;\ncmpps xmm4,xmm7,2;\nmovaps xmm0,xmm7;\ncmpps xmm0,stageSustain,2;\n"
             "andps xmm4,xmm0;\nmovaps xmm0,decay;\nandps xmm0,xmm4;\naddps xmm6,xmm0;\n"
             "movaps xmm0,xmm6;\ncmpps xmm0,sustain,2;\nandps xmm0,xmm4;\n"
             "movaps xmm1,xmm0;\nandnps xmm1,xmm6;\nmovaps xmm2,sustain;\nandps xmm2,xmm0;\norps xmm1,xmm2;\n"
             "movaps xmm6,xmm1;\nmovaps xmm3,one;\nandps xmm3,xmm0;\n"
             // sustain: 2.5 <= s <= 3.5
             "movaps xmm0,stageSustain;\ncmpps xmm0,xmm7,2;\nmovaps xmm1,xmm7;\ncmpps xmm1,stageRelease,2;\n"
             "andps xmm0,xmm1;\nmovaps xmm1,xmm0;\nandnps xmm1,xmm6;\nmovaps xmm2,sustain;\nandps xmm2,xmm0;\n"
             "orps xmm1,xmm2;\nmovaps xmm6,xmm1;\n"
             // from release on: s >= 3.5 (xmm4)
             "movaps xmm4,stageRelease;\ncmpps xmm4,xmm7,2;\nmovaps xmm0,release;\nandps xmm0,xmm4;\n"
             "addps xmm6,xmm0;\n"
             // stage advances: attack done, decay done (xmm3), release done
             "movaps xmm0,xmm6;\ncmpps xmm0,one,5;\nandps xmm0,xmm5;\nandps xmm0,one;\naddps xmm3,xmm0;\n"
             "movaps xmm0,xmm7;\ncmpps xmm0,stageFree,2;\nandps xmm0,xmm4;\nmovaps xmm1,xmm6;\n"
             "cmpps xmm1,zero,2;\nandps xmm1,xmm0;\nandps xmm1,one;\naddps xmm3,xmm1;\n"
             "addps xmm3,xmm7;\nmovaps stage,xmm3;\n"
             // release slope, once per release (first: xmm0)
             "movaps xmm1,bcalculated;\ncmpps xmm1,half,2;\nandps xmm0,xmm1;\n"
             "movaps xmm1,relSamples;\nrcpps xmm1,xmm1;\nmulps xmm1,value;\n"
             "movaps xmm2,release;\nmovaps xmm5,xmm0;\nandnps xmm5,xmm2;\nandps xmm1,xmm0;\norps xmm1,xmm5;\n"
             "movaps xmm2,fastRelease;\nmovaps xmm5,xmm2;\nandnps xmm5,xmm1;\nandps xmm2,fastReleaseAmt;\n"
             "orps xmm2,xmm5;\nmovaps release,xmm2;\n"
             "movaps xmm1,xmm0;\nandps xmm1,one;\nmovaps xmm2,bcalculated;\nmovaps xmm5,xmm0;\n"
             "andnps xmm5,xmm2;\norps xmm1,xmm5;\nmovaps bcalculated,xmm1;\n"
             // finished: level 0; then clamp to 0..1
             "movaps xmm0,xmm3;\ncmpps xmm0,stageFree,2;\nandps xmm6,xmm0;\nmaxps xmm6,zero;\nminps xmm6,one;\n") +
         afterClamp + "movaps value,xmm6;\nmovaps out0,xmm6;\n";
}

// The manual ADSR's gate and trigger, before the body (in5 Gate, in6 Trig).
constexpr const char* kGateAndTrigger =
    "movaps xmm0,fastRelease;\nmovaps xmm1,in5;\nandnps xmm0,xmm1;\n"   // G
    "movaps xmm1,gate;\nmovaps xmm2,xmm0;\nandnps xmm2,xmm1;\n"         // off = gate and not G
    "movaps xmm3,gate;\nandnps xmm3,xmm0;\n"                            // on = G and not gate
    "movaps xmm1,atRelease;\nandps xmm1,xmm2;\nmovaps xmm7,stage;\nmaxps xmm7,xmm1;\n"  // s1
    "movaps xmm4,trig;\nmovaps xmm5,in6;\nandnps xmm4,xmm5;\nmovaps trig,xmm5;\n"       // t
    "movaps xmm5,xmm7;\ncmpps xmm5,atRelease,1;\nandps xmm4,xmm5;\nandps xmm4,gate;\norps xmm4,xmm3;\n"
    "movaps xmm5,xmm4;\nandnps xmm5,xmm7;\nmovaps xmm6,one;\nandps xmm6,xmm4;\norps xmm5,xmm6;\n"
    "movaps stage,xmm5;\nmovaps xmm1,bfirstTrig;\norps xmm1,xmm3;\nmovaps bfirstTrig,xmm1;\nmovaps gate,xmm0;\n";

std::string AutomaticText() { return AdsrVariables("1.0", "-0.01") + AdsrBody(""); }

// The body runs when ecx is a multiple of 4 (0, 4, 8) and is jumped over otherwise. out0 is
// therefore written before the jump; on a run frame the body overwrites it with the new level.
std::string FourthFrameText() {
  // The level is repeated in the frames the body skips.
  return AdsrVariables("1.0", "-0.01") +
         "movaps xmm6,value;\nmovaps out0,xmm6;\nmov eax,ecx;\nand eax,3;\ncmp eax,0;\njnz skip;\n" +
         AdsrBody("") + "skip:\nmovaps xmm6,value;\n";
}

// The gate part edits stage before the body reads it, so a change acts in the same frame. Opening
// the gate sets stage 1; closing it raises the stage to at least 4, leaving a finished lane at 5.
// A rising Trig restarts the attack only if the gate was already open and the stage is below 4.
// The level is not reset, so a re-attack climbs from where it stands. A set fastRelease mask
// forces the gate shut.
std::string ManualText() {
  // Starting at stage 5 keeps a lane finished until its gate opens. Until then bfirstTrig, used as
  // a bit mask, also holds the level at 0.
  return AdsrVariables("5.0", "-0.001") +
         "float gate=0.0;\nfloat trig=0.0;\nfloat bfirstTrig=0.0;\nfloat atRelease=4.0;\n" + kGateAndTrigger +
         AdsrBody("andps xmm6,bfirstTrig;\n");
}

// out0 gets the stage as read, before it moves on. Stage 1 gains 2 and goes straight to 3. Where
// in0 is an all-ones mask, 5 - stage is added, so 3 + 2 and 4 + 1 both land on 5 and a lane
// already at 5 stays put.
constexpr const char* kStageText =
    "float stage=1.0;\nfloat stageOn=0.5;\nfloat stageExecute=2.5;\nfloat stageRelease=3.5;\n"
    "float stageFree=4.5;\nfloat one=1.0;\nfloat two=2.0;\nfloat five=5.0;\nfloat fastRelease=0.0;\n"
    "movaps xmm0,fastRelease;\nmovaps out1,xmm0;\nmovaps xmm7,stage;\nmovaps out0,xmm7;\n"
    "movaps xmm0,stageOn;\ncmpps xmm0,xmm7,2;\nmovaps xmm1,xmm7;\ncmpps xmm1,stageExecute,2;\n"
    "andps xmm0,xmm1;\nandps xmm0,two;\naddps xmm7,xmm0;\n"
    "movaps xmm1,five;\nsubps xmm1,xmm7;\nandps xmm1,in0;\naddps xmm7,xmm1;\nmovaps stage,xmm7;\n";

CCode* g_pFourthFrameCode = nullptr;  // the shared code of ADSR4, user-interface thread

void WriteLane(float* cell, float value) {
  if (cell) *cell = value;
}

}  // namespace

// --- The base ---------------------------------------------------------------------------------

void CInstPolyADSRBase::ResetVoice(CSoundProcess* process, int lane) {
  // The body computes a release slope only while this cell is at most 0.5.
  WriteLane(LaneCell(process, "bcalculated", lane), 0.0f);
}

void CInstPolyADSRBase::WriteRates(CSoundProcess* process, int lane) {
  const Variant variant = GetVariant();
  // Envelope Control leaves here: its text has no rates, and its minimum time of 0 would permit a
  // zero divisor below.
  if (!variant.hasRates || m_pCode == nullptr) return;
  auto readInt = [&](int k) { return InputAt(k) ? InputAt(k)->R2L_GetInt(NewEventId(), 0) : 0; };
  const int a = std::max(readInt(0), variant.minimumTime);
  const int d = std::max(readInt(1), variant.minimumTime);
  const int r = std::max(readInt(3), variant.minimumTime);
  const float s = InputAt(2) ? InputAt(2)->R2L_GetFloat(NewEventId(), 0) : 0.0f;
  const auto per = static_cast<float>(variant.framesPerRun);
  WriteLane(LaneCell(process, "sustain", lane), s);
  // Steps are per run, not per frame. For ADSR4 with a = d = 1000 and s = 0.5, attack is 4 / 1000
  // = 0.004 and decay is -4 * 0.5 / 1000 = -0.002.
  WriteLane(LaneCell(process, "attack", lane), per / static_cast<float>(a));
  WriteLane(LaneCell(process, "decay", lane), -per * (1.0f - s) / static_cast<float>(d));
  // A negative sustain level must not make the release rise: the voice
  // would never end.
  WriteLane(LaneCell(process, "release", lane), -per * std::max(s, 0.0f) / static_cast<float>(r));
  // The body takes the reciprocal of this cell, so it must not be zero. The integer division keeps
  // to that: where a run covers 4 frames r is at least 5, giving 1.
  WriteLane(LaneCell(process, "relSamples", lane), -static_cast<float>(r / variant.framesPerRun));
}

void CInstPolyADSRBase::RegisterStageCell(CSoundProcess* process, int lane) {
  float* stage = LaneCell(process, "stage", lane);
  if (stage == nullptr) return;
  // The body uses fastRelease as a bit mask, so the cell is handed on as an integer.
  auto* fast = reinterpret_cast<std::int32_t*>(LaneCell(process, "fastRelease", lane));
  const Variant variant = GetVariant();
  CInstInput* hold = InputAt(variant.holdInput);
  const bool held = hold && hold->R2L_GetBoolean(NewEventId(), 0);
  const BYTE wait = variant.waitWhileHeld ? 1 : 0;
  if (held) {
    process->AddReleaseAddress(stage, static_cast<short>(lane), 0, wait, fast);
  } else {
    process->AddReleaseAddressNoHold(stage, static_cast<short>(lane), 0, wait, fast);
  }
}

void CInstPolyADSRBase::InitVoiceData(int /*id*/, CSoundProcess* process, int lane, int /*flag*/) {
  // The automatic ADSRs do both here and Envelope Control only registers. The manual ADSR does
  // neither and depends on InitVoiceEnvelope and UpdateVoiceEnvelope.
  const Variant variant = GetVariant();
  if (variant.ratesAtInitData) WriteRates(process, lane);
  if (variant.registersAtInitData) RegisterStageCell(process, lane);
}

void CInstPolyADSRBase::InitVoiceEnvelope(int /*id*/, CSoundProcess* process, int lane) {
  WriteRates(process, lane);
}

void CInstPolyADSRBase::UpdateVoiceEnvelope(int /*id*/, CSoundProcess* process, int lane) {
  RegisterStageCell(process, lane);
}

void CInstPolyADSRBase::R2L_InitSound(int id, CPolySection* section, int /*k*/) {
  if (id == m_nInitSoundPassId) return;
  m_nInitSoundPassId = id;
  // In the ADSRs inputs 0 to 4 are the times, the level and Hold, which the hooks read as plain
  // values, so the pass skips them. The inputs are walked even when section is null.
  for (int i = GetVariant().firstStreamInput; i < GetInputCount(); ++i) InputAt(i)->R2L_InitSound(id, section, 0);
  if (section == nullptr) return;
  auto contains = [this](const CObArray& list) {
    return std::find(list.begin(), list.end(), static_cast<CObject*>(this)) != list.end();
  };
  // Taken before the Add, since it also guards the variables: a later pass may still add the
  // envelope to m_updateEnvelopes, but must not enter its variables twice.
  const bool isNew = !contains(section->m_initEnvelopes);
  if (isNew) section->m_initEnvelopes.Add(this);
  if (section->m_nFlag && !contains(section->m_updateEnvelopes)) section->m_updateEnvelopes.Add(this);
  if (!isNew || m_pCode == nullptr) return;
  for (CVar* var : m_pCode->m_vars) {
    if (var->IsInputName()) continue;
    (var->GetType() == CVar::typeDouble ? section->m_doubleVars : section->m_vars).Add(var);
  }
}

// --- The four classes ----------------------------------------------------------------------------

CInstPolyADSRsr::CInstPolyADSRsr(CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x, BYTE y)
    : CInstPolyADSRBase(synth, parent, symbol, x, y) {
  m_sCode = AutomaticText().c_str();
  Recompile();
}

CString CInstPolyADSRsr::GetHelpText() {
  return "Attack, Decay, Sustain and Release. The classic envelope generator using linear segments.\n"
         "This version is triggered automatically by the software when new notes play";
}

CInstPolyADSR2::CInstPolyADSR2(CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x, BYTE y)
    : CInstPolyADSRBase(synth, parent, symbol, x, y) {
  m_sCode = FourthFrameText().c_str();
  UseSharedCode(&g_pFourthFrameCode);
}

void CInstPolyADSR2::FreeSharedCode() {
  delete g_pFourthFrameCode;
  // The pointer outlives the object, so it is cleared to keep a later instance from picking up
  // freed code.
  g_pFourthFrameCode = nullptr;
}

CString CInstPolyADSR2::GetHelpText() {
  return "Attack, Decay, Sustain and Release. The classic envelope generator using linear segments\n"
         "This component is the same as the ADSR (manual) but it runs only on every 4th sample. Use this if you "
         "need efficiency over sample precisce accuracy ";
}

CInstPolyADSR2Trig::CInstPolyADSR2Trig(CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x, BYTE y)
    : CInstPolyADSRBase(synth, parent, symbol, x, y) {
  m_sCode = ManualText().c_str();
  Recompile();
}

CString CInstPolyADSR2Trig::GetHelpText() {
  return "Attack, Decay, Sustain and Release. The classic envelope generator using linear segments.\n"
         "This version uses a Gate so you can manually control when the ADSR is active and a Trigger input to "
         "determine when to re-attack";
}

CInstPolyADSRsrStage::CInstPolyADSRsrStage(CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x, BYTE y)
    : CInstPolyADSRBase(synth, parent, symbol, x, y) {
  m_sCode = kStageText;
  Recompile();
}

void CInstPolyADSRsrStage::R2L_SetInOutType(int id, int kind, int k) {
  if (id == m_nWalkPassId) return;
  const int saved = m_pLastEventId;
  // The base call sees -1 instead of the stored id, and the restore afterwards drops whatever it
  // leaves there. Repeats of a pass are caught by m_nWalkPassId instead.
  m_pLastEventId = -1;
  CInst::R2L_SetInOutType(id, kind, k);
  m_pLastEventId = saved;
  m_nWalkPassId = id;
}

CString CInstPolyADSRsrStage::GetHelpText() {
  return "An envelope triggered automatically by the software when new notes play\n"
         "Use this component to create your own custom envelopes";
}
