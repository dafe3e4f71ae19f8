/*
 * Turns changes of a boolean input into triggers by comparing it with the value kept from the last
 * trigger or load.
 */
#include "prims/data/bool_compare.h"

namespace kn::data {

void CInstBoolEdge::L2R_TriggerId(int id, int) {
  const bool value = InBool(0, id);
  if (value != m_bValue && value == Rising()) Send(id);
  m_bValue = value;
}

void CInstBoolEdge::SaveData(CArchive& ar) { ar << static_cast<BYTE>(m_bValue ? 1 : 0); }

void CInstBoolEdge::LoadData(CArchive& ar, short version) {
  // Older records hold no byte to read.
  if (version < 40) return;
  BYTE b = 0;
  ar >> b;
  m_bValue = b != 0;
}

}  // namespace kn::data
