// The string-array primitives: sorting, splitting at a position, finding
// an element, joining into one string and cutting a string into
// one-character strings.
//
// Fields: the result arrays are ArrayValues (array_value.h), shared by the
// threads that ask and change them; m_nLastTriggerId belongs to whichever
// thread delivers the triggers (see event_rate.h).
#pragma once

#include "prims/data/array_value.h"
#include "prims/data/event_rate.h"

namespace kn::data {

// On a trigger, a sorted copy of the input's array (byte-wise, unsigned),
// and a trigger with a new id; an input without an array changes nothing
// and sends nothing. Requests answer the last result.
class CInstStringArraySort final : public CInstDataFlow {
 public:
  using CInstDataFlow::CInstDataFlow;
  void L2R_TriggerId(int id, int k) override;
  kn::StringVector* R2L_GetStringArray(int /*id*/, int /*k*/) override { return m_aValues.Answer(); }

  ArrayValue<CString> m_aValues;
};

// The elements before "Pos" (output 0) and from "Pos" on (output 1),
// computed at every request; no array when the input has none.
class CInstStringArraySplit final : public CInstForwarding {
 public:
  using CInstForwarding::CInstForwarding;
  kn::StringVector* R2L_GetStringArray(int id, int k) override;
  void L2R_TriggerId(int id, int k) override;

  ArrayValue<CString> m_aLeft;
  ArrayValue<CString> m_aRight;
};

// The index of the first (with "Rev" the last) element equal to "Find", or
// -1; ignoring case unless "Case".
class CInstStringArrayFind final : public CInstForwarding {
 public:
  using CInstForwarding::CInstForwarding;
  int R2L_GetInt(int id, int k) override;
};

// The elements joined with no separator.
class CInstStringArrayToString final : public CInstForwarding {
 public:
  using CInstForwarding::CInstForwarding;
  CString R2L_GetString(int id, int k, CInstReference* ref) override;
};

// One one-byte string per byte of the input string.
class CInstStringToStringArray final : public CInstForwarding {
 public:
  using CInstForwarding::CInstForwarding;
  kn::StringVector* R2L_GetStringArray(int id, int k) override;

  ArrayValue<CString> m_aValues;
};

}  // namespace kn::data
