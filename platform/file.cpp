/*
 * Reads and writes files through a descriptor or in a memory block, behind one interface. CFile
 * passes each call on to the system, repeats short or interrupted transfers, and turns errno into
 * a CFileException cause; Open reports failure by its result, while the other operations throw.
 * CMemFile keeps a block, a size, a capacity and a position, and Write, Seek and SetLength go
 * through GrowTo before they touch bytes beyond the capacity. Its position never passes its size,
 * which Read and Write rely on. A block is freed only while the object owns it.
 */
#include "platform/file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "platform/file_writer.h"
#include "platform/regular_file.h"

namespace {

int CauseOfErrno(int err) {
  switch (err) {
    case ENOENT: return CFileException::fileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG: return CFileException::badPath;
    case EMFILE:
    case ENFILE: return CFileException::tooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case kn::kNotRegularFileError: return CFileException::accessDenied;
    case ENOSPC: return CFileException::diskFull;
    case EIO: return CFileException::hardIO;
    default: return CFileException::genericException;
  }
}

// A missing a.txt gives "file error (cause 2): a.txt"; the name part is left out when the name is
// empty.
std::string CauseText(const char* what, int cause, const CString& name) {
  std::string s = what;
  s += " (cause ";
  s += std::to_string(cause);
  s += ")";
  if (!name.IsEmpty()) {
    s += ": ";
    s += name.GetString();
  }
  return s;
}

}  // namespace

CFileException::CFileException(int cause, const CString& fileName, int osError)
    : CException(CauseText("file error", cause, fileName)),
      m_cause(cause),
      m_strFileName(fileName),
      m_lOsError(osError) {}

CArchiveException::CArchiveException(int cause, const CString& fileName)
    : CException(CauseText("archive error", cause, fileName)), m_cause(cause), m_strFileName(fileName) {}

CFile::CFile(const char* fileName, UINT openFlags) {
  CFileException error;
  if (!Open(fileName, openFlags, &error)) throw error;
}

// Errors are ignored here because a destructor must not throw. A caller that needs to know whether
// closing succeeded calls Close first.
CFile::~CFile() {
  if (m_fd >= 0) ::close(m_fd);
}

bool CFile::Open(const char* fileName, UINT openFlags, CFileException* error) {
  // Any file already open is closed first, so after a failed Open the object holds no file.
  Close();
  int flags = 0;
  // Only the two lowest bits choose the access; the sharing and text or binary flags have no
  // effect here.
  switch (openFlags & 3) {
    case modeWrite: flags |= O_WRONLY; break;
    case modeReadWrite: flags |= O_RDWR; break;
    default: flags |= O_RDONLY; break;
  }
  if (openFlags & modeCreate) {
    flags |= O_CREAT;
    if (!(openFlags & modeNoTruncate)) flags |= O_TRUNC;
  }
  // Only regular files: a folder, a pipe or a device is refused, never
  // waited for. A file opened for writing is looked at before it is opened
  // (kn::FindWriteTarget), so that nothing but a regular file, a link to one
  // or a new name is ever opened for writing; a new file gets the usual
  // permissions under the process's mask. The file is written in place: a
  // caller that replaces a whole file uses kn::FileWriter instead.
  int fd = -1;
  if ((openFlags & 3) != modeRead && fileName != nullptr) {
    kn::WriteTarget target;
    kn::WriteFailure failure;
    // Only a refusal stops here, and errno is set by hand because the error below is built from
    // it. After any other failure of the lookup the open is still tried, and its errno gives the
    // cause.
    if (!kn::FindWriteTarget(fileName, &target, &failure) && failure.refused) errno = EACCES;
    else fd = kn::OpenRegularFile(fileName, flags, 0666);
  } else {
    fd = kn::OpenRegularFile(fileName, flags, 0666);
  }
  if (fd < 0) {
    if (error) *error = CFileException(CauseOfErrno(errno), fileName, errno);
    return false;
  }
  m_fd = fd;
  m_path = fileName;
  return true;
}

void CFile::Close() {
  if (m_fd >= 0) {
    int fd = m_fd;
    // The member is cleared before the close so that, if this throws, the destructor does not
    // close the same descriptor number again, which might by then belong to another file.
    m_fd = -1;
    if (::close(fd) != 0) throw CFileException(CauseOfErrno(errno), m_path, errno);
  }
}

void CFile::Abort() {
  if (m_fd >= 0) ::close(m_fd);
  m_fd = -1;
}

UINT CFile::Read(void* buffer, UINT count) {
  if (m_fd < 0) throw CFileException(CFileException::invalidFile, m_path);
  size_t done = 0;
  auto* p = static_cast<char*>(buffer);
  // One read may deliver fewer bytes than asked for, so the loop goes on until the count is
  // reached or the file ends. A result below count therefore means the end of the file.
  while (done < count) {
    ssize_t n = ::read(m_fd, p + done, count - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      throw CFileException(CauseOfErrno(errno), m_path, errno);
    }
    if (n == 0) break;
    done += static_cast<size_t>(n);
  }
  return static_cast<UINT>(done);
}

void CFile::Write(const void* buffer, UINT count) {
  if (m_fd < 0) throw CFileException(CFileException::invalidFile, m_path);
  size_t done = 0;
  auto* p = static_cast<const char*>(buffer);
  // If the system takes 6 of 10 bytes, the next pass writes the remaining 4 from p + 6. When an
  // error throws part-way, the bytes already written stay in the file.
  while (done < count) {
    ssize_t n = ::write(m_fd, p + done, count - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      throw CFileException(CauseOfErrno(errno), m_path, errno);
    }
    done += static_cast<size_t>(n);
  }
}

ULONGLONG CFile::Seek(LONGLONG offset, UINT from) {
  if (m_fd < 0) throw CFileException(CFileException::invalidFile, m_path);
  // Any value other than current or end counts from the beginning. Seeking past the end does not
  // lengthen the file by itself, unlike CMemFile::Seek.
  int whence = from == current ? SEEK_CUR : from == end ? SEEK_END : SEEK_SET;
  off_t r = ::lseek(m_fd, offset, whence);
  if (r < 0) throw CFileException(CFileException::badSeek, m_path, errno);
  return static_cast<ULONGLONG>(r);
}

ULONGLONG CFile::GetLength() const {
  if (m_fd < 0) throw CFileException(CFileException::invalidFile, m_path);
  struct stat st {};
  if (::fstat(m_fd, &st) != 0) throw CFileException(CauseOfErrno(errno), m_path, errno);
  return static_cast<ULONGLONG>(st.st_size);
}

ULONGLONG CFile::GetPosition() const {
  if (m_fd < 0) throw CFileException(CFileException::invalidFile, m_path);
  off_t r = ::lseek(m_fd, 0, SEEK_CUR);
  if (r < 0) throw CFileException(CFileException::badSeek, m_path, errno);
  return static_cast<ULONGLONG>(r);
}

void CFile::SetLength(ULONGLONG newLength) {
  if (m_fd < 0) throw CFileException(CFileException::invalidFile, m_path);
  // The position is left where it was, even beyond a shortened end; CMemFile::SetLength pulls it
  // back instead.
  if (::ftruncate(m_fd, static_cast<off_t>(newLength)) != 0)
    throw CFileException(CauseOfErrno(errno), m_path, errno);
}

CString CFile::GetFileName() const {
  int slash = m_path.ReverseFind('/');
  return slash < 0 ? m_path : m_path.Mid(slash + 1);
}

CMemFile::CMemFile(UINT growBytes) : m_grow(growBytes) {}

CMemFile::CMemFile(BYTE* buffer, UINT size, UINT growBytes) { Attach(buffer, size, growBytes); }

CMemFile::~CMemFile() { Release(); }

void CMemFile::Release() {
  if (m_owned) std::free(m_data);
  m_data = nullptr;
  m_size = m_capacity = m_pos = 0;
  // An empty file counts as owning its null block, so the next GrowTo can pass it to realloc,
  // which then allocates afresh.
  m_owned = true;
}

void CMemFile::Close() { Release(); }

void CMemFile::Attach(BYTE* buffer, UINT size, UINT growBytes) {
  Release();
  m_data = buffer;
  m_capacity = size;
  // Without a grow step the buffer's contents are the file; with one the file starts empty and the
  // buffer is only its first room. A buffer of 100 bytes gives length 100 or 0 accordingly.
  m_size = growBytes == 0 ? size : 0;
  m_grow = growBytes;
  m_owned = false;
}

BYTE* CMemFile::Detach() {
  BYTE* data = m_data;
  m_data = nullptr;
  m_size = m_capacity = m_pos = 0;
  m_owned = true;
  return data;
}

// Raises the capacity only; the size, the position and the contents stay as they are. When it
// throws, the old block is still in place.
void CMemFile::GrowTo(ULONGLONG size) {
  if (size <= m_capacity) return;
  if (size > std::numeric_limits<UINT>::max() || m_grow == 0)
    throw CFileException(CFileException::diskFull);
  // Rounds up to a whole number of steps: 1025 bytes with a step of 1024 become 2048. The sum is
  // done in 64 bits so that it cannot wrap before the limit is applied.
  ULONGLONG cap = ((size + m_grow - 1) / m_grow) * m_grow;
  if (cap > std::numeric_limits<UINT>::max()) cap = std::numeric_limits<UINT>::max();
  BYTE* p;
  if (m_owned) {
    p = static_cast<BYTE*>(std::realloc(m_data, static_cast<size_t>(cap)));
    if (!p) throw CFileException(CFileException::diskFull);
  } else {
    // A caller's buffer must not be passed to realloc, so its contents move to a new block. From
    // here on writes no longer reach the caller's buffer.
    p = static_cast<BYTE*>(std::malloc(static_cast<size_t>(cap)));
    if (!p) throw CFileException(CFileException::diskFull);
    if (m_size) std::memcpy(p, m_data, m_size);
    m_owned = true;
  }
  m_data = p;
  m_capacity = static_cast<UINT>(cap);
}

UINT CMemFile::Read(void* buffer, UINT count) {
  if (m_pos >= m_size) return 0;
  UINT n = std::min(count, m_size - m_pos);
  std::memcpy(buffer, m_data + m_pos, n);
  m_pos += n;
  return n;
}

void CMemFile::Write(const void* buffer, UINT count) {
  // Returning early keeps memcpy from being called with the null block of an empty file.
  if (count == 0) return;
  ULONGLONG end = static_cast<ULONGLONG>(m_pos) + count;
  GrowTo(end);
  std::memcpy(m_data + m_pos, buffer, count);
  m_pos = static_cast<UINT>(end);
  if (m_pos > m_size) m_size = m_pos;
}

ULONGLONG CMemFile::Seek(LONGLONG offset, UINT from) {
  LONGLONG base = from == current ? m_pos : from == end ? m_size : 0;
  LONGLONG target = base + offset;
  if (target < 0 || target > std::numeric_limits<UINT>::max())
    throw CFileException(CFileException::badSeek);
  // Seeking past the end lengthens the file with zeros at once, which keeps the position within
  // the size. If growing fails, this throws before the position changes.
  if (static_cast<ULONGLONG>(target) > m_size) SetLength(static_cast<ULONGLONG>(target));
  m_pos = static_cast<UINT>(target);
  return m_pos;
}

void CMemFile::SetLength(ULONGLONG newLength) {
  GrowTo(newLength);
  // New memory is not cleared by the allocator, and bytes cut off by an earlier shortening are
  // still in the block, so the added range has to be zeroed.
  if (newLength > m_size) std::memset(m_data + m_size, 0, static_cast<size_t>(newLength - m_size));
  m_size = static_cast<UINT>(newLength);
  if (m_pos > m_size) m_pos = m_size;
}
