/*
 * Holds the index of the input triggered last and, for the kinds handled here, a copy of its
 * value. A trigger selects the input, Take fetches the value and Send passes the trigger on, so
 * later requests are answered from the copy. While m_nLastTriggerId is still -1, a request fetches
 * the value itself.
 */
#include "prims/data/last_changed.h"

#include "core/connectors.h"
#include "platform/archive.h"

namespace kn::data {

void CInstLSwitchBase::L2R_TriggerId(int id, int k) {
  const int index = kn::ConnIndex(k) == 1 ? 1 : 0;
  // The same id on the other input is let through, because the switch then has to change over.
  if (id == m_nLastTriggerId && index == Current()) return;
  m_nLastTriggerId = id;
  if (!Take(index, id)) return;
  m_nCurrent = static_cast<BYTE>(index);
  Send(id);
}

void CInstLSwitchBase::LoadData(CArchive& ar, short version) {
  // Reading a byte that an older file lacks would shift whatever is read next; such designs stay
  // on input 0.
  if (StoresCurrent(version)) ar >> m_nCurrent;
}

// --- Int ------------------------------------------------------------------------------------

void CInstLSwitchInt::L2R_TriggerId(int id, int k) {
  if (id == m_nLastSentId) return;  // its own trigger, come back through a loop
  const int index = kn::ConnIndex(k) == 1 ? 1 : 0;
  if (id == m_nLastTriggerId && index == Current()) return;
  m_nLastTriggerId = id;
  m_nCurrent = static_cast<BYTE>(index);
  Take(index, id);
  // Stored before Send, so the first check recognises the id if a loop brings it back during the
  // call.
  m_nLastSentId = NewEventId();
  Send(m_nLastSentId);
}

int CInstLSwitchInt::R2L_GetInt(int id, int) {
  if (m_nLastTriggerId == -1) {
    m_nValue = InInt(Current(), id);
    // From now on a trigger with this id on the current input counts as a repeat.
    m_nLastTriggerId = id;
  }
  return m_nValue;
}

// --- Float ----------------------------------------------------------------------------------

float CInstLSwitchFloat::R2L_GetFloat(int id, int) {
  if (m_nLastTriggerId == -1) {
    m_fValue = InFloat(Current(), id);
    m_nLastTriggerId = id;
  }
  return m_fValue;
}

// --- Colour ---------------------------------------------------------------------------------

bool CInstLSwitchColour::ReadColour(int k, int id) {
  CInstInput* in = InputAt(k);
  const DWORD* colour = in ? in->R2L_GetColor(id, 0) : nullptr;
  if (colour == nullptr) return false;
  m_colour = *colour;
  return true;
}

DWORD* CInstLSwitchColour::R2L_GetColor(int id, int) {
  // A failed read leaves the id at -1, so the next request tries again.
  if (m_nLastTriggerId == -1 && ReadColour(Current(), id)) m_nLastTriggerId = id;
  return &m_colour;
}

// --- Float array ----------------------------------------------------------------------------

bool CInstLSwitchGraph::Take(int k, int id) {
  if (const kn::FloatVector* array = FloatArrayIn(*this, k, id)) {
    kn::FloatVector held = m_aValues.TakeSpare();
    held.assign(array->begin(), array->end());
    m_aValues.Publish(std::move(held));
  }
  return true;
}

kn::FloatVector* CInstLSwitchGraph::R2L_GetFloatArray(int id, int) {
  if (m_nLastTriggerId == -1) {
    Take(Current(), id);
    m_nLastTriggerId = id;
  }
  return m_aValues.Answer();
}

}  // namespace kn::data
