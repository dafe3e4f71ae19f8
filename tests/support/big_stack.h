// Runs a test's body on a thread with a large stack: chains and rings that
// nest tens of thousands of calls take several hundred bytes of stack a
// crossing in a sanitizer build, more than a default stack holds.
#pragma once

#include <gtest/gtest.h>
#include <pthread.h>

#include <cstddef>

namespace kn::test {

inline constexpr std::size_t kBigStack = std::size_t{256} << 20;

// Runs fn on a new thread with a stack of kBigStack and waits for it.
template <typename Fn>
void OnBigStack(Fn fn) {
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setstacksize(&attr, kBigStack);
  pthread_t thread;
  const int made = pthread_create(
      &thread, &attr,
      [](void* arg) -> void* {
        (*static_cast<Fn*>(arg))();
        return nullptr;
      },
      &fn);
  pthread_attr_destroy(&attr);
  ASSERT_EQ(made, 0);
  pthread_join(thread, nullptr);
}

}  // namespace kn::test
