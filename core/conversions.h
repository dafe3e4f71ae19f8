// Value conversions at an output: the text and number rules by which an
// output answers a value request in a form other than its own kind.
// Independent of the process locale: always the "C" rules.
#pragma once

#include "platform/cstring.h"

namespace kn {

// The longest number prefix after leading white space, as atof reads it
// (decimal or hexadecimal, inf and nan included); 0.0 without one.
double ParseFloatPrefix(const char* text);
// The longest integer prefix after leading white space, as atoi reads it;
// 0 without one; beyond the int range, the nearest end of the range.
int ParseIntPrefix(const char* text);
// A float as an int: 0.00001 is added to a value not below 0 and taken from
// a value below 0, in double precision, then truncated toward zero. A value
// that is not a number gives 0; beyond the int range, the nearest end.
int FloatToInt(float v);
// True for "TRUE", "YES", "T", "Y" and "ON" in any case.
bool TextIsTrue(const CString& text);
// printf formatting in the "C" locale.
CString FormatC(const char* format, double v);

}  // namespace kn
