// 32-bit two's-complement integer arithmetic of the data-flow primitives:
// sums, differences, products, negations and shifts wrap modulo 2^32 (they
// are done in unsigned arithmetic), and the divisions never trap.
#pragma once

#include <climits>
#include <cstdint>

#include "platform/cstring.h"

namespace kn::data {

constexpr int WrapAdd(int a, int b) {
  return static_cast<int>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}
constexpr int WrapSub(int a, int b) {
  return static_cast<int>(static_cast<std::uint32_t>(a) - static_cast<std::uint32_t>(b));
}
constexpr int WrapMul(int a, int b) {
  return static_cast<int>(static_cast<std::uint32_t>(a) * static_cast<std::uint32_t>(b));
}
constexpr int WrapNeg(int a) { return static_cast<int>(0u - static_cast<std::uint32_t>(a)); }

// Shifts by the low five bits of n; the right shift copies the sign bit in.
constexpr int ShiftLeft(int a, int n) {
  return static_cast<int>(static_cast<std::uint32_t>(a) << (static_cast<unsigned>(n) & 31u));
}
constexpr int ShiftRight(int a, int n) {
  const unsigned s = static_cast<unsigned>(n) & 31u;
  const std::uint32_t u = static_cast<std::uint32_t>(a);
  const std::uint32_t fill = a < 0 ? ~(~std::uint32_t{0} >> s) : 0u;
  return static_cast<int>((u >> s) | fill);
}

// a / b truncated toward zero; `byZero` when b is 0; the quotient of the
// smallest int by -1 is the smallest int (the wrapped result).
constexpr int DivideOr(int a, int b, int byZero) {
  if (b == 0) return byZero;
  if (b == -1) return WrapNeg(a);
  return a / b;
}
// The remainder with the sign of a; `byZero` when b is 0; 0 for b = -1.
constexpr int ModuloOr(int a, int b, int byZero) {
  if (b == 0) return byZero;
  if (b == -1) return 0;
  return a % b;
}

// A value truncated toward zero to an int, as the processor's truncating
// conversion does: a value that is not a number or lies outside the int
// range gives the smallest int.
constexpr int TruncateToInt(double v) {
  if (!(v > -2147483649.0 && v < 2147483648.0)) return INT_MIN;
  return static_cast<int>(v);
}

// "%X" with a "0" in front when the digit count is odd: 10 gives "0A",
// -1 gives "FFFFFFFF", 0 gives "00".
CString FormatHexEven(int v);
// The number that sscanf with "%X" reads from the start of the text:
// leading white space, an optional sign, an optional "0x" or "0X", then
// hexadecimal digits of either case up to the first other character; 0
// without digits. Digits beyond 32 bits keep the low 32 bits.
int ParseHexLikeScanf(const char* text);

}  // namespace kn::data
