// The framework's collection classes the program uses, over standard
// containers: growable arrays addressed by int index and ordered maps.
#pragma once

#include <algorithm>
#include <map>
#include <stdexcept>
#include <vector>

#include "platform/cstring.h"
#include "platform/types.h"

// Root of the classes kept in object arrays.
class CObject {
 public:
  // Virtual, so that deleting through a CObject pointer runs the derived destructor. The arrays
  // and maps of pointers below do not delete what they point to when entries are removed.
  virtual ~CObject() = default;
};

// An array whose int indices are checked: reading or setting outside 0 to GetSize() - 1 throws
// std::out_of_range, while SetAtGrow and InsertAt accept positions past the end and lengthen the
// array.
template <typename T>
class CArrayOf {
 public:
  int GetSize() const { return static_cast<int>(m_v.size()); }
  int GetCount() const { return GetSize(); }
  // Gives -1 for an empty array, so a loop up to and including it does not run.
  int GetUpperBound() const { return GetSize() - 1; }
  bool IsEmpty() const { return m_v.empty(); }

  // A negative size counts as 0. New elements are value-initialised, so numbers and pointers start
  // as zero.
  void SetSize(int n) { m_v.resize(static_cast<size_t>(std::max(n, 0))); }

  const T& GetAt(int i) const { return m_v.at(Index(i)); }
  T& ElementAt(int i) { return m_v.at(Index(i)); }
  void SetAt(int i, const T& v) { m_v.at(Index(i)) = v; }
  // Grows the array when i is past its end.
  void SetAtGrow(int i, const T& v) {
    if (i < 0) throw std::out_of_range("CArray::SetAtGrow");
    // With 2 elements, setting index 5 makes the size 6 and leaves elements 2 to 4
    // value-initialised.
    if (i >= GetSize()) SetSize(i + 1);
    m_v[static_cast<size_t>(i)] = v;
  }
  T& operator[](int i) { return ElementAt(i); }
  const T& operator[](int i) const { return GetAt(i); }

  int Add(const T& v) { m_v.push_back(v); return GetSize() - 1; }
  // Answers the index of the first element appended, which is the old size.
  int Append(const CArrayOf& other) {
    int first = GetSize();
    m_v.insert(m_v.end(), other.m_v.begin(), other.m_v.end());
    return first;
  }
  void Copy(const CArrayOf& other) { m_v = other.m_v; }

  void InsertAt(int i, const T& v, int count = 1) {
    if (i < 0) throw std::out_of_range("CArray::InsertAt");
    // Pads only up to i, because the insertion adds the element itself: with 2 elements,
    // InsertAt(5, v) ends at size 6.
    if (i > GetSize()) SetSize(i);
    m_v.insert(m_v.begin() + i, static_cast<size_t>(std::max(count, 0)), v);
  }
  void RemoveAt(int i, int count = 1) {
    // The whole range is checked before anything is erased, so a refused call changes nothing.
    if (i < 0 || count < 0 || i + count > GetSize()) throw std::out_of_range("CArray::RemoveAt");
    m_v.erase(m_v.begin() + i, m_v.begin() + i + count);
  }
  void RemoveAll() { m_v.clear(); }

  T* GetData() { return m_v.data(); }
  const T* GetData() const { return m_v.data(); }

  auto begin() { return m_v.begin(); }
  auto end() { return m_v.end(); }
  auto begin() const { return m_v.begin(); }
  auto end() const { return m_v.end(); }

  std::vector<T>& vec() { return m_v; }
  const std::vector<T>& vec() const { return m_v; }

 private:
  size_t Index(int i) const {
    // Tested while still signed, as -1 cast to size_t would become a huge index.
    if (i < 0 || i >= GetSize()) throw std::out_of_range("CArray index");
    return static_cast<size_t>(i);
  }
  std::vector<T> m_v;
};

using CStringArray = CArrayOf<CString>;
using CObArray = CArrayOf<CObject*>;
using CPtrArray = CArrayOf<void*>;
using CByteArray = CArrayOf<BYTE>;
using CWordArray = CArrayOf<WORD>;
using CDWordArray = CArrayOf<DWORD>;
using CUIntArray = CArrayOf<UINT>;

// An ordered map with the framework's Lookup/SetAt interface.
template <typename K, typename V>
class CMapOf {
 public:
  int GetCount() const { return static_cast<int>(m_m.size()); }
  int GetSize() const { return GetCount(); }
  bool IsEmpty() const { return m_m.empty(); }

  // Leaves value untouched when the key is missing, and unlike operator[] never adds an entry.
  bool Lookup(const K& key, V& value) const {
    auto it = m_m.find(key);
    if (it == m_m.end()) return false;
    value = it->second;
    return true;
  }
  void SetAt(const K& key, const V& value) { m_m[key] = value; }
  // A missing key is inserted with a value-initialised value, so even a read can enlarge the map.
  V& operator[](const K& key) { return m_m[key]; }
  bool RemoveKey(const K& key) { return m_m.erase(key) > 0; }
  void RemoveAll() { m_m.clear(); }

  auto begin() { return m_m.begin(); }
  auto end() { return m_m.end(); }
  auto begin() const { return m_m.begin(); }
  auto end() const { return m_m.end(); }

 private:
  std::map<K, V> m_m;
};

using CMapStringToPtr = CMapOf<CString, void*>;
using CMapStringToOb = CMapOf<CString, CObject*>;
using CMapStringToString = CMapOf<CString, CString>;
using CMapPtrToPtr = CMapOf<void*, void*>;
using CMapWordToPtr = CMapOf<WORD, void*>;
