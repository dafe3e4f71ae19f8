#include "app/self_extractor.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <limits>
#include <vector>

#include "platform/regular_file.h"

namespace {

void WriteU32(CFile& output, DWORD value) {
  const BYTE b[4] = {static_cast<BYTE>(value), static_cast<BYTE>(value >> 8), static_cast<BYTE>(value >> 16),
                     static_cast<BYTE>(value >> 24)};
  output.Write(b, 4);
}

// The container's output: the replacement's descriptor, written at its end
// (the template's bytes are there already). Errors throw as a file's do.
class DescriptorFile : public CFile {
 public:
  DescriptorFile(int fd, const char* path) : m_fd(fd), m_path(path) {}
  void Write(const void* buffer, UINT count) override {
    const auto* p = static_cast<const char*>(buffer);
    while (count > 0) {
      const ssize_t n = ::write(m_fd, p, count);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) throw CFileException(CFileException::genericException, m_path, errno);
      p += n;
      count -= static_cast<UINT>(n);
    }
  }
  ULONGLONG GetPosition() const override {
    const off_t position = ::lseek(m_fd, 0, SEEK_CUR);
    if (position < 0) throw CFileException(CFileException::badSeek, m_path, errno);
    return static_cast<ULONGLONG>(position);
  }

 private:
  int m_fd;
  CString m_path;
};

}  // namespace

void CSelfExtractor::Reset() {
  for (auto& entry : m_entries) entry.Clear();
  m_nCount = 0;
}

bool CSelfExtractor::AddEntry(CFile* source, const CString& name) {
  if (m_nCount >= kn::kMaxContainerEntries) return false;
  if (!m_entries[static_cast<size_t>(m_nCount)].SetSource(source, name)) return false;
  ++m_nCount;
  return true;
}

int CSelfExtractor::Create(const char* templatePath, const char* destinationPath) {
  m_failure = kn::WriteFailure{};
  if (m_nCount == 0) return CONTAINER_NOTHING_TO_DO;
  // The program is put together beside the destination by the program's
  // file writer and takes the destination's place only once complete: a
  // failed write leaves nothing behind, and an existing file stays as it
  // was. The destination must be a regular file, a link to one or a new
  // name. An existing file keeps its permissions and owner; a new one is
  // made executable under the process's mask, as a linker makes it.
  const int source = kn::OpenRegularFile(templatePath, O_RDONLY);
  if (source < 0) return CONTAINER_COPY_FAILED;
  kn::FileWriter writer;
  bool copied = writer.Open(destinationPath, kn::NewFileKind::Executable);
  std::vector<char> chunk(copied ? 1 << 16 : 0);
  while (copied) {
    const ssize_t n = ::read(source, chunk.data(), chunk.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      copied = n == 0;
      break;
    }
    copied = writer.Write(chunk.data(), static_cast<std::size_t>(n));
  }
  ::close(source);
  if (!copied) {
    m_failure = writer.Failure();
    return m_failure.refused ? CONTAINER_WRITE_FAILED : CONTAINER_COPY_FAILED;
  }
  DescriptorFile output(writer.Descriptor(), destinationPath);
  const int result = WriteContainer(output);
  if (result != CONTAINER_SUCCESS) return result;
  if (!writer.Commit()) {
    m_failure = writer.Failure();
    return CONTAINER_WRITE_FAILED;
  }
  return CONTAINER_SUCCESS;
}

int CSelfExtractor::WriteContainer(CFile& output) {
  try {
    for (int n = 0; n < m_nCount; ++n) {
      CContainerEntry& entry = m_entries[static_cast<size_t>(n)];
      const ULONGLONG position = output.GetPosition();
      if (position > std::numeric_limits<DWORD>::max()) return CONTAINER_WRITE_FAILED;
      entry.m_nOffset = static_cast<DWORD>(position);
      BYTE chunk[1000];
      for (DWORD written = 0; written < entry.m_nSize;) {
        const UINT got = entry.m_pSource->Read(chunk, std::min<DWORD>(sizeof chunk, entry.m_nSize - written));
        if (got == 0) return CONTAINER_WRITE_FAILED;  // the source is shorter than its recorded size
        output.Write(chunk, got);
        written += got;
      }
    }
    for (int n = 0; n < m_nCount; ++n) {
      const CContainerEntry& entry = m_entries[static_cast<size_t>(n)];
      WriteU32(output, entry.m_nOffset);
      WriteU32(output, entry.m_nSize);
      output.Write(entry.m_sName.GetString(), static_cast<UINT>(entry.m_sName.GetLength()));
      WriteU32(output, static_cast<DWORD>(entry.m_sName.GetLength()));
    }
    WriteU32(output, static_cast<DWORD>(m_nCount));
    output.Write(kn::kContainerSignature, 4);
    output.Flush();
    return CONTAINER_SUCCESS;
  } catch (const CFileException&) {
    return CONTAINER_WRITE_FAILED;
  }
}
