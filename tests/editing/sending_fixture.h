// Fixture of the editing tests whose designs hold threads that send: a
// Note Event that sends without pause, counting sinks for what arrives, and
// the editor's delete and undo, recorded by the window as a user's are.
#pragma once

#include <mutex>
#include <vector>

#include "core/midi_message.h"
#include "editing/component_actions.h"
#include "prims/host/note_event.h"
#include "tests/editing/editor_window_fixture.h"

namespace kn::test {
namespace {

// Counts the MIDI messages that reach its input and keeps each one's two
// data bytes, which number the messages of a burst.
class MidiCounter : public CInst {
 public:
  using CInst::CInst;
  void L2R_MidiEvent(int, MidiMessage* m, int) override {
    std::lock_guard lock(m_mutex);
    m_numbers.push_back(m->data1 + 128 * m->data2);
  }
  std::vector<int> Numbers() {
    std::lock_guard lock(m_mutex);
    return m_numbers;
  }
  std::size_t Count() {
    std::lock_guard lock(m_mutex);
    return m_numbers.size();
  }

 private:
  std::mutex m_mutex;
  std::vector<int> m_numbers;  // guarded by m_mutex
};

// A Note Event whose Send is fed by a Midi Mono's count of held notes: with
// no duration every message it sends queues another note, until its queue
// is full and runs dry; Keep sets it off again whenever it has.
struct SendingNoteEvent {
  CInstNoteEvent* event = nullptr;
  CInst* mono = nullptr;
  void Keep() {
    if (event->Places().Queued() == 0 && !event->Places().Refusing()) {
      event->L2R_TriggerId(event->NewEventId(), 4);
    }
  }
};

class SendingFixture : public EditorWindowFixture {
 protected:
  static constexpr short kMidiMono = 239;
  static constexpr short kNoteEvent = 263;
  // A catalogue slot with no entry, for the counting sink.
  static constexpr short kCounterType = 383;

  void SetUp() override {
    EditorWindowFixture::SetUp();
    m_counterSymbol.m_nType = kCounterType;
    m_counterSymbol.SetRect(-1, 0, 4, 4);
    m_counterSymbol.AddInput(kKindMidi, 0, 1, "in");
  }
  void TearDown() override {
    m_wnd->m_undoStack.Clear();
    EditorWindowFixture::TearDown();
  }

  MidiCounter* AddCounter(CInstCustom* module, int x, int y) {
    auto* counter = new MidiCounter(&m_synth, module, &m_counterSymbol, static_cast<BYTE>(x), static_cast<BYTE>(y));
    module->m_pContents->AddChild(counter);
    return counter;
  }

  SendingNoteEvent AddNoteEvent(CInstCustom* module, int x, int y) {
    SendingNoteEvent s;
    s.event = static_cast<CInstNoteEvent*>(Make(module, kNoteEvent, x, y));
    s.mono = Make(module, kMidiMono, x + 10, y);
    Link(s.event, 0, s.mono, 0);
    Link(s.mono, 1, s.event, 4);
    return s;
  }

  // Deletes the component as the editor's Delete does: out of its module,
  // kept by the window's history for an undo.
  void Delete(CInst* inst) {
    SelectInWindow({inst});
    m_wnd->CommitAction(new ActDeleteSelected(&Modifier()));
  }

  CSymbol m_counterSymbol{&g_catalogue};
};

}  // namespace
}  // namespace kn::test
