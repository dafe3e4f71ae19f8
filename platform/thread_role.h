// Which kind of thread the calling thread is, for the checks of who may call
// what. The audio and MIDI input threads mark themselves while they run
// engine work; every other thread (the user-interface thread, tests' own
// threads) is unmarked.
#pragma once

namespace kn {

enum class ThreadRole { kUnmarked, kAudio, kMidi };

// The calling thread's role (thread-local; each thread writes its own).
ThreadRole CurrentThreadRole();

// Marks the calling thread for the lifetime of the scope and puts back the
// role it had before (scopes nest: an audio block inside a marked thread).
class ThreadRoleScope {
 public:
  explicit ThreadRoleScope(ThreadRole role);
  ~ThreadRoleScope();
  ThreadRoleScope(const ThreadRoleScope&) = delete;
  ThreadRoleScope& operator=(const ThreadRoleScope&) = delete;

 private:
  ThreadRole m_previous;
};

}  // namespace kn
