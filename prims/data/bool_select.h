// The boolean selects (293, 101, 94), which answer their "TRUE value" or
// "FALSE value" input by a Boolean condition on input 2, and the Trigger
// Switch (259), which lets triggers through while its Boolean input is true.
//
// A select stores the condition as a trigger on input 2 last changed it (and
// as loaded); the Int form chooses by that stored condition, the Float and
// String forms ask the condition afresh for each request. Triggers on a
// value input pass only when that input is the chosen one; a condition
// trigger passes only when it changes the condition.
//
// Fields: written and read on the thread that delivers the component's
// triggers and requests, unguarded (event_rate.h).
#pragma once

#include "prims/data/event_rate.h"

namespace kn::data {

class CInstBSelBase : public CInstDataFlow {
 public:
  using CInstDataFlow::CInstDataFlow;

  void L2R_TriggerId(int id, int k) override;
  void SaveData(CArchive& ar) override { ar << m_bCondition; }
  void LoadData(CArchive& ar, short version) override;
  CString GetHelpText() override;

  BYTE m_bCondition = 0;

 protected:
  // A condition trigger with this id changed the condition.
  virtual void ConditionChanged(int /*id*/) {}
};

// Int Select (293): chooses by the stored condition; caches per request id.
class CInstBSelInt final : public CInstBSelBase {
 public:
  using CInstBSelBase::CInstBSelBase;
  int R2L_GetInt(int id, int k) override;
  CString GetName() override { return CString("Int Select"); }

  int m_nCacheId = -1;
  int m_nValue = 0;

 protected:
  void ConditionChanged(int id) override {
    if (id == m_nCacheId) m_nCacheId = -1;
  }
};

// Float Select (101): asks the condition afresh; caches per request id.
class CInstBSelFloat final : public CInstBSelBase {
 public:
  using CInstBSelBase::CInstBSelBase;
  float R2L_GetFloat(int id, int k) override;
  CString GetName() override { return CString("Float Select"); }

  int m_nCacheId = -1;
  float m_fValue = 0.0f;

 protected:
  void ConditionChanged(int id) override {
    if (id == m_nCacheId) m_nCacheId = -1;
  }
};

// String Select (94): asks the condition afresh, no cache; answers the
// chosen input's colour too.
class CInstBSelString final : public CInstBSelBase {
 public:
  using CInstBSelBase::CInstBSelBase;
  CString R2L_GetString(int id, int k, CInstReference* ref) override;
  DWORD* R2L_GetColor(int id, int k) override;
  CString GetName() override { return CString("String Select"); }
};

class CInstBSwitchTrig final : public CInstDataFlow {
 public:
  using CInstDataFlow::CInstDataFlow;

  void L2R_TriggerId(int id, int k) override;
  bool TriggerOnConnect(int) override { return false; }
  CString GetName() override { return CString("Trigger Switch"); }
  CString GetHelpText() override {
    return CString("Allows triggers to pass through only when the boolean input is True");
  }

  int m_nLastTriggerId = -1;
};

}  // namespace kn::data
