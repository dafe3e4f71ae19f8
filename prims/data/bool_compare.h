// The boolean primitives: the logic gates, the comparisons of two floats or
// two ints (computed on request, forwarding triggers) and the two edge
// detectors that turn a change of a boolean into a trigger.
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

#define KN_COMPARE_CLASS(NAME, T, OP)                                        \
  class NAME final : public CInstCompare<T, &compare_ops::OP<T>> {          \
   public:                                                                   \
    using CInstCompare::CInstCompare;                                        \
  };
KN_COMPARE_CLASS(CInstCompFloat, float, Equal)
KN_COMPARE_CLASS(CInstLess, float, Less)
KN_COMPARE_CLASS(CInstFloatLessEqual, float, LessEqual)
KN_COMPARE_CLASS(CInstFloatGreater, float, Greater)
KN_COMPARE_CLASS(CInstFloatGreaterEqual, float, GreaterEqual)
KN_COMPARE_CLASS(CInstCompInt, int, Equal)
KN_COMPARE_CLASS(CInstIntLess, int, Less)
KN_COMPARE_CLASS(CInstIntLessEqual, int, LessEqual)
KN_COMPARE_CLASS(CInstIntGreater, int, Greater)
KN_COMPARE_CLASS(CInstIntGreaterEqual, int, GreaterEqual)
#undef KN_COMPARE_CLASS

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
