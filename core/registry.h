// kn::Registry: the engine's lists of components (and sound processes) that
// it calls at given moments. Who may change a registry is part of its type:
//  - kn::UiThreadOnly: changed and read on the user-interface thread only
//    (component creation, loading, deletion, compiling); nothing guards it;
//  - kn::AudioLocked: read by the audio thread under the audio lock; every
//    change takes the (re-entrant) audio lock itself, so no change is seen
//    half done.
// The order of entries is the order of adding; the changes keep the rules the
// engine's registries have always had (some refuse a second entry of one
// item, some keep it; some removals take every entry, some the first).
#pragma once

#include <algorithm>
#include <cstddef>
#include <type_traits>
#include <vector>

#include "core/audio_lock.h"

namespace kn {

struct UiThreadOnly {};
struct AudioLocked {};

template <class T, class Guard>
class Registry {
  static_assert(std::is_same_v<Guard, UiThreadOnly> || std::is_same_v<Guard, AudioLocked>);

 public:
  using value_type = T*;

  // Appends the item unless it is null or present; true when appended.
  bool AddOnce(T* item) {
    [[maybe_unused]] Lock lock;
    if (item == nullptr || Contains(item)) return false;
    m_items.push_back(item);
    return true;
  }
  // Appends the item, a second entry of it included; false for null.
  bool Append(T* item) {
    [[maybe_unused]] Lock lock;
    if (item == nullptr) return false;
    m_items.push_back(item);
    return true;
  }
  // Removes every entry of the item; true when there was one.
  bool RemoveEvery(const T* item) {
    [[maybe_unused]] Lock lock;
    const auto n = std::erase(m_items, item);
    return n != 0;
  }
  // Removes the first entry of the item; true when there was one.
  bool RemoveFirst(const T* item) {
    [[maybe_unused]] Lock lock;
    auto it = std::find(m_items.begin(), m_items.end(), item);
    if (it == m_items.end()) return false;
    m_items.erase(it);
    return true;
  }
  void Clear() {
    [[maybe_unused]] Lock lock;
    m_items.clear();
  }

  bool Contains(const T* item) const {
    return std::find(m_items.begin(), m_items.end(), item) != m_items.end();
  }
  std::size_t size() const { return m_items.size(); }
  bool empty() const { return m_items.empty(); }
  int GetSize() const { return static_cast<int>(m_items.size()); }
  bool IsEmpty() const { return m_items.empty(); }
  // The entry at i (0 <= i < size()).
  T* operator[](std::size_t i) const { return m_items[i]; }
  auto begin() const { return m_items.begin(); }
  auto end() const { return m_items.end(); }

 private:
  // The audio lock for an AudioLocked registry; nothing otherwise.
  struct NoLock {};
  using Lock = std::conditional_t<std::is_same_v<Guard, AudioLocked>, AudioLock, NoLock>;

  std::vector<T*> m_items;
};

}  // namespace kn
