/*
 * Keeps a bounded list of paths, newest first, in memory and moves it to and from numbered
 * registry values. Add and Remove change the memory alone, so a caller must follow them with
 * WriteList to keep the result, and ReadList discards what was held before.
 */
#include "app/recent_file_list.h"

#include <algorithm>

#include "platform/registry_key.h"

namespace {

CString EntryName(int index) { return FormatString("File%d", index + 1); }

}  // namespace

CRecentFileList::CRecentFileList(const CString& profileKey, int size)
    : m_sKey(profileKey + "\\" + kSection), m_nSize(std::max(size, 0)) {}

void CRecentFileList::Add(const CString& path) {
  if (path.IsEmpty() || m_nSize == 0) return;
  m_files.erase(std::remove(m_files.begin(), m_files.end(), path), m_files.end());
  m_files.insert(m_files.begin(), path);
  if (static_cast<int>(m_files.size()) > m_nSize) m_files.resize(static_cast<size_t>(m_nSize));
}

void CRecentFileList::Remove(int index) {
  if (index >= 0 && index < GetCount()) m_files.erase(m_files.begin() + index);
}

void CRecentFileList::ReadList() {
  m_files.clear();
  CRegistryKey key;
  if (!key.Open(m_sKey, false, true)) return;
  for (int i = 0; i < m_nSize; ++i) {
    // Empty slots are skipped and later ones move up: with File1 and File3 set, the list holds
    // them at indexes 0 and 1.
    const CString path = key.ReadString(EntryName(i), CString());
    if (!path.IsEmpty()) m_files.push_back(path);
  }
}

bool CRecentFileList::WriteList() const {
  CRegistryKey key;
  if (!key.Open(m_sKey, true, false)) return false;
  bool ok = true;
  for (int i = 0; i < m_nSize; ++i) {
    if (i < GetCount())
      ok = key.WriteString(EntryName(i), m_files[static_cast<size_t>(i)]) && ok;
    else
      key.DeleteValue(EntryName(i));
  }
  return ok;
}
