// The user-interface thread's queue of a test or a fuzz target: the thread
// that makes it is marked as the user-interface thread, and the work other
// threads hand to that thread waits here until its owner runs it, as the
// window's loop would.
#pragma once

#include <deque>
#include <mutex>
#include <utility>

#include "core/ui_services.h"
#include "platform/msgbox.h"

namespace kn::test {

class UiTaskQueue {
 public:
  UiTaskQueue() {
    kn::SetUiThread();
    m_previous = kn::SetUiPoster([this](kn::UiTask task) {
      std::lock_guard lock(m_mutex);
      m_tasks.push_back(std::move(task));
    });
  }
  // The poster installed before comes back with the queue's end: what is
  // handed over later never reaches this one's memory.
  ~UiTaskQueue() { kn::SetUiPoster(std::move(m_previous)); }
  UiTaskQueue(const UiTaskQueue&) = delete;
  UiTaskQueue& operator=(const UiTaskQueue&) = delete;

  // Runs the tasks handed over so far, and those they hand over.
  void Run() {
    for (;;) {
      kn::UiTask task;
      {
        std::lock_guard lock(m_mutex);
        if (m_tasks.empty()) return;
        task = std::move(m_tasks.front());
        m_tasks.pop_front();
      }
      task();
    }
  }
  // Forgets the tasks handed over so far.
  void Drop() {
    std::lock_guard lock(m_mutex);
    m_tasks.clear();
  }

 private:
  std::mutex m_mutex;  // guards m_tasks, which any thread appends to
  std::deque<kn::UiTask> m_tasks;
  kn::UiPoster m_previous;  // the owner's thread only
};

}  // namespace kn::test
