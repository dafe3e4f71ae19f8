/*
 * Moves typed values between memory and a CFile through one byte buffer, used for either reading
 * or writing as fixed at construction. The stream operators end in Read or Write, which check the
 * mode and turn to FillBuffer or Flush when the buffer runs empty or full. While loading, the
 * file's own position runs ahead of the archive's by the unread bytes, which Flush and
 * GetRemaining both account for. Buffered writes reach the file at the latest in Close or the
 * destructor, unless Abort drops them.
 */
#include "platform/archive.h"

#include <bit>
#include <cstring>

CArchive::CArchive(CFile* file, UINT mode, int bufferSize)
    : m_file(file), m_loading((mode & load) != 0) {
  m_buf.resize(static_cast<size_t>(bufferSize < 512 ? 512 : bufferSize));
}

CArchive::~CArchive() {
  if (!m_closed && m_file) {
    try {
      Flush();
    } catch (...) {
      // A destructor must not throw; an explicit Close reports errors.
    }
  }
}

void CArchive::CheckMode(bool loading) const {
  if (m_closed || !m_file) throw CArchiveException(CArchiveException::genericException);
  if (loading != m_loading)
    throw CArchiveException(loading ? CArchiveException::writeOnly : CArchiveException::readOnly);
}

void CArchive::Flush() {
  if (m_closed || !m_file) return;
  if (m_loading) {
    // After a 4096-byte fill of which 100 were used, 3996 are unread and the file steps back by
    // that much.
    size_t unread = m_bufLen - m_bufPos;
    if (unread) m_file->Seek(-static_cast<LONGLONG>(unread), CFile::current);
    m_bufPos = m_bufLen = 0;
  } else if (m_bufPos) {
    m_file->Write(m_buf.data(), static_cast<UINT>(m_bufPos));
    m_bufPos = 0;
  }
}

void CArchive::Close() {
  // Has to come first, since Flush does nothing once m_closed is set. If it throws, the archive
  // stays open.
  Flush();
  m_closed = true;
  m_file = nullptr;
}

void CArchive::Abort() {
  m_bufPos = m_bufLen = 0;
  m_closed = true;
  m_file = nullptr;
}

void CArchive::FillBuffer() {
  m_bufPos = 0;
  m_bufLen = m_file->Read(m_buf.data(), static_cast<UINT>(m_buf.size()));
}

UINT CArchive::Read(void* buffer, UINT count) {
  CheckMode(true);
  auto* out = static_cast<BYTE*>(buffer);
  UINT done = 0;
  while (done < count) {
    // A 10000-byte read with 96 bytes buffered copies those first, then takes the other 9904
    // directly from the file, as that exceeds a 4096-byte buffer.
    if (m_bufPos == m_bufLen) {
      // Large reads go straight to the file.
      if (count - done >= m_buf.size()) {
        UINT n = m_file->Read(out + done, count - done);
        done += n;
        break;
      }
      FillBuffer();
      if (m_bufLen == 0) break;
    }
    size_t n = std::min<size_t>(count - done, m_bufLen - m_bufPos);
    std::memcpy(out + done, m_buf.data() + m_bufPos, n);
    m_bufPos += n;
    done += static_cast<UINT>(n);
  }
  return done;
}

void CArchive::ReadExact(void* buffer, UINT count) {
  if (Read(buffer, count) != count) throw CArchiveException(CArchiveException::endOfFile);
}

void CArchive::Write(const void* buffer, UINT count) {
  CheckMode(false);
  const auto* in = static_cast<const BYTE*>(buffer);
  // Earlier bytes go out before a block that does not fit, which keeps the file in order; a block
  // of at least the buffer's size then bypasses it.
  if (m_bufPos + count > m_buf.size()) {
    Flush();
    if (count >= m_buf.size()) {
      m_file->Write(in, count);
      return;
    }
  }
  std::memcpy(m_buf.data() + m_bufPos, in, count);
  m_bufPos += count;
}

ULONGLONG CArchive::GetRemaining() const {
  if (m_closed || !m_file || !m_loading) return 0;
  ULONGLONG len = m_file->GetLength();
  ULONGLONG pos = m_file->GetPosition();
  // With a length of 10000, the file at 4096 and 100 bytes used, this gives 5904 + 3996 = 9900.
  return (len > pos ? len - pos : 0) + (m_bufLen - m_bufPos);
}

void CArchive::WriteCount(DWORD count) {
  // 0xFFFF itself takes the long form, because ReadCount treats that word as the marker.
  if (count < 0xFFFF) {
    *this << static_cast<WORD>(count);
  } else {
    *this << static_cast<WORD>(0xFFFF) << count;
  }
}

DWORD CArchive::ReadCount() {
  WORD w;
  *this >> w;
  if (w != 0xFFFF) return w;
  DWORD d;
  *this >> d;
  return d;
}

CArchive& CArchive::operator<<(float v) { return PutLE(std::bit_cast<DWORD>(v)); }
CArchive& CArchive::operator<<(double v) { return PutLE(std::bit_cast<ULONGLONG>(v)); }

CArchive& CArchive::operator>>(float& v) {
  DWORD d;
  GetLE(d);
  v = std::bit_cast<float>(d);
  return *this;
}

CArchive& CArchive::operator>>(double& v) {
  ULONGLONG d;
  GetLE(d);
  v = std::bit_cast<double>(d);
  return *this;
}

CArchive& CArchive::operator<<(const CString& s) {
  const auto len = static_cast<ULONGLONG>(s.GetLength());
  // A length of 300 is stored as FF 2C 01. The word form stops below 0xFFFE, since the reader
  // rejects that word and takes 0xFFFF as the sign of a 32-bit length.
  if (len < 0xFF) {
    *this << static_cast<BYTE>(len);
  } else if (len < 0xFFFE) {
    *this << static_cast<BYTE>(0xFF) << static_cast<WORD>(len);
  } else {
    *this << static_cast<BYTE>(0xFF) << static_cast<WORD>(0xFFFF) << static_cast<DWORD>(len);
  }
  Write(s.GetString(), static_cast<UINT>(len));
  return *this;
}

CArchive& CArchive::operator>>(CString& s) {
  BYTE b;
  *this >> b;
  ULONGLONG len = b;
  if (b == 0xFF) {
    WORD w;
    *this >> w;
    len = w;
    if (w == 0xFFFE) {
      // The marker of a wide-character string, which this program never
      // writes: the stream is not one of ours.
      throw CArchiveException(CArchiveException::badSchema);
    }
    if (w == 0xFFFF) {
      DWORD d;
      *this >> d;
      len = d;
    }
  }
  if (len > GetRemaining()) throw CArchiveException(CArchiveException::endOfFile);
  std::string text(static_cast<size_t>(len), '\0');
  ReadExact(text.data(), static_cast<UINT>(len));
  s = CString(std::move(text));
  return *this;
}
