// One slot of the directory of the container appended to an executable, and
// the result codes that the container reader and writer (and the export
// functions built on them) answer.
//
// Container layout, all integers little-endian u32:
//   executable image | entry data, back to back |
//   per entry: offset, size, name bytes (no terminator), name length |
//   entry count | "KVNX"
// The offset is an absolute position in the whole file. The name length comes
// after the name so that the directory can be walked backwards from the end.
#pragma once

#include "platform/cstring.h"
#include "platform/file.h"
#include "platform/types.h"

// Result codes of the container reader, the container writer and the export.
constexpr int CONTAINER_CANT_OPEN = 1000;       // the container file cannot be opened
constexpr int CONTAINER_INVALID_SIG = 1001;     // no "KVNX" at the end, or a damaged directory
constexpr int CONTAINER_SUCCESS = 1002;
constexpr int CONTAINER_COPY_FAILED = 1003;     // the template could not be copied
constexpr int CONTAINER_NOTHING_TO_DO = 1004;   // no entry in the container, or none added
constexpr int CONTAINER_WRITE_FAILED = 1005;    // a file error while writing, or no destination
constexpr int CONTAINER_CANT_REOPEN = 1006;     // the container cannot be reopened for extraction

namespace kn {

constexpr char kContainerSignature[4] = {'K', 'V', 'N', 'X'};
constexpr int kMaxContainerEntries = 256;
// Names pass through a 1,000-byte buffer on both sides.
constexpr DWORD kMaxContainerNameLength = 999;

}  // namespace kn

class CContainerEntry {
 public:
  CContainerEntry() = default;
  CContainerEntry(const CContainerEntry&) = delete;
  CContainerEntry& operator=(const CContainerEntry&) = delete;

  // Takes the source (not owned) and its length as the entry's size; false
  // when the source is missing, its length does not fit 32 bits or the name
  // is longer than a container name may be.
  bool SetSource(CFile* source, const CString& name);
  void Clear();

  CFile* m_pSource = nullptr;  // the writer's side only
  CString m_sName;
  CString m_sName2;            // kept empty
  DWORD m_nSize = 0;
  DWORD m_nOffset = 0;
};
