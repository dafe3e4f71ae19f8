/*
 * Selects between two inputs by a boolean, and gates triggers by one. Triggers update the stored
 * condition, and requests answer from the chosen input: input 1 when true, input 0 when false.
 */
#include "prims/data/bool_select.h"

#include "core/connectors.h"
#include "platform/archive.h"

namespace kn::data {

namespace {
// The stored condition is in the record from this version on.
constexpr short kConditionVersion = 75;
}  // namespace

void CInstBSelBase::L2R_TriggerId(int id, int k) {
  const bool c = InBool(2, id);
  switch (kn::ConnIndex(k)) {
    case 0:
      if (!c) Send(id);
      break;
    case 1:
      if (c) Send(id);
      break;
    case 2:
      if (c == (m_bCondition != 0)) return;
      // The value cached for this id is dropped and the new condition stored before Send, because
      // receivers may ask for the value while it runs.
      ConditionChanged(id);
      m_bCondition = c ? 1 : 0;
      Send(id);
      break;
    default:
      break;
  }
}

void CInstBSelBase::LoadData(CArchive& ar, short version) {
  // Older records lack the byte, so the condition keeps its present value.
  if (version >= kConditionVersion) ar >> m_bCondition;
}

CString CInstBSelBase::GetHelpText() {
  return CString(
      "Selects data from one of the first two inputs based on the value of the boolean input.\nUse this "
      "to flick between two values based on whether a particular condition is true or false");
}

int CInstBSelInt::R2L_GetInt(int id, int) {
  if (id != m_nCacheId) {
    m_nCacheId = id;
    m_nValue = InInt(m_bCondition ? 1 : 0, id);
  }
  return m_nValue;
}

float CInstBSelFloat::R2L_GetFloat(int id, int) {
  if (id != m_nCacheId) {
    m_nCacheId = id;
    m_fValue = InFloat(InBool(2, id) ? 1 : 0, id);
  }
  return m_fValue;
}

CString CInstBSelString::R2L_GetString(int id, int, CInstReference*) {
  return InString(InBool(2, id) ? 1 : 0, id);
}

DWORD* CInstBSelString::R2L_GetColor(int id, int) {
  CInstInput* in = InputAt(InBool(2, id) ? 1 : 0);
  return in ? in->R2L_GetColor(id, 0) : nullptr;
}

void CInstBSwitchTrig::L2R_TriggerId(int id, int k) {
  if (kn::ConnIndex(k) != 0 || id == m_nLastTriggerId) return;
  m_nLastTriggerId = id;
  // Asked with a new id, so a source that caches per id works out its value again.
  if (InBool(1, NewEventId())) Send(id);
}

}  // namespace kn::data
