#include "prims/data/int_arith.h"

#include <cstdio>

namespace kn::data {

CString FormatHexEven(int v) {
  // The digits after a '0' that the text starts with when their count is odd.
  char text[13] = {'0'};
  const int n = std::snprintf(text + 1, sizeof text - 1, "%X", static_cast<unsigned>(v));
  return CString(n % 2 != 0 ? text : text + 1);
}

namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool IsScanSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

}  // namespace

int ParseHexLikeScanf(const char* text) {
  if (text == nullptr) return 0;
  const char* p = text;
  while (IsScanSpace(*p)) ++p;
  bool negative = false;
  if (*p == '+' || *p == '-') negative = *p++ == '-';
  // "0x" is a prefix only when a digit follows; else the "0" is the number.
  if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X') && HexDigit(p[2]) >= 0) p += 2;
  std::uint32_t value = 0;
  for (int d; (d = HexDigit(*p)) >= 0; ++p) value = (value << 4) | static_cast<std::uint32_t>(d);
  return static_cast<int>(negative ? 0u - value : value);
}

}  // namespace kn::data
