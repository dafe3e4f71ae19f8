/*
 * Implements array components driven by triggers: an input connector fires, the component pulls
 * its other inputs, changes or reads its array, then sends on its outputs. The store and the
 * getter are templates whose element type supplies the pin reads, and the array access and loading
 * where needed. The two float-only classes differ in when they send: CInstCustomGraph does so on a
 * real change or after loading, while CInstFloatArray passes on the id it was triggered with.
 */
#include "prims/data/array_stores.h"

#include "core/synth.h"

namespace kn::data {

// A null input reads as 0 here and in the int version, and as an empty string for strings, so
// callers need no check of their own.
float FloatElements::Read(CInstDataFlow& c, int k, int id) {
  CInstInput* in = c.InputAt(k);
  return in ? in->R2L_GetFloat(id, k) : 0.0f;
}

int IntElements::Read(CInstDataFlow& c, int k, int id) {
  CInstInput* in = c.InputAt(k);
  return in ? in->R2L_GetInt(id, k) : 0;
}

CString StringElements::Read(CInstDataFlow& c, int k, int id) {
  CInstInput* in = c.InputAt(k);
  return in ? in->R2L_GetString(id, k, nullptr) : CString();
}

// --- Stores --------------------------------------------------------------------

template <typename E>
void CInstArrayStore<E>::Set() {
  const T value = E::Read(*this, 0, NewEventId());
  const int index = InInt(1, NewEventId());
  if (index < 0) return;
  if (index >= kMaxArrayElements) {
    m_capNotice.Report(FormatString("%s::L2R_TriggerId", E::kStoreClass).GetString(), "index", index);
    return;
  }
  const bool grew = m_aValues.Modify([&](std::vector<T>& v) {
    // Index 5 on a size of 3 resizes to 6 and leaves elements 3 and 4 at their default; only such
    // growth sends on 2, the connector that answers the size.
    const bool grows = static_cast<size_t>(index) >= v.size();
    if (grows) v.resize(static_cast<size_t>(index) + 1);
    v[static_cast<size_t>(index)] = value;
    return grows;
  });
  Send(NewEventId(), 0);
  Send(NewEventId(), 1);
  if (grew) Send(NewEventId(), 2);
}

template <typename E>
void CInstArrayStore<E>::L2R_TriggerId(int, int k) {
  switch (kn::ConnIndex(k)) {
    case 2:
      Set();
      return;
    case 3:
      m_aValues.Publish({});
      Send(NewEventId(), 0);
      Send(NewEventId(), 2);
      return;
    case 4: {
      std::vector<T> copy = m_aValues.TakeSpare();
      // The elements are copied, so the store keeps its own array whatever later happens to the
      // input's.
      if (const std::vector<T>* in = E::ArrayIn(*this, 4, NewEventId())) copy.assign(in->begin(), in->end());
      m_aValues.Publish(std::move(copy));
      Send(NewEventId(), 0);
      Send(NewEventId(), 1);
      Send(NewEventId(), 2);
      return;
    }
    default:
      return;
  }
}

template <typename E>
int CInstArrayStore<E>::R2L_GetInt(int, int k) {
  return kn::ConnIndex(k) == 2 ? static_cast<int>(m_aValues.Size()) : 0;
}

template <typename E>
void CInstArrayStore<E>::LoadData(CArchive& ar, short version) {
  // For older data nothing is read from the archive and the current values stay.
  if (version < E::kStoreVersion) return;
  m_aValues.Publish(E::Load(ar, E::kStoreClass));
}

// The member templates are defined in this source file, so a further element type needs its own
// instantiation here to link.
template class CInstArrayStore<FloatElements>;
template class CInstArrayStore<IntElements>;
template class CInstArrayStore<StringElements>;

// --- Getters -------------------------------------------------------------------

namespace {

constexpr short kGetAtVersion = 94;

}  // namespace

template <typename E>
void CInstGetAt<E>::Fetch() {
  const std::vector<T>* array = E::ArrayIn(*this, 0, NewEventId());
  const int index = InInt(1, NewEventId());
  // With three elements, index 2 keeps the last one; 3, -1 or a null array keep a default value
  // instead of the previous result.
  if (array && index >= 0 && static_cast<size_t>(index) < array->size()) {
    Keep((*array)[static_cast<size_t>(index)]);
  } else {
    Keep(T());
  }
}

template <typename E>
void CInstGetAt<E>::L2R_TriggerId(int id, int k) {
  if (kn::ConnIndex(k) != 2) return;
  Fetch();
  Send(id, 0);
  Send(id, 1);
}

template <typename E>
void CInstGetAt<E>::SaveData(CArchive& ar) {
  // The int goes out as a LONG, and LoadData must read the same type to stay in step with the
  // archive.
  if constexpr (std::is_same_v<T, int>) {
    ar << static_cast<LONG>(Kept());
  } else {
    ar << Kept();
  }
}

template <typename E>
void CInstGetAt<E>::LoadData(CArchive& ar, short version) {
  // Returns before touching the archive, since a read here would consume bytes that belong to
  // whatever follows.
  if (version < kGetAtVersion) {
    m_bNeedsInit = 1;
    return;
  }
  if constexpr (std::is_same_v<T, int>) {
    LONG v = 0;
    ar >> v;
    Keep(v);
  } else {
    T v{};
    ar >> v;
    Keep(std::move(v));
  }
}

template class CInstGetAt<FloatElements>;
template class CInstGetAt<IntElements>;
template class CInstGetAt<StringElements>;

// --- Graph Create ----------------------------------------------------------------

void CInstCustomGraph::L2R_TriggerId(int, int k) {
  switch (kn::ConnIndex(k)) {
    case 0: {
      int n = InInt(0, NewEventId());
      if (n < 1) return;
      n = CapCount(n, kMaxArrayElements, m_capNotice, "CInstCustomGraph::L2R_TriggerId", "N");
      // Compared after CapCount, because the capped n is the size that resize would get; an
      // unchanged size sends nothing.
      if (static_cast<size_t>(n) == m_aValues.Size()) return;
      m_aValues.Modify([&](std::vector<float>& v) { v.resize(static_cast<size_t>(n)); });
      Send(NewEventId());
      return;
    }
    case 3: {
      // Inside a synth, element writes are ignored until InitAfterLoad has run; without a synth
      // they go through at once.
      if (!m_bLoaded && GetSynth() != nullptr) return;
      const int index = InInt(1, NewEventId());
      const float value = InFloat(2, NewEventId());
      const bool changed = m_aValues.Modify([&](std::vector<float>& v) {
        // The bounds check sits inside Modify so that it tests the same vector it writes. Storing
        // 0.5 over 0.5 returns false, and nothing is sent.
        if (index < 0 || static_cast<size_t>(index) >= v.size()) return false;
        float& e = v[static_cast<size_t>(index)];
        const bool differs = e != value;
        e = value;
        return differs;
      });
      if (changed) Send(NewEventId());
      return;
    }
    default:
      return;
  }
}

void CInstCustomGraph::InitAfterLoad() {
  m_bLoaded = true;
  // LoadData publishes the values without sending, so this is the send that announces them.
  Send(NewEventId());
}

void CInstCustomGraph::LoadData(CArchive& ar, short) {
  m_aValues.Publish(LoadFloats(ar, "CInstCustomGraph"));
}

// --- Index-addressed container --------------------------------------------------

void CInstFloatArray::L2R_TriggerId(int id, int k) {
  // Send(id) below reuses the incoming id, so a trigger that loops back here stops. The id is
  // stored before any work, and a second input fired with the same id is ignored too.
  if (id == m_nLastTriggerId) return;
  m_nLastTriggerId = id;
  switch (kn::ConnIndex(k)) {
    case 0: {
      int count = InInt(0, NewEventId());
      if (count < 0) return;
      count = CapCount(count, kMaxArrayElements, m_capNotice, "CInstFloatArray::L2R_TriggerId", "Size");
      m_data.resize(static_cast<size_t>(count));
      return;
    }
    case 1: {
      const int index = InInt(1, NewEventId());
      // A negative index selects element 0. An index past the end is still remembered, but
      // m_fValue stays as it was and nothing is sent.
      m_nIndex = std::max(index, 0);
      if (static_cast<size_t>(m_nIndex) >= m_data.size()) return;
      m_fValue = m_data[static_cast<size_t>(m_nIndex)];
      Send(id);
      return;
    }
    case 2:
      // Writes go to the index left by the last connector 1 trigger, and a resize does not adjust
      // it. With index 6 and a size cut from 8 to 4, the write is dropped until the array grows
      // past 6 again or another index is chosen.
      if (static_cast<size_t>(m_nIndex) >= m_data.size()) return;
      m_fValue = InFloat(2, NewEventId());
      m_data[static_cast<size_t>(m_nIndex)] = m_fValue;
      Send(id);
      return;
    default:
      return;
  }
}

void CInstFloatArray::LoadData(CArchive& ar, short) { m_data = LoadFloats(ar, "CInstFloatArray"); }

}  // namespace kn::data
