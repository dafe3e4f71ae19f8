/*
 * Computes arrays and single numbers from float arrays read at the inputs. The array classes take
 * a buffer from m_aValues, fill it and publish it, and then answer requests from the published
 * result, so the input's own array is not modified. The classes differ in when they recompute:
 * some drop a repeated trigger id, some listen to one input, and some start a wave with a new id.
 * FloatArrayIn can answer null, and each method handles that before using the array.
 */
#include "prims/data/float_array_maths.h"

#include <algorithm>
#include <cmath>

#include "core/audio_lock.h"
#include "core/conversions.h"
#include "stream/fft.h"

namespace kn::data {

// --- Cached element-wise operators ---------------------------------------------

void CInstArrayCaching::Recompute(int id) {
  // Compute has to set the size of out on every path, as the versions below do by clearing,
  // assigning or resizing. After the move, out belongs to m_aValues.
  kn::FloatVector out = m_aValues.TakeBuffer();
  Compute(id, out);
  m_aValues.Publish(std::move(out));
}

void CInstCachedArray::L2R_TriggerId(int id, int) {
  if (id == m_nLastTriggerId) return;
  m_nLastTriggerId = id;
  Recompute(id);
  Send(id);
}

kn::FloatVector* CInstCachedArray::R2L_GetFloatArray(int id, int) {
  // The first request computes and counts as the trigger. Later, after trigger 7, request 7 is
  // answered from the stored array; request 8 recomputes just while InMultiLinkSend() is true, and
  // a second request 8 does not.
  if (m_nLastTriggerId == kNotComputed) {
    m_nLastTriggerId = id;
    m_nLastRequestId = id;
    Recompute(id);
  } else if (id != m_nLastRequestId) {
    m_nLastRequestId = id;
    if (id != m_nLastTriggerId && InMultiLinkSend()) Recompute(id);
  }
  return m_aValues.Answer();
}

void CInstFloatArrayAddArray::Compute(int id, kn::FloatVector& out) {
  // The lock is held from reading the inputs to the end of the sum, because a and b point at
  // arrays this object does not own.
  kn::AudioLock lock;
  const kn::FloatVector* a = FloatArrayIn(*this, 0, id);
  const kn::FloatVector* b = FloatArrayIn(*this, 1, id);
  if (a == nullptr || b == nullptr) {
    out.clear();
    // With one input missing the result is a copy of the other; with both missing it is empty.
    if (const kn::FloatVector* one = a ? a : b) out.assign(one->begin(), one->end());
    return;
  }
  // After the swap a is the longer array, so sizes 2 and 4 give 4 elements, the last two from a
  // alone.
  if (a->size() < b->size()) std::swap(a, b);
  out.resize(a->size());
  const size_t n = b->size();
  const float* pa = a->data();
  const float* pb = b->data();
  float* po = out.data();
  for (size_t i = 0; i < n; ++i) po[i] = pa[i] + pb[i];
  // The shorter array is padded with zeros (which makes -0.0 0.0).
  for (size_t i = n; i < a->size(); ++i) po[i] = pa[i] + 0.0f;
}

void CInstFloatArrayAdd::Compute(int id, kn::FloatVector& out) {
  const kn::FloatVector* a = FloatArrayIn(*this, 0, id);
  const float x = InFloat(1, id);
  if (a == nullptr) {
    out.clear();
    return;
  }
  out.resize(a->size());
  std::transform(a->begin(), a->end(), out.begin(), [x](float v) { return x + v; });
}

void CInstFloatArrayMult::Recompute(int id) {
  const kn::FloatVector* a = FloatArrayIn(*this, 0, id);
  const float x = InFloat(1, id);
  // This class replaces Recompute itself. Both inputs are read before Rebuild is called, so the
  // callback does nothing but the arithmetic.
  m_aValues.Rebuild([a, x](kn::FloatVector& out) {
    if (a == nullptr) {
      out.clear();
      return;
    }
    out.resize(a->size());
    std::transform(a->begin(), a->end(), out.begin(), [x](float v) { return v * x; });
  });
}

void CInstFloatArrayMultArray::Compute(int id, kn::FloatVector& out) {
  const kn::FloatVector* a = FloatArrayIn(*this, 0, id);
  const kn::FloatVector* b = FloatArrayIn(*this, 1, id);
  if (a == nullptr || b == nullptr) {
    out.clear();
    return;
  }
  // The product stops at the shorter array, unlike the sum, which pads it.
  const size_t n = std::min(a->size(), b->size());
  out.resize(n);
  const float* pa = a->data();
  const float* pb = b->data();
  float* po = out.data();
  for (size_t i = 0; i < n; ++i) po[i] = pa[i] * pb[i];
}

// --- Shift ------------------------------------------------------------------------

void CInstFloatArrayShift::Compute(int id) {
  const kn::FloatVector* a = FloatArrayIn(*this, 0, id);
  const int shift = InInt(1, id);
  kn::FloatVector out = m_aValues.TakeSpare();
  if (a != nullptr && !a->empty()) {
    const long long n = static_cast<long long>(a->size());
    // Brings any shift into 0 to n - 1, where a positive shift moves elements towards the end.
    // With n = 5, shift -2 becomes 3 and 0 1 2 3 4 turns into 2 3 4 0 1. The test for an empty
    // array above keeps n from being zero.
    const long long s = ((shift % n) + n) % n;
    out.resize(a->size());
    std::rotate_copy(a->begin(), a->end() - s, a->end(), out.begin());
  }
  m_aValues.Publish(std::move(out));
}

void CInstFloatArrayShift::L2R_TriggerId(int id, int k) {
  // A new array or shift amount takes effect at the next trigger of input 2; triggers elsewhere
  // are ignored, and a repeated id computes again.
  if (kn::ConnIndex(k) != 2) return;
  m_nLastTriggerId = id;
  Compute(id);
  Send(id);
}

kn::FloatVector* CInstFloatArrayShift::R2L_GetFloatArray(int id, int) {
  if (m_nLastTriggerId == kNotComputed) {
    m_nLastTriggerId = id;
    Compute(id);
  }
  return m_aValues.Answer();
}

// --- Section ------------------------------------------------------------------------

void CInstFloatArraySection::Compute(int id) {
  const kn::FloatVector* a = FloatArrayIn(*this, 0, id);
  kn::FloatVector out = m_aValues.TakeSpare();
  // The cast relies on m_nFirst not being negative, which the trigger handler and InitAfterLoad
  // ensure by refusing negative input.
  const bool exists = a != nullptr && static_cast<size_t>(m_nFirst) < a->size();
  if (exists) {
    // The sum is made in 64 bits so that a huge count cannot overflow. With 10 elements, first 8
    // and count 5, the end 13 is cut to 10 and two elements remain.
    const long long end = std::min<long long>(static_cast<long long>(m_nFirst) + m_nCount,
                                              static_cast<long long>(a->size()));
    out.assign(a->begin() + m_nFirst, a->begin() + static_cast<std::ptrdiff_t>(end));
  }
  m_aValues.Publish(std::move(out));
  // A start beyond the array publishes an empty result without telling the receivers.
  if (exists) Send(id);
}

void CInstFloatArraySection::L2R_TriggerId(int id, int k) {
  switch (kn::ConnIndex(k)) {
    case 0:
      Compute(id);
      return;
    case 1: {
      const int n = InInt(1, id);
      if (n == m_nCount) return;
      // A count below 1 is kept as 1.
      m_nCount = std::max(n, 1);
      Compute(id);
      return;
    }
    case 2: {
      const int first = InInt(2, id);
      if (first == m_nFirst || first < 0) return;
      m_nFirst = first;
      Compute(id);
      return;
    }
    default:
      return;
  }
}

void CInstFloatArraySection::InitAfterLoad() {
  const int id = NewEventId();
  m_nCount = std::max(InInt(1, id), 1);
  const int first = InInt(2, id);
  // A negative start leaves m_nFirst alone and skips the computation, though the count has already
  // been taken over.
  if (first < 0) return;
  m_nFirst = first;
  Compute(id);
}

// --- Single numbers -------------------------------------------------------------------

void CInstGraphToFloat::L2R_TriggerId(int, int) {
  const kn::FloatVector* a = FloatArrayIn(*this, 0, NewEventId());
  const int index = InInt(1, NewEventId());
  // A missing array or an index outside it keeps the last value and sends nothing.
  if (a == nullptr || index < 0 || static_cast<size_t>(index) >= a->size()) return;
  const float v = (*a)[static_cast<size_t>(index)];
  // A NaN compares unequal even to itself, so it is sent on each trigger.
  if (v == m_fValue) return;
  m_fValue = v;
  Send(NewEventId());
}

void CInstGraphMax::L2R_TriggerId(int id, int) {
  const kn::FloatVector* a = FloatArrayIn(*this, 0, id);
  m_nIndex = 0;
  m_fValue = 0.0f;
  if (a != nullptr && !a->empty()) {
    m_nIndex = FloatArrayMaxIndex(a->data(), static_cast<int>(a->size()));
    m_fValue = (*a)[static_cast<size_t>(m_nIndex)];
  }
  // Index and value are both set before the first send, so a receiver of output 0 may already ask
  // for output 1. A missing or empty array sends 0 for both.
  Send(id, 0);
  Send(id, 1);
}

int CInstGraphMax::R2L_GetInt(int, int k) {
  switch (kn::ConnIndex(k)) {
    case 0: return m_nIndex;
    case 1: return kn::FloatToInt(m_fValue);
    default: return 0;
  }
}

float CInstGraphMax::R2L_GetFloat(int, int k) {
  switch (kn::ConnIndex(k)) {
    case 0: return static_cast<float>(m_nIndex);
    case 1: return m_fValue;
    default: return 0.0f;
  }
}

void CInstGraphSum::L2R_TriggerId(int id, int) {
  const kn::FloatVector* a = FloatArrayIn(*this, 0, id);
  float sum = 0.0f;
  if (a != nullptr) {
    for (float v : *a) sum += v;
  }
  m_fValue = sum;
  Send(id);
}

// --- Whole-array results ----------------------------------------------------------------

void CInstGraphSort::L2R_TriggerId(int id, int) {
  const kn::FloatVector* a = FloatArrayIn(*this, 0, id);
  kn::FloatVector out = m_aValues.TakeSpare();
  if (a != nullptr) {
    out.assign(a->begin(), a->end());
    // The less-than of floats orders no value against a NaN, which a sort
    // must not meet: the NaNs go last, the numbers are sorted before them.
    const auto numbers = std::partition(out.begin(), out.end(), [](float v) { return !std::isnan(v); });
    // 3, NaN, 1 becomes 1, 3, NaN.
    std::sort(out.begin(), numbers);
  }
  m_aValues.Publish(std::move(out));
  Send(id);
}

void CInstGraphNorm::Compute(int id) {
  const kn::FloatVector* a = FloatArrayIn(*this, 0, id);
  kn::FloatVector out = m_aValues.TakeSpare();
  if (a != nullptr && !a->empty()) {
    // The zeros are the answer when the peak is 0, which would otherwise be divided by. For -4 and
    // 2 the peak is 4, the factor 0.25 and the result -1 and 0.5.
    out.assign(a->size(), 0.0f);
    const int n = static_cast<int>(a->size());
    const float m = std::max(std::fabs(FloatArrayMax(a->data(), n)), std::fabs(FloatArrayMin(a->data(), n)));
    if (m != 0.0f) {
      const float factor = 1.0f / m;
      std::transform(a->begin(), a->end(), out.begin(), [factor](float v) { return v * factor; });
    }
  }
  m_aValues.Publish(std::move(out));
}

void CInstGraphNorm::L2R_TriggerId(int id, int) {
  if (id == m_pLastEventId) return;
  m_pLastEventId = id;
  Compute(id);
  Send(id);
}

void CInstGraphLog::L2R_TriggerId(int, int) {
  const kn::FloatVector* a = FloatArrayIn(*this, 0, NewEventId());
  kn::FloatVector out = m_aValues.TakeSpare();
  if (a != nullptr) {
    out.assign(a->begin(), a->end());
    // The conversion works in place, hence the copy made first.
    FloatArrayToDecibels(out.data(), static_cast<int>(out.size()));
  }
  m_aValues.Publish(std::move(out));
  // The incoming id is not used: the input is read and the result sent with new ids, so a repeated
  // trigger is not dropped.
  Send(NewEventId());
}

}  // namespace kn::data
