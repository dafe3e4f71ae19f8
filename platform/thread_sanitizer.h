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

namespace kn {

inline constexpr bool kThreadSanitizerBuild = KN_TSAN_BUILD != 0;

}  // namespace kn
