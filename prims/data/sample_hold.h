// The sample-and-hold family (90, 100, 104, 129, 496, 497, 498): a trigger
// on input 1 takes a copy of input 0 (read with the trigger's id) and passes
// the trigger on; the output answers the copy, whatever id it is asked
// with, until the next sampling trigger. Triggers on input 0 are dropped.
// The area getter hands out a pointer to the held area; the arrays are
// answered as array_value.h says.
//
// The float-array form copies its input under the audio lock (the array
// may be one the audio thread fills) and sends its trigger after releasing
// it, so nothing downstream runs under the lock.
//
// Fields: written and read on the thread that delivers the component's
// triggers and requests, unguarded (event_rate.h).
#pragma once

#include <vector>

#include "prims/data/array_value.h"
#include "prims/data/event_rate.h"
#include "prims/panel/area_value.h"

namespace kn::data {

// The shared part: names, help text, and sampling on input 1.
class CInstTSwitchBase : public CInstDataFlow {
 public:
  using CInstDataFlow::CInstDataFlow;

  void L2R_TriggerId(int id, int k) override;
  CString GetHelpText() override;

 protected:
  // Reads input 0 with the id into the held value.
  virtual void Sample(int id) = 0;
};

// Int (90): a repeated sampling id is dropped entirely.
class CInstTSwitchInt final : public CInstTSwitchBase {
 public:
  using CInstTSwitchBase::CInstTSwitchBase;
  void L2R_TriggerId(int id, int k) override;
  int R2L_GetInt(int, int) override { return m_nValue; }
  void SaveData(CArchive& ar) override;
  void LoadData(CArchive& ar, short version) override;
  CString GetName() override { return CString("Int Sample and Hold"); }

  int m_nValue = 0;
  int m_nLastTriggerId = -1;

 protected:
  void Sample(int id) override { m_nValue = InInt(0, id); }
};

// Float (100).
class CInstTSwitchFloat final : public CInstTSwitchBase {
 public:
  using CInstTSwitchBase::CInstTSwitchBase;
  float R2L_GetFloat(int, int) override { return m_fValue; }
  void SaveData(CArchive& ar) override;
  void LoadData(CArchive& ar, short version) override;
  CString GetName() override { return CString("Float Sample and Hold"); }

  float m_fValue = 0.0f;

 protected:
  void Sample(int id) override { m_fValue = InFloat(0, id); }
};

// String (104).
class CInstTSwitchString final : public CInstTSwitchBase {
 public:
  using CInstTSwitchBase::CInstTSwitchBase;
  CString R2L_GetString(int, int, CInstReference*) override { return m_sValue.Get(); }
  void SaveData(CArchive& ar) override;
  void LoadData(CArchive& ar, short version) override;
  CString GetName() override { return CString("String Sample and Hold"); }

  GuardedString m_sValue;

 protected:
  void Sample(int id) override { m_sValue.Set(InString(0, id)); }
};

// Area (129): an unlinked input keeps the held area. Stores nothing.
class CInstTSwitchArea final : public CInstTSwitchBase {
 public:
  using CInstTSwitchBase::CInstTSwitchBase;
  CArea* R2L_GetArea(int, int) override { return &m_area; }
  CString GetName() override { return CString("Area Sample and Hold"); }

  CAreaValue m_area;

 protected:
  void Sample(int id) override;
};

// The three array forms: an input that answers no array empties the held
// one. The held array is an ArrayValue (array_value.h), stored as an int32
// count and the elements.
template <class T>
class CInstTSwitchArrayOf : public CInstTSwitchBase {
 public:
  using CInstTSwitchBase::CInstTSwitchBase;
  void SaveData(CArchive& ar) override;
  void LoadData(CArchive& ar, short version) override;

  ArrayValue<T> m_aValues;

 protected:
  void Hold(const std::vector<T>* source) {
    std::vector<T> held = m_aValues.TakeSpare();
    if (source) held.assign(source->begin(), source->end());
    m_aValues.Publish(std::move(held));
  }
};

// Float array (496): copies under the audio lock, triggers after it.
class CInstTSwitchFloatArray final : public CInstTSwitchArrayOf<float> {
 public:
  using CInstTSwitchArrayOf::CInstTSwitchArrayOf;
  void L2R_TriggerId(int id, int k) override;
  kn::FloatVector* R2L_GetFloatArray(int, int) override { return m_aValues.Answer(); }
  CString GetName() override { return CString("Float Array Sample and Hold"); }

 protected:
  void Sample(int id) override;
};

// Int array (497).
class CInstTSwitchIntArray final : public CInstTSwitchArrayOf<int> {
 public:
  using CInstTSwitchArrayOf::CInstTSwitchArrayOf;
  kn::IntVector* R2L_GetIntArray(int, int) override { return m_aValues.Answer(); }
  CString GetName() override { return CString("Int Array Sample and Hold"); }

 protected:
  void Sample(int id) override;
};

// String array (498).
class CInstTSwitchStringArray final : public CInstTSwitchArrayOf<CString> {
 public:
  using CInstTSwitchArrayOf::CInstTSwitchArrayOf;
  kn::StringVector* R2L_GetStringArray(int, int) override { return m_aValues.Answer(); }
  CString GetName() override { return CString("String Array Sample and Hold"); }

 protected:
  void Sample(int id) override;
};

}  // namespace kn::data
