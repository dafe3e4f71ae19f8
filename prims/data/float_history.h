// Three primitives that keep a sequence of floats and change it step by
// step: Float History (the last N values added), Float Stack (last in,
// first out) and Float Array Draw (a line drawn into an array while the
// mouse drags).
//
// Fields: the arrays are ArrayValues (array_value.h) and the stack has a
// lock of its own, as other threads may ask for them while one changes
// them; the drag state belongs to whichever thread delivers the triggers
// (see event_rate.h).
#pragma once

#include <deque>
#include <mutex>

#include "prims/data/array_value.h"
#include "prims/data/event_rate.h"

namespace kn::data {

// The last "Size" values added, newest first (newest last with "Rev").
// Stores the history.
class CInstFloatArrayHistory final : public CInstDataFlow {
 public:
  using CInstDataFlow::CInstDataFlow;

  void L2R_TriggerId(int id, int k) override;
  kn::FloatVector* R2L_GetFloatArray(int id, int k) override;
  void SaveData(CArchive& ar) override { SaveFloats(ar, m_aHistory.Snapshot()); }
  void LoadData(CArchive& ar, short version) override;

  ArrayValue<float> m_aHistory;
  ArrayValue<float> m_aReversed;
  CapNotice m_capNotice;

 private:
  void RebuildReversed();
};

// A stack of floats: "Push" pushes input 0, "Pop" drops the top. Output 0
// answers the top (0.0 when empty), output 1 the count.
class CInstFloatStack final : public CInstDataFlow {
 public:
  using CInstDataFlow::CInstDataFlow;

  void L2R_TriggerId(int id, int k) override;
  float R2L_GetFloat(int id, int k) override;
  int R2L_GetInt(int id, int k) override;
  bool TriggerOnConnect(int) override { return false; }

  // Thread rule: m_stack is guarded by m_mutex.
  std::deque<float> m_stack;
  mutable std::mutex m_mutex;
};

// An array of "N" floats into which each "set" during a drag draws a line
// from the point of the previous step to the point at "index" and "value".
// "replace" takes another array, fitted to the size. Stores the array.
class CInstFloatArrayDraw final : public CInstFloatArrayResult {
 public:
  using CInstFloatArrayResult::CInstFloatArrayResult;

  void L2R_TriggerId(int id, int k) override;
  void SaveData(CArchive& ar) override { SaveFloats(ar, m_aValues.Snapshot()); }
  void LoadData(CArchive& ar, short version) override;

  int m_nLastIndex = 0;
  float m_fLastValue = 0.0f;
  BYTE m_bWasDragging = 0;
  BYTE m_bDrawing = 0;
  CapNotice m_capNotice;

 private:
  void SetSize(int id);
  void Step(int id);
  void Replace(int id);
};

}  // namespace kn::data
