// The voice allocators "Midi to Voices" and "Midi to Multi Voice" in the
// offline runner: MIDI injected into the allocator, its voice events played
// in the lanes of voice blocks by a small receiver, voices ending through the
// engine's lane check after each block.
#include <gtest/gtest.h>

#include <atomic>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "core/audio_lock.h"
#include "core/conn_kinds.h"
#include "core/connectors.h"
#include "core/midi_message.h"
#include "core/sound_process.h"
#include "core/synth.h"
#include "core/ui_services.h"
#include "devices/offline_runner.h"
#include "modules/inst_custom.h"
#include "platform/msgbox.h"
#include "stream/midi_to_voices.h"
#include "tests/stream/audio_fixture.h"

namespace {

// Plays voice events in the lanes of voice blocks, one voice per lane, and
// logs them as "new|attack|update|release id note velocity layer". A
// released lane ends at the engine's next lane check (it has no envelope),
// which reports the voice finished to the allocator.
class VoiceLanes : public CInst {
 public:
  using CInst::CInst;
  ~VoiceLanes() override {
    kn::AudioLock lock;
    std::vector<CSoundProcess*> blocks;
    blocks.swap(m_blocks);
    for (CSoundProcess* b : blocks) b->Delete(this);
  }

  void L2R_VoiceNew(int, int voiceId, int note, int velocity, int layer, CInst* source, int) override {
    Log("new", voiceId, note, velocity, layer);
    CSoundProcess* block = nullptr;
    short lane = -1;
    for (CSoundProcess* b : m_blocks) {
      lane = b->FindFreeLane();
      if (lane >= 0) {
        block = b;
        break;
      }
    }
    if (block == nullptr) {
      block = new CSoundProcess(GetSynth(), CSoundProcess::kFirstComponentData + 16);
      block->AddInst(this);
      block->m_pVoiceSource = source;
      m_blocks.push_back(block);
      lane = 0;
    }
    block->m_voiceId[lane] = voiceId;
    block->m_note[lane] = static_cast<short>(note);
    block->m_velocity[lane] = static_cast<short>(velocity);
    block->StartLane(lane, true);
  }
  void L2R_VoiceAttack(int, int voiceId, int note, int velocity, int layer, int) override {
    Log("attack", voiceId, note, velocity, layer);
    short lane = -1;
    if (CSoundProcess* b = Find(voiceId, &lane)) b->VoiceAttack(lane, note, velocity, layer, 0, 0);
  }
  void L2R_VoiceUpdate(int, int voiceId, int note, int velocity, int layer, int) override {
    Log("update", voiceId, note, velocity, layer);
    short lane = -1;
    if (CSoundProcess* b = Find(voiceId, &lane)) b->VoiceUpdate(lane, note, velocity, layer, 0, 0);
  }
  void L2R_VoiceRelease(int, int voiceId, int note, int velocity, int layer, int) override {
    Log("release", voiceId, note, velocity, layer);
    short lane = -1;
    if (CSoundProcess* b = Find(voiceId, &lane)) b->VoiceRelease(lane);
  }
  void L2R_TriggerId(int, int) override { ++m_triggers; }
  void SoundProcessReleased(CSoundProcess* block) override { std::erase(m_blocks, block); }

  // Lanes in use (not free), over all blocks.
  int LanesInUse() const {
    int used = 0;
    for (const CSoundProcess* b : m_blocks) {
      for (int lane = 0; lane < CSoundProcess::kLanes; ++lane) used += b->IsLaneFree(lane) ? 0 : 1;
    }
    return used;
  }
  // The notes of the active lanes, in block and lane order.
  std::vector<int> ActiveNotes() const {
    std::vector<int> notes;
    for (const CSoundProcess* b : m_blocks) {
      for (int lane = 0; lane < CSoundProcess::kLanes; ++lane) {
        if (b->IsLaneActive(lane)) notes.push_back(b->m_note[lane]);
      }
    }
    return notes;
  }
  // The log since the last call.
  std::vector<std::string> Take() {
    std::vector<std::string> log;
    log.swap(m_log);
    return log;
  }

  // Written under the audio lock (the allocator holds it while it sends).
  std::vector<std::string> m_log;
  std::vector<CSoundProcess*> m_blocks;
  int m_triggers = 0;

 private:
  void Log(const char* what, int id, int note, int velocity, int layer) {
    m_log.push_back(std::string(what) + " " + std::to_string(id) + " " + std::to_string(note) + " " +
                    std::to_string(velocity) + " " + std::to_string(layer));
  }
  CSoundProcess* Find(int voiceId, short* lane) {
    for (CSoundProcess* b : m_blocks) {
      for (short l = 0; l < CSoundProcess::kLanes; ++l) {
        if (!b->IsLaneFree(l) && b->m_voiceId[l] == voiceId) {
          *lane = l;
          return b;
        }
      }
    }
    return nullptr;
  }
};

// Answers settable values on outputs 0 to 4 (Int, then Booleans) and
// integer arrays on outputs 5 to 8.
class Controls : public CInst {
 public:
  using CInst::CInst;
  int R2L_GetInt(int, int k) override { return m_values[static_cast<std::size_t>(kn::ConnIndex(k))]; }
  bool R2L_GetBoolean(int, int k) override { return m_values[static_cast<std::size_t>(kn::ConnIndex(k))] != 0; }
  kn::IntVector* R2L_GetIntArray(int, int k) override {
    return &m_arrays[static_cast<std::size_t>(kn::ConnIndex(k) - 5)];
  }
  int m_values[5] = {};
  kn::IntVector m_arrays[4];
};

constexpr int kMax = 1;
constexpr int kHold = 2;
constexpr int kRetriggerNew = 3;
constexpr int kRetriggerOld = 4;
constexpr int kNewVoice = 5;

class VoiceAllocatorFixture : public ::testing::Test {
 protected:
  VoiceAllocatorFixture() : m_runner(1) {
    m_voicesType = m_runner.MakeSymbol(
        {kKindMidi, kKindInt, kKindBoolean, kKindBoolean, kKindBoolean, kKindBoolean}, {kKindVoices});
    m_multiType = m_runner.MakeSymbol({kKindMidi, kKindInt, kKindBoolean, kKindBoolean, kKindBoolean, kKindIntArray,
                                       kKindIntArray, kKindIntArray, kKindIntArray},
                                      {kKindVoices});
    m_controls = m_runner.Add<Controls>(m_runner.MakeSymbol(
        {}, {kKindInt, kKindBoolean, kKindBoolean, kKindBoolean, kKindBoolean, kKindIntArray, kKindIntArray,
             kKindIntArray, kKindIntArray}));
    m_lanes = m_runner.Add<VoiceLanes>(m_runner.MakeSymbol({kKindVoices}, {}));
  }

  // An allocator with its output to the receiver and inputs 2 to 5 (4 for
  // Multi Voice) from the controls; Max linked only when `max` >= 0.
  template <class T>
  T* Make(int max) {
    const bool multi = std::is_same_v<T, CInstMidiToMultiVoice>;
    T* a = m_runner.Add<T>(multi ? m_multiType : m_voicesType);
    m_runner.Link(a, 0, m_lanes, 0);
    if (max >= 0) {
      m_controls->m_values[0] = max;
      m_runner.Link(m_controls, 0, a, kMax);
    }
    for (int input = kHold; input <= (multi ? kRetriggerOld : kNewVoice); ++input) {
      m_runner.Link(m_controls, input - 1, a, input);
    }
    if (multi) {
      for (int input = 5; input <= 8; ++input) m_runner.Link(m_controls, input, a, input);
    }
    m_allocator = a;
    EXPECT_TRUE(m_runner.Compile());
    return a;
  }
  void Set(int input, bool on) { m_controls->m_values[input - 1] = on ? 1 : 0; }

  void Send(short status, short data1, short data2) {
    MidiMessage msg(status, 1, data1, data2, nullptr, 0, MidiMessage::kEngineTag);
    m_allocator->L2R_MidiEvent(m_allocator->NewEventId(), &msg, 0);
  }
  void On(short note, short velocity = 100) { Send(MidiMessage::kNoteOn, note, velocity); }
  void Off(short note, short velocity = 0) { Send(MidiMessage::kNoteOff, note, velocity); }
  void Pedal(short value) { Send(0xB0, 64, value); }
  void Run(int frames = 16) { m_runner.Run(frames, 16); }

  std::vector<int> VoiceNotes() const {
    std::vector<int> notes;
    for (int i = 0; i < m_allocator->VoiceCount(); ++i) notes.push_back(m_allocator->Voice(i).m_nNote);
    return notes;
  }
  std::vector<int> StolenNotes() const {
    std::vector<int> notes;
    for (const auto& s : m_allocator->Stolen()) notes.push_back(s.note);
    return notes;
  }
  int Id(int i) const { return m_allocator->Voice(i).m_nId; }
  std::string Event(const char* what, int id, int note, int velocity, int layer = 0) const {
    return std::string(what) + " " + std::to_string(id) + " " + std::to_string(note) + " " +
           std::to_string(velocity) + " " + std::to_string(layer);
  }

  kn::ScriptedMessageBoxes m_boxes;
  kn::OfflineRunner m_runner;
  CSymbol* m_voicesType;
  CSymbol* m_multiType;
  Controls* m_controls;
  VoiceLanes* m_lanes;
  CInstVoiceAllocator* m_allocator = nullptr;
};

using MidiToVoicesTest = VoiceAllocatorFixture;
using MidiToMultiVoiceTest = VoiceAllocatorFixture;

TEST_F(MidiToVoicesTest, StealsOldestFirstAndGivesHeldNotesBackWithFourVoices) {
  Make<CInstMidiToVoices>(4);
  Set(kHold, true);
  for (short note : {60, 62, 64, 65}) On(note);
  ASSERT_EQ(m_allocator->VoiceCount(), 4);
  const int first = Id(0);
  const int second = Id(1);
  m_lanes->Take();
  On(67);  // steals 60's voice
  On(69);  // steals 62's voice
  EXPECT_EQ(m_lanes->Take(), (std::vector<std::string>{Event("update", first, 67, 100),
                                                       Event("update", second, 69, 100)}));
  EXPECT_EQ(VoiceNotes(), (std::vector<int>{64, 65, 67, 69}));
  EXPECT_EQ(StolenNotes(), (std::vector<int>{60, 62}));
  EXPECT_EQ(m_lanes->ActiveNotes(), (std::vector<int>{67, 69, 64, 65}));
  EXPECT_EQ(m_lanes->LanesInUse(), 4);

  // Releasing 69 gives the last stolen note (62) back to its voice, which
  // becomes the next to be stolen; releasing 67 then gives 60 back.
  Off(69);
  EXPECT_EQ(VoiceNotes(), (std::vector<int>{62, 64, 65, 67}));
  EXPECT_EQ(m_allocator->Voice(0).m_nId, second);
  Off(67);
  EXPECT_EQ(m_lanes->Take(), (std::vector<std::string>{Event("update", second, 62, 100),
                                                       Event("update", first, 60, 100)}));
  EXPECT_TRUE(StolenNotes().empty());
  EXPECT_EQ(m_lanes->ActiveNotes(), (std::vector<int>{60, 62, 64, 65}));

  // With nothing held, a note-off releases the voice; it leaves the list
  // only when its lane has ended.
  Off(60);
  EXPECT_EQ(m_lanes->Take(), std::vector<std::string>{Event("release", first, 60, 0)});
  EXPECT_EQ(m_allocator->VoiceCount(), 4);
  Run();
  EXPECT_EQ(m_allocator->VoiceCount(), 3);
  EXPECT_EQ(m_lanes->LanesInUse(), 3);
  On(71);  // a free voice again: a new one, in the freed lane
  EXPECT_EQ(m_allocator->VoiceCount(), 4);
  EXPECT_EQ(m_lanes->ActiveNotes(), (std::vector<int>{71, 62, 64, 65}));
}

TEST_F(MidiToVoicesTest, RetriggerFlagsChooseAttackOrUpdate) {
  Make<CInstMidiToVoices>(1);
  Set(kHold, true);
  Set(kRetriggerNew, true);
  Set(kRetriggerOld, true);
  On(60, 90);
  const int id = Id(0);
  On(64, 80);
  Off(64);
  EXPECT_EQ(m_lanes->Take(), (std::vector<std::string>{Event("new", id, 60, 90), Event("attack", id, 64, 80),
                                                       Event("attack", id, 60, 90)}));
  Set(kRetriggerNew, false);
  Set(kRetriggerOld, false);
  On(64, 80);
  Off(64);
  EXPECT_EQ(m_lanes->Take(), (std::vector<std::string>{Event("update", id, 64, 80), Event("update", id, 60, 90)}));
  // Each note comes back with the velocity it was struck with, also one
  // that had itself taken the voice by stealing.
  On(64, 80);
  On(67, 70);
  Off(67);
  Off(64);
  EXPECT_EQ(m_lanes->Take(), (std::vector<std::string>{Event("update", id, 64, 80), Event("update", id, 67, 70),
                                                       Event("update", id, 64, 80), Event("update", id, 60, 90)}));
}

TEST_F(MidiToVoicesTest, AKeyReleasedBeforeItsVoiceIsStolenIsNotHeld) {
  Make<CInstMidiToVoices>(2);
  Set(kHold, true);
  On(60);
  On(62);
  Off(60);  // released, still listed until its lane ends
  On(64);   // steals 60's voice, but 60 is no longer down
  EXPECT_TRUE(StolenNotes().empty());
  // Without Hold a stolen note is not held either.
  Set(kHold, false);
  On(65);  // steals 62's voice while 62 is down
  EXPECT_TRUE(StolenNotes().empty());
  // A note-off of a stolen note takes it out of the held list.
  Set(kHold, true);
  On(67);  // steals 64's voice (64 down)
  EXPECT_EQ(StolenNotes(), std::vector<int>{64});
  Off(64);
  EXPECT_TRUE(StolenNotes().empty());
}

TEST_F(MidiToVoicesTest, ARepeatedKeyRetriggersOrStartsANewVoice) {
  Make<CInstMidiToVoices>(-1);
  On(60);
  const int id = Id(0);
  On(60, 70);
  EXPECT_EQ(m_allocator->VoiceCount(), 1);
  EXPECT_EQ(m_lanes->Take(), (std::vector<std::string>{Event("new", id, 60, 100), Event("attack", id, 60, 70)}));
  Set(kNewVoice, true);
  On(60, 50);
  ASSERT_EQ(m_allocator->VoiceCount(), 2);
  EXPECT_EQ(m_lanes->Take(),
            (std::vector<std::string>{Event("update", id, 60, 0), Event("new", Id(1), 60, 50)}));
}

TEST_F(MidiToVoicesTest, UnlinkedMaxAllowsEveryNoteAndZeroMaxNone) {
  Make<CInstMidiToVoices>(-1);
  for (short note = 0; note < 128; ++note) On(note);
  EXPECT_EQ(m_allocator->VoiceCount(), 128);
  EXPECT_EQ(m_lanes->LanesInUse(), 128);
  EXPECT_TRUE(StolenNotes().empty());
  m_allocator->L2R_MidiAllNotesOff(m_allocator->NewEventId(), 0);
  Run();
  EXPECT_EQ(m_allocator->VoiceCount(), 0);
  EXPECT_TRUE(m_lanes->m_blocks.empty());

  m_controls->m_values[0] = 0;
  m_runner.Link(m_controls, 0, m_allocator, kMax);
  m_lanes->Take();
  On(60);
  EXPECT_EQ(m_allocator->VoiceCount(), 0);
  EXPECT_TRUE(m_lanes->Take().empty());
}

TEST_F(MidiToVoicesTest, VoiceIdsCountUpPerClass) {
  Make<CInstMidiToVoices>(-1);
  On(60);
  On(61);
  EXPECT_EQ(Id(1), Id(0) + 1);
  auto* multi = m_runner.Add<CInstMidiToMultiVoice>(m_multiType);
  m_controls->m_arrays[0] = {0};
  m_runner.Link(m_controls, 5, multi, 5);
  multi->InitAfterLoad();
  MidiMessage msg(MidiMessage::kNoteOn, 1, 62, 100, nullptr, 0, MidiMessage::kEngineTag);
  multi->L2R_MidiEvent(multi->NewEventId(), &msg, 0);
  ASSERT_EQ(multi->VoiceCount(), 1);
  On(63);
  // The two classes count apart: this class's ids go on from where they were.
  EXPECT_EQ(Id(2), Id(1) + 1);
}

TEST_F(MidiToVoicesTest, ThePedalHoldsNoteOffsInOrderAndARepeatedPressKeepsItDown) {
  Make<CInstMidiToVoices>(-1);
  On(60);
  On(64);
  const int a = Id(0);
  const int b = Id(1);
  m_lanes->Take();
  Pedal(127);
  Off(64, 10);
  Off(60, 20);
  Pedal(127);  // still down
  Pedal(100);
  EXPECT_TRUE(m_allocator->SustainDown());
  EXPECT_EQ(m_allocator->HeldNoteOffCount(), 2);
  EXPECT_TRUE(m_lanes->Take().empty());
  Pedal(63);
  EXPECT_FALSE(m_allocator->SustainDown());
  EXPECT_EQ(m_lanes->Take(), (std::vector<std::string>{Event("release", b, 64, 10), Event("release", a, 60, 20)}));
}

TEST_F(MidiToVoicesTest, PressingAHeldKeyUnderThePedalEndsItsHeldNoteFirst) {
  Make<CInstMidiToVoices>(-1);
  Set(kNewVoice, true);
  On(60);
  const int old = Id(0);
  Pedal(64);
  Off(60);
  m_lanes->Take();
  On(60, 90);
  EXPECT_EQ(m_allocator->HeldNoteOffCount(), 0);
  EXPECT_EQ(m_lanes->Take(), (std::vector<std::string>{Event("release", old, 60, 0), Event("update", old, 60, 0),
                                                       Event("new", Id(1), 60, 90)}));
  Pedal(0);
  EXPECT_TRUE(m_lanes->Take().empty());
}

TEST_F(MidiToVoicesTest, NotesOutsideTheMidiRangeAreIgnored) {
  Make<CInstMidiToVoices>(-1);
  On(128);
  On(-1);
  Off(300);
  EXPECT_EQ(m_allocator->VoiceCount(), 0);
  EXPECT_TRUE(m_lanes->Take().empty());
}

TEST_F(MidiToVoicesTest, AllNotesOffReleasesEveryVoiceAndForgetsTheHeldNotes) {
  Make<CInstMidiToVoices>(2);
  Set(kHold, true);
  On(60);
  On(62);
  On(64);
  const int a = Id(0);
  const int b = Id(1);
  m_lanes->Take();
  m_allocator->L2R_MidiAllNotesOff(m_allocator->NewEventId(), 0);
  EXPECT_EQ(m_lanes->Take(), (std::vector<std::string>{Event("release", a, 62, 0), Event("release", b, 64, 0)}));
  EXPECT_TRUE(StolenNotes().empty());
  EXPECT_FALSE(m_allocator->KeyDown(62));
  EXPECT_EQ(m_allocator->VoiceCount(), 2);  // until the lanes end
  Run();
  EXPECT_EQ(m_allocator->VoiceCount(), 0);
}

TEST_F(MidiToVoicesTest, TheReportListsStolenNotesAndVoices) {
  Make<CInstMidiToVoices>(1);
  Set(kHold, true);
  On(60);
  On(62);
  const CString expected = FormatString("***** Stolen ***** \r\nnote=60\r\n***** Voices ***** \r\nid=%d note=62\r\n", Id(0));
  EXPECT_EQ(m_allocator->R2L_GetString(0, 0, nullptr), expected);
  const int triggers = m_lanes->m_triggers;
  On(62, 50);  // a retrigger changes nothing in the report: no trigger
  EXPECT_EQ(m_lanes->m_triggers, triggers);
  Off(62);  // 60 comes back on the voice
  EXPECT_EQ(m_lanes->m_triggers, triggers + 1);
  Off(60);
  Run();
  EXPECT_EQ(m_allocator->R2L_GetString(0, 0, nullptr), CString("***** Voices ***** \r\n"));
}

// Queues the tasks for the user-interface thread (the calling thread) while
// alive.
class QueuedUiTasks {
 public:
  QueuedUiTasks() {
    kn::SetUiThread();
    kn::SetUiPoster([this](kn::UiTask task) {
      std::lock_guard lock(m_mutex);
      m_tasks.push_back(std::move(task));
    });
  }
  ~QueuedUiTasks() { kn::SetUiPoster(nullptr); }
  std::size_t size() {
    std::lock_guard lock(m_mutex);
    return m_tasks.size();
  }
  void RunAll() {
    std::deque<kn::UiTask> tasks;
    {
      std::lock_guard lock(m_mutex);
      tasks.swap(m_tasks);
    }
    for (auto& task : tasks) task();
  }

 private:
  std::mutex m_mutex;
  std::deque<kn::UiTask> m_tasks;
};

TEST_F(MidiToVoicesTest, AVoiceEndingOffTheUserInterfaceThreadTriggersOnIt) {
  Make<CInstMidiToVoices>(-1);
  On(60);
  Off(60);
  QueuedUiTasks ui;
  const int triggers = m_lanes->m_triggers;
  std::thread([&] { Run(); }).join();  // the audio side ends the voice
  // The allocator hears of the end on the user-interface thread only.
  EXPECT_EQ(m_allocator->VoiceCount(), 1);
  EXPECT_EQ(m_lanes->m_triggers, triggers);
  ASSERT_EQ(ui.size(), 1u);
  ui.RunAll();
  EXPECT_EQ(m_allocator->VoiceCount(), 0);
  EXPECT_EQ(m_lanes->m_triggers, triggers + 1);

  // A trigger queued for a component that is gone is dropped.
  auto* lone = m_runner.Add<CInstMidiToVoices>(m_voicesType);
  MidiMessage msg(MidiMessage::kNoteOn, 1, 61, 100, nullptr, 0, MidiMessage::kEngineTag);
  lone->L2R_MidiEvent(lone->NewEventId(), &msg, 0);
  ASSERT_EQ(lone->VoiceCount(), 1);
  const auto id = static_cast<std::intptr_t>(lone->Voice(0).m_nId);
  std::thread([&] { lone->VoiceFinished(reinterpret_cast<void*>(id)); }).join();
  ASSERT_EQ(ui.size(), 1u);
  CObArray& children = m_runner.Synth().m_pRootModule->m_pContents->m_children;
  for (int i = 0; i < children.GetSize(); ++i) {
    if (children[i] == lone) children.SetAt(i, nullptr);
  }
  delete lone;
  ui.RunAll();  // touches nothing of the deleted component
  EXPECT_EQ(m_lanes->m_triggers, triggers + 1);
}

TEST_F(MidiToVoicesTest, LanesOutlivingTheAllocatorEndWithoutIt) {
  Make<CInstMidiToVoices>(-1);
  On(60);
  On(62);
  Off(62);
  CObArray& children = m_runner.Synth().m_pRootModule->m_pContents->m_children;
  for (int i = 0; i < children.GetSize(); ++i) {
    if (children[i] == m_allocator) children.SetAt(i, nullptr);
  }
  delete m_allocator;
  m_allocator = nullptr;
  Run();  // 62's lane ends: nobody to tell
  EXPECT_EQ(m_lanes->LanesInUse(), 1);
}

TEST_F(MidiToVoicesTest, ClearingTheAudioStateEmptiesTheListsWithoutEvents) {
  Make<CInstMidiToVoices>(1);
  Set(kHold, true);
  On(60);
  On(62);
  m_lanes->Take();
  m_runner.Synth().ClearAudio();
  EXPECT_EQ(m_allocator->VoiceCount(), 0);
  EXPECT_TRUE(StolenNotes().empty());
  EXPECT_FALSE(m_allocator->KeyDown(62));
  EXPECT_TRUE(m_lanes->Take().empty());
}

// A MIDI thread plays and releases notes while the audio side renders and
// ends voices; afterwards every voice has ended on both sides.
TEST_F(MidiToVoicesTest, MidiFromAnotherThreadWhileTheAudioSideRenders) {
  Make<CInstMidiToVoices>(4);
  Set(kHold, true);
  Set(kRetriggerNew, true);
  std::atomic<bool> done{false};
  std::thread midi([&] {
    for (int round = 0; round < 300; ++round) {
      On(static_cast<short>(40 + round % 24));
      if (round >= 6) Off(static_cast<short>(40 + (round - 6) % 24));
      if (round % 50 == 25) Pedal(127);
      if (round % 50 == 45) Pedal(0);
    }
    for (short note = 40; note < 64; ++note) Off(note);
    Pedal(0);
    done = true;
  });
  for (int i = 0; i < 3000 && !done; ++i) {
    Run();
    kn::AudioLock lock;
    EXPECT_LE(m_allocator->VoiceCount(), 4);
  }
  midi.join();
  Run();
  EXPECT_EQ(m_allocator->VoiceCount(), 0);
  EXPECT_TRUE(StolenNotes().empty());
  EXPECT_TRUE(m_lanes->m_blocks.empty());
}

// --- Midi to Multi Voice --------------------------------------------------------------------

TEST_F(MidiToMultiVoiceTest, OverlappingLayersStartOneVoicePerLayer) {
  auto* multi = Make<CInstMidiToMultiVoice>(-1);
  // Layer 0: keys 0-127; layer 1: keys 60-72 at velocity 64-127; layer 2:
  // keys 48 and up (no velocity bounds given).
  m_controls->m_arrays[0] = {0, 60, 48};
  m_controls->m_arrays[1] = {127, 72};
  m_controls->m_arrays[2] = {0, 64};
  m_controls->m_arrays[3] = {127, 127};
  multi->InitAfterLoad();
  ASSERT_EQ(multi->LayerCount(), 3);

  struct Case {
    int note;
    int velocity;
    std::vector<int> layers;
  };
  const Case cases[] = {{30, 100, {0}}, {50, 100, {0, 2}}, {60, 100, {0, 1, 2}}, {60, 63, {0, 2}},
                        {72, 64, {0, 1, 2}}, {73, 127, {0, 2}}};
  for (const Case& c : cases) EXPECT_EQ(multi->LayersFor(c.note, c.velocity), c.layers) << c.note << "/" << c.velocity;

  On(60, 100);
  ASSERT_EQ(multi->VoiceCount(), 3);
  EXPECT_EQ(m_lanes->Take(), (std::vector<std::string>{Event("new", Id(0), 60, 100, 0),
                                                       Event("new", Id(1), 60, 100, 1),
                                                       Event("new", Id(2), 60, 100, 2)}));
  Off(60, 5);
  EXPECT_EQ(m_lanes->Take(), (std::vector<std::string>{Event("release", Id(0), 60, 5, 0),
                                                       Event("release", Id(1), 60, 5, 1),
                                                       Event("release", Id(2), 60, 5, 2)}));
  Run();
  EXPECT_EQ(multi->VoiceCount(), 0);

  // A trigger on a layer input reads it again; an empty array empties it.
  for (auto& array : m_controls->m_arrays) array.clear();
  multi->L2R_TriggerId(multi->NewEventId(), 5);
  multi->L2R_TriggerId(multi->NewEventId(), 6);
  EXPECT_EQ(multi->LayerCount(), 2);  // the velocity arrays still have two entries
  multi->L2R_TriggerId(multi->NewEventId(), 7);
  multi->L2R_TriggerId(multi->NewEventId(), 8);
  EXPECT_EQ(multi->LayerCount(), 0);
}

TEST_F(MidiToMultiVoiceTest, LayersStealTheOldestVoicesAndTakeTheirLayersBack) {
  auto* multi = Make<CInstMidiToMultiVoice>(4);
  Set(kHold, true);
  Set(kRetriggerNew, true);
  m_controls->m_arrays[0] = {0, 0};  // two layers over every key
  multi->InitAfterLoad();
  On(60, 100);
  On(62, 90);
  const std::vector<int> ids = {Id(0), Id(1), Id(2), Id(3)};
  m_lanes->Take();
  On(64, 80);  // both layers steal: 60's two voices
  EXPECT_EQ(m_lanes->Take(), (std::vector<std::string>{Event("attack", ids[0], 64, 80, 0),
                                                       Event("attack", ids[1], 64, 80, 1)}));
  EXPECT_EQ(VoiceNotes(), (std::vector<int>{62, 62, 64, 64}));
  ASSERT_EQ(multi->Stolen().size(), 2u);
  EXPECT_EQ(multi->Stolen()[1].layer, 1);
  // Releasing 64 gives 60 back, last stolen first, with its layer.
  Off(64);
  EXPECT_EQ(m_lanes->Take(), (std::vector<std::string>{Event("update", ids[0], 60, 100, 1),
                                                       Event("update", ids[1], 60, 100, 0)}));
  // A repeated key first releases its voices fast.
  On(62, 70);
  const auto log = m_lanes->Take();
  ASSERT_GE(log.size(), 2u);
  EXPECT_EQ(log[0], Event("update", ids[2], 62, 0, 0));
  EXPECT_EQ(log[1], Event("update", ids[3], 62, 0, 1));
}

TEST_F(MidiToMultiVoiceTest, NoLayersNoVoices) {
  auto* multi = Make<CInstMidiToMultiVoice>(-1);
  multi->InitAfterLoad();
  On(60);
  EXPECT_EQ(multi->VoiceCount(), 0);
  EXPECT_TRUE(m_lanes->Take().empty());
}

// --- Through the factory ----------------------------------------------------------------------

using VoiceAllocatorClassTest = kn::test::AudioFixture;

TEST_F(VoiceAllocatorClassTest, BothAreCreatableAndJoinTheEnginesAllocatorsWhileActive) {
  struct Type {
    short type;
    const char* name;
    int inputs;
  };
  const Type types[] = {{365, "Midi to Voices", 6}, {492, "Midi to Multi Voice", 9}};
  CSynth& synth = m_runner.Synth();
  for (const Type& t : types) {
    SCOPED_TRACE(t.type);
    auto* a = dynamic_cast<CInstVoiceAllocator*>(Make(t.type));
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->GetName(), CString(t.name));
    EXPECT_EQ(a->GetInputCount(), t.inputs);
    ASSERT_NE(a->OutputAt(0), nullptr);
    EXPECT_TRUE(synth.m_voiceAllocators.Contains(a));

    MidiMessage msg(MidiMessage::kNoteOn, 1, 60, 100, nullptr, 0, MidiMessage::kEngineTag);
    a->InitAfterLoad();
    a->L2R_MidiEvent(a->NewEventId(), &msg, 0);
    a->Deactivate();
    EXPECT_FALSE(synth.m_voiceAllocators.Contains(a));
    EXPECT_EQ(a->VoiceCount(), 0);
    EXPECT_FALSE(a->KeyDown(60));
    a->Activate();
    EXPECT_TRUE(synth.m_voiceAllocators.Contains(a));
  }
}

}  // namespace
