// Runs a test's body on a thread with a stack of a chosen size: a large one
// for chains and rings that nest tens of thousands of calls (several
// hundred bytes of stack a crossing in a sanitizer build, more than a
// default stack holds), a small one to meet the stack floor early.
#pragma once

#include <gtest/gtest.h>
#include <pthread.h>

#include <cstddef>
#include <utility>

namespace kn::test {

inline constexpr std::size_t kBigStack = std::size_t{256} << 20;

// Runs fn on a new thread with a stack of `size` bytes and waits for it.
template <typename Fn>
void OnStackOf(std::size_t size, Fn fn) {
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setstacksize(&attr, size);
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

// Runs fn on a new thread with a stack of kBigStack and waits for it.
template <typename Fn>
void OnBigStack(Fn fn) {
  OnStackOf(kBigStack, std::move(fn));
}

}  // namespace kn::test
