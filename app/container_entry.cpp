/*
 * Fills and empties one directory slot; SetSource makes every check before it assigns, so a
 * refused source leaves the slot as it was, and neither method touches m_nOffset.
 */
#include "app/container_entry.h"

#include <limits>

bool CContainerEntry::SetSource(CFile* source, const CString& name) {
  if (!source) return false;
  ULONGLONG length = source->GetLength();
  if (length > std::numeric_limits<DWORD>::max()) return false;
  if (static_cast<DWORD>(name.GetLength()) > kn::kMaxContainerNameLength) return false;
  m_pSource = source;
  m_nSize = static_cast<DWORD>(length);
  m_sName = name;
  return true;
}

void CContainerEntry::Clear() {
  m_sName.Empty();
  m_sName2.Empty();
  m_pSource = nullptr;
  m_nSize = 0;
}
