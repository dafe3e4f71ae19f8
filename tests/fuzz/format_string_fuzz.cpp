// Fuzz target of Format String's formatter: the first byte chooses a float
// or an int, the next eight are the value, the rest is the format. The
// answer is bounded by the format's length and the widest conversion, and a
// format without a '%' is answered as it stands.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "prims/data/format_string.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 9 || size > 1 << 16) return 0;
  kn::data::FormatArg arg;
  arg.isFloat = (data[0] & 1) != 0;
  std::memcpy(&arg.f, data + 1, sizeof arg.f);
  std::memcpy(&arg.i, data + 1, sizeof arg.i);
  const std::string_view format(reinterpret_cast<const char*>(data + 9), size - 9);
  const CString out = kn::data::FormatOneValue(format, arg);
  const std::string_view text = format.substr(0, format.find('\0'));
  // The widest conversion: a width of 128, or 309 digits of a double with
  // a precision of 128 and its sign and point.
  if (static_cast<size_t>(out.GetLength()) > text.size() + 440) std::abort();
  if (text.find('%') == std::string_view::npos && out.view() != text) std::abort();
  return 0;
}
