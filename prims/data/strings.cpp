/*
 * Computes string results on demand: a request on an output reads the inputs again under the
 * request's id and builds the answer from them. Two components keep state as well.
 * CInstFormatString holds its text in m_sValue, so a trigger has to clear it before Compute will
 * fill it again. CInstStringSplit remembers the last trigger id in order to drop a repeat of it.
 * Both update their state before they send, because components downstream may ask back during
 * Send.
 */
#include "prims/data/strings.h"

#include <cmath>
#include <limits>
#include <string>

#include "core/conn_kinds.h"
#include "prims/data/format_string.h"

namespace kn::data {

namespace {

unsigned char UpperByte(unsigned char c) {
  if (c >= 'a' && c <= 'z') return static_cast<unsigned char>(c - 0x20);
  // Small and capital letters lie 0x20 apart here, so 0xE9 gives 0xC9. 0xF7 is the division sign,
  // and 0xFF less 0x20 would be 0xDF, the sharp s.
  if (c >= 0xE0 && c != 0xF7 && c != 0xFF) return static_cast<unsigned char>(c - 0x20);
  switch (c) {
    case 0x9A: return 0x8A;  // s with caron
    case 0x9C: return 0x8C;  // oe
    case 0x9E: return 0x8E;  // z with caron
    case 0xFF: return 0x9F;  // y with diaeresis
    default: return c;
  }
}

// A float truncated toward zero to an int: 0 for not a number, the nearest
// end beyond the range.
int TruncatedInt(float v) {
  // Tested first, since both range comparisons are false for NaN and the cast would then be
  // undefined.
  if (std::isnan(v)) return 0;
  if (v >= 2147483648.0f) return std::numeric_limits<int>::max();
  if (v <= -2147483648.0f) return std::numeric_limits<int>::min();
  return static_cast<int>(v);
}

}  // namespace

CString UpperCp1252(CString text) {
  for (char& c : text.str()) c = static_cast<char>(UpperByte(static_cast<unsigned char>(c)));
  return text;
}

CString CInstStringAdd::R2L_GetString(int id, int, CInstReference*) {
  CString s = InString(0, id);
  s += InString(1, id);
  return s;
}

CString CInstStringReplace::R2L_GetString(int id, int, CInstReference*) {
  const CString s = InString(0, id);
  const int pos = InInt(1, id);
  const CString r = InString(2, id);
  const int len = s.GetLength();
  if (pos < 0 || pos >= len) return s;
  std::string out = s.str().substr(0, static_cast<size_t>(pos)) + r.str();
  // Bytes of s left after the replacement. "abcdef" with "XY" at 2 has 6 - 2 - 2 = 2 and becomes
  // "abXYef"; "UVW" at 4 has -1, so nothing is appended and resize cuts "abcdUVW" back to
  // "abcdUV".
  const long long tail = static_cast<long long>(len) - r.GetLength() - pos;
  if (tail > 0) out += s.str().substr(static_cast<size_t>(len - tail));
  out.resize(std::min(out.size(), static_cast<size_t>(len)));
  return CString(std::move(out));
}

CString CInstStringSplit::R2L_GetString(int id, int k, CInstReference*) {
  const CString s = InString(0, id);
  int pos = InInt(1, id);
  const int len = s.GetLength();
  // A position outside the string is legal: "abc" split at -1 gives an empty left part and "abc",
  // at 5 "abc" and an empty right part.
  if (kn::ConnIndex(k) == 0) return pos <= 0 ? CString() : s.Left(std::min(pos, len));
  pos = std::max(pos, 0);
  return pos >= len ? CString() : s.Mid(pos);
}

void CInstStringSplit::L2R_TriggerId(int id, int) {
  if (id == m_nLastTriggerId) return;
  m_nLastTriggerId = id;
  Send(id, 0);
  Send(id, 1);
}

int CInstStringFind::R2L_GetInt(int id, int) {
  CString s = InString(0, id);
  CString f = InString(1, id);
  const bool caseSensitive = InBool(2, id);
  const bool reverse = InBool(3, id);
  // Without this test find would answer 0 and rfind the length for an empty search text.
  if (f.IsEmpty()) return -1;
  if (!caseSensitive) {
    s = UpperCp1252(s);
    f = UpperCp1252(f);
  }
  // From the end, the last occurrence is found even where it overlaps an
  // earlier one ("aa" in "aaa" is at 1).
  const size_t at = reverse ? s.str().rfind(f.str()) : s.str().find(f.str());
  return at == std::string::npos ? -1 : static_cast<int>(at);
}

int CInstStringLength::R2L_GetInt(int id, int) { return InString(0, id).GetLength(); }

CString CInstStringSubStr::R2L_GetString(int id, int, CInstReference*) {
  const CString s = InString(0, id);
  const int pos = InInt(1, id);
  const int count = InInt(2, id);
  if (pos < 0 || pos >= s.GetLength() || count <= 0) return CString();
  return s.Mid(pos, count);
}

int CInstStringToAscii::R2L_GetInt(int id, int) {
  const CString s = InString(0, id);
  return s.IsEmpty() ? 0 : static_cast<unsigned char>(s[0]);
}

CString CInstAsciiToString::R2L_GetString(int id, int, CInstReference*) {
  const int code = InInt(0, id);
  // Tests the whole code, not its low byte: 256 gets past and gives one NUL byte.
  if (code == 0) return CString();
  return CString(static_cast<char>(code & 0xFF), 1);
}

// --- Format String ---------------------------------------------------------------

void CInstFormatString::Compute(int id) {
  if (!m_sValue.IsEmpty()) return;
  const CString format = InString(1, id);
  // f points into format, so format has to outlive it.
  const std::string_view f = format.view().substr(0, format.view().find('\0'));
  if (f.find("%s") != std::string_view::npos || f.find("%n") != std::string_view::npos) return;
  if (!InLinked(0)) return;
  const float value = InFloat(0, id);
  FormatArg arg;
  CInstInput* in = InputAt(0);
  if (in->GetLinkedOutputType() == kKindFloat) {
    arg.isFloat = true;
    arg.f = value;
  } else {
    arg.i = TruncatedInt(value);
  }
  m_sValue.Set(FormatOneValue(f, arg));
}

CString CInstFormatString::R2L_GetString(int id, int, CInstReference*) {
  Compute(id);
  return m_sValue.Get();
}

void CInstFormatString::L2R_TriggerId(int id, int) {
  m_sValue.Set(CString());
  Compute(id);
  Send(id);
}

bool CInstCompString::R2L_GetBoolean(int id, int) {
  const CString a = InString(0, id);
  return a == InString(1, id);
}

}  // namespace kn::data
