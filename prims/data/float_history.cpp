/*
 * Keeps three float sequences up to date as triggers arrive and answers requests from them.
 * Control enters through L2R_TriggerId, where the connector index picks the action: the inputs are
 * read, the stored sequence is changed, and any Send follows the change, so that a receiver that
 * asks back finds the new values. The history is held in two orders that must be rebuilt together,
 * the stack does its reading and sending outside its own lock, and the drawn array carries its
 * drag state from one step to the next.
 */
#include "prims/data/float_history.h"

#include <algorithm>

#include "core/conversions.h"
#include "core/helpers.h"

namespace kn::data {

// --- Float History ---------------------------------------------------------------

void CInstFloatArrayHistory::RebuildReversed() {
  // Must run after each change to m_aHistory and before the Send that announces it, or a request
  // with "Rev" set would answer the previous order. History [3, 2, 1] gives [1, 2, 3].
  kn::FloatVector reversed = m_aReversed.TakeSpare();
  m_aHistory.Read([&](const kn::FloatVector& h) { reversed.assign(h.rbegin(), h.rend()); });
  m_aReversed.Publish(std::move(reversed));
}

void CInstFloatArrayHistory::L2R_TriggerId(int id, int k) {
  switch (kn::ConnIndex(k)) {
    case 0: {
      // The floor of 0 matters because the size is cast to size_t below, where a negative number
      // would become a huge one.
      const int size = std::max(
          CapCount(InInt(0, id), kMaxArrayElements, m_capNotice, "CInstFloatArrayHistory::L2R_TriggerId",
                   "Size"),
          0);
      const bool changed = m_aHistory.Modify([&](kn::FloatVector& h) {
        const bool differs = h.size() != static_cast<size_t>(size);
        // Shrinking drops the oldest values, which sit at the end; growing appends zeros there, as
        // if they were the oldest.
        h.resize(static_cast<size_t>(size));
        return differs;
      });
      RebuildReversed();
      if (changed) Send(id);
      return;
    }
    case 2: {
      const float v = InFloat(1, id);
      m_aHistory.Modify([&](kn::FloatVector& h) {
        // With size 0 the value is dropped: there is no front to write, and end() - 1 would be
        // invalid.
        if (h.empty()) return;
        // Moves every value one place towards the end and loses the oldest. The ranges overlap to
        // the right, so the copy has to run from the back. Adding 4 to [3, 2, 1] gives [4, 3, 2].
        std::copy_backward(h.begin(), h.end() - 1, h.end());
        h.front() = v;
      });
      RebuildReversed();
      Send(id);
      return;
    }
    default:
      return;
  }
}

kn::FloatVector* CInstFloatArrayHistory::R2L_GetFloatArray(int id, int) {
  return InBool(3, id) ? m_aReversed.Answer() : m_aHistory.Answer();
}

void CInstFloatArrayHistory::LoadData(CArchive& ar, short) {
  m_aHistory.Publish(LoadFloats(ar, "CInstFloatArrayHistory"));
  // The reversed copy is made at once, so "Rev" answers the loaded history
  // before the first trigger.
  RebuildReversed();
}

// --- Float Stack -----------------------------------------------------------------

void CInstFloatStack::L2R_TriggerId(int id, int k) {
  switch (kn::ConnIndex(k)) {
    case 1: {
      // Read before the lock is taken: an input chain that asked this stack for its top would
      // otherwise lock m_mutex twice on one thread.
      const float v = InFloat(0, NewEventId());
      {
        std::lock_guard lock(m_mutex);
        m_stack.push_back(v);
      }
      break;
    }
    case 2: {
      std::lock_guard lock(m_mutex);
      // Popping an empty stack changes nothing, yet both outputs are still triggered below.
      if (!m_stack.empty()) m_stack.pop_back();
      break;
    }
    default:
      return;
  }
  // The case blocks have released m_mutex by now, so a receiver can request the top or the count
  // from within the Send.
  Send(id, 0);
  Send(id, 1);
}

float CInstFloatStack::R2L_GetFloat(int, int k) {
  std::lock_guard lock(m_mutex);
  switch (kn::ConnIndex(k)) {
    case 0: return m_stack.empty() ? 0.0f : m_stack.back();
    case 1: return static_cast<float>(m_stack.size());
    default: return 0.0f;
  }
}

int CInstFloatStack::R2L_GetInt(int, int k) {
  std::lock_guard lock(m_mutex);
  switch (kn::ConnIndex(k)) {
    case 0: return m_stack.empty() ? 0 : kn::FloatToInt(m_stack.back());
    case 1: return static_cast<int>(m_stack.size());
    default: return 0;
  }
}

// --- Float Array Draw ------------------------------------------------------------

void CInstFloatArrayDraw::SetSize(int id) {
  const int n = std::max(
      CapCount(InInt(0, id), kMaxArrayElements, m_capNotice, "CInstFloatArrayDraw::L2R_TriggerId", "N"), 0);
  const bool changed = m_aValues.Modify([&](kn::FloatVector& v) {
    const bool differs = v.size() != static_cast<size_t>(n);
    v.resize(static_cast<size_t>(n));
    return differs;
  });
  if (changed) Send(id);
}

void CInstFloatArrayDraw::Step(int id) {
  const int size = static_cast<int>(m_aValues.Size());
  // Limits an index to 0..size - 1. For an empty array it gives -1, since min(max(5, 0), -1) is
  // -1, and the writes below skip that index.
  auto clamped = [size](int index) { return std::min(std::max(index, 0), size - 1); };
  const bool drag = InBool(3, id);
  // The first step of a drag sets the start point from the current inputs, so a new line doesn't
  // join the end of the previous drag.
  if (drag && !m_bWasDragging) {
    m_nLastIndex = clamped(InInt(1, id));
    m_fLastValue = InFloat(2, id);
    m_bDrawing = 1;
    m_bWasDragging = 1;
  } else if (!drag && m_bWasDragging) {
    m_bDrawing = 0;
    m_bWasDragging = 0;
  }
  if (!m_bDrawing) return;

  const float v = InFloat(2, id);
  const int i = clamped(InInt(1, id));
  const int last = m_nLastIndex;
  const float from = m_fLastValue;
  // Change in value per index. The test for equal indices avoids a division by zero.
  const float slope = i != last ? (v - from) / static_cast<float>(i - last) : 0.0f;
  const bool changed = m_aValues.Modify([&](kn::FloatVector& values) {
    kn::FloatVector before = values;
    const int n = static_cast<int>(values.size());
    auto put = [&](int j, float value) {
      // The start index may lie past the end if the array shrank since the last step. With 4
      // elements and a line from 9 to 2, only 3 is written.
      if (j >= 0 && j < n) values[static_cast<size_t>(j)] = value;
    };
    if (last < i) {
      // The end point is left out; the next step starts from it. From index 2, value 0 to index 4,
      // value 1 the slope is 0.5, so element 2 becomes 0 and element 3 becomes 0.5.
      for (int j = last; j < i; ++j) put(j, from + static_cast<float>(j - last) * slope);
    } else if (i < last) {
      // The same line walked downwards, again without its end point. From index 4, value 1 to
      // index 2, value 0 the slope is 0.5, so element 4 becomes 1 and element 3 becomes 0.5.
      for (int step = 0; last - step > i; ++step) put(last - step, from - static_cast<float>(step) * slope);
    } else if (i >= 0) {
      put(i, v);
    }
    return values != before;
  });
  if (changed) Send(id);
  m_fLastValue = v;
  m_nLastIndex = i;
}

void CInstFloatArrayDraw::Replace(int id) {
  kn::FloatVector values;
  CInstInput* in = InputAt(5);
  // A graph takes precedence: when one is delivered, even an empty one, the array input isn't
  // tried.
  if (CFloatBuffer* graph = in ? in->R2L_GetGraph(id, 5) : nullptr) {
    if (graph->data && graph->count > 0) values.assign(graph->data, graph->data + graph->count);
  } else if (const kn::FloatVector* array = FloatArrayIn(*this, 5, id)) {
    values = *array;
  }
  // An empty source leaves the drawn array as it was instead of zeroing it.
  if (values.empty()) return;
  m_aValues.Modify([&](kn::FloatVector& v) {
    // The array keeps its own size: a longer source is cut and a shorter one padded with zeros, so
    // [1, 2] put into 4 elements gives [1, 2, 0, 0].
    values.resize(v.size());
    v.swap(values);
  });
}

void CInstFloatArrayDraw::L2R_TriggerId(int id, int k) {
  switch (kn::ConnIndex(k)) {
    case 0: SetSize(id); return;
    case 4: Step(id); return;
    case 5: Replace(id); return;
    default: return;
  }
}

void CInstFloatArrayDraw::LoadData(CArchive& ar, short) {
  m_aValues.Publish(LoadFloats(ar, "CInstFloatArrayDraw"));
}

}  // namespace kn::data
