// Sine, cosine and tangent of a stream through the engine's sine table.
// "Poly Sine" and "Poly Cosine" take 0 to 1 as a quarter turn (sin(pi x / 2),
// cos(pi x / 2)) and compute every fourth sample frame; "Poly Tangent" takes
// 1.0 as a full turn (tan(2 pi x)) and computes every frame.
#pragma once

#include "stream/dyn_base2.h"

namespace kn {
// The largest magnitude "Poly Tangent" gives: the table's sine next to a
// pole over the table's smallest non-zero cosine, 1 / sin(2 pi / 65536).
constexpr float kTangentLimit = 10430.378f;
}  // namespace kn

class CInstDynMathSine : public CInstDynBase2 {
 public:
  CInstDynMathSine(CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x, BYTE y);
  CString GetName() override;
};

class CInstDynMathCosine : public CInstDynBase2 {
 public:
  CInstDynMathCosine(CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x, BYTE y);
  CString GetName() override;
};

class CInstDynMathTan : public CInstDynBase2 {
 public:
  CInstDynMathTan(CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x, BYTE y);
  CString GetName() override;
};
