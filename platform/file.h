// Files of the framework: CFile over a descriptor, CMemFile over a growable
// block, and the exceptions their users catch.
#pragma once

#include <exception>
#include <string>

#include "platform/cstring.h"
#include "platform/types.h"

class CException : public std::exception {
 public:
  const char* what() const noexcept override { return m_message.c_str(); }

 protected:
  explicit CException(std::string message) : m_message(std::move(message)) {}

 private:
  std::string m_message;
};

class CFileException : public CException {
 public:
  enum Cause {
    none = 0,
    genericException,
    fileNotFound,
    badPath,
    tooManyOpenFiles,
    accessDenied,
    invalidFile,
    removeCurrentDir,
    directoryFull,
    badSeek,
    hardIO,
    sharingViolation,
    lockViolation,
    diskFull,
    endOfFile
  };
  explicit CFileException(int cause = none, const CString& fileName = CString(), int osError = 0);
  int m_cause;
  CString m_strFileName;
  int m_lOsError;
};

class CArchiveException : public CException {
 public:
  enum Cause { none = 0, genericException, readOnly, endOfFile, writeOnly, badIndex, badClass, badSchema };
  explicit CArchiveException(int cause = none, const CString& fileName = CString());
  int m_cause;
  CString m_strFileName;
};

class CFile {
 public:
  enum OpenFlags : UINT {
    modeRead = 0x0000,
    modeWrite = 0x0001,
    modeReadWrite = 0x0002,
    shareCompat = 0x0000,
    shareExclusive = 0x0010,
    shareDenyWrite = 0x0020,
    shareDenyRead = 0x0030,
    shareDenyNone = 0x0040,
    modeNoInherit = 0x0080,
    modeCreate = 0x1000,
    modeNoTruncate = 0x2000,
    typeText = 0x4000,
    typeBinary = 0x8000
  };
  enum SeekPosition { begin = 0, current = 1, end = 2 };

  CFile() = default;
  // Opens at once; throws CFileException on failure.
  CFile(const char* fileName, UINT openFlags);
  virtual ~CFile();
  CFile(const CFile&) = delete;
  CFile& operator=(const CFile&) = delete;

  // Answers false (and fills error when given) on failure. Only a regular
  // file opens: a folder, a pipe or a device is refused (accessDenied)
  // without waiting for the other end of a pipe.
  virtual bool Open(const char* fileName, UINT openFlags, CFileException* error = nullptr);
  virtual void Close();
  virtual void Abort();  // closes without reporting errors

  // Reads up to count bytes; answers how many were read (0 at the end).
  virtual UINT Read(void* buffer, UINT count);
  // Writes all bytes or throws CFileException.
  virtual void Write(const void* buffer, UINT count);
  virtual ULONGLONG Seek(LONGLONG offset, UINT from);
  void SeekToBegin() { Seek(0, begin); }
  ULONGLONG SeekToEnd() { return Seek(0, end); }
  virtual ULONGLONG GetLength() const;
  virtual ULONGLONG GetPosition() const;
  virtual void SetLength(ULONGLONG newLength);
  virtual void Flush() {}

  bool IsOpen() const { return m_fd >= 0; }
  const CString& GetFilePath() const { return m_path; }
  CString GetFileName() const;

 private:
  int m_fd = -1;
  CString m_path;
};

// A file in memory. Grows in steps of growBytes; a file over a caller's
// buffer without a grow step cannot grow past it.
class CMemFile : public CFile {
 public:
  explicit CMemFile(UINT growBytes = 1024);
  CMemFile(BYTE* buffer, UINT size, UINT growBytes = 0);
  ~CMemFile() override;

  bool Open(const char*, UINT, CFileException* = nullptr) override { return false; }
  void Close() override;
  void Abort() override { Close(); }
  UINT Read(void* buffer, UINT count) override;
  void Write(const void* buffer, UINT count) override;
  ULONGLONG Seek(LONGLONG offset, UINT from) override;
  ULONGLONG GetLength() const override { return m_size; }
  ULONGLONG GetPosition() const override { return m_pos; }
  void SetLength(ULONGLONG newLength) override;

  // Uses the caller's buffer; the caller keeps owning it.
  void Attach(BYTE* buffer, UINT size, UINT growBytes = 0);
  // Hands the block to the caller (release with free()) and empties the file.
  BYTE* Detach();

  const BYTE* Data() const { return m_data; }
  UINT GetBufferSize() const { return m_capacity; }
  UINT GetGrowBytes() const { return m_grow; }

 private:
  void GrowTo(ULONGLONG size);
  void Release();

  BYTE* m_data = nullptr;
  UINT m_size = 0;
  UINT m_capacity = 0;
  UINT m_pos = 0;
  UINT m_grow = 1024;
  bool m_owned = true;
};
