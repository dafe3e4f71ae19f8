/*
 * Keeps the last value taken from input 0 and answers with it until the next trigger on input 1.
 * The base handler samples first and sends second, so whatever the outgoing trigger wakes already
 * finds the new value. Each form supplies its own Sample; Int adds a test for repeated ids, and
 * the float array replaces the handler to control its lock. Save and load must read and write the
 * same layout, since the archive is a plain sequence.
 */
#include "prims/data/sample_hold.h"

#include <type_traits>

#include "core/audio_lock.h"
#include "core/connectors.h"
#include "platform/archive.h"
#include "platform/file.h"

namespace kn::data {

namespace {

// The Int, Float and String forms store their value from this version on.
constexpr short kValueVersion = 40;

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
  // The id is recorded before sampling, so a request that leads back here with the same id while
  // input 0 is being read is dropped as well.
  if (kn::ConnIndex(k) != 1 || id == m_nLastTriggerId) return;
  m_nLastTriggerId = id;
  CInstTSwitchBase::L2R_TriggerId(id, k);
}

void CInstTSwitchInt::SaveData(CArchive& ar) { ar << static_cast<LONG>(m_nValue); }

void CInstTSwitchInt::LoadData(CArchive& ar, short version) {
  // Older data has no value stored here. Reading one anyway would consume bytes belonging to
  // whatever follows, so the member keeps what it has.
  if (version < kValueVersion) return;
  LONG v = 0;
  ar >> v;
  m_nValue = static_cast<int>(v);
}

void CInstTSwitchFloat::SaveData(CArchive& ar) { ar << m_fValue; }

void CInstTSwitchFloat::LoadData(CArchive& ar, short version) {
  if (version >= kValueVersion) ar >> m_fValue;
}

void CInstTSwitchString::SaveData(CArchive& ar) { ar << m_sValue.Get(); }

void CInstTSwitchString::LoadData(CArchive& ar, short version) {
  if (version < kValueVersion) return;
  CString value;
  ar >> value;
  m_sValue.Set(value);
}

// --- Area -----------------------------------------------------------------------------------

void CInstTSwitchArea::Sample(int id) {
  CInstInput* in = InputAt(0);
  const CAreaValue* area = kn::AsAreaValue(in ? in->R2L_GetArea(id, 0) : nullptr);
  if (area == nullptr) return;
  // The fields are copied into the same object, so a pointer handed out earlier by R2L_GetArea
  // stays valid and sees the new area.
  m_area.x = area->x;
  m_area.y = area->y;
  m_area.width = area->width;
  m_area.height = area->height;
}

// --- Arrays ---------------------------------------------------------------------------------

template <class T>
void CInstTSwitchArrayOf<T>::SaveData(CArchive& ar) {
  if constexpr (std::is_same_v<T, float>) {
    SaveFloats(ar, m_aValues.Snapshot());
  } else if constexpr (std::is_same_v<T, int>) {
    SaveInts(ar, m_aValues.Snapshot());
  } else {
    SaveStrings(ar, m_aValues.Snapshot());
  }
}

template <class T>
void CInstTSwitchArrayOf<T>::LoadData(CArchive& ar, short) {
  if constexpr (std::is_same_v<T, float>) {
    m_aValues.Publish(LoadFloats(ar, "CInstTSwitchFloatArray"));
  } else if constexpr (std::is_same_v<T, int>) {
    m_aValues.Publish(LoadInts(ar, "CInstTSwitchIntArray"));
  } else {
    m_aValues.Publish(LoadStrings(ar, "CInstTSwitchStringArray"));
  }
}

// The member templates are defined in this source file, so other files can link only to the
// element types instantiated here.
template class CInstTSwitchArrayOf<float>;
template class CInstTSwitchArrayOf<int>;
template class CInstTSwitchArrayOf<CString>;

void CInstTSwitchFloatArray::L2R_TriggerId(int id, int k) {
  // The base handler is not called, because it would run Send in the same scope as the sampling.
  if (kn::ConnIndex(k) != 1) return;
  {
    kn::AudioLock lock;
    Sample(id);
  }
  Send(id);
}

void CInstTSwitchFloatArray::Sample(int id) { Hold(FloatArrayIn(*this, 0, id)); }
void CInstTSwitchIntArray::Sample(int id) { Hold(IntArrayIn(*this, 0, id)); }
void CInstTSwitchStringArray::Sample(int id) { Hold(StringArrayIn(*this, 0, id)); }

}  // namespace kn::data
