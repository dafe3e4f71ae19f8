#include "core/helpers.h"

#include <algorithm>
#include <cctype>

namespace {

bool IsSpaceByte(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

void TrimBoth(std::string& s) {
  auto first = std::find_if_not(s.begin(), s.end(), IsSpaceByte);
  auto last = std::find_if_not(s.rbegin(), s.rend(), IsSpaceByte).base();
  s = first < last ? std::string(first, last) : std::string();
}

}  // namespace

void SplitStringList(CString text, CStringArray* out, CString separator) {
  if (out == nullptr) return;
  text.Replace(",\r\n", ",");
  text.Replace("\r\n", ",");
  std::string rest = text.str();
  while (!rest.empty()) {
    TrimBoth(rest);
    const std::size_t p = separator.IsEmpty() ? std::string::npos : rest.find(separator.str());
    if (p == std::string::npos) {
      out->Add(CString(rest));
      rest.clear();
    } else {
      out->Add(CString(rest.substr(0, p)));
      rest.erase(0, p + 1);
    }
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
