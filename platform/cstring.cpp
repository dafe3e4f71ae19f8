/*
 * Implements the string operations on top of one std::string. Positions and counts are ints that
 * are mostly clamped to the text instead of throwing, and searches answer -1 where std::string
 * answers npos. Editing methods change the string in place, while the extracting ones return new
 * strings. All formatting goes through AppendFormatV, and code that fills the buffer directly
 * calls GetBuffer first and ReleaseBuffer afterwards to set the final length.
 */
#include "platform/cstring.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>

namespace {

// A fixed list, independent of the locale; bytes from 0x80 up, such as the no-break space A0, do
// not count as blanks.
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

// Only A to Z change; accented Windows-1252 letters stay as they are, so É and é remain different
// in CompareNoCase.
char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
char AsciiUpper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

}  // namespace

// A null argument compares as the empty string.
int CString::Compare(const char* s) const { return std::strcmp(m_s.c_str(), s ? s : ""); }

int CString::CompareNoCase(const char* s) const {
  if (!s) s = "";
  const unsigned char* a = reinterpret_cast<const unsigned char*>(m_s.c_str());
  const unsigned char* b = reinterpret_cast<const unsigned char*>(s);
  for (;; ++a, ++b) {
    // Going through unsigned char makes bytes from 0x80 up sort after ASCII, as strcmp does.
    int ca = static_cast<unsigned char>(AsciiLower(static_cast<char>(*a)));
    int cb = static_cast<unsigned char>(AsciiLower(static_cast<char>(*b)));
    // Equal strings end at their common NUL; a shorter string differs there, because its 0 meets a
    // character.
    if (ca != cb || ca == 0) return ca - cb;
  }
}

CString CString::Left(int n) const {
  // Left(-3) is empty and Left(99) of a shorter string is the whole text.
  n = std::clamp(n, 0, GetLength());
  return CString(m_s.substr(0, static_cast<size_t>(n)));
}

CString CString::Right(int n) const {
  n = std::clamp(n, 0, GetLength());
  return CString(m_s.substr(m_s.size() - static_cast<size_t>(n)));
}

CString CString::Mid(int first) const { return Mid(first, GetLength()); }

CString CString::Mid(int first, int n) const {
  first = std::max(first, 0);
  if (first >= GetLength() || n <= 0) return CString();
  // Limits n by the characters left rather than comparing first + n, which could overflow for a
  // large n.
  n = std::min(n, GetLength() - first);
  return CString(m_s.substr(static_cast<size_t>(first), static_cast<size_t>(n)));
}

int CString::Find(char c, int start) const {
  if (start < 0 || start >= GetLength()) return -1;
  size_t p = m_s.find(c, static_cast<size_t>(start));
  return p == std::string::npos ? -1 : static_cast<int>(p);
}

int CString::Find(const char* s, int start) const {
  // Unlike the search for a character, a start equal to the length is allowed, so an empty s is
  // found there.
  if (!s || start < 0 || start > GetLength()) return -1;
  size_t p = m_s.find(s, static_cast<size_t>(start));
  return p == std::string::npos ? -1 : static_cast<int>(p);
}

int CString::ReverseFind(char c) const {
  size_t p = m_s.rfind(c);
  return p == std::string::npos ? -1 : static_cast<int>(p);
}

int CString::FindOneOf(const char* set) const {
  if (!set) return -1;
  size_t p = m_s.find_first_of(set);
  return p == std::string::npos ? -1 : static_cast<int>(p);
}

int CString::Replace(char from, char to) {
  int n = 0;
  for (char& c : m_s)
    if (c == from) { c = to; ++n; }
  return n;
}

int CString::Replace(const char* from, const char* to) {
  // An empty pattern would match at each position, so it replaces nothing.
  if (!from || !*from) return 0;
  if (!to) to = "";
  const size_t fl = std::strlen(from), tl = std::strlen(to);
  int n = 0;
  size_t p = 0;
  while ((p = m_s.find(from, p)) != std::string::npos) {
    m_s.replace(p, fl, to);
    // Steps over the inserted text so that it is not searched again: replacing "a" by "aa" in
    // "aba" gives "aabaa" and 2, where searching it again would not end.
    p += tl;
    ++n;
  }
  return n;
}

int CString::Remove(char c) {
  auto it = std::remove(m_s.begin(), m_s.end(), c);
  // std::remove only moves the kept characters forward; the count must be taken before the tail is
  // erased.
  int n = static_cast<int>(m_s.end() - it);
  m_s.erase(it, m_s.end());
  return n;
}

int CString::Insert(int index, char c) {
  index = std::clamp(index, 0, GetLength());
  m_s.insert(m_s.begin() + index, c);
  return GetLength();
}

int CString::Insert(int index, const char* s) {
  index = std::clamp(index, 0, GetLength());
  if (s) m_s.insert(static_cast<size_t>(index), s);
  return GetLength();
}

int CString::Delete(int index, int count) {
  if (index < 0) index = 0;
  // A count reaching past the end deletes just what is there.
  if (count > 0 && index < GetLength()) m_s.erase(static_cast<size_t>(index), static_cast<size_t>(count));
  return GetLength();
}

CString& CString::MakeUpper() {
  for (char& c : m_s) c = AsciiUpper(c);
  return *this;
}

CString& CString::MakeLower() {
  for (char& c : m_s) c = AsciiLower(c);
  return *this;
}

CString& CString::MakeReverse() {
  std::reverse(m_s.begin(), m_s.end());
  return *this;
}

// The right end goes first, so that fewer characters have to move when the left end is cut.
CString& CString::Trim() { return TrimRight().TrimLeft(); }
CString& CString::Trim(char c) { return TrimRight(c).TrimLeft(c); }
CString& CString::Trim(const char* set) { return TrimRight(set).TrimLeft(set); }

CString& CString::TrimLeft() {
  size_t i = 0;
  while (i < m_s.size() && IsSpace(m_s[i])) ++i;
  m_s.erase(0, i);
  return *this;
}

CString& CString::TrimLeft(char c) {
  size_t i = 0;
  while (i < m_s.size() && m_s[i] == c) ++i;
  m_s.erase(0, i);
  return *this;
}

CString& CString::TrimLeft(const char* set) {
  if (!set) return *this;
  size_t p = m_s.find_first_not_of(set);
  // When each character is in the set, nothing is found and the whole text goes.
  m_s.erase(0, p == std::string::npos ? m_s.size() : p);
  return *this;
}

CString& CString::TrimRight() {
  while (!m_s.empty() && IsSpace(m_s.back())) m_s.pop_back();
  return *this;
}

CString& CString::TrimRight(char c) {
  while (!m_s.empty() && m_s.back() == c) m_s.pop_back();
  return *this;
}

CString& CString::TrimRight(const char* set) {
  if (!set) return *this;
  size_t p = m_s.find_last_not_of(set);
  m_s.erase(p == std::string::npos ? 0 : p + 1);
  return *this;
}

CString CString::SpanIncluding(const char* set) const {
  // A null set includes nothing and gives an empty string; in SpanExcluding it excludes nothing
  // and gives the whole text.
  size_t p = set ? m_s.find_first_not_of(set) : 0;
  return CString(m_s.substr(0, p));
}

CString CString::SpanExcluding(const char* set) const {
  size_t p = set ? m_s.find_first_of(set) : std::string::npos;
  return CString(m_s.substr(0, p));
}

// With "a,,b", "," and pos 0 the calls give "a" with pos 2, "b" with pos 4, then an empty string
// with pos -1. The end therefore shows only on the call after the last token.
CString CString::Tokenize(const char* set, int& pos) const {
  if (pos < 0 || !set) { pos = -1; return CString(); }
  size_t start = m_s.find_first_not_of(set, static_cast<size_t>(pos));
  if (start == std::string::npos) { pos = -1; return CString(); }
  size_t end = m_s.find_first_of(set, start);
  if (end == std::string::npos) end = m_s.size();
  pos = static_cast<int>(std::min(end + 1, m_s.size()));
  return CString(m_s.substr(start, end - start));
}

void CString::FormatV(const char* fmt, va_list args) {
  m_s.clear();
  AppendFormatV(fmt, args);
}

void CString::AppendFormatV(const char* fmt, va_list args) {
  va_list copy;
  // Measuring uses up an argument list, so it works on a copy and leaves args for the real pass.
  va_copy(copy, args);
  int n = std::vsnprintf(nullptr, 0, fmt, copy);
  va_end(copy);
  // A format error or empty output leaves the text as it was.
  if (n <= 0) return;
  size_t old = m_s.size();
  // One byte more than the text needs, for the NUL that vsnprintf writes; the last resize drops it
  // again.
  m_s.resize(old + static_cast<size_t>(n) + 1);
  std::vsnprintf(m_s.data() + old, static_cast<size_t>(n) + 1, fmt, args);
  m_s.resize(old + static_cast<size_t>(n));
}

void CString::Format(const char* fmt, ...) {
  va_list args;
  va_start(args, fmt);
  FormatV(fmt, args);
  va_end(args);
}

void CString::AppendFormat(const char* fmt, ...) {
  va_list args;
  va_start(args, fmt);
  AppendFormatV(fmt, args);
  va_end(args);
}

char* CString::GetBuffer(int minLength) {
  // Only ever lengthens, and the added bytes are NUL. The pointer is good until the string is next
  // changed in length.
  if (minLength > GetLength()) m_s.resize(static_cast<size_t>(minLength));
  return m_s.data();
}

char* CString::GetBufferSetLength(int length) {
  m_s.resize(static_cast<size_t>(std::max(length, 0)));
  return m_s.data();
}

void CString::ReleaseBuffer(int newLength) {
  if (newLength < 0) {
    m_s.resize(std::strlen(m_s.c_str()));
  } else {
    // A length beyond the current one extends the string with NULs.
    m_s.resize(static_cast<size_t>(newLength));
  }
}

CString FormatString(const char* fmt, ...) {
  CString s;
  va_list args;
  va_start(args, fmt);
  s.FormatV(fmt, args);
  va_end(args);
  return s;
}
