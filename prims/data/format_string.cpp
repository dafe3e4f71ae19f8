/*
 * Writes one number into a format text without handing that text to printf. FormatOneValue scans
 * for '%', lets ReadConversion parse each candidate into a Conversion, and answers the text
 * unchanged as soon as one is malformed or a second one turns up. Otherwise Format rebuilds a
 * conversion string from the parsed parts, brings the value to the type that string expects and
 * prints it into a fixed buffer. The scan must finish before any output is put together, because
 * copying the surrounding text relies on every '%' having been checked.
 */
#include "prims/data/format_string.h"

#include <locale.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <optional>
#include <string>

namespace kn::data {

namespace {

enum class Size { kNone, kChar, kShort, kLongLong };

// One conversion as read from the text.
struct Conversion {
  size_t begin = 0;  // the '%'
  size_t end = 0;    // one past the conversion letter
  std::string flags;
  int width = -1;
  int precision = -1;
  Size size = Size::kNone;
  char letter = 0;
};

bool IsFloatLetter(char c) {
  switch (c) {
    case 'e': case 'E': case 'f': case 'F': case 'g': case 'G': case 'a': case 'A':
      return true;
    default:
      return false;
  }
}

bool IsIntLetter(char c) {
  switch (c) {
    case 'd': case 'i': case 'o': case 'u': case 'x': case 'X': case 'c':
      return true;
    default:
      return false;
  }
}

// Decimal digits at pos, at most `bound`; nullopt when the value passes it.
std::optional<int> ReadBounded(std::string_view t, size_t& pos, int bound) {
  int value = 0;
  while (pos < t.size() && t[pos] >= '0' && t[pos] <= '9') {
    value = value * 10 + (t[pos] - '0');
    // Checked after each digit, so with a bound of 128 the value never passes 1289 and cannot
    // overflow, however many digits follow. Without digits the answer is 0, which makes "%.f" a
    // precision of 0.
    if (value > bound) return std::nullopt;
    ++pos;
  }
  return value;
}

// The conversion that starts at the '%' at pos; nullopt when it is not one
// this formatter accepts.
std::optional<Conversion> ReadConversion(std::string_view t, size_t pos) {
  Conversion c;
  c.begin = pos++;
  while (pos < t.size() && std::string_view("-+ #0").find(t[pos]) != std::string_view::npos) {
    c.flags += t[pos++];
  }
  // A leading '0' has been taken as a flag by now: "%05d" gives the flag '0' and the width 5.
  if (pos < t.size() && t[pos] >= '1' && t[pos] <= '9') {
    const std::optional<int> width = ReadBounded(t, pos, kMaxFormatWidth);
    if (!width) return std::nullopt;
    c.width = *width;
  }
  if (pos < t.size() && t[pos] == '.') {
    ++pos;
    const std::optional<int> precision = ReadBounded(t, pos, kMaxFormatPrecision);
    if (!precision) return std::nullopt;
    c.precision = *precision;
  }
  const std::string_view rest = t.substr(pos);
  if (rest.starts_with("hh")) {
    c.size = Size::kChar;
    pos += 2;
  } else if (rest.starts_with("h")) {
    c.size = Size::kShort;
    pos += 1;
  } else if (rest.starts_with("ll") || rest.starts_with("I64")) {
    c.size = Size::kLongLong;
    pos += rest[0] == 'I' ? 3 : 2;
  } else if (rest.starts_with("l") || rest.starts_with("L")) {
    pos += 1;  // int and long are both 32 bits; long double is double
  }
  if (pos >= t.size()) return std::nullopt;
  c.letter = t[pos++];
  // A '*' is not consumed by the steps above, so "%*d" is refused here, as is "%s".
  if (!IsFloatLetter(c.letter) && !IsIntLetter(c.letter)) return std::nullopt;
  c.end = pos;
  return c;
}

locale_t CLocale() {
  static const locale_t c = newlocale(LC_ALL_MASK, "C", nullptr);
  return c;
}

// A double as a 64-bit integer, truncated toward zero; 0 for not a number,
// the nearest end beyond the range.
std::int64_t Truncated(double v) {
  if (std::isnan(v)) return 0;
  // The constant is 2^63, one more than the largest 64-bit integer, which a double cannot hold
  // exactly. Equality must be included, since casting 2^63 itself would be undefined.
  if (v >= 9.2233720368547758e18) return std::numeric_limits<std::int64_t>::max();
  if (v <= -9.2233720368547758e18) return std::numeric_limits<std::int64_t>::min();
  return static_cast<std::int64_t>(v);
}

std::int32_t TruncatedInt(double v) {
  const std::int64_t wide = Truncated(v);
  if (wide > std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
  if (wide < std::numeric_limits<std::int32_t>::min()) return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(wide);
}

// The low bits of v as the type T takes them, widened back.
template <typename T>
std::int64_t Narrowed(std::int64_t v) {
  return static_cast<std::int64_t>(static_cast<T>(v));
}

// The conversion formatted with the value.
std::string Format(const Conversion& c, const FormatArg& arg) {
  std::string conv = "%";
  conv += c.flags;
  if (c.width >= 0) conv += std::to_string(c.width);
  if (c.precision >= 0) {
    conv += '.';
    conv += std::to_string(c.precision);
  }
  // Room for the longest number: the largest double under "%f" has 309 digits, and a sign, a point
  // and 128 decimals bring it to 439 of the 656 bytes.
  char buf[kMaxFormatWidth + kMaxFormatPrecision + 400];
  int n = 0;
  // uselocale affects only the calling thread. The previous locale is put back below, so no return
  // may come in between. Without the switch, a locale with a decimal comma would give "1,5".
  const locale_t previous = uselocale(CLocale());
  if (IsFloatLetter(c.letter)) {
    conv += c.letter;
    const double v = arg.isFloat ? arg.f : static_cast<double>(arg.i);
    n = std::snprintf(buf, sizeof buf, conv.c_str(), v);
  } else {
    // A double is held to the int range unless the size is 64 bits, so 3e9 under "%u" prints
    // 2147483647.
    std::int64_t v = arg.isFloat ? (c.size == Size::kLongLong ? Truncated(arg.f) : TruncatedInt(arg.f))
                                 : static_cast<std::int64_t>(arg.i);
    const bool isSigned = c.letter == 'd' || c.letter == 'i';
    // The value is cut to the requested width, then printed through the "ll" added below: -1 under
    // "%hhx" becomes 255 and prints "ff", and 300 under "%hhd" becomes 44.
    switch (c.size) {
      case Size::kChar: v = isSigned ? Narrowed<std::int8_t>(v) : Narrowed<std::uint8_t>(v); break;
      case Size::kShort: v = isSigned ? Narrowed<std::int16_t>(v) : Narrowed<std::uint16_t>(v); break;
      case Size::kNone: v = isSigned ? Narrowed<std::int32_t>(v) : Narrowed<std::uint32_t>(v); break;
      case Size::kLongLong: break;
    }
    if (c.letter == 'c') {
      conv += 'c';
      n = std::snprintf(buf, sizeof buf, conv.c_str(), static_cast<int>(static_cast<unsigned char>(v)));
    } else {
      conv += "ll";
      conv += c.letter;
      n = std::snprintf(buf, sizeof buf, conv.c_str(), static_cast<long long>(v));
    }
  }
  uselocale(previous);
  if (n < 0) return std::string();
  return std::string(buf, static_cast<size_t>(std::min<int>(n, sizeof buf - 1)));
}

}  // namespace

CString FormatOneValue(std::string_view format, const FormatArg& arg) {
  const std::string_view text = format.substr(0, format.find('\0'));
  std::optional<Conversion> only;
  for (size_t pos = text.find('%'); pos != std::string_view::npos; pos = text.find('%', pos)) {
    if (pos + 1 < text.size() && text[pos + 1] == '%') {
      pos += 2;
      continue;
    }
    std::optional<Conversion> c = ReadConversion(text, pos);
    if (!c || only) return CString(text);
    only = c;
    pos = c->end;
  }
  if (!only) return CString(text);

  // The text around the conversion, "%%" written as '%'.
  std::string out;
  // Outside the conversion each '%' is known to start a pair, so skipping the character after it
  // is enough: "100%% of %d" with 7 gives "100% of 7".
  auto literal = [&](std::string_view part) {
    for (size_t i = 0; i < part.size(); ++i) {
      out += part[i];
      if (part[i] == '%') ++i;
    }
  };
  literal(text.substr(0, only->begin));
  out += Format(*only, arg);
  literal(text.substr(only->end));
  return CString(std::move(out));
}

}  // namespace kn::data
