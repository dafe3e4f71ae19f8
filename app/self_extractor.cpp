#include "app/self_extractor.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <filesystem>
#include <limits>
#include <system_error>

namespace {

void WriteU32(CFile& output, DWORD value) {
  const BYTE b[4] = {static_cast<BYTE>(value), static_cast<BYTE>(value >> 8), static_cast<BYTE>(value >> 16),
                     static_cast<BYTE>(value >> 24)};
  output.Write(b, 4);
}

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
  if (m_nCount == 0) return CONTAINER_NOTHING_TO_DO;
  // The program is put together under a name of its own beside the
  // destination and takes the destination's name only once complete: a
  // failed write leaves nothing behind, and an existing file stays as it was.
  // The copy keeps the template's permissions, so a copied executable stays
  // executable; bytes appended to an executable do not stop it from running.
  const std::string destination = destinationPath;
  const std::string part = destination + ".part-" + std::to_string(::getpid());
  std::error_code error;
  if (!std::filesystem::copy_file(templatePath, part, std::filesystem::copy_options::overwrite_existing, error))
    return CONTAINER_COPY_FAILED;
  const int result = AppendTo(part.c_str());
  if (result != CONTAINER_SUCCESS || std::rename(part.c_str(), destination.c_str()) != 0) {
    std::filesystem::remove(part, error);
    return result != CONTAINER_SUCCESS ? result : CONTAINER_WRITE_FAILED;
  }
  return CONTAINER_SUCCESS;
}

int CSelfExtractor::AppendTo(const char* path) {
  CFile output;
  if (!output.Open(path, CFile::modeWrite | CFile::shareExclusive)) return CONTAINER_WRITE_FAILED;
  try {
    output.SeekToEnd();
  } catch (const CFileException&) {
    return CONTAINER_WRITE_FAILED;
  }
  const int result = WriteContainer(output);
  try {
    output.Close();
  } catch (const CFileException&) {
    return CONTAINER_WRITE_FAILED;
  }
  return result;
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
