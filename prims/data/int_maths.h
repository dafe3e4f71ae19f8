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

class CInstIntAdd final : public CInstIntBinary<&WrapAdd> {
 public:
  using CInstIntBinary::CInstIntBinary;
};
class CInstIntSub final : public CInstIntBinary<&WrapSub> {
 public:
  using CInstIntBinary::CInstIntBinary;
};
class CInstIntMult final : public CInstIntBinary<&WrapMul> {
 public:
  using CInstIntBinary::CInstIntBinary;
};
// Truncated toward zero; 0 for a divisor of 0.
class CInstIntDiv final : public CInstIntBinary<&int_ops::Divide> {
 public:
  using CInstIntBinary::CInstIntBinary;
};
// The sign of the dividend; 0 for a divisor of 0.
class CInstIntModulo final : public CInstIntBinary<&int_ops::Modulo> {
 public:
  using CInstIntBinary::CInstIntBinary;
};
class CInstIntMin final : public CInstIntBinary<&int_ops::Min> {
 public:
  using CInstIntBinary::CInstIntBinary;
};
class CInstIntMax final : public CInstIntBinary<&int_ops::Max> {
 public:
  using CInstIntBinary::CInstIntBinary;
};
class CInstIntAnd final : public CInstIntBinary<&int_ops::And> {
 public:
  using CInstIntBinary::CInstIntBinary;
};
// Counts are taken modulo 32.
class CInstIntShiftLeft final : public CInstIntBinary<&ShiftLeft> {
 public:
  using CInstIntBinary::CInstIntBinary;
};
class CInstIntShiftRight final : public CInstIntBinary<&ShiftRight> {
 public:
  using CInstIntBinary::CInstIntBinary;
};
class CInstIntAbs final : public CInstIntUnary<&int_ops::Abs> {
 public:
  using CInstIntUnary::CInstIntUnary;
};
class CInstIntInv final : public CInstIntUnary<&WrapNeg> {
 public:
  using CInstIntUnary::CInstIntUnary;
};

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
