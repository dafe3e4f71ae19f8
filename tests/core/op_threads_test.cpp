// The thread column of the operation table: which marked threads may call
// which operations, and the check in the generated base bodies.
#include <gtest/gtest.h>

#include <thread>

#include "platform/thread_role.h"
#include "tests/core/core_fixture.h"

// Threads that never take a role pass every column, so the check binds only threads that a scope
// has marked. Of the marked ones, MIDI input is refused kUi alone, while audio is refused kUi and
// kEvent.
TEST(OpThreads, EachColumnRefusesTheThreadsItNames) {
  using kn::OpThread;
  using kn::ThreadRole;
  struct Case {
    ThreadRole role;
    OpThread column;
    bool allowed;
  };
  const Case cases[] = {
      {ThreadRole::kUnmarked, OpThread::kUi, true},  {ThreadRole::kUnmarked, OpThread::kEvent, true},
      {ThreadRole::kUnmarked, OpThread::kAudio, true}, {ThreadRole::kUnmarked, OpThread::kAny, true},
      {ThreadRole::kMidi, OpThread::kUi, false},     {ThreadRole::kMidi, OpThread::kEvent, true},
      {ThreadRole::kMidi, OpThread::kAudio, true},   {ThreadRole::kMidi, OpThread::kAny, true},
      {ThreadRole::kAudio, OpThread::kUi, false},    {ThreadRole::kAudio, OpThread::kEvent, false},
      {ThreadRole::kAudio, OpThread::kAudio, true},  {ThreadRole::kAudio, OpThread::kAny, true},
  };
  for (const Case& c : cases) {
    // The scope lives for one pass of the loop, so its destructor puts the former role back before
    // the next case. The check after the loop relies on that.
    kn::ThreadRoleScope scope(c.role);
    EXPECT_EQ(kn::MayCallOp(c.column), c.allowed)
        << static_cast<int>(c.role) << " " << static_cast<int>(c.column);
  }
  EXPECT_EQ(kn::CurrentThreadRole(), ThreadRole::kUnmarked);
}

TEST(OpThreads, ScopesNestAndStayOnTheirThread) {
  kn::ThreadRoleScope midi(kn::ThreadRole::kMidi);
  {
    kn::ThreadRoleScope audio(kn::ThreadRole::kAudio);
    EXPECT_EQ(kn::CurrentThreadRole(), kn::ThreadRole::kAudio);
    // Starts as kAudio, a value the new thread must overwrite, so the check cannot pass by
    // default. The join comes before the read, which makes the write visible here.
    kn::ThreadRole other = kn::ThreadRole::kAudio;
    std::thread([&] { other = kn::CurrentThreadRole(); }).join();
    EXPECT_EQ(other, kn::ThreadRole::kUnmarked);
  }
  EXPECT_EQ(kn::CurrentThreadRole(), kn::ThreadRole::kMidi);
}

#ifndef NDEBUG
using OpThreadsDeathTest = CoreFixture;

// A user-interface operation reached in an audio block, an event-rate one
// too; an audio operation and a query pass.
TEST_F(OpThreadsDeathTest, BaseBodiesStopOperationsOnThreadsTheyMayNotRunOn) {
  // In this style the death statement runs in a freshly started copy of the test binary, not in a
  // plain fork.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  CSymbol* s = MakeSymbol(93, {kKindFloat}, {kKindFloat});
  TestInst inst(nullptr, nullptr, s, 0, 0);
  EXPECT_DEATH(
      {
        kn::ThreadRoleScope audio(kn::ThreadRole::kAudio);
        inst.L2R_TriggerId(1, 0);
      },
      "L2R_TriggerId called on an audio thread");
  EXPECT_DEATH(
      {
        kn::ThreadRoleScope midi(kn::ThreadRole::kMidi);
        inst.R2L_Compile(1, nullptr, 0, nullptr, nullptr, 0);
      },
      "R2L_Compile called on the MIDI input thread");
  // The scopes inside the death statements lived in the child process, so the parent is still
  // unmarked here.
  kn::ThreadRoleScope audio(kn::ThreadRole::kAudio);
  inst.ProcessAudio(64);
  EXPECT_FALSE(inst.IsModule());
  kn::ThreadRoleScope midi(kn::ThreadRole::kMidi);
  EXPECT_FLOAT_EQ(inst.R2L_GetFloat(1, 0), 0.0f);
}
#endif
