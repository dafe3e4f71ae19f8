// Whether this build runs under the thread checker (ThreadSanitizer): a few
// places work around what the checker cannot see or hold.
#pragma once

#if defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define KN_TSAN_BUILD 1
#endif
#endif
#if !defined(KN_TSAN_BUILD) && defined(__SANITIZE_THREAD__)
#define KN_TSAN_BUILD 1
#endif
#ifndef KN_TSAN_BUILD
#define KN_TSAN_BUILD 0
#endif

#if KN_TSAN_BUILD
// The checker's runtime.
extern "C" void AnnotateIgnoreReadsBegin(const char* file, int line);
extern "C" void AnnotateIgnoreReadsEnd(const char* file, int line);
#endif

namespace kn {

inline constexpr bool kThreadSanitizerBuild = KN_TSAN_BUILD != 0;

// For its lifetime the checker does not check the calling thread's
// accesses (reads and writes alike); nothing in other builds. Only for a
// copy whose tearing is expected and harmless.
class UncheckedAccesses {
 public:
  UncheckedAccesses() {
#if KN_TSAN_BUILD
    AnnotateIgnoreReadsBegin(__FILE__, __LINE__);
#endif
  }
  ~UncheckedAccesses() {
#if KN_TSAN_BUILD
    AnnotateIgnoreReadsEnd(__FILE__, __LINE__);
#endif
  }
  UncheckedAccesses(const UncheckedAccesses&) = delete;
  UncheckedAccesses& operator=(const UncheckedAccesses&) = delete;
};

}  // namespace kn
