// The last-changed switches (93, 97, 125, 404, 450): two inputs of one kind
// and an output that follows whichever input was triggered last. A trigger
// makes its input the current one, takes that input's value and passes on;
// the same id arriving again on the current input is dropped. The current
// input is stored with the design; the value is taken again after loading.
//
// Fields: written and read on the thread that delivers the component's
// triggers and requests, unguarded (event_rate.h).
#pragma once

#include <vector>

#include "prims/data/array_value.h"
#include "prims/data/event_rate.h"

namespace kn::data {

class CInstLSwitchBase : public CInstDataFlow {
 public:
  using CInstDataFlow::CInstDataFlow;

  void L2R_TriggerId(int id, int k) override;
  void SaveData(CArchive& ar) override { ar << m_nCurrent; }
  void LoadData(CArchive& ar, short version) override;
  CString GetHelpText() override { return CString("Outputs data from the input which most recently changed"); }

  BYTE m_nCurrent = 0;        // the input triggered last, as stored
  int m_nLastTriggerId = -1;  // -1: no value taken yet

 protected:
  // The current input's index: 1, or 0 for any other stored byte.
  int Current() const { return m_nCurrent == 1 ? 1 : 0; }
  // Takes the value of input k with the id; false when the input answers
  // none and the trigger must stop.
  virtual bool Take(int k, int id) = 0;
  // Whether the file version carries the stored byte.
  virtual bool StoresCurrent(short version) const { return version >= 40; }
};

// Int (93): sends a new id of its own and drops it when it comes back.
class CInstLSwitchInt final : public CInstLSwitchBase {
 public:
  using CInstLSwitchBase::CInstLSwitchBase;
  void L2R_TriggerId(int id, int k) override;
  int R2L_GetInt(int id, int k) override;
  void InitAfterLoad() override { m_nValue = InInt(Current(), NewEventId()); }
  CString GetName() override { return CString("Int Switch"); }

  int m_nLastSentId = -1;
  int m_nValue = 0;

 protected:
  bool Take(int k, int id) override {
    m_nValue = InInt(k, id);
    return true;
  }
};

// Float (97).
class CInstLSwitchFloat final : public CInstLSwitchBase {
 public:
  using CInstLSwitchBase::CInstLSwitchBase;
  float R2L_GetFloat(int id, int k) override;
  void InitAfterLoad() override { m_fValue = InFloat(Current(), NewEventId()); }
  CString GetName() override { return CString("Float Switch"); }

  float m_fValue = 0.0f;

 protected:
  bool Take(int k, int id) override {
    m_fValue = InFloat(k, id);
    return true;
  }
};

// String (125): holds nothing; answers the current input's present text.
class CInstLSwitchString final : public CInstLSwitchBase {
 public:
  using CInstLSwitchBase::CInstLSwitchBase;
  CString R2L_GetString(int id, int, CInstReference*) override { return InString(Current(), id); }
  CString GetName() override { return CString("String Switch"); }

 protected:
  bool Take(int, int) override { return true; }
};

// Colour (404): an input that answers no colour leaves everything as it was
// and sends nothing. Reads its stored byte in every file version.
class CInstLSwitchColour final : public CInstLSwitchBase {
 public:
  using CInstLSwitchBase::CInstLSwitchBase;
  DWORD* R2L_GetColor(int id, int k) override;
  void InitAfterLoad() override { ReadColour(Current(), NewEventId()); }
  CString GetName() override { return CString("Colour Switch"); }

  DWORD m_colour = 0xFF000000;

 protected:
  bool Take(int k, int id) override { return ReadColour(k, id); }
  bool StoresCurrent(short) const override { return true; }
  bool ReadColour(int k, int id);
};

// Float array (450): an input that answers no array keeps the held one;
// the held array is answered as array_value.h says.
class CInstLSwitchGraph final : public CInstLSwitchBase {
 public:
  using CInstLSwitchBase::CInstLSwitchBase;
  kn::FloatVector* R2L_GetFloatArray(int id, int k) override;
  void InitAfterLoad() override { Take(Current(), NewEventId()); }
  CString GetName() override { return CString("Float Array Switch"); }

  ArrayValue<float> m_aValues;

 protected:
  bool Take(int k, int id) override;
};

}  // namespace kn::data
