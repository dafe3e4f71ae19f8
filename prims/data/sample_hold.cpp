#include "prims/data/sample_hold.h"

#include "core/audio_lock.h"
#include "core/connectors.h"
#include "platform/archive.h"
#include "platform/file.h"

namespace kn::data {

namespace {

// The Int, Float and String forms store their value from this version on.
constexpr short kValueVersion = 40;

// Elements of a stored array: each takes at least `minBytes` in the stream,
// so a count beyond what is left is a damaged record.
LONG ReadCount(CArchive& ar, ULONGLONG minBytes) {
  LONG count = 0;
  ar >> count;
  if (count < 0 || static_cast<ULONGLONG>(count) * minBytes > ar.GetRemaining()) {
    throw CArchiveException(CArchiveException::badSchema);
  }
  return count;
}

}  // namespace

void CInstTSwitchBase::L2R_TriggerId(int id, int k) {
  if (kn::ConnIndex(k) != 1) return;
  Sample(id);
  Send(id);
}

CString CInstTSwitchBase::GetHelpText() {
  return CString(
      "When a trigger is received, this component takes a sample from the first input and holds it until "
      "the next trigger is received");
}

// --- Int, Float, String ---------------------------------------------------------------

void CInstTSwitchInt::L2R_TriggerId(int id, int k) {
  if (kn::ConnIndex(k) != 1 || id == m_nLastTriggerId) return;
  m_nLastTriggerId = id;
  CInstTSwitchBase::L2R_TriggerId(id, k);
}

void CInstTSwitchInt::SaveData(CArchive& ar) { ar << static_cast<LONG>(m_nValue); }

void CInstTSwitchInt::LoadData(CArchive& ar, short version) {
  if (version < kValueVersion) return;
  LONG v = 0;
  ar >> v;
  m_nValue = static_cast<int>(v);
}

void CInstTSwitchFloat::SaveData(CArchive& ar) { ar << m_fValue; }

void CInstTSwitchFloat::LoadData(CArchive& ar, short version) {
  if (version >= kValueVersion) ar >> m_fValue;
}

void CInstTSwitchString::SaveData(CArchive& ar) { ar << m_sValue; }

void CInstTSwitchString::LoadData(CArchive& ar, short version) {
  if (version >= kValueVersion) ar >> m_sValue;
}

// --- Area -----------------------------------------------------------------------------------

void CInstTSwitchArea::Sample(int id) {
  CInstInput* in = InputAt(0);
  const CAreaValue* area = kn::AsAreaValue(in ? in->R2L_GetArea(id, 0) : nullptr);
  if (area == nullptr) return;
  m_area.x = area->x;
  m_area.y = area->y;
  m_area.width = area->width;
  m_area.height = area->height;
}

// --- Arrays ---------------------------------------------------------------------------------

template <class T>
void CInstTSwitchArrayOf<T>::SaveData(CArchive& ar) {
  ar << static_cast<LONG>(m_values.size());
  for (const T& v : m_values) {
    if constexpr (std::is_same_v<T, int>) {
      ar << static_cast<LONG>(v);
    } else {
      ar << v;
    }
  }
}

template <class T>
void CInstTSwitchArrayOf<T>::LoadData(CArchive& ar, short) {
  const LONG count = ReadCount(ar, std::is_same_v<T, CString> ? 1 : 4);
  m_values.clear();
  m_values.reserve(static_cast<std::size_t>(count));
  for (LONG i = 0; i < count; ++i) {
    if constexpr (std::is_same_v<T, int>) {
      LONG v = 0;
      ar >> v;
      m_values.push_back(static_cast<int>(v));
    } else {
      T v{};
      ar >> v;
      m_values.push_back(v);
    }
  }
}

template class CInstTSwitchArrayOf<float>;
template class CInstTSwitchArrayOf<int>;
template class CInstTSwitchArrayOf<CString>;

void CInstTSwitchFloatArray::L2R_TriggerId(int id, int k) {
  if (kn::ConnIndex(k) != 1) return;
  {
    kn::AudioLock lock;
    Sample(id);
  }
  Send(id);
}

void CInstTSwitchFloatArray::Sample(int id) {
  CInstInput* in = InputAt(0);
  Hold(in ? in->R2L_GetFloatArray(id, 0) : nullptr);
}

void CInstTSwitchIntArray::Sample(int id) {
  CInstInput* in = InputAt(0);
  Hold(in ? in->R2L_GetIntArray(id, 0) : nullptr);
}

void CInstTSwitchStringArray::Sample(int id) {
  CInstInput* in = InputAt(0);
  Hold(in ? in->R2L_GetStringArray(id, 0) : nullptr);
}

}  // namespace kn::data
