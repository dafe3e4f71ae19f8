// The boolean primitives: the logic gates, the comparisons of two floats or
// two ints (computed on request, forwarding triggers) and the two edge
// detectors that turn a change of a boolean into a trigger.
//
// Fields: written and read only by the thread that delivers the component's
// triggers and requests, unguarded (see event_rate.h).
#pragma once

#include <type_traits>

#include "prims/data/event_rate.h"

namespace kn::data {

// in0 AND in1; input 1 is not read when input 0 is false.
class CInstBooleanAnd final : public CInstForwarding {
 public:
  using CInstForwarding::CInstForwarding;
  bool R2L_GetBoolean(int id, int) override { return InBool(0, id) && InBool(1, id); }
};

// in0 OR in1; input 1 is not read when input 0 is true.
class CInstBooleanOr final : public CInstForwarding {
 public:
  using CInstForwarding::CInstForwarding;
  bool R2L_GetBoolean(int id, int) override { return InBool(0, id) || InBool(1, id); }
};

class CInstBoolNot final : public CInstForwarding {
 public:
  using CInstForwarding::CInstForwarding;
  bool R2L_GetBoolean(int id, int) override { return !InBool(0, id); }
};

// Compares in0 with in1, input 0 read first; floats exactly.
template <typename T, bool (*Cmp)(T, T)>
class CInstCompare : public CInstForwarding {
 public:
  using CInstForwarding::CInstForwarding;
  bool R2L_GetBoolean(int id, int) override {
    const T a = Read(0, id);
    return Cmp(a, Read(1, id));
  }

 private:
  T Read(int k, int id) const {
    if constexpr (std::is_same_v<T, float>) {
      return InFloat(k, id);
    } else {
      return InInt(k, id);
    }
  }
};

namespace compare_ops {
template <typename T> constexpr bool Equal(T a, T b) { return a == b; }
template <typename T> constexpr bool Less(T a, T b) { return a < b; }
template <typename T> constexpr bool LessEqual(T a, T b) { return a <= b; }
template <typename T> constexpr bool Greater(T a, T b) { return a > b; }
template <typename T> constexpr bool GreaterEqual(T a, T b) { return a >= b; }
}  // namespace compare_ops

KN_DATA_CLASS(CInstCompFloat, CInstCompare<float, &compare_ops::Equal<float>>);
KN_DATA_CLASS(CInstLess, CInstCompare<float, &compare_ops::Less<float>>);
KN_DATA_CLASS(CInstFloatLessEqual, CInstCompare<float, &compare_ops::LessEqual<float>>);
KN_DATA_CLASS(CInstFloatGreater, CInstCompare<float, &compare_ops::Greater<float>>);
KN_DATA_CLASS(CInstFloatGreaterEqual, CInstCompare<float, &compare_ops::GreaterEqual<float>>);
KN_DATA_CLASS(CInstCompInt, CInstCompare<int, &compare_ops::Equal<int>>);
KN_DATA_CLASS(CInstIntLess, CInstCompare<int, &compare_ops::Less<int>>);
KN_DATA_CLASS(CInstIntLessEqual, CInstCompare<int, &compare_ops::LessEqual<int>>);
KN_DATA_CLASS(CInstIntGreater, CInstCompare<int, &compare_ops::Greater<int>>);
KN_DATA_CLASS(CInstIntGreaterEqual, CInstCompare<int, &compare_ops::GreaterEqual<int>>);

// Sends the trigger's own id when the boolean at its input changes in the
// chosen direction (no repeat test on the id), then keeps the new value.
// Stores the last value as one byte from file version 40.
class CInstBoolEdge : public CInstDataFlow {
 public:
  using CInstDataFlow::CInstDataFlow;

  void L2R_TriggerId(int id, int) override;
  void SaveData(CArchive& ar) override;
  void LoadData(CArchive& ar, short version) override;

  bool m_bValue = false;

 protected:
  // True: false to true; false: true to false.
  virtual bool Rising() const = 0;
};

class CInstBoolToTriggerUp final : public CInstBoolEdge {
 public:
  using CInstBoolEdge::CInstBoolEdge;

 protected:
  bool Rising() const override { return true; }
};

class CInstBoolToTriggerDown final : public CInstBoolEdge {
 public:
  using CInstBoolEdge::CInstBoolEdge;

 protected:
  bool Rising() const override { return false; }
};

}  // namespace kn::data
