// The integer primitives: sum, difference, product, quotient, remainder,
// minimum, maximum, absolute value, negation, bitwise AND, the shifts, and
// the converters between integers and hexadecimal text. All compute on
// request from inputs read with the request's id and forward triggers.
#pragma once

#include "prims/data/event_rate.h"
#include "prims/data/int_arith.h"

namespace kn::data {

// in0 op in1; input 0 is read before input 1.
template <int (*Op)(int, int)>
class CInstIntBinary : public CInstForwarding {
 public:
  using CInstForwarding::CInstForwarding;
  int R2L_GetInt(int id, int) override {
    const int a = InInt(0, id);
    return Op(a, InInt(1, id));
  }
};

template <int (*Op)(int)>
class CInstIntUnary : public CInstForwarding {
 public:
  using CInstForwarding::CInstForwarding;
  int R2L_GetInt(int id, int) override { return Op(InInt(0, id)); }
};

namespace int_ops {
constexpr int Divide(int a, int b) { return DivideOr(a, b, 0); }
constexpr int Modulo(int a, int b) { return ModuloOr(a, b, 0); }
constexpr int Min(int a, int b) { return a < b ? a : b; }
constexpr int Max(int a, int b) { return b < a ? a : b; }
constexpr int And(int a, int b) { return a & b; }
// The smallest int stays itself.
constexpr int Abs(int a) { return a < 0 ? WrapNeg(a) : a; }
}  // namespace int_ops

KN_DATA_CLASS(CInstIntAdd, CInstIntBinary<&WrapAdd>);
KN_DATA_CLASS(CInstIntSub, CInstIntBinary<&WrapSub>);
KN_DATA_CLASS(CInstIntMult, CInstIntBinary<&WrapMul>);
// Truncated toward zero; 0 for a divisor of 0.
KN_DATA_CLASS(CInstIntDiv, CInstIntBinary<&int_ops::Divide>);
// The sign of the dividend; 0 for a divisor of 0.
KN_DATA_CLASS(CInstIntModulo, CInstIntBinary<&int_ops::Modulo>);
KN_DATA_CLASS(CInstIntMin, CInstIntBinary<&int_ops::Min>);
KN_DATA_CLASS(CInstIntMax, CInstIntBinary<&int_ops::Max>);
KN_DATA_CLASS(CInstIntAnd, CInstIntBinary<&int_ops::And>);
// Counts are taken modulo 32.
KN_DATA_CLASS(CInstIntShiftLeft, CInstIntBinary<&ShiftLeft>);
KN_DATA_CLASS(CInstIntShiftRight, CInstIntBinary<&ShiftRight>);
KN_DATA_CLASS(CInstIntAbs, CInstIntUnary<&int_ops::Abs>);
KN_DATA_CLASS(CInstIntInv, CInstIntUnary<&WrapNeg>);

// "%X" of in0 with an even number of digits.
class CInstIntToHex final : public CInstForwarding {
 public:
  using CInstForwarding::CInstForwarding;
  CString R2L_GetString(int id, int, CInstReference*) override {
    return FormatHexEven(InInt(0, id));
  }
};

// The hexadecimal number at the start of in0's text, read as sscanf's "%X".
class CInstHexToInt final : public CInstForwarding {
 public:
  using CInstForwarding::CInstForwarding;
  int R2L_GetInt(int id, int) override { return ParseHexLikeScanf(InString(0, id).GetString()); }
};

}  // namespace kn::data
