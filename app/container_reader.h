// Reader of the container appended to an executable: finds the entries by
// the signature and directory at the end of the file and keeps the design
// entries (names ending in ".kqe", case-sensitive) as memory files.
#pragma once

#include <array>
#include <memory>
#include <vector>

#include "app/container_entry.h"
#include "app/shared_mem_file.h"
#include "platform/cstring.h"
#include "platform/file.h"

class CContainerReader {
 public:
  using FileList = std::vector<std::unique_ptr<CMemFile>>;

  CContainerReader() = default;
  CContainerReader(const CContainerReader&) = delete;
  CContainerReader& operator=(const CContainerReader&) = delete;

  // Reads the container at path and answers the kept entries, later directory
  // entries first; empty when nothing was kept. The answered files belong to
  // the caller: each call hands out fresh copies, and a second call for the
  // same path (exact comparison) answers copies of the cached entries without
  // touching the file. The answered files share the bytes of the cached
  // entries until they are written to (see CSharedMemFile). Shows "Invalid signature" for a missing signature or a
  // damaged directory and "Nothing to do" for an empty container.
  FileList Open(const CString& path);

  // Reads the directory into the table; a result code. A count above 256, a
  // name longer than 999 bytes, a directory reaching past the start of the
  // file or an entry whose data does not lie between the start of the file
  // and the directory are refused like a missing signature, leaving the table
  // empty.
  int ReadDirectory(const char* path);
  int ReadDirectory(CFile& file);
  // Copies entry index into a memory file and keeps it when its name
  // qualifies; refuses (CONTAINER_INVALID_SIG) an entry whose data is not
  // inside the file.
  int ReadEntry(CFile& file, int index);
  // Reads the directory again and extracts every entry, the last one first.
  int ExtractAll();               // from the path last given to Open
  int ExtractAll(CFile& file);    // from an open container
  void Clear();

  int GetCount() const { return m_nCount; }
  const CContainerEntry& GetEntry(int index) const { return m_entries.at(static_cast<size_t>(index)); }
  DWORD GetDirectoryLength() const { return m_nDirLength; }
  const FileList& GetKept() const { return m_kept; }

  // Whether an entry of this name is a design entry: its last four
  // characters (the whole name when shorter) are exactly ".kqe".
  static bool IsKeptName(const CString& name);

 private:
  int ReadRecords(CFile& file);
  int ExtractEntries(CFile& file);
  FileList CopyKept() const;

  // The bytes of one kept entry, as read.
  struct KeptBlock {
    CSharedMemFile::Block block;
    UINT size;
  };

  std::array<CContainerEntry, kn::kMaxContainerEntries> m_entries;
  int m_nCount = 0;
  DWORD m_nDirLength = 0;
  FileList m_kept;
  std::vector<KeptBlock> m_keptBlocks;  // in the order of m_kept
  CString m_sPath;
  bool m_bRead = false;
};
