#include "core/helpers.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <string_view>

namespace {

bool IsSpaceByte(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

// The text with ",\r\n" and then "\r\n" made ",", in one pass: each line
// break becomes a comma unless a comma stands just before it.
std::string LineBreaksAsCommas(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t at = text.find("\r\n"); at != std::string_view::npos; at = text.find("\r\n")) {
    out.append(text.substr(0, at));
    if (at == 0 || text[at - 1] != ',') out += ',';
    text.remove_prefix(at + 2);
  }
  out.append(text);
  return out;
}

}  // namespace

// One pass: the rest of the text is a view that only moves forward. Trimming
// the whole text on the right once trims every rest, each a tail of it; a
// text of white space only is one empty part.
void SplitStringList(CString text, CStringArray* out, CString separator) {
  if (out == nullptr) return;
  const std::string whole = LineBreaksAsCommas(text.view());
  if (whole.empty()) return;
  std::string_view rest = whole;
  while (!rest.empty() && IsSpaceByte(rest.back())) rest.remove_suffix(1);
  const std::string_view cut = separator.view();
  for (;;) {
    while (!rest.empty() && IsSpaceByte(rest.front())) rest.remove_prefix(1);
    const std::size_t p = cut.empty() ? std::string_view::npos : rest.find(cut);
    if (p == std::string_view::npos) {
      out->Add(CString(rest));
      return;
    }
    out->Add(CString(rest.substr(0, p)));
    rest.remove_prefix(p + 1);  // the separator's first character
    if (rest.empty()) return;
  }
}

void CFloatBuffer::Alloc(int n) {
  count = std::max(n, 1);
  data = new float[static_cast<std::size_t>(count)]();
}

void CFloatBuffer::AllocPoints(int n) {
  count = n;
  data = new float[2 * static_cast<std::size_t>(std::max(n, 0))]();
}

void CFloatBuffer::Free() { delete[] data; }
