// CArchive: the framework's binary serialisation over a CFile, byte for byte
// the stored format of design files: little-endian integers and IEEE floats,
// and single-byte strings in the counted form
//   length < 255:            one length byte
//   length < 0xFFFE:         0xFF, then a 16-bit length
//   otherwise:               0xFF, 0xFFFF, then a 32-bit length
// followed by the bytes, without a terminator.
// Reading past the end throws CArchiveException(endOfFile); a length read
// from the stream is checked against what remains before anything is
// allocated.
#pragma once

#include <vector>

#include "platform/cstring.h"
#include "platform/file.h"
#include "platform/types.h"

class CArchive {
 public:
  enum Mode { store = 0, load = 1 };

  CArchive(CFile* file, UINT mode, int bufferSize = 4096);
  ~CArchive();
  CArchive(const CArchive&) = delete;
  CArchive& operator=(const CArchive&) = delete;

  bool IsLoading() const { return m_loading; }
  bool IsStoring() const { return !m_loading; }
  CFile* GetFile() const { return m_file; }

  // Writes out what is buffered (storing) or gives back what was read ahead
  // (loading), leaving the file at the archive's logical position.
  void Flush();
  void Close();
  // Drops what is buffered and detaches from the file; nothing more is
  // written. Used when a write is cancelled.
  void Abort();

  // Raw bytes. Read answers how many bytes were read, short only at the end.
  UINT Read(void* buffer, UINT count);
  void Write(const void* buffer, UINT count);
  // Reads exactly count bytes or throws endOfFile.
  void ReadExact(void* buffer, UINT count);

  // Bytes left between the archive's position and the end of the file.
  ULONGLONG GetRemaining() const;

  // The framework's element count: 16 bits, or 0xFFFF and 32 bits.
  void WriteCount(DWORD count);
  DWORD ReadCount();

  CArchive& operator<<(BYTE v) { return Put(&v, 1); }
  CArchive& operator<<(char v) { return Put(&v, 1); }
  CArchive& operator<<(signed char v) { return Put(&v, 1); }
  CArchive& operator<<(bool v) { BYTE b = v ? 1 : 0; return Put(&b, 1); }
  CArchive& operator<<(WORD v) { return PutLE(v); }
  CArchive& operator<<(short v) { return PutLE(static_cast<WORD>(v)); }
  CArchive& operator<<(DWORD v) { return PutLE(v); }
  CArchive& operator<<(LONG v) { return PutLE(static_cast<DWORD>(v)); }
  CArchive& operator<<(LONGLONG v) { return PutLE(static_cast<ULONGLONG>(v)); }
  CArchive& operator<<(ULONGLONG v) { return PutLE(v); }
  CArchive& operator<<(float v);
  CArchive& operator<<(double v);
  CArchive& operator<<(const CString& s);
  CArchive& operator<<(const char* s) { return *this << CString(s); }

  CArchive& operator>>(BYTE& v) { return Get(&v, 1); }
  CArchive& operator>>(char& v) { return Get(&v, 1); }
  CArchive& operator>>(signed char& v) { return Get(&v, 1); }
  CArchive& operator>>(bool& v) { BYTE b; Get(&b, 1); v = b != 0; return *this; }
  CArchive& operator>>(WORD& v) { return GetLE(v); }
  CArchive& operator>>(short& v) { WORD w; GetLE(w); v = static_cast<short>(w); return *this; }
  CArchive& operator>>(DWORD& v) { return GetLE(v); }
  CArchive& operator>>(LONG& v) { DWORD d; GetLE(d); v = static_cast<LONG>(d); return *this; }
  CArchive& operator>>(LONGLONG& v) { ULONGLONG d; GetLE(d); v = static_cast<LONGLONG>(d); return *this; }
  CArchive& operator>>(ULONGLONG& v) { return GetLE(v); }
  CArchive& operator>>(float& v);
  CArchive& operator>>(double& v);
  CArchive& operator>>(CString& s);

 private:
  CArchive& Put(const void* p, UINT n) { Write(p, n); return *this; }
  CArchive& Get(void* p, UINT n) { ReadExact(p, n); return *this; }
  template <typename T>
  CArchive& PutLE(T v) {
    BYTE b[sizeof(T)];
    for (size_t i = 0; i < sizeof(T); ++i) b[i] = static_cast<BYTE>(v >> (8 * i));
    return Put(b, sizeof(T));
  }
  template <typename T>
  CArchive& GetLE(T& v) {
    BYTE b[sizeof(T)];
    Get(b, sizeof(T));
    T r = 0;
    for (size_t i = 0; i < sizeof(T); ++i) r |= static_cast<T>(static_cast<T>(b[i]) << (8 * i));
    v = r;
    return *this;
  }
  void FillBuffer();
  void CheckMode(bool loading) const;

  CFile* m_file;
  bool m_loading;
  bool m_closed = false;
  std::vector<BYTE> m_buf;
  size_t m_bufPos = 0;   // next byte to read, or bytes buffered for writing
  size_t m_bufLen = 0;   // valid bytes when loading
};
