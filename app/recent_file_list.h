// The framework's list of recently used files, kept in the application's
// profile key as the values "File1", "File2", ... of its "Recent File List"
// sub-key (the application's profile key lives under the current user's
// "Software\<registry key>\<application name>").
#pragma once

#include <vector>

#include "platform/cstring.h"

class CRecentFileList {
 public:
  static constexpr const char* kSection = "Recent File List";

  // profileKey: e.g. "Software\Local AppWizard-Generated Applications\EXE".
  explicit CRecentFileList(const CString& profileKey, int size = 4);

  int GetSize() const { return m_nSize; }
  int GetCount() const { return static_cast<int>(m_files.size()); }
  const CString& operator[](int index) const { return m_files.at(static_cast<size_t>(index)); }

  // Puts path first, dropping an older entry of the same path and the entries
  // beyond the list's size.
  void Add(const CString& path);
  void Remove(int index);
  void ReadList();
  // Writes the list; slots beyond it lose their values.
  bool WriteList() const;

 private:
  CString m_sKey;
  int m_nSize;
  std::vector<CString> m_files;
};
