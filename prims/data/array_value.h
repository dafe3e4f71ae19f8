// How the data-flow primitives hold the arrays and strings they hand out,
// and the bounds of the sizes, counts and indices they take from inputs and
// from the module stream.
//
// An array answer is read by the caller after the request has returned, and
// the user-interface thread and a MIDI thread may ask and change the same
// component at the same time (the EVENT column of the operation table). So
// an array result is never rebuilt under a reader: `ArrayValue` publishes
// whole buffers, and a request pins the published buffer for the asking
// thread until that thread's next request or change of the component. A
// change or a rebuild writes over the buffer only when no other thread
// holds it, under the lock that a request waits for, else over a copy or
// another buffer. Strings are answered by value under a lock (`GuardedString`).
#pragma once

#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "core/connectors.h"
#include "core/inst.h"
#include "platform/archive.h"
#include "platform/cstring.h"
#include "prims/data/event_rate.h"

namespace kn::data {

// The most elements an array takes from a size, count or index that an
// input or the module stream supplies.
inline constexpr int kMaxArrayElements = 1 << 20;

// Shows a diagnostic message the first time a component caps a size, so that
// a design that asks for too much every tick does not bury the user in
// boxes. Any thread may report; the flag is atomic.
class CapNotice {
 public:
  // "Class::Method> what" followed by the limit.
  void Report(const char* where, const char* what, long long asked);

 private:
  std::atomic<bool> m_bShown{false};
};

// A size or index from an input, as the component may use it: negative
// values stay negative (each component ignores them as its rules say), and
// values above `limit` are brought down to it with a notice.
int CapCount(int asked, int limit, CapNotice& notice, const char* where, const char* what);

template <typename T>
class ArrayValue {
 public:
  using Vector = std::vector<T>;

  ArrayValue() : m_current(std::make_shared<Vector>()) {}
  ArrayValue(const ArrayValue&) = delete;
  ArrayValue& operator=(const ArrayValue&) = delete;

  // The published contents, pinned for the calling thread.
  Vector* Answer() {
    std::lock_guard lock(m_mutex);
    Pin(m_current);
    return m_current.get();
  }

  // A copy of the published contents.
  Vector Snapshot() const {
    std::lock_guard lock(m_mutex);
    return *m_current;
  }
  size_t Size() const {
    std::lock_guard lock(m_mutex);
    return m_current->size();
  }

  // A buffer to build new contents in, for Publish: the buffer of an
  // earlier result where there is one, still holding it, so that a build
  // that writes every element after a resize to the same size touches the
  // memory once. Empty when there is none.
  Vector TakeBuffer() {
    std::lock_guard lock(m_mutex);
    Vector spare = std::move(m_spare);
    m_spare = Vector();
    return spare;
  }
  // The same, emptied.
  Vector TakeSpare() {
    Vector spare = TakeBuffer();
    spare.clear();
    return spare;
  }

  // Makes v the contents.
  void Publish(Vector&& v) {
    std::lock_guard lock(m_mutex);
    Replace(std::move(v));
  }
  // Makes v the contents and answers them for the calling thread.
  Vector* PublishAndAnswer(Vector&& v) {
    std::lock_guard lock(m_mutex);
    Replace(std::move(v));
    Pin(m_current);
    return m_current.get();
  }

  // Runs fn on the contents under the lock and answers its result: in place
  // when no other thread holds them, else on a copy that then replaces
  // them. fn must not call out of the component.
  template <typename Fn>
  decltype(auto) Modify(Fn fn) {
    std::lock_guard lock(m_mutex);
    Unpin();
    if (m_current.use_count() > 1) m_current = std::make_shared<Vector>(*m_current);
    return fn(*m_current);
  }

  // Makes the result of build the contents, build writing it over the
  // published buffer itself while no other thread holds that (under the
  // lock, so that a reader waits for the whole result), else over the
  // buffer of an earlier result (TakeBuffer) that is then published. Either
  // way the calling thread's earlier answers end. Building in place keeps a
  // component that rebuilds on every trigger to one buffer, as small in the
  // cache as a plain loop over its own output; publishing alternate buffers
  // doubles that. build must not call out of the component. An
  // element-wise build may take the published contents as its input (a
  // result fed back to an input): they are still there when it starts.
  template <typename Fn>
  void Rebuild(Fn build) {
    std::lock_guard lock(m_mutex);
    Unpin();
    if (m_current.use_count() == 1) {
      build(*m_current);
      return;
    }
    Vector v = std::move(m_spare);
    m_spare = Vector();
    build(v);
    Replace(std::move(v));
  }

  // Runs fn on the contents (read only) under the lock.
  template <typename Fn>
  decltype(auto) Read(Fn fn) const {
    std::lock_guard lock(m_mutex);
    return fn(static_cast<const Vector&>(*m_current));
  }

 private:
  struct PinEntry {
    std::thread::id thread;
    std::shared_ptr<Vector> held;
  };
  // Threads that have been answered at the same time; older entries of
  // other threads go first when more ask (a thread that has gone keeps
  // nothing alive).
  static constexpr size_t kMaxPins = 8;

  void Pin(const std::shared_ptr<Vector>& v) {
    const std::thread::id self = std::this_thread::get_id();
    for (PinEntry& p : m_pins) {
      if (p.thread == self) {
        p.held = v;
        return;
      }
    }
    if (m_pins.size() >= kMaxPins) m_pins.erase(m_pins.begin());
    m_pins.push_back({self, v});
  }
  // The calling thread's earlier answers end with its change.
  void Unpin() {
    const std::thread::id self = std::this_thread::get_id();
    std::erase_if(m_pins, [&](const PinEntry& p) { return p.thread == self; });
  }
  void Replace(Vector&& v) {
    Unpin();
    if (m_current.use_count() == 1) {
      m_current->swap(v);
      m_spare = std::move(v);
    } else {
      m_current = std::make_shared<Vector>(std::move(v));
    }
  }

  // Thread rule: every field is guarded by m_mutex, which is never held
  // while the component calls out.
  mutable std::mutex m_mutex;
  std::shared_ptr<Vector> m_current;
  Vector m_spare;
  std::vector<PinEntry> m_pins;
};

// A primitive whose result is one float array, answered on output 0.
class CInstFloatArrayResult : public CInstDataFlow {
 public:
  using CInstDataFlow::CInstDataFlow;
  kn::FloatVector* R2L_GetFloatArray(int /*id*/, int /*k*/) override { return m_aValues.Answer(); }

  ArrayValue<float> m_aValues;
};

// A string result shared between the threads that ask and change it.
class GuardedString {
 public:
  CString Get() const {
    std::lock_guard lock(m_mutex);
    return m_value;
  }
  void Set(CString value) {
    std::lock_guard lock(m_mutex);
    m_value = std::move(value);
  }
  bool IsEmpty() const {
    std::lock_guard lock(m_mutex);
    return m_value.IsEmpty();
  }

 private:
  // Thread rule: m_value is guarded by m_mutex.
  mutable std::mutex m_mutex;
  CString m_value;
};

// The array at input k of a component, asked with the id; null when the
// input is unlinked or its source has no array.
inline kn::FloatVector* FloatArrayIn(const CInst& c, int k, int id) {
  CInstInput* in = c.InputAt(k);
  return in ? in->R2L_GetFloatArray(id, k) : nullptr;
}
inline kn::IntVector* IntArrayIn(const CInst& c, int k, int id) {
  CInstInput* in = c.InputAt(k);
  return in ? in->R2L_GetIntArray(id, k) : nullptr;
}
inline kn::StringVector* StringArrayIn(const CInst& c, int k, int id) {
  CInstInput* in = c.InputAt(k);
  return in ? in->R2L_GetStringArray(id, k) : nullptr;
}

// The stored form of an array: an int32 count, then the elements.
void SaveFloats(CArchive& ar, const std::vector<float>& values);
void SaveInts(CArchive& ar, const std::vector<int>& values);
void SaveStrings(CArchive& ar, const std::vector<CString>& values);

// Reads the stored form. A negative count reads as none; a count that
// claims more elements than the bytes left can hold stops the load with a
// message; elements beyond kMaxArrayElements are read and dropped, with a
// message. `owner` names the class in the messages.
std::vector<float> LoadFloats(CArchive& ar, const char* owner);
std::vector<int> LoadInts(CArchive& ar, const char* owner);
std::vector<CString> LoadStrings(CArchive& ar, const char* owner);

}  // namespace kn::data
