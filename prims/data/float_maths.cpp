/*
 * Computes single numbers from float inputs when a request or trigger arrives. Each request pulls
 * its inputs with the request's id, works in double precision for the most part and rounds the
 * answer to a float. For the cached functions, Compute makes the value and R2L_GetFloat decides
 * whether a request may reuse m_fValue. Pitch to frequency also depends on the engine's sample
 * rate, so it has to stay registered with the synth while active. The random numbers come from one
 * generator state per thread, shared by the components that run on it.
 */
#include "prims/data/float_maths.h"

#include <cfloat>
#include <cmath>
#include <ctime>
#include <limits>

#include "asm/code.h"
#include "core/synth.h"
#include "modules/inst_custom.h"

namespace kn::data {

namespace {

float Rounded(double v) { return static_cast<float>(v); }

}  // namespace

namespace float_ops {

float Div(double a, double b) {
  // Tested first because plain division would give NaN for 0 / 0 and minus infinity for 1 / -0.0.
  if (b == 0.0) return std::numeric_limits<float>::infinity();
  return Rounded(a / b);
}

float Abs(double a) { return Rounded(std::fabs(a)); }

float Invert(double a) {
  if (a == 0.0) return FLT_MAX;
  return Rounded(1.0 / a);
}

}  // namespace float_ops

// --- Cached ------------------------------------------------------------------

float CInstFloatPow::Compute(int id) {
  const double exponent = InFloat(0, id);
  const double base = InFloat(1, id);
  // Input 0 is the exponent: in0 = 3 and in1 = 2 give 8. A negative base with a fractional
  // exponent gives NaN.
  return Rounded(std::pow(base, exponent));
}

float CInstFloatPow::R2L_GetFloat(int id, int) {
  // AnswerFirst has to run before the id test. Repeating the last request's id gets the same
  // value, even while a trigger is being spread.
  if (AnswerFirst(id) || id == m_nLastRequestId) return m_fValue;
  // Recorded even if nothing is recomputed below, so one id can cause at most one recomputation in
  // a row.
  m_nLastRequestId = id;
  if (id != m_nLastTriggerId && InMultiLinkSend()) m_fValue = Compute(id);
  return m_fValue;
}

float CInstFloatLog::Compute(int id) {
  const double v = InFloat(0, id);
  // 100 gives 2. Zero and negative inputs give 0.0, the same answer as an input of 1; NaN fails
  // the test and passes through the logarithm.
  return v <= 0.0 ? 0.0f : Rounded(std::log10(v));
}

float CInstFloatLog::R2L_GetFloat(int id, int) {
  // The result can be ignored, since m_fValue is the answer either way.
  AnswerFirst(id);
  return m_fValue;
}

float CInstFloatMaths::Compute(int id) {
  // pi/2 rounded to a float: the bound of the tangent's open interval.
  constexpr double kHalfPi = 1.5707963705062866;
  const double x = InFloat(0, id);
  switch (Type()) {
    case 410: return Rounded(std::sin(x));
    case 411: return Rounded(std::cos(x));
    // Angles are in radians. Outside the open interval the answer is 0.0, so 2.0 gives 0.0
    // although its tangent exists; NaN fails both comparisons and also gives 0.0.
    case 412: return -kHalfPi < x && x < kHalfPi ? Rounded(std::tan(x)) : 0.0f;
    case 413: return -1.0 <= x && x <= 1.0 ? Rounded(std::asin(x)) : 0.0f;
    case 414: return -1.0 <= x && x <= 1.0 ? Rounded(std::acos(x)) : 0.0f;
    case 415: return Rounded(std::atan(x));
    case 416: return Rounded(std::sinh(x));
    case 417: return Rounded(std::cosh(x));
    case 418: return Rounded(std::tanh(x));
    default: return 0.0f;
  }
}

float CInstFloatMaths::R2L_GetFloat(int id, int) {
  // No request id is kept here, so repeated requests with an id other than the trigger's compute
  // again each time.
  if (!AnswerFirst(id) && id != m_nLastTriggerId) m_fValue = Compute(id);
  return m_fValue;
}

// --- Pitch to frequency --------------------------------------------------------

CInstFloatPitchToFreq::CInstFloatPitchToFreq(CSynth* synth, CInstCustom* parent,
                                             CSymbol* symbol, BYTE x, BYTE y)
    : CInstPassThrough(synth, parent, symbol, x, y) {
  RegisterWithSynth();
  RegisterWithParent();
}

CInstFloatPitchToFreq::~CInstFloatPitchToFreq() {
  // The synth is given a plain pointer to this object, so the registration has to end before the
  // object does.
  UnregisterFromSynth();
  UnregisterFromParent();
}

float CInstFloatPitchToFreq::R2L_GetFloat(int id, int) {
  // Pitch 57 stands for 440 Hz. This step and the division by 12 are done in float; doing them in
  // double could change the last bits of the result.
  const float semitones = InFloat(0, id) - 57.0f;
  const float octaves = semitones / 12.0f;
  CSynth* synth = GetSynth();
  const double rate = synth ? synth->GetSampleRate() : 44100.0;
  // The answer is in cycles per sample, not Hz. At 44100, pitch 69 is one octave up: 880 / 44100,
  // about 0.01995.
  return Rounded(440.0 * std::exp2(static_cast<double>(octaves)) / rate);
}

void CInstFloatPitchToFreq::RegisterWithSynth() {
  CSynth* synth = GetSynth();
  if (synth == nullptr) return;
  synth->AddSampleRateInst(this);
  // Registering also sends a trigger with a new id, as the rate may differ from the one that
  // receivers last used.
  SampleRateChanged();
}

void CInstFloatPitchToFreq::UnregisterFromSynth() {
  if (CSynth* synth = GetSynth()) synth->RemoveSampleRateInst(this);
}

void CInstFloatPitchToFreq::Activate() {
  CInst::Activate();
  RegisterWithSynth();
  RegisterWithParent();
}

void CInstFloatPitchToFreq::Deactivate() {
  CInst::Deactivate();
  UnregisterFromSynth();
  UnregisterFromParent();
}

// --- Random number ---------------------------------------------------------------

namespace {

// The generator's state; each thread has its own, as the C library's.
thread_local std::uint32_t t_randState = 1;

}  // namespace

int NextRand() {
  // Unsigned arithmetic wraps modulo 2^32, which the generator relies on. From state 1 the next
  // state is 2745024, and its bits 16 to 30 give 41.
  t_randState = t_randState * 214013u + 2531011u;
  return static_cast<int>((t_randState >> 16) & 0x7FFFu);
}

void SeedRand(std::uint32_t seed) { t_randState = seed; }

CInstFloatRand::CInstFloatRand(CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x,
                               BYTE y)
    : CInstDataFlow(synth, parent, symbol, x, y), m_nValue(NextRand()) {}

void CInstFloatRand::L2R_TriggerId(int id, int k) {
  switch (kn::ConnIndex(k)) {
    case 0:
      // A trigger that arrives again with the same id draws and sends only once.
      if (id == m_nLastTriggerId) return;
      m_nLastTriggerId = id;
      m_nValue = NextRand();
      Send(id);
      return;
    case 1: {
      int seed = InInt(1, id);
      // Seed 0 means the current time in whole seconds, so two such seeds within one second
      // restart the same sequence.
      if (seed == 0) seed = static_cast<int>(static_cast<std::uint32_t>(std::time(nullptr)));
      // Seeds only the calling thread's generator, and for every component drawing on that thread.
      // m_nValue stays until the next "Get".
      SeedRand(static_cast<std::uint32_t>(seed));
      return;
    }
    default:
      return;
  }
}

void CInstFloatRand::SaveData(CArchive& ar) { ar << static_cast<LONG>(m_nValue); }

void CInstFloatRand::LoadData(CArchive& ar, short) {
  LONG v = 0;
  ar >> v;
  m_nValue = v;
}

// --- Code to string --------------------------------------------------------------

CString CInstCodeToString::R2L_GetString(int id, int, CInstReference*) {
  CInstInput* in = InputAt(0);
  CCode* code = in ? in->R2L_GetCode(id, 0) : nullptr;
  return code ? code->DumpText() : CString();
}

}  // namespace kn::data
