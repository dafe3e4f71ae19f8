// CString: the framework's 8-bit string (Windows-1252 text), over std::string.
// Only the members the program uses.
#pragma once

#include <cstdarg>
#include <functional>
#include <string>
#include <string_view>

#include "platform/types.h"

class CString {
 public:
  CString() = default;
  CString(const char* s) : m_s(s ? s : "") {}  // NOLINT: implicit like the framework's
  CString(const char* s, int len) : m_s(s ? std::string(s, len > 0 ? len : 0) : std::string()) {}
  CString(char c, int count = 1) : m_s(count > 0 ? count : 0, c) {}
  CString(const std::string& s) : m_s(s) {}  // NOLINT
  CString(std::string&& s) : m_s(std::move(s)) {}  // NOLINT
  explicit CString(std::string_view s) : m_s(s) {}

  int GetLength() const { return static_cast<int>(m_s.size()); }
  bool IsEmpty() const { return m_s.empty(); }
  void Empty() { m_s.clear(); }

  char GetAt(int i) const { return m_s.at(static_cast<size_t>(i)); }
  void SetAt(int i, char c) { m_s.at(static_cast<size_t>(i)) = c; }
  char operator[](int i) const { return GetAt(i); }

  operator const char*() const { return m_s.c_str(); }  // NOLINT: the framework's conversion
  const char* GetString() const { return m_s.c_str(); }
  const std::string& str() const { return m_s; }
  std::string& str() { return m_s; }
  std::string_view view() const { return m_s; }

  CString& operator=(const char* s) { m_s = s ? s : ""; return *this; }
  CString& operator=(char c) { m_s.assign(1, c); return *this; }
  CString& operator+=(const CString& s) { m_s += s.m_s; return *this; }
  CString& operator+=(const char* s) { if (s) m_s += s; return *this; }
  CString& operator+=(char c) { m_s += c; return *this; }

  friend CString operator+(const CString& a, const CString& b) { return CString(a.m_s + b.m_s); }
  friend CString operator+(const CString& a, const char* b) { return CString(a.m_s + (b ? b : "")); }
  friend CString operator+(const char* a, const CString& b) { return CString((a ? a : "") + b.m_s); }
  friend CString operator+(const CString& a, char b) { return CString(a.m_s + b); }
  friend CString operator+(char a, const CString& b) { return CString(std::string(1, a) + b.m_s); }

  friend bool operator==(const CString& a, const CString& b) { return a.m_s == b.m_s; }
  friend bool operator==(const CString& a, const char* b) { return a.m_s == (b ? b : ""); }
  friend bool operator==(const char* a, const CString& b) { return b == a; }
  friend bool operator!=(const CString& a, const CString& b) { return !(a == b); }
  friend bool operator!=(const CString& a, const char* b) { return !(a == b); }
  friend bool operator!=(const char* a, const CString& b) { return !(b == a); }
  friend bool operator<(const CString& a, const CString& b) { return a.m_s < b.m_s; }

  // Byte-wise comparison like strcmp: negative, zero or positive.
  int Compare(const char* s) const;
  // Comparison ignoring the case of ASCII letters.
  int CompareNoCase(const char* s) const;

  CString Left(int n) const;
  CString Right(int n) const;
  CString Mid(int first) const;
  CString Mid(int first, int n) const;

  // Index of the first match at or after start, or -1.
  int Find(char c, int start = 0) const;
  int Find(const char* s, int start = 0) const;
  int ReverseFind(char c) const;
  int FindOneOf(const char* set) const;

  // Replaces every occurrence; answers how many were replaced.
  int Replace(char from, char to);
  int Replace(const char* from, const char* to);
  int Remove(char c);
  int Insert(int index, char c);
  int Insert(int index, const char* s);
  int Delete(int index, int count = 1);

  CString& MakeUpper();
  CString& MakeLower();
  CString& MakeReverse();
  CString& Trim();
  CString& Trim(char c);
  CString& Trim(const char* set);
  CString& TrimLeft();
  CString& TrimLeft(char c);
  CString& TrimLeft(const char* set);
  CString& TrimRight();
  CString& TrimRight(char c);
  CString& TrimRight(const char* set);

  CString SpanIncluding(const char* set) const;
  CString SpanExcluding(const char* set) const;

  // Next token after pos delimited by any of the characters in set; empty
  // tokens are skipped. pos becomes -1 when no token is left.
  CString Tokenize(const char* set, int& pos) const;

  void Format(const char* fmt, ...) __attribute__((format(printf, 2, 3)));
  void AppendFormat(const char* fmt, ...) __attribute__((format(printf, 2, 3)));
  void FormatV(const char* fmt, va_list args);
  void AppendFormatV(const char* fmt, va_list args);

  // Direct access for code that fills a buffer; ReleaseBuffer(-1) cuts at the
  // first NUL.
  char* GetBuffer(int minLength = 0);
  char* GetBufferSetLength(int length);
  void ReleaseBuffer(int newLength = -1);

 private:
  std::string m_s;
};

// Formats like sprintf into a new string.
CString FormatString(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

template <>
struct std::hash<CString> {
  size_t operator()(const CString& s) const noexcept { return std::hash<std::string>()(s.str()); }
};
