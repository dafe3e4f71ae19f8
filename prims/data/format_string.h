// The number formatter of Format String: a design's format text with one
// printf conversion, given one value. The text never reaches the C
// library's printf: it is read here, and only a conversion built from the
// parts read (flags, a bounded width and precision, the conversion letter)
// is formatted, with exactly the one value.
#pragma once

#include <string_view>

#include "platform/cstring.h"

namespace kn::data {

// Widths and precisions above these are not accepted.
inline constexpr int kMaxFormatWidth = 128;
inline constexpr int kMaxFormatPrecision = 128;

// The value given to the conversion: a double from a Float source, else an
// int. An integer conversion takes a double truncated toward zero (not a
// number: 0; beyond the range: the nearest end); a floating conversion
// takes an int as a double.
struct FormatArg {
  bool isFloat = false;
  double f = 0.0;
  int i = 0;
};

// The format text with its conversion replaced by the value, when the text
// (up to its first NUL) holds exactly one conversion: '%', flags "-+ #0",
// a width and a '.' precision of decimal digits within the bounds, an
// optional size ("hh", "h", "l", "ll", "I64", "L"), and one of
// d i o u x X c e E f F g G a A; "%%" stands for '%'. Any other text (no
// conversion, two, '*', another letter, a bound exceeded) is answered as
// it stands. Integer conversions work on 32 bits, on 16 or 8 with "h" or
// "hh", and on 64 with "ll" or "I64". Numbers are written in the "C"
// locale.
CString FormatOneValue(std::string_view format, const FormatArg& arg);

}  // namespace kn::data
