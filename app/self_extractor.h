// Writer of the container appended to an executable: copies a template
// executable to the destination and appends the added entries, their
// directory, the count and the signature "KVNX". One instance per export.
#pragma once

#include <array>

#include "app/container_entry.h"
#include "platform/cstring.h"
#include "platform/file.h"
#include "platform/file_writer.h"

class CSelfExtractor {
 public:
  CSelfExtractor() = default;
  CSelfExtractor(const CSelfExtractor&) = delete;
  CSelfExtractor& operator=(const CSelfExtractor&) = delete;

  void Reset();
  // Adds an entry whose bytes are copied from source (not owned; read from
  // its current position) when the container is written. False when 256
  // entries are held already or the entry is refused (CContainerEntry::SetSource).
  bool AddEntry(CFile* source, const CString& name);
  // Copies the template to the destination (replacing it), then appends the
  // container to the copy, through the program's file writer
  // (platform/file_writer.h). A result code; on a failure the destination
  // is as it was before (the copy is made beside it and renamed when whole):
  // CONTAINER_COPY_FAILED when the template cannot be read or the copy
  // cannot be made, CONTAINER_WRITE_FAILED when the destination is refused
  // (no regular file) or a write fails. Failure() says why.
  int Create(const char* templatePath, const char* destinationPath);
  // Appends the entries, the directory, the count and the signature at the
  // output's position, copying entry data in chunks of at most 1,000 bytes.
  // CONTAINER_WRITE_FAILED when a file error is raised, when a source ends
  // early or when an offset does not fit 32 bits.
  int WriteContainer(CFile& output);

  int GetCount() const { return m_nCount; }
  const CContainerEntry& GetEntry(int index) const { return m_entries.at(static_cast<size_t>(index)); }
  // Why the last Create could not write the destination (empty when it did,
  // or when it failed for another reason).
  const kn::WriteFailure& Failure() const { return m_failure; }

 private:
  kn::WriteFailure m_failure;
  std::array<CContainerEntry, kn::kMaxContainerEntries> m_entries;
  int m_nCount = 0;
};
