#include "prims/data/int_arith.h"

#include <cstdio>

namespace kn::data {

CString FormatHexEven(int v) {
  char text[12];
  const int n = std::snprintf(text, sizeof text, "%X", static_cast<unsigned>(v));
  CString result;
  if (n % 2 != 0) result = "0";
  result += text;
  return result;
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
