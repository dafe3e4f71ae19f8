// Float-array maths: element-wise addition and multiplication of two arrays
// or of an array and a float, rotation, a section, one element, the
// maximum, the sum, sorting, normalisation and decibels. Each keeps its
// result and answers requests from it.
//
// Fields: the result arrays are ArrayValues (array_value.h), shared by the
// threads that ask and change them; the ids and single numbers belong to
// whichever thread delivers the triggers (see event_rate.h).
#pragma once

#include <atomic>

#include "prims/data/array_value.h"
#include "prims/data/event_rate.h"

namespace kn::data {

// A float-array result cached as Float Power caches its float: a trigger
// with a new id recomputes (reading with that id) and passes on; the first
// request computes; a later request with a new id recomputes only while a
// trigger is being spread over several links.
class CInstCachedArray : public CInstFloatArrayResult {
 public:
  using CInstFloatArrayResult::CInstFloatArrayResult;

  void L2R_TriggerId(int id, int k) override;
  kn::FloatVector* R2L_GetFloatArray(int id, int k) override;

  // A trigger's thread writes them and a request from any thread reads and
  // writes them: atomic, so that a request that meets a trigger reads one id
  // or the other (the result itself is guarded by m_aValues).
  std::atomic<int> m_nLastTriggerId{kNotComputed};
  std::atomic<int> m_nLastRequestId{-1};

 protected:
  // Reads the inputs with the id and makes the result from them.
  virtual void Recompute(int id) = 0;
};

// A cached result built from the inputs in the buffer of an earlier result.
class CInstArrayCaching : public CInstCachedArray {
 public:
  using CInstCachedArray::CInstCachedArray;

 protected:
  // The result from the inputs read with the id, built in `out`, which
  // holds an earlier result (ArrayValue::TakeBuffer) that it replaces.
  virtual void Compute(int id, kn::FloatVector& out) = 0;

 private:
  void Recompute(int id) final;
};

// The element-wise sum of two arrays, the shorter padded with zeros; a copy
// of the one that exists; empty without either. Runs under the audio lock.
class CInstFloatArrayAddArray final : public CInstArrayCaching {
 public:
  using CInstArrayCaching::CInstArrayCaching;

 protected:
  void Compute(int id, kn::FloatVector& out) override;
};

// x + a[i] for every element.
class CInstFloatArrayAdd final : public CInstArrayCaching {
 public:
  using CInstArrayCaching::CInstArrayCaching;

 protected:
  void Compute(int id, kn::FloatVector& out) override;
};

// a[i] x x for every element. The inputs are read first and the product
// is then written over the published result where no other thread holds it
// (ArrayValue::Rebuild), so that a trigger touches the input and one result
// buffer only.
class CInstFloatArrayMult final : public CInstCachedArray {
 public:
  using CInstCachedArray::CInstCachedArray;

 protected:
  void Recompute(int id) override;
};

// a[i] x b[i] over the shorter length; empty when either is missing.
class CInstFloatArrayMultArray final : public CInstArrayCaching {
 public:
  using CInstArrayCaching::CInstArrayCaching;

 protected:
  void Compute(int id, kn::FloatVector& out) override;
};

// The array rotated right by "Shift" (left when negative), computed on
// "DoIt" and on the very first request.
class CInstFloatArrayShift final : public CInstFloatArrayResult {
 public:
  using CInstFloatArrayResult::CInstFloatArrayResult;

  void L2R_TriggerId(int id, int k) override;
  kn::FloatVector* R2L_GetFloatArray(int id, int k) override;

  int m_nLastTriggerId = kNotComputed;

 private:
  void Compute(int id);
};

// "N" values from index "First".
class CInstFloatArraySection final : public CInstFloatArrayResult {
 public:
  using CInstFloatArrayResult::CInstFloatArrayResult;

  void L2R_TriggerId(int id, int k) override;
  void InitAfterLoad() override;

  int m_nCount = 1;
  int m_nFirst = 0;

 private:
  // Fills the result; sends the id when the section exists.
  void Compute(int id);
};

// The element at "index", sent on only when it changes.
class CInstGraphToFloat final : public CInstDataFlow {
 public:
  using CInstDataFlow::CInstDataFlow;

  void L2R_TriggerId(int id, int k) override;
  float R2L_GetFloat(int, int) override { return m_fValue; }

  float m_fValue = 0.0f;
};

// The first largest element and its index.
class CInstGraphMax final : public CInstDataFlow {
 public:
  using CInstDataFlow::CInstDataFlow;

  void L2R_TriggerId(int id, int k) override;
  int R2L_GetInt(int id, int k) override;
  float R2L_GetFloat(int id, int k) override;

  int m_nIndex = 0;
  float m_fValue = 0.0f;
};

// The sum in index order, rounded to a float after every addition.
class CInstGraphSum final : public CInstDataFlow {
 public:
  using CInstDataFlow::CInstDataFlow;

  void L2R_TriggerId(int id, int k) override;
  float R2L_GetFloat(int, int) override { return m_fValue; }

  float m_fValue = 0.0f;
};

// A sorted copy, ascending; values that are not numbers go last. Sorts
// again when the input's links change.
class CInstGraphSort final : public CInstFloatArrayResult {
 public:
  using CInstFloatArrayResult::CInstFloatArrayResult;

  void L2R_TriggerId(int id, int k) override;
  void InLinksChanged(int k) override { L2R_TriggerId(NewEventId(), k); }

};

// The array scaled so that its largest magnitude is 1.
class CInstGraphNorm final : public CInstFloatArrayResult {
 public:
  using CInstFloatArrayResult::CInstFloatArrayResult;

  void L2R_TriggerId(int id, int k) override;
  void InitAfterLoad() override { Compute(NewEventId()); }


 private:
  void Compute(int id);
};

// 20 x log10 of every element, with no floor.
class CInstGraphLog final : public CInstFloatArrayResult {
 public:
  using CInstFloatArrayResult::CInstFloatArrayResult;

  void L2R_TriggerId(int id, int k) override;

};

}  // namespace kn::data
