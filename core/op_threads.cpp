// The thread column of the operation table, checked.
#include <cstdio>
#include <cstdlib>

#include "core/inst_ops.h"
#include "platform/thread_role.h"

namespace kn {

namespace {

const char* RoleName(ThreadRole role) {
  switch (role) {
    case ThreadRole::kAudio: return "an audio thread";
    case ThreadRole::kMidi: return "the MIDI input thread";
    case ThreadRole::kUnmarked: break;
  }
  return "an unmarked thread";
}

}  // namespace

// A thread with no role counts as the user-interface thread: kUi refuses audio and MIDI threads,
// while kEvent refuses audio threads and lets MIDI input through.
bool MayCallOp(OpThread thread) {
  const ThreadRole role = CurrentThreadRole();
  switch (thread) {
    case OpThread::kUi: return role == ThreadRole::kUnmarked;
    case OpThread::kEvent: return role != ThreadRole::kAudio;
    case OpThread::kAudio:
    case OpThread::kAny: return true;
  }
  return true;
}

// Not an assert: builds with NDEBUG stop here too, after naming the operation and the thread's
// role on stderr.
void CheckOpThread(OpThread thread, const char* op) {
  if (MayCallOp(thread)) return;
  std::fprintf(stderr, "%s called on %s\n", op, RoleName(CurrentThreadRole()));
  std::abort();
}

}  // namespace kn
