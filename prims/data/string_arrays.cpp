/*
 * Sorts, splits, searches and joins string arrays, and breaks a string into one. Sorting happens
 * on a trigger and its result is stored, while the other components work out their answer when an
 * output is asked for.
 */
#include "prims/data/string_arrays.h"

#include <algorithm>

#include "prims/data/strings.h"

namespace kn::data {

void CInstStringArraySort::L2R_TriggerId(int, int) {
  const kn::StringVector* in = StringArrayIn(*this, 0, NewEventId());
  if (in == nullptr) return;
  kn::StringVector sorted = m_aValues.TakeSpare();
  // Sorts a copy, leaving the upstream array in its order.
  sorted.assign(in->begin(), in->end());
  // std::string compares bytes as unsigned values, a prefix first.
  std::sort(sorted.begin(), sorted.end());
  m_aValues.Publish(std::move(sorted));
  Send(NewEventId());
}

kn::StringVector* CInstStringArraySplit::R2L_GetStringArray(int id, int k) {
  const kn::StringVector* in = StringArrayIn(*this, 0, id);
  if (in == nullptr) {
    m_aLeft.Publish({});
    m_aRight.Publish({});
    return nullptr;
  }
  const int pos = InInt(1, id);
  const int n = static_cast<int>(in->size());
  if (kn::ConnIndex(k) == 0) {
    // Limited to 0 to n, so the copy can't run past the array. With 5 strings, position 2 puts 0
    // and 1 on the left and 2 to 4 on the right.
    const int count = pos <= 0 ? 0 : std::min(pos, n);
    kn::StringVector left = m_aLeft.TakeSpare();
    left.assign(in->begin(), in->begin() + count);
    m_aRight.Publish({});
    return m_aLeft.PublishAndAnswer(std::move(left));
  }
  const int first = std::max(pos, 0);
  kn::StringVector right = m_aRight.TakeSpare();
  // A position at or beyond the end copies nothing; a negative one was raised to 0 and copies the
  // whole array.
  if (first < n) right.assign(in->begin() + first, in->end());
  m_aLeft.Publish({});
  return m_aRight.PublishAndAnswer(std::move(right));
}

void CInstStringArraySplit::L2R_TriggerId(int id, int) {
  if (id == m_nLastTriggerId) return;
  // Recorded before sending, so the same id coming back through a loop, or from the other input,
  // stops here.
  m_nLastTriggerId = id;
  Send(id, 0);
  Send(id, 1);
}

int CInstStringArrayFind::R2L_GetInt(int id, int) {
  const kn::StringVector* in = StringArrayIn(*this, 0, id);
  CString f = InString(1, id);
  const bool caseSensitive = InBool(2, id);
  const bool reverse = InBool(3, id);
  if (in == nullptr) return -1;
  // Folded once before the loop; matches folds each element the same way.
  if (!caseSensitive) f = UpperCp1252(f);
  auto matches = [&](const CString& e) { return (caseSensitive ? e : UpperCp1252(e)) == f; };
  const int n = static_cast<int>(in->size());
  for (int j = 0; j < n; ++j) {
    // Reverse changes only the search order: the answer still counts from the front, so with 3
    // elements the first one tested is index 2.
    const int i = reverse ? n - 1 - j : j;
    if (matches((*in)[static_cast<size_t>(i)])) return i;
  }
  return -1;
}

CString CInstStringArrayToString::R2L_GetString(int id, int, CInstReference*) {
  CString text;
  if (const kn::StringVector* in = StringArrayIn(*this, 0, id)) {
    // Joined without a separator, so the element boundaries are lost.
    for (const CString& e : *in) text += e;
  }
  return text;
}

kn::StringVector* CInstStringToStringArray::R2L_GetStringArray(int id, int) {
  const CString s = InString(0, id);
  kn::StringVector chars = m_aValues.TakeSpare();
  chars.reserve(static_cast<size_t>(s.GetLength()));
  // Makes one element per char, so a character encoded in several bytes would be split.
  for (char c : s.str()) chars.emplace_back(c, 1);
  return m_aValues.PublishAndAnswer(std::move(chars));
}

}  // namespace kn::data
