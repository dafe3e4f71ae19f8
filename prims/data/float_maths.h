// The float maths family: arithmetic, minimum and maximum, power, absolute
// value, sign inversion, reciprocal, logarithm, the trigonometric and
// hyperbolic functions, pitch to frequency, the random number, the trigger
// blocker and three converters. Arithmetic is formed in double precision
// from the 32-bit float inputs and rounded to a 32-bit float.
//
// Fields: written and read only by the thread that delivers the component's
// triggers and requests, unguarded (see event_rate.h).
#pragma once

#include <cstdint>

#include "prims/data/event_rate.h"

namespace kn::data {

// Two-input float operators, computed on request: op(in0, in1), input 0
// read first.
template <float (*Op)(double, double)>
class CInstFloatBinary : public CInstForwarding {
 public:
  using CInstForwarding::CInstForwarding;
  float R2L_GetFloat(int id, int) override {
    const double a = InFloat(0, id);
    return Op(a, InFloat(1, id));
  }
};

template <float (*Op)(double)>
class CInstFloatUnary : public CInstForwarding {
 public:
  using CInstForwarding::CInstForwarding;
  float R2L_GetFloat(int id, int) override { return Op(InFloat(0, id)); }
};

// Minimum (kMin) or maximum: the chosen input is read a second time and
// that reading is the answer; equal inputs choose input 1.
template <bool kMin>
class CInstFloatChoose : public CInstForwarding {
 public:
  using CInstForwarding::CInstForwarding;
  float R2L_GetFloat(int id, int) override {
    const float a = InFloat(0, id);
    const float b = InFloat(1, id);
    return InFloat((kMin ? a < b : b < a) ? 0 : 1, id);
  }
};

namespace float_ops {
inline float Add(double a, double b) { return static_cast<float>(a + b); }
inline float Sub(double a, double b) { return static_cast<float>(a - b); }
inline float Mult(double a, double b) { return static_cast<float>(a * b); }
// +infinity whenever b is 0.0 (either sign), whatever a is.
float Div(double a, double b);
float Abs(double a);
inline float Inv(double a) { return static_cast<float>(a * -1.0); }
// The largest finite float when a equals 0.0.
float Invert(double a);
}  // namespace float_ops

KN_DATA_CLASS(CInstFloatAdd, CInstFloatBinary<&float_ops::Add>);
KN_DATA_CLASS(CInstFloatSub, CInstFloatBinary<&float_ops::Sub>);
KN_DATA_CLASS(CInstFloatMult, CInstFloatBinary<&float_ops::Mult>);
KN_DATA_CLASS(CInstFloatDiv, CInstFloatBinary<&float_ops::Div>);
KN_DATA_CLASS(CInstFloatMin, CInstFloatChoose<true>);
KN_DATA_CLASS(CInstFloatMax, CInstFloatChoose<false>);
KN_DATA_CLASS(CInstFloatAbs, CInstFloatUnary<&float_ops::Abs>);
KN_DATA_CLASS(CInstFloatInv, CInstFloatUnary<&float_ops::Inv>);
KN_DATA_CLASS(CInstFloatInvert, CInstFloatUnary<&float_ops::Invert>);

// in1 raised to the power in0. Cached; a later request with a new id
// recomputes only while a trigger is being spread over several links.
class CInstFloatPow final : public CInstCaching {
 public:
  using CInstCaching::CInstCaching;
  float R2L_GetFloat(int id, int k) override;

  // The id of the last request answered.
  int m_nLastRequestId = -1;

 protected:
  float Compute(int id) override;
};

// Base-10 logarithm; 0.0 for in0 <= 0. Cached; requests always answer the
// cached value once one is computed.
class CInstFloatLog final : public CInstCaching {
 public:
  using CInstCaching::CInstCaching;
  float R2L_GetFloat(int id, int k) override;
  void InLinksChanged(int k) override { RecomputeWhenUnlinked(k); }

 protected:
  float Compute(int id) override;
};

// The trigonometric and hyperbolic functions of types 410 to 418, chosen by
// the type number. Cached; a request with an id other than the last
// trigger's recomputes.
class CInstFloatMaths final : public CInstCaching {
 public:
  using CInstCaching::CInstCaching;
  float R2L_GetFloat(int id, int k) override;
  void InLinksChanged(int k) override { RecomputeWhenUnlinked(k); }

 protected:
  float Compute(int id) override;
};

// 440 x 2^((in0 - 57) / 12) / sample rate. Listens to the engine's sample
// rate and sends a trigger with a new id when it changes.
class CInstFloatPitchToFreq final : public CInstPassThrough {
 public:
  CInstFloatPitchToFreq(CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x, BYTE y);
  ~CInstFloatPitchToFreq() override;

  float R2L_GetFloat(int id, int k) override;
  void SampleRateChanged() override { Send(NewEventId()); }
  void RegisterWithSynth() override;
  void UnregisterFromSynth() override;
  void Activate() override;
  void Deactivate() override;
};

// The C library's rand in its common linear congruential form, with one
// state per thread (1 until the thread seeds it).
int NextRand();
void SeedRand(std::uint32_t seed);

// A random number 0 to 32767: a new one at each "Get", the generator
// seeded from input 1. Stores its current number.
class CInstFloatRand final : public CInstDataFlow {
 public:
  CInstFloatRand(CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x, BYTE y);

  void L2R_TriggerId(int id, int k) override;
  int R2L_GetInt(int /*id*/, int /*k*/) override { return m_nValue; }
  void SaveData(CArchive& ar) override;
  void LoadData(CArchive& ar, short version) override;

  int m_nLastTriggerId = -1;
  int m_nValue;
};

// Answers its input's value; passes no trigger.
class CInstFloatTrigStop final : public CInstDataFlow {
 public:
  using CInstDataFlow::CInstDataFlow;
  float R2L_GetFloat(int id, int /*k*/) override { return InFloat(0, id); }
};

// Passes every trigger; its Trigger output answers no value.
KN_DATA_CLASS(CInstFloatToTrigger, CInstPassThrough);

// Passes no trigger, and its String output answers the empty string.
KN_DATA_CLASS(CInstConvFloatToString, CInstDataFlow);

// The text listing of the code object at input 0; "" without one.
class CInstCodeToString final : public CInstPassThrough {
 public:
  using CInstPassThrough::CInstPassThrough;
  CString R2L_GetString(int id, int k, CInstReference* ref) override;
};

}  // namespace kn::data
