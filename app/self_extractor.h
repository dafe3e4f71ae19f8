// Writer of the container appended to an executable: copies a template
// executable to the destination and appends the added entries, their
// directory, the count and the signature "KVNX". One instance per export.
#pragma once

#include <array>

#include "app/container_entry.h"
#include "platform/cstring.h"
#include "platform/file.h"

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
  // container to the copy. A result code; on a failure the destination is
  // as it was before (the copy is made beside it and renamed when whole).
  int Create(const char* templatePath, const char* destinationPath);
  // Appends the entries, the directory, the count and the signature at the
  // output's position, copying entry data in chunks of at most 1,000 bytes.
  // CONTAINER_WRITE_FAILED when a file error is raised, when a source ends
  // early or when an offset does not fit 32 bits.
  int WriteContainer(CFile& output);

  int GetCount() const { return m_nCount; }
  const CContainerEntry& GetEntry(int index) const { return m_entries.at(static_cast<size_t>(index)); }

 private:
  int AppendTo(const char* path);
  std::array<CContainerEntry, kn::kMaxContainerEntries> m_entries;
  int m_nCount = 0;
};
