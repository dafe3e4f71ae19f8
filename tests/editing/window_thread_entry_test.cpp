// The window's thread enters a design as the sending threads do: a MIDI
// monitor design (a MIDI In and a Note Event sending into a Text, a String
// box, an Int and a Float box and a Counter) is painted, read, copied, saved
// and exported on the window's thread, each through the window layer's own
// dispatch, while both threads send; the thread checker sees every read of
// what they write ordered by the design lock. A modal loop lets the threads
// in while it runs, unless the code around it holds the lock itself; a
// thread that holds the lock and waits for the window's thread (a timer set
// from a message) is served while that thread waits for the lock.
#include <QWidget>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <stop_token>
#include <thread>

#include "core/design_lock.h"
#include "devices/midi_devices.h"
#include "platform/file.h"
#include "platform/msgbox.h"
#include "platform/ui/frame.h"
#include "prims/host/note_event.h"
#include "tests/editing/editor_window_fixture.h"
#include "tests/support/time_limits.h"

namespace kn::test {
namespace {

using namespace std::chrono_literals;

constexpr short kFloatBox = 11;
constexpr short kIntBox = 29;
constexpr short kStringBox = 88;
constexpr short kMidiIn = 144;
constexpr short kText = 236;
constexpr short kMidiMono = 239;
constexpr short kNoteEvent = 263;
constexpr short kCounter = 326;

class WindowThreadEntryTest : public EditorWindowFixture {
 protected:
  void TearDown() override {
    m_wnd->m_undoStack.Clear();
    EditorWindowFixture::TearDown();
  }

  // Runs the work on the window's thread as the loop runs posted work, and
  // the loop until it ran.
  static void OnWindowThread(const std::function<void()>& work) {
    bool ran = false;
    PostToUiLoop([&] {
      work();
      ran = true;
    });
    while (!ran) ProcessPendingEvents();
  }
};

TEST_F(WindowThreadEntryTest, MidiMonitorIsPaintedReadCopiedSavedAndExportedWhileBothThreadsSend) {
  // The design: MIDI In and a Note Event (its Send fed by its Midi Mono's
  // held-note count) into a Text and a String box, and through a Midi Mono
  // into an Int box, a Float box and a Counter. The window is not the
  // engine's repaint target: the test paints it whole itself, and each
  // note's own repaint request is another subject.
  m_synth.m_pSchematicWnd = nullptr;
  CInst* in = Make(m_design, kMidiIn, 2, 2);
  auto* event = static_cast<CInstNoteEvent*>(Make(m_design, kNoteEvent, 2, 10));
  CInst* feedback = Make(m_design, kMidiMono, 12, 10);
  Link(event, 0, feedback, 0);
  Link(feedback, 1, event, 4);
  CInst* text = Make(m_design, kText, 22, 2);
  CInst* string = Make(m_design, kStringBox, 36, 2);
  CInst* mono = Make(m_design, kMidiMono, 22, 24);
  CInst* intBox = Make(m_design, kIntBox, 32, 24);
  CInst* floatBox = Make(m_design, kFloatBox, 32, 30);
  CInst* counter = Make(m_design, kCounter, 32, 36);
  for (CInst* from : {in, static_cast<CInst*>(event)}) {
    Link(from, 0, text, 0);
    Link(from, 0, string, 0);
    Link(from, 0, mono, 0);
  }
  Link(mono, 0, intBox, 0);
  Link(mono, 2, floatBox, 0);
  Link(mono, 1, counter, 0);
  {
    const DesignLock lock;
    m_synth.m_midiInInsts[0] = in;
    event->m_nDurationMs = 1;
  }
  CKNMidiReceiver receiver;
  receiver.m_nDevice = 0;
  receiver.m_pSynth = &m_synth;
  auto count = [&] {
    const DesignLock lock;
    return counter->R2L_GetInt(counter->NewEventId(), 2);
  };
  auto keepSending = [&] {
    const DesignLock lock;
    if (event->Places().Queued() == 0 && !event->Places().Refusing()) event->L2R_TriggerId(event->NewEventId(), 4);
  };

  std::atomic<bool> done{false};
  std::atomic<int> delivered{0};
  std::jthread device([&] {
    // Notes on and off, each note's text different from the one before.
    for (int i = 0; !done; ++i) {
      const DWORD note = 36 + static_cast<DWORD>(i % 48);
      receiver.OnShortMessage((i % 2 == 0 ? 0x90u : 0x80u) | note << 8 | 100u << 16, 0);
      delivered.fetch_add(1);
      std::this_thread::sleep_for(100us);
    }
  });
  keepSending();
  ASSERT_TRUE(WaitScaled([&] { return count() > 0 && delivered.load() > 0; }, 10s));

  QWidget* widget = m_wnd->GetQWidget();
  ASSERT_NE(widget, nullptr);
  const int startCount = count();
  const int startDelivered = delivered.load();
  for (int round = 0; round < 40; ++round) {
    keepSending();
    // A whole paint as the toolkit asks for one.
    m_wnd->m_frontBuffer.Free();
    m_wnd->Invalidate(FALSE);
    widget->repaint();
    OnWindowThread([&] {
      // What a paint's and an edit's requests read.
      const int id = text->NewEventId();
      EXPECT_GE(text->R2L_GetString(id, 1, nullptr).GetLength(), 0);
      EXPECT_GE(string->R2L_GetString(id, 1, nullptr).GetLength(), 0);
      EXPECT_GE(intBox->R2L_GetInt(id, 1), 0);
      EXPECT_GE(floatBox->R2L_GetFloat(id, 1), 0.0f);
      EXPECT_GE(counter->R2L_GetInt(id, 2), 0);
    });
    OnWindowThread([&] {
      // The editor's copy: a detached clone, written and loaded again.
      std::unique_ptr<CInst> copy(m_design->Clone(nullptr));
      ASSERT_NE(copy, nullptr);
      EXPECT_EQ(static_cast<CInstCustom*>(copy.get())->m_pContents->GetChildCount(),
                m_design->m_pContents->GetChildCount());
    });
    OnWindowThread([&] { EXPECT_FALSE(Save().empty()); });
    OnWindowThread([&] {
      // The export's stream of the module.
      CMemFile file(4096);
      CArchive ar(&file, CArchive::store);
      EXPECT_TRUE(m_design->WriteExeStream(ar, "Monitor", "Monitor", "", 0));
      ar.Close();
      EXPECT_GT(file.GetLength(), 0u);
    });
  }
  // Both threads went on sending meanwhile.
  EXPECT_TRUE(WaitScaled([&] { return delivered.load() > startDelivered; }, 10s));
  keepSending();
  EXPECT_TRUE(WaitScaled([&] { return count() > startCount; }, 10s));
  done = true;
  device.join();
  // The Note Event stops before the window goes (its close paints outside
  // any event).
  const DesignLock lock;
  event->Deactivate();
}

// A thread sending while a modal loop of the window's thread runs: it gets
// in while the loop runs, unless the code around the loop holds the lock
// itself; after the loop the event holds the lock again.
struct ModalCase {
  const char* name;
  bool heldAroundTheLoop;
};

class ModalLoopGate : public WindowThreadEntryTest, public ::testing::WithParamInterface<ModalCase> {};

TEST_P(ModalLoopGate, SendingThreadEntersWhileABoxIsOpenUnlessHeldAround) {
  const ModalCase& c = GetParam();
  std::atomic<bool> entered{false};
  OnWindowThread([&] {
    ASSERT_TRUE(DesignLockHeld()) << "posted work holds the lock";
    std::unique_ptr<DesignLock> around(c.heldAroundTheLoop ? new DesignLock : nullptr);
    std::jthread sender([&](std::stop_token stop) {
      const DesignEntry entry(stop);
      if (entry) entered = true;
    });
    // The box stays open until the sender got in, or for a while.
    const auto until = std::chrono::steady_clock::now() + (c.heldAroundTheLoop ? 200ms : ScaledLimit(10s));
    const UINT_PTR timer = SetTimer(nullptr, 0, 10, [&](UINT_PTR) {
      if (entered || std::chrono::steady_clock::now() > until) DismissModalLoops();
    });
    AfxMessageBox("A box left open", MB_OK);
    KillTimer(nullptr, timer);
    EXPECT_EQ(entered.load(), !c.heldAroundTheLoop);
    EXPECT_TRUE(DesignLockHeld()) << "the event holds the lock again after the box";
  });
}

const ModalCase kModalCases[] = {
    {"LoopLetsGo", false},
    {"HeldAroundKeepsIt", true},
};

INSTANTIATE_TEST_SUITE_P(Holds, ModalLoopGate, ::testing::ValuesIn(kModalCases),
                         [](const ::testing::TestParamInfo<ModalCase>& info) { return info.param.name; });

// A thread that holds the design lock sets and kills a timer (which runs
// on the window's thread) while the window's thread waits for the lock to
// paint: the window's thread serves it while it waits, so neither waits
// for the other for good.
TEST_F(WindowThreadEntryTest, HolderWaitingForTheWindowThreadIsServedWhileThatThreadWaits) {
  std::promise<void> holding;
  std::atomic<bool> painted{false};
  std::atomic<UINT_PTR> timer{0};
  std::jthread holder([&] {
    const DesignLock lock;
    holding.set_value();
    // Long enough for the window's thread to wait for the lock.
    std::this_thread::sleep_for(50ms);
    timer = SetTimer(nullptr, 0, 60000, [](UINT_PTR) {});
    KillTimer(nullptr, timer);
  });
  holding.get_future().wait();
  m_wnd->GetQWidget()->repaint();
  painted = true;
  holder.join();
  EXPECT_NE(timer.load(), 0u) << "the timer was set on the window's thread";
  EXPECT_TRUE(painted.load());
}

}  // namespace
}  // namespace kn::test
